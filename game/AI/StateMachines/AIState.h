#pragma once
// Base of every enemy behaviour state: one object per state per enemy, made by the kind's machine and
// driven by it. The base walks the enemy to a destination (the go-to step), turns it towards a look
// direction (the look-at step), crosses off-mesh links (forcing closed doors open, teleporting), sets
// the move and alert animations and says the state's lines through the speaker, each line once before
// any is repeated. A state says it is done through IsFinished and may not come back before its
// reactivation time (scene clock) has passed.
//
// Subclasses override the hooks only. The machine also asks four kind queries of every state: a
// pursuer's states answer CountsAsPursuit, and the fear, charm and dizziness reactions answer
// ProvidesFear, ProvidesCharm and ProvidesDizzy; a subclass inherits its base's answers.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Utils/FloatRange.h"

namespace Engine
{
class NavMeshAgent;
}

namespace Game::Settings
{
class EnemyAgentSettings;
}

namespace Game::Utils
{
class Sounds;
}

namespace Game::Gameplay
{

class Agent;
class AIConfig;
class AnimController;
class AnimParamInfo;
class AnimParamMap;
class Blackboard;
class IAIEntity;

class AIState
{
public:
    /// The position that stands for "no request" in the go-to record.
    static constexpr Engine::Vector3 EMPTY_POSITION{-100, -100, -100};

    /// The last accepted go-to request; a repeat of it reuses the result without a mesh search.
    struct GoToData
    {
        Engine::Vector3 RequestedPosition = EMPTY_POSITION;
        Engine::Vector3 ResultPosition = EMPTY_POSITION;
        float MinDistance = 0;
        void Clean();
        bool IsSame(Engine::Vector3 position, float minDistance) const;
    };

    explicit AIState(IAIEntity* entity);
    virtual ~AIState();
    AIState(const AIState&) = delete;
    AIState& operator=(const AIState&) = delete;

    // ---- driven by the machine ----
    /// One frame: the state's own hook, the wait timer, speech, then link crossing or go-to and look-at.
    void Update(float frameTime);
    void EnterState() { OnEnterState(); }
    /// Leaves the state: its exit hook, the reactivation time, and the go-to request and plans dropped.
    void ExitState();
    /// Timers and the go-to request back to their start values; at the enemy's clean-up.
    void Clean();
    void Spawn() { OnSpawned(); }
    void Despawn() { OnDespawned(); }
    void DrawGizmos() { OnDrawGizmos(); }
    bool IsValid() { return GetIsValid(); }

    // ---- kind queries (see the file comment) ----
    virtual bool CountsAsPursuit() const { return false; }
    virtual bool ProvidesFear() const { return false; }
    virtual bool ProvidesCharm() const { return false; }
    virtual bool ProvidesDizzy() const { return false; }

    /// Set by a state once it is done: the base validity then says no. Cleared on exit.
    bool IsFinished = false;
    /// The lines the state may say.
    std::vector<std::shared_ptr<const Engine::AudioClip>> Speeches;

    /// The scene-clock time before which the state is not valid again.
    bool GetIsWaitingForRectivation() const;
    float ReactivationTime() const { return m_ReactivationTime; }
    /// Where the state walks; zero when nowhere.
    Engine::Vector3 GoToDestination() const { return m_GoToDestination; }
    Engine::Vector3 LookDirection() const { return m_LookDirection; }
    float MinGoToDistance() const { return m_MinGoToDistance; }
    const GoToData& LastGoTo() const { return m_GoToData; }
    bool IsWaiting() const { return m_WaitTimer > 0; }
    bool IsCrossingLink() const { return m_OffmeshLinkRoutine.IsRunning(); }
    /// The line waiting for the speaker, or null.
    const std::shared_ptr<const Engine::AudioClip>& PlannedSpeech() const { return m_PlannedSpeach; }

