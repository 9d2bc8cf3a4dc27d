#pragma once
// Drives the first-person arms' animator: the movement speed each frame and the arms' lifecycle. The
// weapons and tools set their own parameters through it.
#include "engine/core/Object.h"

namespace Engine
{
class Animator;
}

namespace Game::Gameplay
{

class FPSHandsAnimController
{
public:
    static constexpr const char* MOVEMENT_SPEED = "MovementSpeed";

    void Initialize(Engine::Animator* animator);
    Engine::Animator* Animator() const;

    /// The player's normalised speed, 0 .. 1.
    float MovementSpeed = 0;

    void OnSpawn() {}
    void OnDespawn() {}
    void ResetParams() {}
    /// Hands the movement speed to the arms' animator.
    void OnUpdate(float dt);

private:
    Engine::Ref<Engine::Animator> m_Animator;
};

} // namespace Game::Gameplay
