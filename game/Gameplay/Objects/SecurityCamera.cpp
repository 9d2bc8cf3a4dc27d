/*
 * Runs a camera that sweeps between two yaw limits until a trigger reports a visible player, then
 * follows that player and raises an alarm. OnUpdate counts down the alarm and shutdown timers
 * first, then takes a sweep or a follow step, unless the return routine is turning the rotator.
 * Trigger events, hits and shutdown calls change the shared target, active flag and disabled time,
 * which the next update acts on. SetActiveState derives the look of the sensor from the active and
 * spying flags, and the blink routine overrides that look near the end of a shutdown.
 */
#include "game/Gameplay/Objects/SecurityCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/IAIEntity.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Gameplay/Utils/RaycastUtils.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GizmoUtils.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SecurityCamera, "Game.Gameplay.SecurityCamera", SecurityObject);

namespace
{
// With no game settings loaded, the default of a freshly built settings object is used.
float AlarmDuration()
{
    const Game::Settings::GameSettings* settings = Game::Settings::SettingsManager::GameSettings();
    return settings ? settings->Security.AlarmDuration : Game::Settings::SecuritSettings().AlarmDuration;
}
} // namespace

void SecurityCamera::Reflect(Engine::FieldVisitor& v)
{
    SecurityObject::Reflect(v);
    NJ_FIELD(v, m_AngleRange);
    NJ_FIELD(v, m_ScanInterval);
    NJ_FIELD(v, m_RotationScanSpeed);
    NJ_FIELD(v, m_Rotator);
    NJ_FIELD(v, m_CameraHolder);
    NJ_FIELD(v, m_SensorActive);
    NJ_FIELD(v, m_SensorPassive);
    NJ_FIELD(v, m_VerticalLookMax);
}

float SecurityCamera::NextScanInterval() const
{
    // A fixed interval takes nothing from the shared generator, so a level's cameras leave the draws of
    // its guards as they were.
    if (m_ScanInterval.Min == m_ScanInterval.Max) return m_ScanInterval.Min;
    return m_ScanInterval.GetRandomValue();
}

Engine::Transform* SecurityCamera::Transform() const { return &GetSceneObject()->GetTransform(); }

Engine::Transform* SecurityCamera::CameraHolder() const
{
    Engine::SceneObject* holder = m_CameraHolder.Get();
    return holder ? &holder->GetTransform() : nullptr;
}

// Falls back to the camera's own object when no rotator is set, so callers use the result without
// a null check.
Engine::Transform* SecurityCamera::RotatorTransform() const
{
    Engine::SceneObject* rotator = m_Rotator.Get();
    return &(rotator ? rotator : GetSceneObject())->GetTransform();
}

float SecurityCamera::Yaw() const
{
    // Maps the angle into the range from -180 to 180, so a local yaw of 330 reads as -30 and can
    // be compared with a negative limit.
    return Engine::Mathf::DeltaAngle(0, RotatorTransform()->LocalEulerAngles().y);
}

// Replaces only the yaw; the pitch and roll of the rotator stay as they are.
void SecurityCamera::SetLocalYaw(float yaw)
{
    Engine::Transform* rotator = RotatorTransform();
    Engine::Vector3 e = rotator->LocalEulerAngles();
    e.y = yaw;
    rotator->SetLocalEulerAngles(e);
}

void SecurityCamera::OnInitialized()
{
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    Engine::SceneObject* sensor = m_SensorActive.Get();
    m_SensorCollider.Reset(sensor ? sensor->GetComponent<Engine::Collider>() : nullptr);

    m_Hitzones.clear();
    // The zone callbacks hold this reference instead of a plain pointer, so a zone that outlives
    // the camera finds it empty: its hits count as invalid and cause no reaction.
    Engine::Ref<SecurityCamera> self(this);
    for (HitZone* zone : GetSceneObject()->GetComponentsInChildren<HitZone>(true))
    {
        zone->Initialize(
            this,
            [self](const DamageData& record)
            {
                const SecurityCamera* camera = self.Get();
                return camera && camera->IsValidHit(record);
            },
            [self](HitZone* z, DamageData& record)
            {
                if (SecurityCamera* camera = self.Get()) camera->OnHit(z, record);
            });
        m_Hitzones.emplace_back(zone);
    }

    // Removes listeners left from an earlier setup. It must run before m_Triggers is cleared,
    // because listeners are matched to triggers by index and would otherwise stay attached and
    // fire twice.
    OnDeinitialized();
    m_Triggers.clear();
    for (Trigger* trigger : GetSceneObject()->GetComponentsInChildren<Trigger>(true))
    {
        m_Triggers.emplace_back(trigger);
        // The order enter, stay, exit is what OnDeinitialized relies on for indices 0, 1 and 2.
        m_TriggerListeners.push_back({trigger->AgentEnter().AddListener(this, &SecurityCamera::OnAgentEnter),
                                      trigger->AgentStay().AddListener(this, &SecurityCamera::OnAgentStay),
                                      trigger->AgentExit().AddListener(this, &SecurityCamera::OnAgentExit)});
    }

    // A world direction, taken before any sweeping, that the return routine later turns back to.
    m_InitialDirection = RotatorTransform()->Forward();
    m_TargetAngle = m_AngleRange.Min;
    m_NextScanTime = NextScanInterval();
    m_CanRotate = true;
    SetActiveState(true);
}

