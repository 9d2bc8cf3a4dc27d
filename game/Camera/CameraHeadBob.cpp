/*
 * Feeds the character controller's speed into the bob curve and writes the result to the camera's
 * transform. Initialize must run first to supply the player and set up the curve with the step
 * interval.
 */
#include "game/Camera/CameraHeadBob.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(CameraHeadBob, "Game.Gameplay.CameraHeadBob", BaseBehaviour);

void CameraHeadBob::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_HeadBob);
    NJ_FIELD(v, m_StepInterval);
}

void CameraHeadBob::Initialize(Player* player)
{
    m_Player.Reset(player);
    m_HeadBob.Setup(m_StepInterval);
    IsActive = true;
}

void CameraHeadBob::UpdateBob(float dt)
{
    Player* player = m_Player.Get();
    if (!IsActive || !player) return;
    if (ComponentPlayerController* controller = player->PlayerController())
        if (controller->IsSpectator()) return;
    Engine::CharacterController* cc = player->CharacterController();
    // In the air, as when standing still, the camera keeps its last bob offset instead of snapping
    // back to the centre.
    if (!cc || !cc->IsGrounded()) return;
    const Engine::Vector3 velocity = cc->Velocity();
    if (velocity.SqrMagnitude() == 0) return;
    // Replaces the whole local position, so nothing else may move the camera locally in the same
    // frame.
    GetSceneObject()->GetTransform().SetLocalPosition(m_HeadBob.DoHeadBob(velocity.Magnitude(), dt));
}

} // namespace Game::Gameplay
