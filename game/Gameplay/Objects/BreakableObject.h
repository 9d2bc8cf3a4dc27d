#pragma once
// An object that breaks when struck hard enough (the crowbar, explosions). Declared with what the
// crowbar calls; breaking into fragments comes with the breakable objects' own work.
#include "engine/core/Math.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class BreakableObject : public BaseBehaviour
{
public:
    /// Breaks the object with the given impulse (world space).
    virtual void Break(Engine::Vector3 force);
    bool IsBroken() const { return m_IsBroken; }
    Engine::Vector3 LastForce() const { return m_LastForce; }

private:
    bool m_IsBroken = false;
    Engine::Vector3 m_LastForce;
};

} // namespace Game::Gameplay