void SecurityCamera::OnDeinitialized()
{
    for (size_t i = 0; i < m_Triggers.size() && i < m_TriggerListeners.size(); ++i)
        if (Trigger* trigger = m_Triggers[i].Get())
        {
            trigger->AgentEnter().RemoveListener(m_TriggerListeners[i][0]);
            trigger->AgentStay().RemoveListener(m_TriggerListeners[i][1]);
            trigger->AgentExit().RemoveListener(m_TriggerListeners[i][2]);
        }
    m_TriggerListeners.clear();
}

// Shows one of the two sensor looks, or neither while a player is spying through the camera.
// Switching off also ends the alarm, drops the target and silences the siren; switching on leaves
// those alone.
void SecurityCamera::SetActiveState(bool active)
{
    m_IsActive = active;
    if (Engine::SceneObject* sensor = m_SensorActive.Get()) sensor->SetActive(active && !m_IsPlayerSpying);
    if (Engine::SceneObject* passive = m_SensorPassive.Get())
        passive->SetActive(!active && !m_IsPlayerSpying);
    // Enabled in both states, because a blink that was cut short may have left the collider off.
    if (Engine::Collider* collider = m_SensorCollider.Get()) collider->SetEnabled(true);
    if (active) return;
    m_AlarmEndTime = 0;
    m_Target.Reset(nullptr);
    StopSiren();
}

void SecurityCamera::StopSiren()
{
    if (Engine::AudioSource* audio = m_Audio.Get()) audio->Stop();
}

void SecurityCamera::StopBlink()
{
    // OnUpdate calls this on each frame of a long shutdown, so without a running blink it must
    // leave the state alone.
    if (!m_BlinkRoutine.IsRunning()) return;
    StopRoutine(m_BlinkRoutine);
    // The look of the present state, not the blink's "on" end: a blink cut short by a longer shutdown, a
    // hit or a reset must not show a camera that is off as watching.
    SetActiveState(m_IsActive);
}

void SecurityCamera::StartReturn()
{
    // A return already under way carries on; a second routine would turn the same rotator at the
    // same time.
    if (m_ResetRoutine.IsRunning()) return;
    m_ResetRoutine = StartRoutine(ReturnToInitialStateRoutine());
}

void SecurityCamera::OnUpdate(float dt)
{
    if (!Director()) return;
    // Zero means no alarm is running, so the countdown is set to exactly zero when it ends and the
    // siren is stopped once.
    if (m_AlarmEndTime != 0)
    {
        m_AlarmEndTime -= dt;
        if (m_AlarmEndTime <= 0)
        {
            m_AlarmEndTime = 0;
            StopSiren();
        }
    }
    // Zero means no timed shutdown. OnObjectDisabled also leaves zero here, which keeps a camera
    // that is off for good from reaching the reactivation below.
    if (m_DisabledTime != 0)
    {
        m_DisabledTime = std::max(0.0f, m_DisabledTime - dt);
        if (m_DisabledTime <= 0)
        {
            StopBlink();
            SetActiveState(true);
            m_CanRotate = true;
        }
        else if (m_DisabledTime <= BLINK_DURATION)
        {
            // The handle check starts the blink once, not on each frame of the final stretch.
            if (!m_BlinkRoutine.IsRunning()) m_BlinkRoutine = StartRoutine(BlinkRoutine());
        }
        else
            StopBlink();
    }
    // The return routine owns the rotator until it finishes, while the timers above keep running.
    if (m_ResetRoutine.IsRunning()) return;
    if (!m_Target.Get())
        SweepStep(dt);
    else
        FollowStep(dt);
}

