#pragma once
// What a terminal offers the spy view: whether it can be spied through or exploited, and the security
// devices it watches.
#include <vector>

namespace Game::Gameplay
{

class SecurityObject;

class ISpyable
{
public:
    virtual ~ISpyable() = default;
    virtual bool CanSpy() const = 0;
    virtual bool CanExploit() const = 0;
    virtual std::vector<SecurityObject*> SecurityObjects() const = 0;
};

} // namespace Game::Gameplay
