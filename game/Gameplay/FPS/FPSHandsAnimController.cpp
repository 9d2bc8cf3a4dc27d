#include "game/Gameplay/FPS/FPSHandsAnimController.h"

#include "engine/animation/Animator.h"

namespace Game::Gameplay
{

void FPSHandsAnimController::Initialize(Engine::Animator* animator) { m_Animator.Reset(animator); }

Engine::Animator* FPSHandsAnimController::Animator() const { return m_Animator.Get(); }

void FPSHandsAnimController::OnUpdate(float dt)
{
    (void)dt;
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetFloat(MOVEMENT_SPEED, MovementSpeed);
}

} // namespace Game::Gameplay
