/*
 * Searches around a spot for a target that is gone, driven by a fact the enemy has already
 * inspected. Entry takes hold of that fact and remembers the position and first direction; updates
 * then run two independent countdowns, one choosing the next point to walk to and one the next
 * direction to look in. Arrival, or a point that cannot be reached, switches to looking around.
 * The fact is owned elsewhere and may be recycled during the search, so it is checked again before
 * each use.
 */
#include "game/AI/States/LookingForTarget.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Facts/Fact.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Targets/TargetsManager.h"
#include "game/Agents/Agent.h"
#include "game/Components/ComponentEmotes.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay
{

namespace
{
constexpr float NEAR_POINT = 2;        // metres: closer search points are walked to
constexpr float SEARCH_POINT_STOP = 1; // metres
} // namespace

Fact* LookingForTarget::GetFactToInspect() const
{
    FactsManager* facts = m_AIEntity ? m_AIEntity->Facts() : nullptr;
    if (!facts) return nullptr;
    Fact* fact = facts->GetFact(EFactType::TargetLost);
    // The noise fact is considered only when there is no lost-target fact at all: a lost-target
    // fact not yet inspected gives null even if an inspected noise exists.
    if (!fact) fact = facts->GetFact(EFactType::TargetObject);
    return fact && fact->IsInspected ? fact : nullptr;
}

bool LookingForTarget::HoldsFact() const
{
    FactsManager* facts = m_AIEntity ? m_AIEntity->Facts() : nullptr;
    // The pointer alone proves nothing, because a recycled fact keeps its address; a changed
    // generation shows that it now stands for something else.
    if (!m_Fact || !facts || m_Fact->Generation() != m_FactGeneration) return false;
    const std::vector<Fact*>& list = facts->Facts();
    return std::find(list.begin(), list.end(), m_Fact) != list.end() && m_Fact->IsInspected;
}

bool LookingForTarget::GetIsValid()
{
    if (!AIState::GetIsValid()) return false;
    if (m_Blackboard && (m_Blackboard->IsInjured() || m_Blackboard->IsCharmed() || m_Blackboard->IsDizzy() ||
                         m_Blackboard->IsFear()))
        return false;
    TargetsManager* targets = m_AIEntity ? m_AIEntity->Targets() : nullptr;
    if (targets && targets->HasValidTarget()) return false;
    return GetFactToInspect() != nullptr;
}

void LookingForTarget::OnEnterState()
{
    AIState::OnEnterState();
    m_Fact = GetFactToInspect();
    m_FactGeneration = m_Fact ? m_Fact->Generation() : 0;
    // Finishing here keeps the rest of the entry from reading a null fact.
    if (!m_Fact)
    {
        IsFinished = true;
        return;
    }
    Agent* owner = Owner();
    m_AlertPosition = owner ? owner->Position() : Engine::Vector3::Zero();
    m_IsLooking = true;
    m_InitialDir = m_Fact->Direction;
    SetRunSpeed();
    if (owner)
        if (ComponentEmotes* emotes = owner->Emotes())
            if (const Game::Settings::EnemyAgentSettings* settings = EnemySettings())
                emotes->ShowEmote(settings->PlayerInBoxEmoteID);
}

void LookingForTarget::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    // Must come before the reads of the fact below. Dropping the pointer also keeps exit from
    // invalidating a fact that now serves another purpose.
    if (!HoldsFact())
    {
        m_Fact = nullptr;
        IsFinished = true;
        return;
    }
    if (!(m_Blackboard && m_Blackboard->IsAlerted()) || m_Fact->Lifetime < 0 || !m_Fact->IsValid)
    {
        IsFinished = true;
        return;
    }
    m_GoToTimer -= frameTime;
    if (m_GoToTimer <= 0) PickSearchPoint();
    m_LookAtTimer -= frameTime;
    if (m_LookAtTimer <= 0) PickLookDirection();
    if (m_IsLooking) SetAlertAnim();
}

void LookingForTarget::PickSearchPoint()
{
    const AIConfig::AlertStateInfo* alert = m_AIConfig ? &m_AIConfig->AlertState : nullptr;
    Agent* owner = Owner();
    if (!alert || !owner) return;
    m_GoToTimer = alert->GoToDuration.GetRandomValue();
    Engine::Vector3 direction = m_InitialDir;
    // The remembered direction serves one leg and is then zeroed, so later legs take a random
    // heading around the vertical.
    if (direction.SqrMagnitude() >= 1e-10f)
        m_InitialDir = Engine::Vector3::Zero();
    else
        direction =
            Engine::Quaternion::AngleAxis(Engine::Random::Range(-180.0f, 180.0f), Engine::Vector3::Up()) *
            Engine::Vector3::Forward();
    const float distance = alert->SeekingRange.GetRandomValue();
    // Measured from where the search began, not from the enemy, so the legs do not drift away.
    // From (0, 0, 0), direction (0, 0, 1) and distance 4 give (0, 0, 4); a later turn of 180
    // degrees with distance 3 gives (0, 0, -3), a leg of 7 m, which is run because it exceeds 2 m.
    const Engine::Vector3 point = m_AlertPosition + direction * distance;
    if (GoTo(point, SEARCH_POINT_STOP, true))
    {
        if (Engine::Vector3::Distance(point, owner->Position()) > NEAR_POINT)
            SetRunSpeed();
        else
            SetWalkSpeed();
        m_GoToPosition = point;
        m_GoToTimer = alert->GoToDuration.GetRandomValue();
        m_IsLooking = false;
    }
    else
    {
        m_IsLooking = true;
        // An unreachable point costs a short wait of 1 to 2 s, after which another is tried.
        m_GoToTimer = Engine::Random::Range(1.0f, 2.0f);
    }
}

void LookingForTarget::PickLookDirection()
{
    const AIConfig::AlertStateInfo* alert = m_AIConfig ? &m_AIConfig->AlertState : nullptr;
    Agent* owner = Owner();
    if (!alert || !owner) return;
    m_LookAtTimer = alert->LookAtDuration.GetRandomValue();
    // Only the horizontal part of the random offset is used, so the enemy turns without tilting.
    m_LookAtPosition = owner->Position() + Engine::Random::InsideUnitSphere();
    Engine::Vector3 direction = m_LookAtPosition - owner->Position();
    direction.y = 0;
    RotateToDiraction(direction, alert->RotationSpeed);
}

void LookingForTarget::OnDestinationReached()
{
    AIState::OnDestinationReached();
    m_GoToPosition = Engine::Vector3::Zero();
    // Restarting the countdown lets the enemy hold its arrival facing for a while before it turns.
    m_LookAtTimer = m_AIConfig ? m_AIConfig->AlertState.LookAtDuration.GetRandomValue() : 0.0f;
    m_IsLooking = true;
}

void LookingForTarget::OnExitState()
{
    AIState::OnExitState();
    // Has to run before the pointer is cleared, as HoldsFact reads it.
    if (HoldsFact()) m_Fact->IsValid = false;
    m_Fact = nullptr;
    SetWalkSpeed();
}

} // namespace Game::Gameplay
