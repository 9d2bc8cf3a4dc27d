#pragma once
// One bone of a character's body: its rigid body and the local pose it had when the body was set up.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class Rigidbody;
}

namespace Game::Gameplay
{

enum class ERagdollPart : int
{
    None = 0,
    Head = 1,
    Chest = 2,
    Pelvis = 3
};

class RagdollPart : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Records the bone's local pose and takes its body.
    void Initialize();
    /// On: the body is physical with continuous collision detection. Off: kinematic with discrete
    /// detection, and the bone back at its recorded pose. A bone without a body only gets its pose back.
    void EnableRagdollState(bool enable);

    ERagdollPart PartType() const { return m_PartType; }
    void SetPartType(ERagdollPart type) { m_PartType = type; }
    Engine::Rigidbody* Rigidbody() const { return m_Rigidbody.Get(); }

    /// The part type a bone's object name suggests (lower-cased: "pelvis" or "hips", else "spine", else
    /// "head"); None when the name suggests none, and the content tools then leave the type as it is.
    static ERagdollPart PartTypeFromBoneName(std::string_view boneName);

private:
    ERagdollPart m_PartType = ERagdollPart::None;
    Engine::Vector3 m_InitPosition;
    Engine::Quaternion m_InitRotation;
    Engine::Ref<Engine::Rigidbody> m_Rigidbody;
};

} // namespace Game::Gameplay
