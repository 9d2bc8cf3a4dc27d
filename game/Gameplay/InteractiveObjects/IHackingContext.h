#pragma once
// What a terminal offers the hacking screen: the minigame's configuration and the two outcomes.
namespace Game::Minigames
{
class HackingConfig;
}

namespace Game::Gameplay
{

class IHackingContext
{
public:
    virtual ~IHackingContext() = default;
    virtual const Minigames::HackingConfig* Config() const = 0;
    virtual void Completed() = 0;
    virtual void Failed() = 0;
};

} // namespace Game::Gameplay
