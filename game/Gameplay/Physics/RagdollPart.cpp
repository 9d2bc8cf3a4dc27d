/*
 * Switches one bone between following the animation and being moved by physics. Initialize must
 * run first, while the bone is in the pose to be restored later, because EnableRagdollState uses
 * the pose and body it stores.
 */
#include "game/Gameplay/Physics/RagdollPart.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(RagdollPart, "Game.Gameplay.RagdollPart", BaseBehaviour);

void RagdollPart::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_PartType);
}

void RagdollPart::Initialize()
{
    // The pose is kept relative to the parent, so restoring it works wherever the character has
    // moved.
    m_InitPosition = GetTransform().LocalPosition();
    m_InitRotation = GetTransform().LocalRotation();
    m_Rigidbody.Reset(GetComponent<Engine::Rigidbody>());
}

void RagdollPart::EnableRagdollState(bool enable)
{
    Engine::Rigidbody* body = m_Rigidbody.Get();
    if (enable)
    {
        if (!body) return;
        body->SetIsKinematic(false);
        body->SetCollisionDetectionMode(Engine::ECollisionDetectionMode::ContinuousDynamic);
        return;
    }
    if (body)
    {
        body->SetIsKinematic(true);
        body->SetCollisionDetectionMode(Engine::ECollisionDetectionMode::Discrete);
    }
    // Written after the body is kinematic, so the simulation no longer drives the bone away from
    // the restored pose.
    GetTransform().SetLocalPositionAndRotation(m_InitPosition, m_InitRotation);
}

ERagdollPart RagdollPart::PartTypeFromBoneName(std::string_view boneName)
{
    std::string name(boneName);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The first match decides: "Spine_Head" gives Chest, because "spine" is tested before "head".
    if (name.find("pelvis") != std::string::npos || name.find("hips") != std::string::npos)
        return ERagdollPart::Pelvis;
    if (name.find("spine") != std::string::npos) return ERagdollPart::Chest;
    if (name.find("head") != std::string::npos) return ERagdollPart::Head;
    return ERagdollPart::None;
}

} // namespace Game::Gameplay