// The timer alone swaps the limit aimed at, whether or not the camera has reached it, so the scan
// interval also covers the pause at each end.
void SecurityCamera::SweepStep(float dt)
{
    if (!m_CanRotate) return;
    m_NextScanTime -= dt;
    if (m_NextScanTime < 0)
    {
        m_NextScanTime = NextScanInterval();
        // Exact comparison works because the target angle is copied from one of the two limits and
        // never calculated.
        m_TargetAngle = m_TargetAngle == m_AngleRange.Min ? m_AngleRange.Max : m_AngleRange.Min;
    }
    const float yaw = Yaw();
    if (yaw == m_TargetAngle) return;
    const float step = m_RotationScanSpeed * dt * (m_TargetAngle > yaw ? 1.0f : -1.0f);
    const float next = yaw + step;
    // A step that would pass the limit is skipped, not shortened. With a target of 40, a yaw of
    // 39.5 and a step of 1, the camera rests at 39.5 until the target swaps.
    if (m_TargetAngle < 0 && next < m_TargetAngle) return;
    if (m_TargetAngle > 0 && next > m_TargetAngle) return;
    SetLocalYaw(next);
}

// A missing agent, attribute set or attribute counts as not confusing.
bool SecurityCamera::ConfusesSecurity(const Agent* agent)
{
    const RPG::AttributeManager* attributes = agent ? agent->Attributes() : nullptr;
    const RPG::Attribute* confuse = attributes ? attributes->ConfuseSecurity() : nullptr;
    return confuse && confuse->Value() > 0;
}

void SecurityCamera::FollowStep(float dt)
{
    Agent* target = m_Target.Get();
    // Only the target is dropped here; no return is started, so the sweep goes on from the present
    // angle in the next frame.
    if (!target || target->IsHidden() || ConfusesSecurity(target))
    {
        m_Target.Reset(nullptr);
        return;
    }
    Engine::Transform* rotator = RotatorTransform();
    const Engine::Vector3 to = target->TargetPosition() - rotator->Position();
    const float length = to.Magnitude();
    // A target almost on top of the rotator gives no usable direction, so the turn is skipped
    // instead of dividing by a tiny length.
    const Engine::Vector3 direction = length < 1e-5f ? Engine::Vector3::Zero() : to / length;
    if (direction != Engine::Vector3::Zero() &&
        Engine::Quaternion::Angle(rotator->Rotation(), Engine::Quaternion::LookRotation(direction)) >
            ANGLE_TOLERANCE)
        rotator->SetForward(
            Engine::Vector3::RotateTowards(rotator->Forward(), direction, TURN_SPEED * dt, 0));
    // Keeps the follow turn inside the sweep limits. The inner max guards std::clamp, which needs
    // ordered bounds: limits of 30 and 10 hold the yaw at 30.
    SetLocalYaw(std::clamp(Yaw(), m_AngleRange.Min, std::max(m_AngleRange.Min, m_AngleRange.Max)));
}

void SecurityCamera::OnAgentEnter(Agent* agent)
{
    if (auto* player = dynamic_cast<Player*>(agent)) OnPlayerSeen(player);
}

// Catches a player whose entry had no effect, for example one who was hidden then or came in while
// the camera was off.
void SecurityCamera::OnAgentStay(Agent* agent)
{
    auto* player = dynamic_cast<Player*>(agent);
    if (player && !m_Target.Get() && !player->IsHidden()) OnPlayerSeen(player);
}

void SecurityCamera::OnAgentExit(Agent* agent)
{
    auto* player = dynamic_cast<Player*>(agent);
    // A hidden player's exit is ignored here; FollowStep lets go of a hidden target by itself.
    if (!player || !m_IsActive || player->IsHidden()) return;
    m_Target.Reset(nullptr);
    StartReturn();
}

void SecurityCamera::OnPlayerSeen(Player* player)
{
    // An existing target blocks a second sighting, so one continuous follow raises one alarm.
    if (m_Target.Get() || !m_IsActive) return;
    if (player->IsHidden() || player->IsGhostMode || player->IsInvisible || ConfusesSecurity(player)) return;
    // OnUpdate does not reach FollowStep while a return is running.
    StopRoutine(m_ResetRoutine);
    m_Target.Reset(player);
    TriggerAlarm(player->GetSceneObject()->GetTransform().Position());
    // Counted here and not in TriggerAlarm, so alarms raised through OnExploit stay out of this
    // statistic.
    if (GameplayDirector* director = Director()) ++director->MissionStatistics().CameraAlarmsTriggered;
}

