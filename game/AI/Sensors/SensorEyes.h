#pragma once
// An enemy's eyes. Every scan they look for the player in three sight zones scaled by his stealth,
// charge the enemy's suspicion, take him as the target once the enemy is aware (at once when he
// stands) and report where he was lost. They also answer the player's stealth meter.
#include <any>
#include <array>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Sensors/SensorBase.h"
#include "game/AI/Suspicion/SuspicionController.h"

namespace Game::Gameplay
{

class Blackboard;
class IAIEntity;
class Player;

class SensorEyes : public SensorBase
{
public:
    enum class EAwareness : int
    {
        Hidden = 0,
        Warning = 1,
        Danger = 2,
    };

    /// One zone as the stealth meter sees it.
    class SightData
    {
    public:
        SightData(float range, float angle, float rangeFactor, float angleFactor)
            : DangerRange(range), DangerAngle(angle), WarningRange(range * rangeFactor),
              WarningAngle(angle * angleFactor)
        {
        }
        float DangerRange, DangerAngle, WarningRange, WarningAngle;
    };

    struct TargetLostData
    {
        Engine::Ref<Gameplay::Agent> Agent;
        Engine::Vector3 Position = Engine::Vector3::Zero();
        Engine::Vector3 Direction = Engine::Vector3::Zero();
        /// Scene clock after which the loss is reported.
        float Timer = 0;
        void Clear() { *this = TargetLostData(); }
    };

    const float DISTANCE_TO_SEE_HIDDEN_TARGET = 6;
    const float SCAN_TIME = 0.15f;
    const float MAX_STANDING_STEALTH_MODIFIER = 0.5f;
    const float MAX_ALERTED_STEALTH_MODIFIER = 0.7f;

    /// The entity gives the configuration and blackboard; without one the eyes see nothing.
    SensorEyes(Agent* owner, Engine::Transform* eyesPosition);
    ~SensorEyes() override;

    /// The agent the eyes hold as seen, or null.
    Agent* Target() const { return m_Target.Get(); }
    bool CanSeeHiddenTarget = false;
    bool GetHasVisualTarget(bool seeHiddenTarget) const { return CanSeeValidTarget(seeHiddenTarget); }
    bool CanSeeValidTarget(bool seeHiddenTarget) const;
    bool IsValidLineOfSight(float radius) const;
    /// How near the enemy is to noticing the agent.
    virtual EAwareness GetAwarnessState(Agent* agent) const;
    float GetStealthModifier(Agent* target) const;
    const SuspicionController* Suspicion() const { return m_Suspicion.get(); }

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnClean() override;
    void OnUpdate(float frameTime) override;
    /// The three sight zones as the eyes use them now (scaled by the player's stealth), as flat fans.
    void OnDrawGizmos() override;

    Engine::Ref<Agent> m_Target;

private:
    Player* GetPlayer() const;
    Engine::Vector3 EyesPosition() const;
    Engine::Vector3 EyesForward() const;
    bool IsInLineOfSight(Engine::Vector3 direction, float radius, float maxRange) const;
    void UpdateTarget();
    void SetTarget(Agent* agent);
    void FillTargetLostData();
    void TryReportTargetLost();
    void OnHidingPlaceEnter(Engine::Object* sender, const std::any& param);
    void OnHidingPlaceLeave(Engine::Object* sender, const std::any& param);

    int m_LayerMask = 0;
    int m_AwarenessLayer = 0;
    mutable Engine::Ref<Player> m_TargetStatic;
    IAIEntity* m_AIEntity = nullptr;
    Gameplay::Blackboard* m_Blackboard = nullptr;
    float m_CheckTimer = 0;
    AIConfig::EyesSensorsConfig m_Config;
    float m_NearSightRange = 5, m_MidSightRange = 10, m_LongSightRange = 30;
    float m_NearSightAngle = 200, m_MidSightAngle = 170, m_LongSightAngle = 130;
    std::array<SightData, 3> m_SightData;
    float m_SuspicionChargeTime = 1.5f;
    float m_SuspicionDischargeTime = 4;
    std::unique_ptr<SuspicionController> m_Suspicion;
    bool m_HadTarget = false;
    TargetLostData m_TargetLostData;
    Engine::Vector3 m_LastTargetPosition = Engine::Vector3::Zero();
    Engine::Vector3 m_LastTargetDir = Engine::Vector3::Zero();
};

} // namespace Game::Gameplay
