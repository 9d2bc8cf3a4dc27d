#pragma once
// A security camera: it sweeps between two yaw limits, watches the trigger volumes among its children and
// raises an alarm at the player who walks in (a looping siren, a noise guards come to, "security.alarmed"),
// follows the player while in view and turns back when the player leaves. The security system or an energy
// hit switches it off for a while (it blinks in the last 10 s); it can be switched off for good, looked
// through from a hacking terminal and exploited to raise an alarm where it looks.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIEvent.h"
#include "game/Gameplay/Damage/IAttackableObject.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Gameplay/Interfaces/IEnterableObject.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Utils/FloatRange.h"

namespace Engine
{
class AudioSource;
class Collider;
class SceneObject;
} // namespace Engine

namespace Game::Gameplay
{

class Agent;
class DamageData;
class HitZone;
class Trigger;

class SecurityCamera : public SecurityObject,
                       public IAttractiveObject,
                       public IEnterableObject,
                       public IAttackableObject
{
public:
    /// An energy hit switches the camera off for this long.
    static constexpr float HIT_SHUTDOWN_DURATION = 30;
    /// The last seconds of a timed shutdown blink.
    static constexpr float BLINK_DURATION = 10;
    /// Reach of the exploit's ray from the camera holder.
    static constexpr float EXPLOIT_DISTANCE = 20;
    /// Field of view of the player's camera on the holder.
    static constexpr float SPY_FIELD_OF_VIEW = 90;
    /// Turning speed of the follow step and the return, radians a second.
    static constexpr float TURN_SPEED = 1;
    /// Below this angle in degrees a direction counts as reached.
    static constexpr float ANGLE_TOLERANCE = 1;

    void Reflect(Engine::FieldVisitor& v) override;

    bool IsActive() const { return m_IsActive; }
    void SetIsActive(bool active) { SetActiveState(active); }
    /// Switches the camera off for good (the level's wiring uses it).
    void DisableCamera() { OnObjectDisabled(); }
    bool CanSpy() const override { return m_CameraHolder.Get() != nullptr; }

    /// Raised on every alarm.
    Engine::UI::UIEvent<>& AlarmActivated() { return m_AlarmActivated; }

    // ---- IAttractiveObject ----
    Engine::Vector3 Position() const override { return m_AlarmPosition; }
    float MaxDistance() const override { return 0; }
    /// An AI entity that reaches the noise is alerted for a duration of its alert state's range.
    void Inspect(Agent* agent) override;

    // ---- IEnterableObject ----
    bool IsPlayerInside() const override { return m_IsPlayerSpying; }
    bool CanMove() const override { return false; }
    bool CanInteract() const override { return false; }
    Engine::Transform* Transform() const override;
    Engine::Transform* CameraHolder() const override;
    Game::Utils::FloatRange VerticalLookMax() const override { return m_VerticalLookMax; }
    void Exit(Player* player) override { StopSpying(player); }
    bool CanInteractWith(IInteractiveObject*) const override { return false; }

    // ---- IAttackableObject ----
    bool CanBeAttacked() const override { return true; }
    Engine::Vector3 Velocity() const override { return Engine::Vector3::Zero(); }

    void OnDebugDraw() override;

    // ---- state, for the HUD and the tests ----
    Agent* Target() const { return m_Target.Get(); }
    float AlarmEndTime() const { return m_AlarmEndTime; }
    float DisabledTime() const { return m_DisabledTime; }
    float NextScanTime() const { return m_NextScanTime; }
    float TargetAngle() const { return m_TargetAngle; }
    bool CanRotate() const { return m_CanRotate; }
    bool IsOffForGood() const { return m_IsOffForGood; }
    bool IsReturning() const { return m_ResetRoutine.IsRunning(); }
    bool IsBlinking() const { return m_BlinkRoutine.IsRunning(); }
    /// The rotator's local yaw in -180..180.
    float Yaw() const;
    Engine::Vector3 InitialDirection() const { return m_InitialDirection; }

    // ---- authoring ----
    void SetAngleRange(Game::Utils::FloatRange range) { m_AngleRange = range; }
    void SetScanInterval(Game::Utils::FloatRange range) { m_ScanInterval = range; }
    void SetRotationScanSpeed(float speed) { m_RotationScanSpeed = speed; }
    void SetVerticalLookMax(Game::Utils::FloatRange range) { m_VerticalLookMax = range; }
    void SetRotator(Engine::SceneObject* rotator) { m_Rotator.Set(rotator); }
    void SetCameraHolder(Engine::SceneObject* holder) { m_CameraHolder.Set(holder); }
    void SetSensorActive(Engine::SceneObject* sensor) { m_SensorActive.Set(sensor); }
    void SetSensorPassive(Engine::SceneObject* sensor) { m_SensorPassive.Set(sensor); }
    Engine::SceneObject* SensorActive() const { return m_SensorActive.Get(); }
    Engine::SceneObject* SensorPassive() const { return m_SensorPassive.Get(); }
    Engine::Collider* SensorCollider() const { return m_SensorCollider.Get(); }

protected:
    void OnInitialized() override;
    void OnDeinitialized() override;
    void OnReset() override;
    void OnObjectDeactivated(float duration) override;
    void OnObjectDisabled() override;
    void OnStartSpy(Player* player) override;
    void OnStopSpy(Player* player) override { StopSpying(player); }
    void OnExploit() override;
    void OnUpdate(float dt) override;

private:
    /// Seconds to the next sweep reversal: a random value of the scan interval.
    float NextScanInterval() const;
    Engine::Transform* RotatorTransform() const;
    void SetActiveState(bool active);
    void SetLocalYaw(float yaw);
    void SweepStep(float dt);
    void FollowStep(float dt);
    void StopSiren();
    void StopBlink();
    void StartReturn();
    void TriggerAlarm(Engine::Vector3 position);
    void StopSpying(Player* player);
    static bool ConfusesSecurity(const Agent* agent);

    void OnAgentEnter(Agent* agent);
    void OnAgentStay(Agent* agent);
    void OnAgentExit(Agent* agent);
    void OnPlayerSeen(Player* player);
    bool IsValidHit(const DamageData& record) const;
    void OnHit(HitZone* zone, DamageData& record);

    Engine::Routine ReturnToInitialStateRoutine();
    Engine::Routine BlinkRoutine();

    Game::Utils::FloatRange m_AngleRange;
    Game::Utils::FloatRange m_ScanInterval{7, 12};
    float m_RotationScanSpeed = 2;
    Engine::ObjectRef<Engine::SceneObject> m_Rotator;
    Engine::ObjectRef<Engine::SceneObject> m_CameraHolder;
    Engine::ObjectRef<Engine::SceneObject> m_SensorActive;
    Engine::ObjectRef<Engine::SceneObject> m_SensorPassive;
    float m_NextScanTime = 0;
    std::vector<Engine::Ref<Trigger>> m_Triggers;
    std::vector<Engine::Ref<HitZone>> m_Hitzones;
    Engine::Ref<Agent> m_Target;
    Engine::Vector3 m_AlarmPosition;
    Engine::Ref<Engine::AudioSource> m_Audio;
    float m_AlarmEndTime = 0;
    float m_DisabledTime = 0;
    bool m_IsActive = false;
    bool m_IsPlayerSpying = false;
    bool m_CanRotate = false;
    /// Switched off for good: timed shutdowns and hits no longer wake it.
    bool m_IsOffForGood = false;
    Engine::Vector3 m_InitialDirection = Engine::Vector3::Forward();
    float m_TargetAngle = 0;
    Game::Utils::FloatRange m_VerticalLookMax{-30, 30};
    Engine::RoutineHandle m_ResetRoutine;
    Engine::RoutineHandle m_BlinkRoutine;
    Engine::Ref<Engine::Collider> m_SensorCollider;
    Engine::UI::UIEvent<> m_AlarmActivated;
    /// The listener ids on each trigger (enter, stay, exit), to unsubscribe them again.
    std::vector<std::array<int, 3>> m_TriggerListeners;
};

} // namespace Game::Gameplay
