/*
 * Plays a list of objectives one at a time, driven by OnFrame. The listeners that Listen attaches
 * set m_MoveOn or m_WaitForRestart, and a later OnFrame with the game running acts on the flag and
 * activates a step, which keeps activation out of the objectives' own events. m_Current names the
 * step in play, and reports from other steps are dropped. When no valid step is left, ActivateNext
 * marks the sequence finished and removes the listeners.
 */
#include "game/Gameplay/Objectives/ObjectiveSequence.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Wiring.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"

namespace Game::Gameplay::Objectives
{

NJ_REGISTER_TYPE(ObjectiveSequence, "Game.Gameplay.Objectives.ObjectiveSequence", BaseBehaviour);

void ObjectiveSequence::Step::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, Objective);
    NJ_FIELD(v, FailedEvent);
}

// OnDestroyed may have done this already; a second call finds an empty list and does nothing.
ObjectiveSequence::~ObjectiveSequence() { StopListening(); }

void ObjectiveSequence::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Steps);
    NJ_FIELD(v, m_Director);
}

// Steps have to be added before the first running frame. Listen attaches to the steps present
// then, and a later one would be activated without its completion being noticed.
void ObjectiveSequence::AddStep(GameplayObjective* objective, std::string failedEvent)
{
    Step step;
    step.Objective.Set(objective);
    step.FailedEvent = std::move(failedEvent);
    m_Steps.push_back(std::move(step));
}

void ObjectiveSequence::SetDirector(GameplayDirector* director) { m_Director.Set(director); }

GameplayDirector* ObjectiveSequence::Director() const
{
    if (GameplayDirector* director = m_Director.Get()) return director;
    return GetComponentInParent<GameplayDirector>(true);
}

GameplayObjective* ObjectiveSequence::CurrentObjective() const
{
    return m_Current >= 0 && m_Current < static_cast<int>(m_Steps.size()) ? m_Steps[m_Current].Objective.Get()
                                                                          : nullptr;
}

void ObjectiveSequence::OnFrame(float)
{
    GameplayDirector* director = Director();
    if (m_IsFinished || !director || !director->IsGameRunning()) return;
    if (!m_IsStarted)
    {
        m_IsStarted = true;
        // Listening comes before the first activation, as an objective can complete while it is
        // being activated.
        Listen();
        ActivateNext(0);
        return;
    }
    if (m_MoveOn)
    {
        // Cleared before the activation, because an objective that completes at once sets it
        // again. Clearing it afterwards would lose that completion and the sequence would stand
        // still.
        m_MoveOn = false;
        ActivateNext(m_Current + 1);
    }
    else if (m_WaitForRestart && !director->IsRestartingTutorialPhase())
    {
        // Cleared first for the same reason as m_MoveOn: the step may fail again during
        // activation. The step is repeated without a new IsValid test.
        m_WaitForRestart = false;
        ActivateCurrent();
    }
}

void ObjectiveSequence::OnDestroyed() { StopListening(); }

void ObjectiveSequence::Listen()
{
    // The listeners hold the sequence weakly: an objective may outlive it.
    const Engine::Ref<ObjectiveSequence> self(this);
    for (int i = 0; i < static_cast<int>(m_Steps.size()); ++i)
    {
        GameplayObjective* objective = m_Steps[i].Objective.Get();
        if (!objective) continue;
        // Each listener carries its step's index. An objective listed as steps 0 and 2 gets a pair
        // for each, and while m_Current is 2 its completion is taken by the pair for 2 and ignored
        // by the pair for 0.
        const int completed = objective->Completed().AddListener(
            [self, i]
            {
                if (ObjectiveSequence* s = self.Get()) s->OnStepCompleted(i);
            });
        const int failed = objective->Failed().AddListener(
            [self, i]
            {
                if (ObjectiveSequence* s = self.Get()) s->OnStepFailed(i);
            });
        m_Listeners.emplace_back(Engine::Ref<GameplayObjective>(objective),
                                 std::make_pair(completed, failed));
    }
}

void ObjectiveSequence::StopListening()
{
    for (auto& [objective, ids] : m_Listeners)
        if (GameplayObjective* o = objective.Get())
        {
            o->Completed().RemoveListener(ids.first);
            o->Failed().RemoveListener(ids.second);
        }
    m_Listeners.clear();
}

void ObjectiveSequence::ActivateNext(int from)
{
    for (int i = from; i < static_cast<int>(m_Steps.size()); ++i)
    {
        GameplayObjective* objective = m_Steps[i].Objective.Get();
        if (!objective || !objective->IsValid()) continue;
        // Set before the activation, since OnStepCompleted and OnStepFailed compare against it.
        // Called with 1 when step 1 is not valid and step 2 is, this makes m_Current 2.
        m_Current = i;
        ActivateCurrent();
        return;
    }
    m_Current = -1;
    m_IsFinished = true;
    StopListening();
}

void ObjectiveSequence::ActivateCurrent()
{
    if (GameplayObjective* objective = CurrentObjective()) objective->Activate();
}

void ObjectiveSequence::OnStepCompleted(int step)
{
    if (step == m_Current) m_MoveOn = true;
}

void ObjectiveSequence::OnStepFailed(int step)
{
    if (step != m_Current) return;
    // Set whether or not the step names an event. If the event starts a tutorial-phase restart,
    // OnFrame holds the step back until that is over; otherwise the next running frame repeats it.
    m_WaitForRestart = true;
    const std::string event = m_Steps[step].FailedEvent;
    if (!event.empty()) Engine::Wiring::Raise(GetSceneObject(), event);
}

} // namespace Game::Gameplay::Objectives
