/*
 * Plays an object's animations, tweens and sounds when it is used. OnInteraction starts everything
 * and resets the timers; OnUpdate then advances two independent clocks, one stepping through the
 * sound table and one counting down the duration. When the countdown ends, the looping sound
 * stops, the "interaction" parameter goes back to false and OnDeactivated is called. The animator
 * helpers at the end skip parameters the animator lacks, so objects with different animators can
 * share this code.
 */
#include "game/Gameplay/InteractiveObjects/AnimatedInteractiveObject.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Tween.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AnimatedInteractiveObject, "Game.Gameplay.AnimatedInteractiveObject", InteractiveObject);

void AnimatedInteractiveObject::SoundData::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, Time);
    NJ_FIELD(v, Sound);
}

void AnimatedInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_Duration);
    NJ_FIELD(v, m_RunningSound);
    NJ_FIELD(v, m_SoundTable);
}

void AnimatedInteractiveObject::OnInitialized()
{
    Engine::SceneObject* object = GetSceneObject();
    // An animator on the object itself takes precedence over one on a child.
    Engine::Animator* animator = object->GetComponent<Engine::Animator>();
    if (!animator) animator = object->GetComponentInChildren<Engine::Animator>(false);
    m_Animator.Reset(animator);
    m_Animation.Reset(object->GetComponent<Engine::Animation>());
    // Emptied first, so that initialising again does not list and start the same tween twice.
    m_TweenAnims.clear();
    for (Engine::UI::Tween* tween : object->GetComponentsInChildren<Engine::UI::Tween>(false))
        m_TweenAnims.emplace_back(tween);
    m_AnimParamID = Engine::Animator::StringToHash("interaction");
}

void AnimatedInteractiveObject::OnInteraction(Agent*)
{
    SetAnimParam(m_AnimParamID, true);
    for (const Engine::Ref<Engine::UI::Tween>& t : m_TweenAnims)
        if (Engine::UI::Tween* tween = t.Get()) tween->Begin();
    // A clip still playing from an earlier use carries on and is not restarted.
    if (Engine::Animation* animation = m_Animation.Get(); animation && !animation->IsPlaying())
        animation->Play();
    StartRunningSound();
    // Every use restarts the table, so a one-entry table sounds on each use.
    m_Time = 0;
    m_ActiveSound = -1;
    m_SoundTableSettled = false;
    m_IsActivated = true;
}

void AnimatedInteractiveObject::StartRunningSound()
{
    // Without a duration there is neither a countdown nor a running sound, so OnUpdate never
    // reaches its deactivation step.
    if (m_Duration <= 0) return;
    // Another use during the countdown starts it again at the full duration.
    m_FinishTime = m_Duration;
    if (!m_RunningSound) return;
    // The object's own source loops until OnUpdate stops it. Through the audio manager nothing is
    // kept to stop later, so the duration is passed along with the clip.
    if (Engine::AudioSource* audio = Audio())
    {
        audio->SetClip(m_RunningSound.Shared());
        audio->SetLoop(true);
        audio->Play();
    }
    else if (Gameplay::GameplayDirector* director = Director())
        if (AudioManager* manager = director->GetAudioManager())
            manager->Play(m_RunningSound.Shared(), InteractiveObject::Position(), m_Duration, 1, 10);
}

void AnimatedInteractiveObject::OnUpdate(float dt)
{
    if (!m_IsActivated) return;
    // Guards against the object being destroyed while the table plays a sound; the members below
    // must not be touched after that.
    Engine::Ref<AnimatedInteractiveObject> self(this);
    UpdateSoundTable(dt);
    if (!self) return;
    if (m_Duration <= 0 || m_FinishTime == NO_COUNTDOWN) return;
    // With a duration of 2 and steps of 0.5 s the fourth update reaches 0 and ends the use.
    m_FinishTime -= dt;
    if (m_FinishTime > 0) return;
    // Marked as finished before OnDeactivated, so the ending runs once per use. m_IsActivated is
    // not cleared here, which lets a sound table longer than the duration play on.
    m_FinishTime = NO_COUNTDOWN;
    if (m_RunningSound)
        if (Engine::AudioSource* audio = Audio()) audio->Stop();
    SetAnimParam(m_AnimParamID, false);
    OnDeactivated();
}

