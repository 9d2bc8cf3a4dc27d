#pragma once
// The three-dimensional city map of the menu scene; the map scene brings it up with the profile and
// takes it down when the map is left.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::User
{
class User;
}

namespace Game::Gameplay
{

class MapController : public BaseBehaviour
{
public:
    void Initialize(User::User* user);
    void Deinitialize();

    bool IsInitialized() const { return m_IsInitialized; }
    User::User* Profile() const { return m_User; }

private:
    User::User* m_User = nullptr;
    bool m_IsInitialized = false;
};

} // namespace Game::Gameplay
