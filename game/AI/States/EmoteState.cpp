/*
 * Sends the enemy to its emote point, starts the emote there and ends once the emote's duration
 * and the exit time have run out. OnUpdate keeps requesting the walk until OnDestinationReached
 * sets the flag that switches it to waiting. The config looked up on entry is kept for the whole
 * run, so exit switches off the same objects that arrival switched on.
 */
#include "game/AI/States/EmoteState.h"

#include "engine/core/SceneObject.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Emotes/EmotePoint.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Targets/Target.h"
#include "game/AI/Targets/TargetsManager.h"
#include "game/Agents/Agent.h"
#include "game/Components/ComponentEmotes.h"

namespace Game::Gameplay
{

namespace
{
constexpr float EXIT_TIME = 1; // seconds an emote run lasts at least
constexpr float POINT_DISTANCE = 0.5f;
} // namespace

ComponentEmotes* EmoteState::Emotes() const
{
    Agent* owner = Owner();
    return owner ? owner->Emotes() : nullptr;
}

bool EmoteState::HasValidTarget()
{
    TargetsManager* targets = m_AIEntity ? m_AIEntity->Targets() : nullptr;
    return targets && targets->HasTarget() && targets->HasValidTarget();
}

bool EmoteState::GetIsValid()
{
    // The machine does not pre-empt a valid state, so the emote must itself give way to these
    // reactions. They are tested first to cut short even a run that has lost its point.
    if (m_Blackboard && (m_Blackboard->IsInjured() || m_Blackboard->IsDizzy() || m_Blackboard->IsFear()))
        return false;
    ComponentEmotes* emotes = Emotes();
    // Without a point only the exit time counts: if the point goes 0.4 s into the walk, the state
    // stays valid for the remaining 0.6 s.
    if (!emotes || !emotes->EmotePoint()) return m_ExitTime > 0;
    if (!AIState::GetIsValid()) return false;
    if (m_Blackboard && m_Blackboard->IsCharmed()) return false;
    return !HasValidTarget();
}

void EmoteState::OnEnterState()
{
    AIState::OnEnterState();
    m_IsPositionReached = false;
    ComponentEmotes* emotes = Emotes();
    EmotePoint* point = emotes ? emotes->EmotePoint() : nullptr;
    m_Config = point && m_AIConfig ? m_AIConfig->GetEmoteConfig(point->Data().EmoteID) : nullptr;
    m_ExitTime = EXIT_TIME;
    SetWalkSpeed();
}

void EmoteState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    if (m_ExitTime > 0) m_ExitTime -= frameTime;
    ComponentEmotes* emotes = Emotes();
    EmotePoint* point = emotes ? emotes->EmotePoint() : nullptr;
    if (!point)
    {
        IsFinished = m_ExitTime <= 0;
        return;
    }
    if (!m_IsPositionReached)
    {
        SetMoveAnim();
        // Repeating the request each frame is cheap, as an unchanged one reuses its result. The
        // stop distance can exceed 0.5 m: an agent radius of 0.5 raises it to 0.625.
        GoTo(point->Position(), POINT_DISTANCE, true);
        return;
    }
    // The exit time only counts down to just below 0, or to exactly 0 with frame times that sum to 1 s.
    if (emotes->Duration() <= 0 && m_ExitTime <= 0)
    {
        IsFinished = true;
        m_ExitTime = m_Config ? m_Config->RecoveryTime : 0.0f;
    }
}

void EmoteState::OnDestinationReached()
{
    AIState::OnDestinationReached();
    m_IsPositionReached = true;
    ComponentEmotes* emotes = Emotes();
    if (!emotes) return;
    emotes->Activate();
    ActivateObjects(true);
    // A speed of 0 turns the enemy at once to face the way the point faces.
    if (EmotePoint* point = emotes->EmotePoint()) RotateToDiraction(point->Forward(), 0);
}

void EmoteState::OnExitState()
{
    AIState::OnExitState();
    ActivateObjects(false);
    // Runs even when the point was never reached, so an interrupted walk also ends in Deactivate.
    if (ComponentEmotes* emotes = Emotes()) emotes->Deactivate();
}

void EmoteState::ActivateObjects(bool active)
{
    if (!m_Config) return;
    for (const Engine::ObjectRef<Engine::SceneObject>& ref : m_Config->ObjectsToActivate)
        if (Engine::SceneObject* object = ref.Get()) object->SetActive(active);
}

// Called from the base validity check. Only a valid agent target ends a dog's emote; other kinds
// of target leave it running.
bool DogEmoteState::HasValidTarget()
{
    TargetsManager* targets = m_AIEntity ? m_AIEntity->Targets() : nullptr;
    return targets && targets->HasTarget() && targets->HasValidTarget() &&
           targets->Target()->Type() == ETargetType::Agent;
}

bool DogEmoteState::GetIsValid()
{
    if (!EmoteState::GetIsValid()) return false;
    // Adds the charm test to the case without a point, where the base answers before reaching its
    // own.
    return !(m_Blackboard && (m_Blackboard->IsInjured() || m_Blackboard->IsDizzy() ||
                              m_Blackboard->IsCharmed() || m_Blackboard->IsFear()));
}

} // namespace Game::Gameplay