void SecurityCamera::TriggerAlarm(Engine::Vector3 position)
{
    // A siren that is already playing is not restarted, but the alarm time below goes back to its
    // full length. The sound loops, so it needs StopSiren to end.
    if (Engine::AudioSource* audio = m_Audio.Get(); audio && !audio->IsPlaying())
    {
        audio->SetLoop(true);
        audio->Play();
    }
    m_AlarmPosition = position;
    m_AlarmEndTime = AlarmDuration();
    // Listeners may destroy the camera; stop once it is gone.
    Engine::Ref<SecurityCamera> alive(this);
    m_AlarmActivated.Invoke();
    if (!alive.Get()) return;
    Messages::Send(MessageID::Noise::Appeared, this);
    if (!alive.Get()) return;
    Messages::Send(MessageID::Security::Alarmed, this, std::any(position));
}

// Agents without the AI interface are ignored, and one without a configuration is alerted with a
// duration of 0.
void SecurityCamera::Inspect(Agent* agent)
{
    auto* entity = dynamic_cast<IAIEntity*>(agent);
    if (!entity) return;
    const Gameplay::AIConfig* config = entity->AIConfig();
    entity->SetAlert(config ? config->AlertState.Duration.GetRandomValue() : 0.0f);
}

void SecurityCamera::OnObjectDeactivated(float duration)
{
    // The end of a timed shutdown switches the camera back on, so a camera that is off for good
    // must not start one.
    if (m_IsOffForGood) return;
    // A shorter shutdown never cuts a longer one that runs.
    m_DisabledTime = std::max(m_DisabledTime, duration);
    SetActiveState(false);
}

void SecurityCamera::OnObjectDisabled()
{
    m_IsOffForGood = true;
    m_DisabledTime = 0;
    StopBlink();
    SetActiveState(false);
}

bool SecurityCamera::IsValidHit(const DamageData& record) const
{
    // One shared flag is enough, so mixed damage that includes the energetic type counts too.
    return HasAnyFlag(record.DamageType, EDamageType::Energetic);
}

void SecurityCamera::OnHit(HitZone*, DamageData&)
{
    if (m_IsOffForGood) return;
    // Only a hit freezes the sweep; a camera shut down through OnObjectDeactivated alone goes on
    // turning. The end of the shutdown or a reset lifts the freeze.
    m_CanRotate = false;
    OnObjectDeactivated(HIT_SHUTDOWN_DURATION);
}

// Raises the alarm at the surface the camera looks at, or at the camera itself when nothing lies
// within reach. It does not check whether the camera is active.
void SecurityCamera::OnExploit()
{
    Engine::Transform* holder = CameraHolder();
    const Engine::Transform& from = holder ? *holder : GetSceneObject()->GetTransform();
    Utils::RaycastUtils::HitBuffer& hits = Utils::RaycastUtils::RaycastHits();
    const int count =
        Engine::Physics::RaycastAll(from.Position(), from.Forward(), hits, EXPLOIT_DISTANCE,
                                    Utils::LayerMasks::Default, Engine::EQueryTriggerInteraction::Ignore);
    // The nearest hit: the cast does not sort, and the first entry may lie behind the surface in view.
    const Engine::Vector3 at = count > 0 ? Utils::RaycastUtils::GetFirstHitInfo(hits, count).m_Point
                                         : GetSceneObject()->GetTransform().Position();
    TriggerAlarm(at);
}

void SecurityCamera::OnStartSpy(Player* player)
{
    Engine::SceneObject* holder = m_CameraHolder.Get();
    // Without a camera holder there is no viewpoint to lend, so nothing is changed or locked.
    if (!player || !holder) return;
    holder->SetActive(true);
    player->SetCameraParent(&holder->GetTransform(), SPY_FIELD_OF_VIEW, 0);
    player->EnterObject(this);
    if (ComponentPlayerController* controller = player->PlayerController())
    {
        controller->SetMoveLocked(true);
        controller->SetLookLocked(true);
    }
    if (Engine::SceneObject* sensor = m_SensorActive.Get()) sensor->SetActive(false);
    if (Engine::SceneObject* passive = m_SensorPassive.Get()) passive->SetActive(false);
    // From here on SetActiveState keeps both sensor looks hidden, even if the camera changes state
    // during the spying.
    m_IsPlayerSpying = true;
}

