#pragma once
// A door or opening the snake camera can look through, and the object that marks the view's place. The
// HUD shows its snake-camera button for such an object; while the player looks through an active target
// the button stays.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class ISnakeCamTarget
{
public:
    virtual ~ISnakeCamTarget() = default;
};

/// Where the player is while looking through a snake camera.
class SnakeCamTarget : public BaseBehaviour
{
public:
    /// The camera is looking through it.
    bool IsActive() const { return m_IsActive; }
    void SetIsActive(bool active) { m_IsActive = active; }

private:
    bool m_IsActive = false;
};

} // namespace Game::Gameplay
