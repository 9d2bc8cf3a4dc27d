/*
 * Carries what an enemy's behaviour states share: walking, turning, doors and links, animation
 * parameters and speech. GoTo, RotateToDiraction and Speak record a request, and Update carries it
 * out over the following frames. Update runs the state's own OnUpdate first, then speech, then
 * either a link crossing or the walk and the turn. A zero vector as destination or look direction
 * means that none is set. ExitState starts the cooldown that GetIsValid checks before the state
 * may be used again.
 */
#include "game/AI/StateMachines/AIState.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/IAIOpenableObject.h"
#include "game/AI/StateMachines/AnimParamMap.h"
#include "game/AI/Targets/Target.h"
#include "game/AI/Targets/TargetsManager.h"
#include "game/Agents/Agent.h"
#include "game/Animations/AnimController.h"
#include "game/Components/ComponentEmotes.h"
#include "game/Gameplay/Navigation/AIUtils.h"
#include "game/Gameplay/Navigation/NavMeshUtils.h"
#include "game/Gameplay/Navigation/OffMeshLinkDescriptor.h"
#include "game/Settings/MissionSettings.h"
#include "game/Utils/Sounds.h"

namespace Game::Gameplay
{

namespace
{
// A squared length: vectors less than 0.00001 units apart count as equal.
constexpr float SAME_POSITION_SQR = 1e-10f;
constexpr float DEFAULT_SEARCH_DISTANCE = 2;
constexpr float RADIUS_STOP_FACTOR = 1.25f;
constexpr float DEFAULT_STOP_DISTANCE = 1.5f;
constexpr float SET_DESTINATION_INTERVAL = 0.1f;
constexpr float STEERING_TURN_SPEED = 360; // degrees a second
constexpr float LOOK_REACHED_ANGLE = 10;   // degrees
constexpr float DOOR_WAIT = 1;             // seconds standing still after forcing a door

constexpr int FLOAT_PARAM = static_cast<int>(Engine::EAnimatorControllerParameterType::Float);
constexpr int INT_PARAM = static_cast<int>(Engine::EAnimatorControllerParameterType::Int);
constexpr int BOOL_PARAM = static_cast<int>(Engine::EAnimatorControllerParameterType::Bool);
constexpr int TRIGGER_PARAM = static_cast<int>(Engine::EAnimatorControllerParameterType::Trigger);

bool IsZero(Engine::Vector3 v) { return v.SqrMagnitude() < SAME_POSITION_SQR; }
} // namespace

// ---- GoToData ----

void AIState::GoToData::Clean()
{
    MinDistance = 0;
    RequestedPosition = EMPTY_POSITION;
    ResultPosition = EMPTY_POSITION;
}

// Compares the request as the caller made it, not the navmesh point or the widened stop distance,
// so a state that repeats the same GoTo every frame gets a match.
bool AIState::GoToData::IsSame(Engine::Vector3 position, float minDistance) const
{
    return minDistance == MinDistance && (position - RequestedPosition).SqrMagnitude() < SAME_POSITION_SQR;
}

// ---- construction ----

AIState::AIState(IAIEntity* entity) : m_AIEntity(entity)
{
    Agent* owner = entity ? entity->Owner() : nullptr;
    m_Owner.Reset(owner);
    if (owner)
    {
        m_AnimController = owner->AnimController();
        m_NavMeshAgent.Reset(owner->NavMeshAgent());
        if (const Game::Settings::AgentSettings* settings = owner->Settings())
        {
            // The two ranges meet at the walking speed: with Speed 2 and RunSpeed 6 they are 0 to
            // 2 and 2 to 6. MoveAnimValue relies on this for a blend without a jump.
            m_WalkRange = {0, settings->Speed};
            m_RunRange = {settings->Speed, settings->RunSpeed};
        }
    }
    if (entity)
    {
        m_AIConfig.Reset(entity->AIConfig());
        m_Blackboard = entity->Blackboard();
        // Points into the configuration, which therefore has to outlive its use here.
        if (Gameplay::AIConfig* config = m_AIConfig.Get()) m_AnimParamMap = &config->AnimMapping;
    }
}

AIState::~AIState() = default;

Engine::NavMeshAgent* AIState::NavAgent() const { return m_NavMeshAgent.Get(); }

// Null without an owner or when its settings are of another kind, so callers have to check the
// result.
const Game::Settings::EnemyAgentSettings* AIState::EnemySettings() const
{
    Agent* owner = Owner();
    return owner ? dynamic_cast<const Game::Settings::EnemyAgentSettings*>(owner->Settings()) : nullptr;
}

// Clips that do not resolve are left out. Emptying the available list makes the next Speak refill
// it from the new clips; a speech already planned stays planned.
void AIState::SetSpeeches(const Game::Utils::Sounds& sounds)
{
    Speeches.clear();
    for (const Engine::AssetRef<Engine::AudioClip>& clip : sounds.Clips)
        if (std::shared_ptr<const Engine::AudioClip> resolved = clip.Shared())
            Speeches.push_back(std::move(resolved));
    m_AvailableSpeeches.clear();
}

bool AIState::HasReachableValidTarget() const
{
    TargetsManager* targets = m_AIEntity ? m_AIEntity->Targets() : nullptr;
    if (!targets || !targets->HasValidTarget()) return false;
    // The distance of 0 selects DEFAULT_SEARCH_DISTANCE, so the target may stand up to that far
    // off the navmesh.
    return GetIsValidPosition(targets->Target()->Position(), 0);
}

// ---- machine-driven operations ----

void AIState::ExitState()
{
    // The hook runs before the resets, so it can still read IsFinished and the destination.
    OnExitState();
    // With a duration of 5, a state left at 12 seconds is refused by GetIsValid until the clock
    // reaches 17.
    m_ReactivationTime = Engine::Time::TimeSinceLevelLoad() + ReactivationDuration();
    m_PlannedSpeach.reset();
    IsFinished = false;
    m_GoToDestination = Engine::Vector3::Zero();
    m_GoToData.Clean();
}

// Unlike ExitState, this drops the cooldown, so the state need not wait before it is used again.
void AIState::Clean()
{
    m_ReactivationTime = 0;
    m_MinGoToDistance = 0;
    m_RotationSpeed = 0;
    m_SetDestinationTimer = 0;
    m_GoToData.Clean();
    OnClean();
}

bool AIState::GetIsValid()
{
    Agent* owner = Owner();
    if (IsFinished || !owner || !owner->IsAlive()) return false;
    return !GetIsWaitingForRectivation();
}

bool AIState::GetIsWaitingForRectivation() const
{
    return m_ReactivationTime > Engine::Time::TimeSinceLevelLoad();
}

void AIState::Update(float frameTime)
{
    // Runs even while the wait timer holds the enemy still, so a state can go on making decisions
    // during the wait.
    OnUpdate(frameTime);
    if (m_WaitTimer > 0) m_WaitTimer -= frameTime;
    UpdateSpeech();
    // The wait holds back links, walking and turning, but not the speech above.
    if (m_WaitTimer > 0) return;
    Engine::NavMeshAgent* nav = NavAgent();
    // The link has its own movement, so the normal walk and turn must not pull at the owner while
    // he is on it.
    if (nav && nav->IsOnOffMeshLink())
    {
        UpdateOffmeshlink();
        return;
    }
    UpdateGoTo(frameTime);
    UpdateLookAt(frameTime);
}

// Counts the wait down without the rest of Update. Calling both in one frame would take the frame
// time off twice.
void AIState::UpdateWaitTimer(float frameTime)
{
    if (m_WaitTimer > 0) m_WaitTimer -= frameTime;
}

// ---- movement ----

bool AIState::GoTo(Engine::Vector3 position, float minDistance, bool validate)
{
    // A repeated request reuses the point found before and spares another navmesh search. It also
    // restores the destination if it was cleared in the meantime.
    if (m_GoToData.IsSame(position, minDistance))
    {
        m_GoToDestination = m_GoToData.ResultPosition;
        return true;
    }
    Agent* owner = Owner();
    Engine::NavMeshAgent* nav = NavAgent();
    Engine::Vector3 point = position;
    if (validate)
    {
        if (!owner || !nav) return false;
        const float searchDistance = minDistance > 0 ? minDistance : DEFAULT_SEARCH_DISTANCE;
        // When no point is found, the previous destination and request stay in force.
        if (!NavMeshUtils::GetSafeNavmeshPosition(owner->Position(), position, nav->AreaMask(), point,
                                                  searchDistance))
            return false;
    }
    m_GoToDestination = point;

    // The stop distance is the caller's, or else the configured one, but at least 1.25 times the
    // agent's radius. With no distance given, 1 configured and a radius of 1.2, it becomes 1.5.
    float stopDistance = minDistance;
    if (stopDistance <= 0)
        stopDistance = m_AIConfig ? m_AIConfig->PursuitState.StopDistance : DEFAULT_STOP_DISTANCE;
    if (nav) stopDistance = std::max(stopDistance, RADIUS_STOP_FACTOR * nav->Radius());
    // UpdateGoTo tests arrival against the same value the agent stops at, so the two have to be
    // set together.
    m_MinGoToDistance = stopDistance;
    if (nav) nav->SetStoppingDistance(stopDistance);

    // Keeps the distance as passed in; storing the widened one would make IsSame miss the next
    // identical call.
    m_GoToData.MinDistance = minDistance;
    m_GoToData.RequestedPosition = position;
    m_GoToData.ResultPosition = point;
    return true;
}

// Falls back to the given position when no navmesh point is found, so the result does not tell
// success from failure. GetIsValidPosition runs the same search and answers that.
Engine::Vector3 AIState::GetNavmeshPosition(Engine::Vector3 position, float maxDistance) const
{
    Agent* owner = Owner();
    Engine::NavMeshAgent* nav = NavAgent();
    if (!owner || !nav) return position;
    Engine::Vector3 result;
    if (NavMeshUtils::GetSafeNavmeshPosition(owner->Position(), position, nav->AreaMask(), result,
                                             maxDistance > 0 ? maxDistance : DEFAULT_SEARCH_DISTANCE))
        return result;
    return position;
}

bool AIState::GetIsValidPosition(Engine::Vector3 position, float maxDistance) const
{
    Agent* owner = Owner();
    Engine::NavMeshAgent* nav = NavAgent();
    if (!owner || !nav) return false;
    Engine::Vector3 result;
    return NavMeshUtils::GetSafeNavmeshPosition(owner->Position(), position, nav->AreaMask(), result,
                                                maxDistance > 0 ? maxDistance : DEFAULT_SEARCH_DISTANCE);
}

// The speed is in degrees a second; zero or less makes UpdateLookAt turn the owner in a single
// step.
void AIState::RotateToDiraction(Engine::Vector3 direction, float rotationSpeed)
{
    m_LookDirection = direction;
    m_RotationSpeed = rotationSpeed;
}

void AIState::SetRunSpeed()
{
    Agent* owner = Owner();
    Engine::NavMeshAgent* nav = NavAgent();
    if (owner && nav && owner->Settings()) nav->SetSpeed(owner->Settings()->RunSpeed);
}

void AIState::SetWalkSpeed()
{
    Agent* owner = Owner();
    Engine::NavMeshAgent* nav = NavAgent();
    if (owner && nav && owner->Settings()) nav->SetSpeed(owner->Settings()->Speed);
}

void AIState::UpdateGoTo(float frameTime)
{
    // Counts down even without a destination, so a walk that begins after a pause can be sent to
    // the agent at once.
    m_SetDestinationTimer -= frameTime;
    if (IsZero(m_GoToDestination)) return;
    Agent* owner = Owner();
    Engine::NavMeshAgent* nav = NavAgent();
    if (!owner || !nav) return;

    // The owner is turned by hand below, so the agent's own rotation stays off until arrival, or
    // the two would fight over the transform.
    nav->SetUpdateRotation(false);
    Engine::Vector3 toSteering = nav->SteeringTarget() - owner->Position();
    // A steering target at the owner's own position gives no direction to turn to.
    if (toSteering.SqrMagnitude() >= 1e-10f)
    {
        Engine::Transform& t = owner->GetTransform();
        const Engine::Quaternion target = Engine::Quaternion::LookRotation(toSteering.Normalized());
        t.SetRotation(
            Engine::Quaternion::RotateTowards(t.Rotation(), target, STEERING_TURN_SPEED * frameTime));
    }
    SetMoveAnim();

    // Measured in a straight line, not along the path.
    bool reached = Engine::Vector3::Distance(owner->Position(), m_GoToDestination) < m_MinGoToDistance;
    if (!reached)
    {
        // The agent gets a destination only when it differs from its current one, and at most once
        // per SET_DESTINATION_INTERVAL, so a moving target does not cause a new path every frame.
        if ((nav->Destination() - m_GoToDestination).SqrMagnitude() < SAME_POSITION_SQR ||
            m_SetDestinationTimer > 0)
            return;
        m_SetDestinationTimer = SET_DESTINATION_INTERVAL;
        if (nav->SetDestination(m_GoToDestination)) return;
        reached = true; // a refused destination counts as reached, so the state is not kept waiting
    }
    // The destination is not cleared here: while the owner stays within the stop distance, the
    // hook runs on each walking update until the state changes the goal.
    OnDestinationReached();
    // Stops the agent on the spot. This comes after the hook and overrides a destination the hook
    // gave the agent directly, while a goal set through GoTo is sent on a later update.
    nav->SetDestination(owner->Position());
    nav->SetUpdateRotation(true);
}

void AIState::UpdateLookAt(float frameTime)
{
    if (IsZero(m_LookDirection)) return;
    Agent* owner = Owner();
    if (!owner) return;
    Engine::Vector3 forward = owner->Forward();
    // Only the heading counts: both vectors are flattened, so height differences neither tilt the
    // owner nor add to the angle.
    forward.y = 0;
    Engine::Vector3 look = m_LookDirection;
    look.y = 0;
    float angle = 0;
    // A look straight up or down is flattened to nothing; the angle then stays 0 and the turn
    // counts as finished, so LookRotation gets no zero vector.
    if (forward.SqrMagnitude() * look.SqrMagnitude() >= 1e-15f) angle = Engine::Vector3::Angle(forward, look);
    if (angle < LOOK_REACHED_ANGLE)
    {
        OnRotationFinished();
        return;
    }
    Engine::Transform& t = owner->GetTransform();
    const Engine::Quaternion target = Engine::Quaternion::LookRotation(look);
    // At 180 degrees a second, a frame of 0.02 seconds turns the owner by at most 3.6 degrees.
    if (m_RotationSpeed > 0)
        t.SetRotation(Engine::Quaternion::RotateTowards(Engine::Quaternion::LookRotation(forward), target,
                                                        m_RotationSpeed * frameTime));
    else
        t.SetRotation(target);
}

void AIState::UpdateOffmeshlink()
{
    Agent* owner = Owner();
    Engine::NavMeshAgent* nav = NavAgent();
    if (!owner || !nav) return;
    const Engine::OffMeshLinkData& link = nav->CurrentOffMeshLinkData();
    if (Engine::SceneObject* linkObject = link.Owner())
    {
        if (IAIOpenableObject* door = linkObject->GetComponent<IAIOpenableObject>(); door && !door->IsOpen())
        {
            // The timer makes Update return early for DOOR_WAIT seconds. The next pass goes on to
            // the link if the door is open by then, and otherwise forces it again.
            door->ForceOpen(owner);
            m_WaitTimer = DOOR_WAIT;
            return;
        }
        if (OffMeshLinkDescriptor* descriptor = linkObject->GetComponent<OffMeshLinkDescriptor>();
            descriptor && descriptor->Type() == OffMeshLinkDescriptor::EType::Teleport)
        {
            owner->Teleport(link.m_EndPos, true);
            // The teleport dropped the agent's path; the walk goes on from the link's end.
            if (!IsZero(m_GoToDestination) && !nav->IsOnOffMeshLink()) nav->SetDestination(m_GoToDestination);
            return;
        }
    }
    // UpdateGoTo is skipped on a link, so the move animation has to be kept up from here.
    SetMoveAnim();
    // The crossing runs on the owner and holds no reference to the state; the handle only tells
    // whether it still runs.
    if (!m_OffmeshLinkRoutine.IsRunning())
        m_OffmeshLinkRoutine = owner->StartRoutine(AIUtils::TraverseOffMeshLink(owner, link));
}

// ---- animation ----

void AIState::SetAnimParam(const AnimParamInfo& info, float value)
{
    if (!m_AnimController || !AnimParamInfoExtenstions::IsValid(&info)) return;
    // Only a float parameter uses the value. A bool is switched on whatever the value is, a
    // trigger is fired, and an int is left alone.
    switch (info.Type)
    {
    case FLOAT_PARAM:
        m_AnimController->SetFloat(info.NameHash, value);
        break;
    case BOOL_PARAM:
        m_AnimController->SetBool(info.NameHash, true);
        break;
    case TRIGGER_PARAM:
        m_AnimController->SetTrigger(info.NameHash);
        break;
    default:
        break;
    }
}

// Works with a trigger or a bool mapping; other types have no value to set here and are ignored.
void AIState::SetAlertAnim()
{
    if (!m_AnimParamMap || !m_AnimController) return;
    const AnimParamInfo& info = m_AnimParamMap->IdleAlerted;
    if (!AnimParamInfoExtenstions::IsValid(&info)) return;
    if (info.Type == TRIGGER_PARAM)
        m_AnimController->SetTrigger(info.NameHash);
    else if (info.Type == BOOL_PARAM)
        m_AnimController->SetBool(info.NameHash, true);
}

// Maps walking to the lower half of the blend and running to the upper half. With ranges 0 to 2
// and 2 to 6, speed 1 gives 0.25, speed 2 gives 0.5 and speed 4 gives 0.75. A run range without
// width gives 0.5, and a walk range without width gives 1, which avoids a division by zero.
float AIState::MoveAnimValue(float speed, Game::Utils::FloatRange walkRange, Game::Utils::FloatRange runRange)
{
    if (runRange.IsInRange(speed))
    {
        const float span = runRange.Max - runRange.Min;
        return span > 0 ? 0.5f + 0.5f * (speed - runRange.Min) / span : 0.5f;
    }
    return walkRange.Max > 0 ? 0.5f * speed / walkRange.Max : 1.0f;
}

void AIState::SetMoveAnim()
{
    if (!m_AnimParamMap) return;
    const AnimParamInfo* info = &m_AnimParamMap->Move;
    // The alerted move is used only while alert time is left and the configuration maps it;
    // otherwise the plain move stands in.
    if (m_Blackboard && m_Blackboard->AlertTime() > 0 &&
        AnimParamInfoExtenstions::IsValid(&m_AnimParamMap->MoveAlerted))
        info = &m_AnimParamMap->MoveAlerted;
    if (!AnimParamInfoExtenstions::IsValid(info)) return;
    Engine::NavMeshAgent* nav = NavAgent();
    // The velocity the agent wants, not the one it reaches, so the animation follows the intent
    // even when the owner is held up.
    const float speed = nav ? nav->DesiredVelocity().Magnitude() : 0.0f;
    SetAnimParam(*info, MoveAnimValue(speed, m_WalkRange, m_RunRange));
}

void AIState::SetAttackAnim()
{
    if (!m_AnimParamMap || !m_AnimController) return;
    const AnimParamInfo& info = m_AnimParamMap->Attack;
    if (!AnimParamInfoExtenstions::IsValid(&info)) return;
    // An int parameter selects one of the configured attack clips at random; a bool just switches
    // the attack on.
    if (info.Type == INT_PARAM)
        SetAttackVariant(info.NameHash);
    else if (info.Type == BOOL_PARAM)
        m_AnimController->SetBool(info.NameHash, true);
}

void AIState::SetAttackVariant(int hash)
{
    Gameplay::AIConfig* config = m_AIConfig.Get();
    if (!config || !m_AnimController || config->AttackState.Params.empty()) return;
    const std::vector<AIConfig::ClipData>& clips = config->AttackState.Params;
    const size_t index =
        clips.size() == 1 ? 0 : static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(clips.size())));
    // The animator receives the number stored with the clip, not the clip's place in the list.
    m_AnimController->SetInt(hash, clips[index].PramInt);
}

