#pragma once
// A character's body as rigid bodies, one per bone: kinematic and following the animation while the
// character lives, physical (falling, thrown by explosions) once it is switched on. A bone's joint that
// names no connected body is given the nearest body above it, so a template's bones hold together.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Components/AgentComponent.h"
#include "game/Gameplay/Physics/RagdollPart.h"

namespace Game::Gameplay
{

class Ragdoll : public AgentComponent
{
public:
    using ERagdollPart = Gameplay::ERagdollPart;

    Ragdoll() { m_RagdollParts.reserve(8); }

    bool IsRagdolled() const { return m_IsRagdolled; }
    /// The summed mass of the parts' bodies, added up at initialisation.
    float TotalMass() const { return m_TotalMass; }
    /// The first part of type Pelvis, or null.
    RagdollPart* Pelvis() const { return m_Pelvis.Get(); }
    const std::vector<Engine::Ref<RagdollPart>>& Parts() const { return m_RagdollParts; }
    /// The first part of the type in list order, or null.
    RagdollPart* GetPart(ERagdollPart type) const;
    /// Switches every part in list order, then the flag.
    void EnableRagdoll(bool enable);
    /// Only while ragdolled: an instant explosion impulse on every part's body.
    void SetExplosionForce(Engine::Vector3 origin, float range, float force, float upwardModifier);

protected:
    void OnInitialize(Agent* agent) override;

private:
    void ConnectJoint(RagdollPart& part) const;

    bool m_IsRagdolled = false;
    float m_TotalMass = 0;
    Engine::Ref<RagdollPart> m_Pelvis;
    std::vector<Engine::Ref<RagdollPart>> m_RagdollParts;
};

} // namespace Game::Gameplay
