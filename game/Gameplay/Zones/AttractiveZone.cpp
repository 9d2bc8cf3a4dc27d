/*
 * Runs an alarm as a small state machine driven by trigger events and countdowns. Player events
 * pass through CanStartAlarm to ActivateAlarm, which starts the sound and sends the noise message;
 * OnUpdate then repeats the message and counts down to the end. An enemy entering the trigger, or
 * a call to Inspect, starts the guard's countdown or ends the alarm at once. Shutting the zone
 * down goes through SetActiveState, which keeps the sensors and the alarm in step with the active
 * flag.
 */
#include "game/Gameplay/Zones/AttractiveZone.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AttractiveZone, "Game.Gameplay.AttractiveZone", SecurityObject);

void AttractiveZone::Reflect(Engine::FieldVisitor& v)
{
    SecurityObject::Reflect(v);
    NJ_FIELD(v, m_CanBeDisabled);
    NJ_FIELD(v, m_IgnoreHidingPlayer);
    NJ_FIELD(v, m_Sounds);
    NJ_FIELD(v, m_IsSilent);
    NJ_FIELD(v, m_Duration);
    NJ_FIELD(v, m_AIDeactivationDuration);
    NJ_FIELD(v, m_SensorActive);
    NJ_FIELD(v, m_SensorPassive);
    NJ_FIELD(v, m_AttractInterval);
}

void AttractiveZone::OnInitialized()
{
    SecurityObject::OnInitialized();
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    m_Trigger.Reset(GetSceneObject()->GetComponentInChildren<Trigger>(true));
    if (Trigger* trigger = m_Trigger.Get())
    {
        // Enter, exit and stay share one handler, so a player who was refused on entry, for
        // example while hidden, can still set off the alarm with a later stay or exit event.
        trigger->PlayerEnter().AddListener(this, &AttractiveZone::OnPlayerInVolume);
        trigger->PlayerExit().AddListener(this, &AttractiveZone::OnPlayerInVolume);
        trigger->PlayerStay().AddListener(this, &AttractiveZone::OnPlayerInVolume);
        trigger->EnemyEnter().AddListener(this, &AttractiveZone::OnEnemyEnter);
    }
    else
        GameLog::Warning("AttractiveZone " + GetSceneObject()->Name() +
                         ": no Trigger on it or below; it watches nothing");
    m_IsFinished = false;
    m_IsAlarm = false;
    SetActiveState(true);
}

void AttractiveZone::OnDeinitialized()
{
    // Mirrors the four subscriptions made in OnInitialized; a listener added there needs its
    // removal here. A trigger that is already gone leaves nothing to detach.
    if (Trigger* trigger = m_Trigger.Get())
    {
        trigger->PlayerEnter().RemoveListener(this, &AttractiveZone::OnPlayerInVolume);
        trigger->PlayerExit().RemoveListener(this, &AttractiveZone::OnPlayerInVolume);
        trigger->PlayerStay().RemoveListener(this, &AttractiveZone::OnPlayerInVolume);
        trigger->EnemyEnter().RemoveListener(this, &AttractiveZone::OnEnemyEnter);
    }
    SecurityObject::OnDeinitialized();
}

// Shows one sensor object and hides the other; either may be unset. Switching off also ends a
// running alarm, while switching on only makes a new one possible.
void AttractiveZone::SetActiveState(bool active)
{
    m_IsActive = active;
    if (Engine::SceneObject* on = m_SensorActive.Get()) on->SetActive(active);
    if (Engine::SceneObject* off = m_SensorPassive.Get()) off->SetActive(!active);
    if (!active) DeactivateAlarm();
}

// Any single condition is enough to refuse. A missing director or missing attributes do not block
// the alarm, but a null player does. A confuse value of exactly 0 lets it start; anything above 0
// prevents it.
bool AttractiveZone::CanStartAlarm(const Player* player) const
{
    if (!m_IsActive || m_IsFinished || !player) return false;
    // While the mission does not run (a lost life or a restarted lesson moving the player back), a move
    // out of the volume is no walk out of it: it would start an alarm at once after the reset.
    if (const GameplayDirector* director = Director(); director && !director->IsGameRunning()) return false;
    if (player->IsGhostMode || player->IsInvisible) return false;
    if (m_IgnoreHidingPlayer && player->IsHidden()) return false;
    if (const RPG::AttributeManager* attributes = player->Attributes())
        if (const RPG::Attribute* confuse = attributes->ConfuseSecurity())
            if (confuse->Value() > 0) return false;
    return true;
}

