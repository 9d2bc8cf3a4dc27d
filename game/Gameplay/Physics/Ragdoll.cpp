/*
 * Gathers the ragdoll parts under a character and switches them between animated and physical as a
 * group. OnInitialize has to come first, because it fills the part list the other methods walk.
 * EnableRagdoll passes the state to the parts and sets the flag that SetExplosionForce checks, so
 * an explosion pushes nothing before the switch.
 */
#include "game/Gameplay/Physics/Ragdoll.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Ragdoll, "Game.Gameplay.Ragdoll", AgentComponent);

void Ragdoll::OnInitialize(Agent* agent)
{
    AgentComponent::OnInitialize(agent);
    // Starting from empty keeps a repeated initialisation from listing parts or counting their
    // mass twice.
    m_RagdollParts.clear();
    m_TotalMass = 0;
    for (RagdollPart* part : GetSceneObject()->GetComponentsInChildren<RagdollPart>(false))
    {
        // The part looks up its body here, so this must precede the mass sum.
        part->Initialize();
        if (Engine::Rigidbody* body = part->Rigidbody()) m_TotalMass += body->Mass();
        m_RagdollParts.emplace_back(part);
        ConnectJoint(*part);
    }
    m_Pelvis.Reset(GetPart(ERagdollPart::Pelvis));
}

void Ragdoll::ConnectJoint(RagdollPart& part) const
{
    // A template cannot name its bones by scene path (it does not know where it is placed, and every
    // copy would name the first): a bone's joint that names no body holds it to the nearest body above.
    Engine::Joint* joint = part.GetSceneObject()->GetComponent<Engine::Joint>();
    if (!joint || joint->ConnectedBody() || !joint->ConnectedBodyPath().empty()) return;
    // The climb includes the ragdoll's own object but stops at its parent, so a bone is never tied
    // to a body outside the character. If no body is found, the joint is left as it was.
    for (Engine::SceneObject* o = part.GetSceneObject()->Parent(); o && o != GetSceneObject()->Parent();
         o = o->Parent())
        if (Engine::Rigidbody* body = o->GetComponent<Engine::Rigidbody>())
        {
            joint->SetConnectedBody(body);
            return;
        }
}

RagdollPart* Ragdoll::GetPart(ERagdollPart type) const
{
    for (const Engine::Ref<RagdollPart>& part : m_RagdollParts)
        if (RagdollPart* p = part.Get(); p && p->PartType() == type) return p;
    return nullptr;
}

void Ragdoll::EnableRagdoll(bool enable)
{
    for (const Engine::Ref<RagdollPart>& part : m_RagdollParts)
        if (RagdollPart* p = part.Get()) p->EnableRagdollState(enable);
    m_IsRagdolled = enable;
}

void Ragdoll::SetExplosionForce(Engine::Vector3 origin, float range, float force, float upwardModifier)
{
    if (!m_IsRagdolled) return;
    for (const Engine::Ref<RagdollPart>& part : m_RagdollParts)
        if (RagdollPart* p = part.Get())
            if (Engine::Rigidbody* body = p->Rigidbody())
                body->AddExplosionForce(force, origin, range, upwardModifier, Engine::EForceMode::Impulse);
}

} // namespace Game::Gameplay
