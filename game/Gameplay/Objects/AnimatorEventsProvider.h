#pragma once
// Relays the inverse-kinematics passes of a character's animated model to one handler (the enemy
// weapon's aiming).
#include <functional>

#include "engine/animation/Animator.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class AnimatorEventsProvider : public BaseBehaviour, public Engine::IAnimatorIKListener
{
public:
    using IKHandler = std::function<void(int layerIndex)>;

    /// Replaces the handler; an empty one stops the relay.
    void Initialize(IKHandler handler) { m_IKHandler = std::move(handler); }
    void OnAnimatorIK(int layerIndex) override
    {
        if (m_IKHandler) m_IKHandler(layerIndex);
    }

private:
    IKHandler m_IKHandler;
};

} // namespace Game::Gameplay