void AttractiveZone::OnPlayerInVolume(Player* player)
{
    if (CanStartAlarm(player)) ActivateAlarm();
}

void AttractiveZone::OnEnemyEnter(Enemy* enemy)
{
    Inspect(enemy);
}

void AttractiveZone::ActivateAlarm()
{
    // Repeated stay events end here while the alarm runs, so they neither restart the clip nor
    // extend the self timer.
    if (!m_IsActive || m_IsAlarm) return;
    if (!m_IsSilent)
    {
        const Engine::AssetRef<Engine::AudioClip> clip = CollectionExtensions::GetRandomItem(m_Sounds.Clips);
        std::shared_ptr<const Engine::AudioClip> data = clip.IsEmpty() ? nullptr : clip.Shared();
        Engine::AudioSource* audio = m_Audio.Get();
        // A zone that is not silent needs both a clip and an audio source: without either there is
        // no alarm and no noise message. A silent zone skips this test and still draws guards.
        if (!data || !audio) return;
        audio->SetClip(std::move(data));
        audio->SetLoop(true);
        audio->Play();
    }
    // With a duration of 0 the alarm has no end of its own and lasts until something else stops
    // it.
    if (m_Duration > 0) m_SelfDeactivationTime = m_Duration;
    m_IsAlarm = true;
    // Sent after the flag is set, so a listener that calls Inspect in response finds the alarm
    // running.
    Messages::Send(MessageID::Noise::Appeared, this);
}

void AttractiveZone::DeactivateAlarm()
{
    if (!m_IsAlarm) return;
    if (Engine::AudioSource* audio = m_Audio.Get()) audio->Stop();
    m_SelfDeactivationTime = 0;
    // A guard countdown left behind would cut the next alarm short and keep the next guards away.
    m_AIDeactivationTime = 0;
    m_IsAlarm = false;
}

void AttractiveZone::OnUpdate(float dt)
{
    // Nothing else advances while the zone is disabled. With a duration of 1 and steps of 0.5, two
    // updates bring the time to 0 and the third switches the zone back on.
    if (m_DisabledTime > 0)
    {
        m_DisabledTime -= dt;
        return;
    }
    if (!m_IsActive) SetActiveState(true);
    if (!m_IsAlarm || m_IsFinished) return;

    m_AttractTime -= dt;
    if (m_AttractTime <= 0)
    {
        Messages::Send(MessageID::Noise::Appeared, this);
        // The full interval is set again, so any overshoot of the last step is dropped and the
        // noises drift slightly later than exact multiples.
        m_AttractTime = m_AttractInterval;
    }
    if (m_Duration > 0)
    {
        m_SelfDeactivationTime -= dt;
        if (m_SelfDeactivationTime <= 0)
        {
            DeactivateAlarm();
            return;
        }
    }
    // A guard time above 0 means a guard is already dealing with the alarm; 0 means nobody is.
    if (m_AIDeactivationDuration.Max > 0 && m_AIDeactivationTime > 0)
    {
        m_AIDeactivationTime -= dt;
        if (m_AIDeactivationTime <= 0) DeactivateAlarm();
    }
}

void AttractiveZone::Inspect(Agent* agent)
{
    (void)agent;
    // The first guard sets the countdown and later ones cannot restart it. The agent itself is not
    // examined.
    if (m_IsFinished || !m_IsAlarm || m_AIDeactivationTime > 0) return;
    if (m_AIDeactivationDuration.Max <= 0)
        DeactivateAlarm();
    else
        m_AIDeactivationTime = m_AIDeactivationDuration.GetRandomValue();
}

void AttractiveZone::OnObjectDeactivated(float duration)
{
    if (!m_CanBeDisabled) return;
    // Holds the zone off until OnUpdate has counted this time down.
    m_DisabledTime = duration;
    SetActiveState(false);
}

void AttractiveZone::OnObjectDisabled()
{
    SetActiveState(false);
    m_DisabledTime = 0;
}

void AttractiveZone::DestroyZone()
{
    // OnReset does not clear this flag, so a spent zone stays spent when the mission resets.
    m_IsFinished = true;
    DeactivateAlarm();
}

// Clears the alarm and its timers only; the sensors and the active flag keep their state.
void AttractiveZone::OnReset()
{
    if (Engine::AudioSource* audio = m_Audio.Get()) audio->Stop();
    m_IsAlarm = false;
    m_AIDeactivationTime = 0;
    m_AttractTime = 0;
    m_SelfDeactivationTime = 0;
}

} // namespace Game::Gameplay