void SecurityCamera::StopSpying(Player* player)
{
    // Makes a repeated call harmless and keeps it from releasing locks that spying did not set.
    if (!m_IsPlayerSpying) return;
    m_IsPlayerSpying = false;
    if (player)
    {
        player->ReturnCamera();
        player->ExitObject(this);
        if (ComponentPlayerController* controller = player->PlayerController())
        {
            controller->SetMoveLocked(false);
            controller->SetLookLocked(false);
        }
    }
    // Uses the present state, because the camera may have been shut down or come back while the
    // player was looking through it. This also runs without a player.
    if (Engine::SceneObject* sensor = m_SensorActive.Get()) sensor->SetActive(m_IsActive);
    if (Engine::SceneObject* passive = m_SensorPassive.Get()) passive->SetActive(!m_IsActive);
}

// Ends the alarm, the chase and the blink, but leaves a running or permanent shutdown in force.
void SecurityCamera::OnReset()
{
    m_AlarmEndTime = 0;
    m_Target.Reset(nullptr);
    m_CanRotate = true;
    StopSiren();
    StopBlink();
    if (GetSceneObject()->ActiveInHierarchy()) StartReturn();
}

Engine::Routine SecurityCamera::ReturnToInitialStateRoutine()
{
    // Turns a little each frame until the remaining angle is within tolerance, so the final
    // direction may differ slightly from the initial one.
    while (Engine::Vector3::Angle(m_InitialDirection, RotatorTransform()->Forward()) > ANGLE_TOLERANCE)
    {
        Engine::Transform* rotator = RotatorTransform();
        rotator->SetForward(Engine::Vector3::RotateTowards(rotator->Forward(), m_InitialDirection,
                                                           TURN_SPEED * Engine::Time::DeltaTime(), 0));
        co_await Engine::NextFrame{};
    }
    // Clearing the handle lets OnUpdate move the rotator again and StartReturn begin a new return.
    m_ResetRoutine = {};
}

Engine::Routine SecurityCamera::BlinkRoutine()
{
    if (Engine::Collider* collider = m_SensorCollider.Get()) collider->SetEnabled(false);
    // Above zero, since OnUpdate starts this routine only while shutdown time is left, so the
    // division below is valid.
    const float start = m_DisabledTime;
    while (m_DisabledTime > 0)
    {
        Engine::SceneObject* sensor = m_SensorActive.Get();
        // Passive takes the sensor's old state, so the two looks alternate.
        const bool wasShown = sensor && sensor->ActiveSelf();
        if (sensor) sensor->SetActive(!wasShown);
        if (Engine::SceneObject* passive = m_SensorPassive.Get()) passive->SetActive(wasShown);
        // The wait shrinks with the time left, so the blinking speeds up: from a start of 3
        // seconds, 1.5 left gives 0.5 s. The floor of 0.1 s stops it from flickering each frame.
        co_await Engine::WaitSeconds{std::max(m_DisabledTime / start, 0.1f)};
    }
    // The camera is back: its watching look, sensor collider on.
    if (Engine::SceneObject* sensor = m_SensorActive.Get()) sensor->SetActive(!m_IsPlayerSpying);
    if (Engine::SceneObject* passive = m_SensorPassive.Get()) passive->SetActive(false);
    if (Engine::Collider* collider = m_SensorCollider.Get()) collider->SetEnabled(true);
    m_BlinkRoutine = {};
}

void SecurityCamera::OnDebugDraw()
{
    const Engine::Transform* rotator = RotatorTransform();
    const Engine::Vector3 from = rotator->Position();
    // After setup the stored direction keeps the drawn limits still while the camera turns; before
    // that the present forward direction stands in for it.
    const Engine::Vector3 initial = IsInitialized() ? m_InitialDirection : rotator->Forward();
    GizmoUtils::DrawLine(from, from + initial * 3, Engine::Color::Green());
    GizmoUtils::DrawLine(
        from, from + Engine::Quaternion::AngleAxis(m_AngleRange.Min, Engine::Vector3::Up()) * initial * 3,
        Engine::Color::Yellow());
    GizmoUtils::DrawLine(
        from, from + Engine::Quaternion::AngleAxis(m_AngleRange.Max, Engine::Vector3::Up()) * initial * 3,
        Engine::Color::Yellow());
}

} // namespace Game::Gameplay
