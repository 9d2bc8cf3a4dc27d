/*
 * Turns the newest fact still to be inspected into a target and judges whether that target is
 * worth acting on. Update() asks the facts manager and hands a changed fact to
 * Target::SetTarget(), which resets the target and fills the field that the fact's type calls for.
 * HasValidTarget() then tests that field, and Verified() writes the outcome back to the fact.
 */
#include "game/AI/Targets/TargetsManager.h"

#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Gameplay/Navigation/NavMeshUtils.h"

namespace Game::Gameplay
{

// Agents and objects are asked anew at each call, so the result follows a moving target; a
// position stays as it was when the fact was taken over.
Engine::Vector3 Target::Position() const
{
    switch (m_Type)
    {
    case ETargetType::Position:
        return m_TargetPosition;
    case ETargetType::Object:
        if (IAttractiveObject* o = m_TargetObject.Get()) return o->Position();
        return Engine::Vector3::Zero();
    case ETargetType::Agent:
        if (Agent* a = m_TargetAgent.Get(); a && a->Transform()) return a->Transform()->Position();
        return Engine::Vector3::Zero();
    case ETargetType::None:
        break;
    }
    return Engine::Vector3::Zero();
}

void Target::Clear()
{
    m_Type = ETargetType::None;
    m_TargetAgent.Reset();
    m_TargetObject.Reset();
    m_TargetPosition = Engine::Vector3::Zero();
    m_RelatedFact = nullptr;
}

void Target::SetTarget(Fact* fact)
{
    // Without this reset, a switch from an agent to a position would keep the old agent beside the
    // new position.
    Clear();
    if (!fact) return;
    m_RelatedFact = fact;
    switch (fact->Type)
    {
    case EFactType::TargetVisual:
        SetAgentTarget(fact);
        break;
    case EFactType::TargetObject:
        SetObjectTarget(fact);
        break;
    case EFactType::TargetLost:
        SetPositionTarget(fact);
        break;
    }
}

void Target::SetAgentTarget(Fact* fact)
{
    m_Type = ETargetType::Agent;
    m_TargetAgent = fact->TargetVisual;
}

void Target::SetObjectTarget(Fact* fact)
{
    m_Type = ETargetType::Object;
    m_TargetObject = fact->TargetObject;
}

void Target::SetPositionTarget(Fact* fact)
{
    m_Type = ETargetType::Position;
    m_TargetPosition = fact->Position;
}

void Target::Verified()
{
    // The mark goes on the fact and not on the target, so Clear() does not undo it.
    if (m_Type != ETargetType::Agent && m_RelatedFact) m_RelatedFact->IsInspected = true;
}

void TargetsManager::Update(float frameTime)
{
    (void)frameTime;
    FactsManager* facts = m_AIEntity ? m_AIEntity->Facts() : nullptr;
    Fact* fact = facts ? facts->GetLastFactToInspect() : nullptr;
    // No fact empties the target. The same fact, compared by address, leaves it alone, copied
    // position included.
    if (!fact)
        m_Target->Clear();
    else if (fact != m_Target->RelatedFact())
        m_Target->SetTarget(fact);
}

bool TargetsManager::HasValidTarget() const
{
    switch (m_Target->Type())
    {
    case ETargetType::None:
        return false;
    case ETargetType::Agent:
    {
        Agent* agent = m_Target->TargetAgent();
        if (!agent || !agent->IsAlive()) return false;
        // An agent that is hidden and keeps still counts only while the eyes have a target; once
        // it moves, being alive is enough.
        if (agent->IsHidden() && !agent->IsMoving())
        {
            ComponentSensors* sensors = m_AIEntity ? m_AIEntity->Sensors() : nullptr;
            SensorEyes* eyes = sensors ? sensors->Eyes() : nullptr;
            if (!eyes || !eyes->Target()) return false;
        }
        return true;
    }
    case ETargetType::Position:
    {
        Agent* owner = m_AIEntity ? m_AIEntity->Owner() : nullptr;
        if (!owner || !owner->Transform()) return false;
        const int mask = owner->NavMeshAgent() ? owner->NavMeshAgent()->AreaMask() : -1;
        Engine::Vector3 result;
        return NavMeshUtils::GetSafeNavmeshPosition(owner->Transform()->Position(),
                                                    m_Target->TargetPosition(), mask, result, 2.0f);
    }
    case ETargetType::Object:
    {
        IAttractiveObject* o = m_Target->TargetObject();
        // A position of exactly zero counts as no place, the same value Target::Position() returns
        // for a missing object.
        return o && o->Position().SqrMagnitude() > 0;
    }
    }
    return false;
}

} // namespace Game::Gameplay