    /// Asks to walk to a position, stopping within minDistance (the pursuit stop distance when 0 or less,
    /// never below 1.25 times the agent's radius). With validate the reachable mesh point within
    /// minDistance (2 m when 0 or less) is used, and false is returned, changing nothing, when none is.
    bool GoTo(Engine::Vector3 position, float minDistance = 0, bool validate = true);
    /// The reachable mesh point for position seen from the owner within maxDistance (2 m when 0 or
    /// less); the position itself when there is none.
    Engine::Vector3 GetNavmeshPosition(Engine::Vector3 position, float maxDistance) const;
    bool GetIsValidPosition(Engine::Vector3 position, float maxDistance) const;
    /// Turns towards the direction at the speed (degrees a second; at once when 0 or less).
    void RotateToDiraction(Engine::Vector3 direction, float rotationSpeed);
    void SetRunSpeed();
    void SetWalkSpeed();
    void SetAlertAnim();
    /// The move parameter from the agent's desired speed: 0 .. 0.5 walking, 0.5 .. 1 running.
    void SetMoveAnim();
    void SetAttackAnim();
    void SetAttackVariant(int hash);
    /// Plans one of the state's lines; every line is said once before any is said again.
    void Speak();
    /// Alerts the enemy for a random alert duration when its target is an agent.
    void SetAlertedByPlayerTarget();
    void UpdateWaitTimer(float frameTime);

    /// The move parameter's value for a speed, given the walking and running ranges.
    static float MoveAnimValue(float speed, Game::Utils::FloatRange walkRange,
                               Game::Utils::FloatRange runRange);

protected:
    virtual float ReactivationDuration() { return 0.25f; }
    virtual void OnEnterState() {}
    virtual void OnExitState() {}
    virtual void OnUpdate(float frameTime) { (void)frameTime; }
    virtual void OnClean() {}
    virtual void OnDrawGizmos() {}
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
    virtual void OnDestinationReached() { m_GoToDestination = Engine::Vector3::Zero(); }
    virtual void OnRotationFinished() { m_LookDirection = Engine::Vector3::Zero(); }
    /// False once finished or while the owner is dead; otherwise true unless waiting for reactivation.
    virtual bool GetIsValid();

    Agent* Owner() const { return m_Owner.Get(); }
    Engine::NavMeshAgent* NavAgent() const;
    /// The owner's settings as an enemy's, or null.
    const Game::Settings::EnemyAgentSettings* EnemySettings() const;
    /// Speeches := the clips of the sounds that resolve.
    void SetSpeeches(const Game::Utils::Sounds& sounds);
    /// The enemy has a valid target with a reachable mesh point within 2 m of its position.
    bool HasReachableValidTarget() const;
    /// Sets a parameter of the map the way its kind asks: a float to value, a bool on, a trigger fired.
    void SetAnimParam(const AnimParamInfo& info, float value);

    Engine::Ref<Agent> m_Owner;
    AnimController* m_AnimController = nullptr;
    Engine::Ref<Gameplay::AIConfig> m_AIConfig;
    IAIEntity* m_AIEntity = nullptr;
    const AnimParamMap* m_AnimParamMap = nullptr;
    Engine::Ref<Engine::NavMeshAgent> m_NavMeshAgent;
    Gameplay::Blackboard* m_Blackboard = nullptr;

    Engine::Vector3 m_LookDirection = Engine::Vector3::Zero();
    Engine::Vector3 m_GoToDestination = Engine::Vector3::Zero();
    float m_ReactivationTime = 0;
    float m_MinGoToDistance = 0;
    float m_RotationSpeed = 0;
    Engine::RoutineHandle m_OffmeshLinkRoutine;
    std::shared_ptr<const Engine::AudioClip> m_PlannedSpeach;
    std::vector<std::shared_ptr<const Engine::AudioClip>> m_AvailableSpeeches;
    Game::Utils::FloatRange m_WalkRange;
    Game::Utils::FloatRange m_RunRange;
    GoToData m_GoToData;
    float m_SetDestinationTimer = 0;
    float m_WaitTimer = 0;

private:
    void UpdateSpeech();
    void UpdateOffmeshlink();
    void UpdateGoTo(float frameTime);
    void UpdateLookAt(float frameTime);
};

} // namespace Game::Gameplay