// ---- speech and alert ----

void AIState::Speak()
{
    if (Speeches.empty()) return;
    // Clips are drawn without being put back: with three of them, three planned speeches use each
    // once, and the next call refills the list.
    if (m_AvailableSpeeches.empty())
        for (const std::shared_ptr<const Engine::AudioClip>& clip : Speeches)
            if (clip) m_AvailableSpeeches.push_back(clip);
    // One speech waits at a time, so calls made before the speaker has taken it plan nothing and
    // use up no clip.
    if (m_PlannedSpeach || m_AvailableSpeeches.empty()) return;
    const size_t index =
        m_AvailableSpeeches.size() == 1
            ? 0
            : static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(m_AvailableSpeeches.size())));
    m_PlannedSpeach = m_AvailableSpeeches[index];
    m_AvailableSpeeches.erase(m_AvailableSpeeches.begin() + static_cast<std::ptrdiff_t>(index));
}

void AIState::UpdateSpeech()
{
    if (!m_PlannedSpeach) return;
    Agent* owner = Owner();
    ComponentSpeaker* speaker = owner ? owner->Speaker() : nullptr;
    // A refused speech stays planned and is offered again on the next update, until the speaker
    // takes it or ExitState drops it.
    if (speaker && speaker->Speak(m_PlannedSpeach, false)) m_PlannedSpeach.reset();
}

void AIState::SetAlertedByPlayerTarget()
{
    if (!m_AIEntity) return;
    TargetsManager* targets = m_AIEntity->Targets();
    // A target with no agent behind it, such as a bare position, raises no alert.
    if (!targets || !targets->HasTarget() || !targets->Target()->TargetAgent()) return;
    // The duration is drawn anew from the configured range on each call, and is 0 without a
    // configuration.
    const float duration = m_AIConfig ? m_AIConfig->AlertState.Duration.GetRandomValue() : 0.0f;
    m_AIEntity->SetAlert(duration);
}

} // namespace Game::Gameplay
