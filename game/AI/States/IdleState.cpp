/*
 * Holds the enemy in place until a countdown runs out, feeding its animator an idle parameter on
 * each update. Entry stops the movement, draws the duration and may pick the first animation
 * variant; each update then sends the current value, lets SetIdleParam decide whether to change
 * it, and lowers the countdown. The variant and the time of its next change outlive a run, since
 * exit clears only the countdown. The dog's version differs only in its validity test.
 */
#include "game/AI/States/IdleState.h"

#include "engine/animation/AnimatorController.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Targets/Target.h"
#include "game/AI/Targets/TargetsManager.h"
#include "game/Agents/Agent.h"
#include "game/Animations/AnimController.h"

namespace Game::Gameplay
{

namespace
{
constexpr float PLAIN_IDLE_TIME = 2;
constexpr int INT_PARAM = static_cast<int>(Engine::EAnimatorControllerParameterType::Int);
constexpr int BOOL_PARAM = static_cast<int>(Engine::EAnimatorControllerParameterType::Bool);
constexpr int TRIGGER_PARAM = static_cast<int>(Engine::EAnimatorControllerParameterType::Trigger);
} // namespace

IdleState::IdleState(IAIEntity* entity) : AIState(entity)
{
    if (m_AIConfig) SetSpeeches(m_AIConfig->IdleState.Sounds);
}

bool IdleState::GetIsValid()
{
    if (!AIState::GetIsValid()) return false;
    if (m_Blackboard && (m_Blackboard->IsDizzy() || m_Blackboard->IsCharmed() || m_Blackboard->IsFear() ||
                         m_Blackboard->IsInjured()))
        return false;
    // A valid target that cannot be reached leaves the idle valid, so the enemy may stand while it
    // knows of one.
    return !HasReachableValidTarget();
}

void IdleState::OnEnterState()
{
    AIState::OnEnterState();
    // A destination at its own position replaces any route left from the state before.
    if (Agent* owner = Owner()) GoTo(owner->Position(), 0, true);
    // Without a configuration the duration is 0, so the first update already finishes the state.
    m_StateEndTimer = m_AIConfig ? m_AIConfig->IdleState.Duration.GetRandomValue() : 0.0f;
    SetIdleParam(nullptr);
}

void IdleState::OnExitState()
{
    AIState::OnExitState();
    m_StateEndTimer = 0;
}

const AnimParamInfo* IdleState::CurrentIdleParam() const
{
    if (!m_AnimParamMap) return nullptr;
    if (m_Blackboard && m_Blackboard->IsAlerted() &&
        AnimParamInfoExtenstions::IsValid(&m_AnimParamMap->IdleAlerted))
        return &m_AnimParamMap->IdleAlerted;
    return &m_AnimParamMap->Idle;
}

void IdleState::OnUpdate(float frameTime)
{
    AIState::OnUpdate(frameTime);
    const AnimParamInfo* param = CurrentIdleParam();
    if (param && m_AnimController && AnimParamInfoExtenstions::IsValid(param))
    {
        // Only an integer parameter carries the variant; a bool or trigger is set again on every
        // update.
        if (param->Type == INT_PARAM)
            m_AnimController->SetInt(param->NameHash, m_IdleParam);
        else if (param->Type == BOOL_PARAM)
            m_AnimController->SetBool(param->NameHash, true);
        else if (param->Type == TRIGGER_PARAM)
            m_AnimController->SetTrigger(param->NameHash);
    }
    // Runs after the animator was fed, so a value chosen here is sent on the next update.
    SetIdleParam(param);
    m_StateEndTimer -= frameTime;
    Speak();
    IsFinished = m_StateEndTimer <= 0;
}

void IdleState::SetIdleParam(const AnimParamInfo* param)
{
    if (!param) param = CurrentIdleParam();
    if (!param || param->Type != INT_PARAM) return;
    const float now = Engine::Time::TimeSinceLevelLoad();
    // The timer holds a moment on the level clock, not a remainder, so the calls made at entry and
    // on every update change nothing until it passes.
    if (now < m_IdleParamTimer) return;
    const std::vector<AIConfig::ClipData>* clips = m_AIConfig ? &m_AIConfig->IdleState.Params : nullptr;
    // A positive value means a variant has just played, so plain idle (0) follows. With one
    // variant of value 3 and length 4 s chosen at time 10, the parameter is 3 until 14, 0 until
    // 16, then 3 again. With no variants it stays 0.
    if (m_IdleParam <= 0 && clips && !clips->empty())
    {
        const size_t index =
            clips->size() == 1
                ? 0
                : static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(clips->size())));
        m_IdleParam = (*clips)[index].PramInt;
        m_IdleParamTimer = now + (*clips)[index].Length;
    }
    else
    {
        m_IdleParam = 0;
        m_IdleParamTimer = now + PLAIN_IDLE_TIME;
    }
}

bool DogIdleState::GetIsValid()
{
    Agent* owner = Owner();
    if (IsFinished || !owner || !owner->IsAlive()) return false;
    if (m_Blackboard && (m_Blackboard->IsInjured() || m_Blackboard->IsDizzy() || m_Blackboard->IsFear()))
        return false;
    if (GetIsWaitingForRectivation()) return false;
    if (m_Blackboard && m_Blackboard->IsCharmed()) return false;
    TargetsManager* targets = m_AIEntity ? m_AIEntity->Targets() : nullptr;
    // Only an agent target counts and its reachability is not asked, so a valid object target
    // leaves the dog idling.
    return !(targets && targets->HasValidTarget() && targets->Target()->Type() == ETargetType::Agent);
}

} // namespace Game::Gameplay