// Finds the entry for the current time and plays its sound when it differs from the active one.
// With entries at 0, 1.5 and 3 s, a time of 0.02 gives the first, 1.52 the second and 3.02 the
// third, which settles the search.
void AnimatedInteractiveObject::UpdateSoundTable(float dt)
{
    if (m_Time < 0 || m_SoundTable.empty()) return;
    m_Time += dt;
    if (m_SoundTableSettled) return;
    int found = -1;
    // The time only grows: an entry found as the table's last playable one, or none found at all,
    // stays the answer until the next use or a new table.
    bool settled = true;
    for (size_t i = 0; i < m_SoundTable.size(); ++i)
    {
        const SoundData& entry = m_SoundTable[i];
        if (!entry.Sound || entry.Time < 0) continue;
        // An entry whose successor has no sound counts as last, so the search does not go beyond
        // such a gap.
        const bool last = i + 1 >= m_SoundTable.size() || !m_SoundTable[i + 1].Sound;
        if (m_Time >= 0 && (last || m_Time <= m_SoundTable[i + 1].Time))
        {
            found = static_cast<int>(i);
            settled = last;
            break;
        }
    }
    if (found == m_ActiveSound)
    {
        m_SoundTableSettled = settled;
        return;
    }
    if (found < 0)
    {
        // A negative time stops the table at the first check above until the next use sets it back
        // to 0.
        m_Time = -1;
        m_ActiveSound = -1;
        return;
    }
    // The state is stored before the sound starts, and no member is used after PlayOneShot, since
    // the caller allows for the object being gone by then.
    m_ActiveSound = found;
    m_SoundTableSettled = settled;
    PlayOneShot(m_SoundTable[static_cast<size_t>(found)].Sound);
}

// ---- animator access ----

void AnimatedInteractiveObject::SetAnimParam(int id, bool value)
{
    // HasParameter is false when there is no animator, so the pointer is used only when it is set.
    // The other setters and the getters rely on the same order.
    if (HasParameter(id)) m_Animator->SetBool(id, value);
}
void AnimatedInteractiveObject::SetAnimParam(std::string_view name, bool value)
{
    if (HasParameter(name)) m_Animator->SetBool(name, value);
}
void AnimatedInteractiveObject::SetAnimParam(int id, int value)
{
    if (HasParameter(id)) m_Animator->SetInteger(id, value);
}
void AnimatedInteractiveObject::SetAnimParam(std::string_view name, int value)
{
    if (HasParameter(name)) m_Animator->SetInteger(name, value);
}
void AnimatedInteractiveObject::SetAnimParam(std::string_view name, float value)
{
    if (HasParameter(name)) m_Animator->SetFloat(name, value);
}
void AnimatedInteractiveObject::SetTrigger(int id)
{
    if (HasParameter(id)) m_Animator->SetTrigger(id);
}
bool AnimatedInteractiveObject::GetBoolAnimParam(std::string_view name) const
{
    return HasParameter(name) && m_Animator->GetBool(name);
}
int AnimatedInteractiveObject::GetIntAnimParam(int id) const
{
    // A missing parameter reads as 0, the same as one that really holds 0; callers that must tell
    // them apart need HasParameter.
    return HasParameter(id) ? m_Animator->GetInteger(id) : 0;
}
float AnimatedInteractiveObject::GetFloatAnimParam(std::string_view name) const
{
    return HasParameter(name) ? m_Animator->GetFloat(name) : 0;
}
bool AnimatedInteractiveObject::HasParameter(std::string_view name) const
{
    Engine::Animator* animator = m_Animator.Get();
    return animator && animator->HasParameter(name);
}
bool AnimatedInteractiveObject::HasParameter(int id) const
{
    Engine::Animator* animator = m_Animator.Get();
    return animator && animator->HasParameter(id);
}

} // namespace Game::Gameplay
