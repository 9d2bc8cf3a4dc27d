/*
 * Mixes a scene's music by moving the volumes of a few looked-up audio sources over several
 * frames. Initialisation finds the sources and sets their starting volumes; later calls start
 * coroutines that fade a source and keep the handle in that channel's member. The pursuit and
 * event flags decide which music may take over, and the pursuit coroutine watches its flag to
 * learn when the chase is over. One-shot clips take a separate path through the audio cache, which
 * is updated every frame.
 */
#include "game/Gameplay/Audio/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/Settings/UserSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AudioManager, "Game.Gameplay.AudioManager", GameplayManager);

namespace
{
// Volume units per second: a fade between 0 and 1 takes 2 seconds.
constexpr float PURSUIT_FADE_SPEED = 0.5f;

void SetVolume(const Engine::Ref<Engine::AudioSource>& source, float volume)
{
    if (Engine::AudioSource* s = source.Get()) s->SetVolume(volume);
}
} // namespace

// The cache exists from construction on, so Play and OnFrame can use the pointer without a null
// check.
AudioManager::AudioManager() : m_AudioCache(std::make_unique<AudioCache>()) {}

AudioManager::~AudioManager() = default;

void AudioManager::Reflect(Engine::FieldVisitor& v)
{
    GameplayManager::Reflect(v);
    NJ_FIELD(v, m_PursuitSounds);
    NJ_FIELD(v, m_Cache);
}

void AudioManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    Engine::SceneObject* self = GetSceneObject();
    // A missing child or component gives an empty Ref rather than an error. That channel then
    // stays silent, since later uses check the source first.
    auto find = [self](const char* name)
    {
        Engine::SceneObject* child = self->FindChild(name);
        return Engine::Ref<Engine::AudioSource>(child ? child->GetComponent<Engine::AudioSource>() : nullptr);
    };
    m_Music = find("Music");
    m_MusicPursuit = find("MusicPursuit");
    m_BackgroundShaft = find("BackgroundShaft");
    m_Ambience = find("Ambience");
    m_EventMusic = find("EventMusic");

    m_AudioCache->Initialize(self->FindChild("Cache"), 5, 2);

    m_MusicVolume = UserSettings::GetMusiVolume();
    SetVolume(m_Music, m_MusicVolume);
    if (Engine::AudioSource* shaft = m_BackgroundShaft.Get())
    {
        // The volume set in the scene is the fade-in target for the shaft loop, so it must be read
        // before the source is silenced.
        m_ShaftMaxVolume = shaft->Volume();
        shaft->SetVolume(0);
    }
    // Ambience and event music start from 0 so that their first fade-in has something to climb.
    SetVolume(m_Ambience, 0);
    SetVolume(m_EventMusic, 0);
}

void AudioManager::OnFrame(float dt) { m_AudioCache->Update(dt); }

AudioCache::Audio* AudioManager::Play(const std::shared_ptr<const Engine::AudioClip>& clip,
                                      Engine::Vector3 position, float duration, float minDistance,
                                      float maxDistance)
{
    if (!clip) return nullptr;
    return m_AudioCache->Play(clip, position, duration, minDistance, maxDistance);
}

AudioCache::Audio* AudioManager::Play2D(const std::shared_ptr<const Engine::AudioClip>& clip, float duration)
{
    return Play(clip, Engine::Vector3::Zero(), duration, 10, 100);
}

// --- Fades ------------------------------------------------------------------------------------

Engine::Routine AudioManager::PlayAudioRoutine(Engine::Ref<Engine::AudioSource> source, float target,
                                               float duration)
{
    // A source stopped by an earlier fade-out is started again here, so callers need not play it
    // first.
    if (Engine::AudioSource* s = source.Get(); s && !s->IsPlaying()) s->Play();
    // The duration must be above 0. The rate assumes a start from silence, so a source already
    // partway up arrives sooner: from 0.4 to 0.8 with a duration of 1 takes half a second.
    const float rate = target / duration;
    // Every step is capped at 1, the most a source holds, so a target above 1 still ends.
    while (Engine::AudioSource* s = source.Get())
    {
        if (s->Volume() >= target || s->Volume() >= 1) break;
        s->SetVolume(std::min(s->Volume() + rate * Engine::Time::DeltaTime(), 1.0f));
        co_await Engine::NextFrame{};
    }
}

Engine::Routine AudioManager::StopAudioRoutine(Engine::Ref<Engine::AudioSource> source, float duration)
{
    Engine::AudioSource* start = source.Get();
    if (!start) co_return;
    // Linear: the volume at the start over the duration.
    const float rate = start->Volume() / duration;
    // The source is fetched again after every wait, because it may have been destroyed between
    // frames. A start volume of 0.8 over 0.5 seconds falls by 1.6 per second.
    while (Engine::AudioSource* s = source.Get())
    {
        if (s->Volume() <= 0) break;
        s->SetVolume(std::max(s->Volume() - rate * Engine::Time::DeltaTime(), 0.0f));
        co_await Engine::NextFrame{};
    }
    // Stopping at the end lets IsPlaying tell the enable calls that the channel is off.
    if (Engine::AudioSource* s = source.Get()) s->Stop();
}

// The old fade has to stop before its handle is overwritten; otherwise both would write the same
// source's volume and the first could no longer be stopped. The raw source becomes a Ref held by
// the coroutine, which outlives this call.
void AudioManager::FadeIn(Engine::AudioSource* source, float target, Engine::RoutineHandle& channel,
                          float duration)
{
    StopRoutine(channel);
    channel = StartRoutine(PlayAudioRoutine(source, target, duration));
}

void AudioManager::FadeOut(Engine::AudioSource* source, Engine::RoutineHandle& channel, float duration)
{
    StopRoutine(channel);
    channel = StartRoutine(StopAudioRoutine(source, duration));
}

// --- Ambience and shafts ------------------------------------------------------------------------

void AudioManager::EnableAmbience(bool on, const std::shared_ptr<const Engine::AudioClip>& clip, float volume)
{
    Engine::AudioSource* ambience = m_Ambience.Get();
    if (!ambience) return;
    if (on)
    {
        // Asking again for the clip that is already playing does not restart it from the
        // beginning.
        if (ambience->IsPlaying() && ambience->Clip() == clip) return;
        ambience->SetClip(clip);
        ambience->Play();
        // Despite its name, m_BackgroundMusicRoutine is the ambience's channel; the shaft loop has
        // its own.
        FadeIn(ambience, volume, m_BackgroundMusicRoutine, 1);
    }
    else
    {
        if (!ambience->IsPlaying()) return;
        FadeOut(ambience, m_BackgroundMusicRoutine, 0.5f);
    }
}

void AudioManager::EnableShaftBackground(bool on)
{
    Engine::AudioSource* shaft = m_BackgroundShaft.Get();
    if (!shaft) return;
    if (on)
    {
        if (shaft->IsPlaying()) return;
        shaft->Play();
        FadeIn(shaft, m_ShaftMaxVolume, m_ShaftBackgroundRoutine, 1);
    }
    else
    {
        if (!shaft->IsPlaying()) return;
        FadeOut(shaft, m_ShaftBackgroundRoutine, 0.5f);
    }
}

// --- Event music --------------------------------------------------------------------------------

void AudioManager::StartEvent(const std::shared_ptr<const Engine::AudioClip>& clip)
{
    if (m_IsEvent) return;
    m_IsEvent = true;
    // An event outranks a chase: the flag is dropped here, and ActivatePursuit refuses to set it
    // again until StopEvent.
    m_IsPursuit = false;
    if (Engine::AudioSource* music = m_Music.Get()) FadeOut(music, m_MainMusicRoutine, 0.5f);
    if (Engine::AudioSource* eventMusic = m_EventMusic.Get())
    {
        eventMusic->SetClip(clip);
        FadeIn(eventMusic, m_MusicVolume, m_EventMusicRoutine, 1);
    }
}

void AudioManager::StopEvent()
{
    if (!m_IsEvent) return;
    m_IsEvent = false;
    SetVolume(m_Music, m_MusicVolume);
    if (Engine::AudioSource* eventMusic = m_EventMusic.Get()) FadeOut(eventMusic, m_EventMusicRoutine, 0.5f);
    // The main music is already back at its volume, so this call mainly replays the source that
    // the fade-out stopped and ends a fade-out still on the channel.
    if (Engine::AudioSource* music = m_Music.Get()) FadeIn(music, m_MusicVolume, m_MainMusicRoutine, 1);
}

// --- Pursuit music ------------------------------------------------------------------------------

void AudioManager::ActivatePursuit()
{
    if (m_IsPursuit || m_IsEvent) return;
    m_IsPursuit = true;
    // Without a stinger and a loop the main music plays on.
    if (m_PursuitSounds.Clips.size() < 2) return;
    // A routine can still be running here when the previous chase has ended but its music is
    // fading back. It is cut and both volumes are reset, so two routines never move the same
    // sources.
    if (m_PursuitRoutine.IsRunning())
    {
        StopRoutine(m_PursuitRoutine);
        SetVolume(m_MusicPursuit, 0);
        SetVolume(m_Music, m_MusicVolume);
    }
    m_PursuitRoutine = StartRoutine(PlayPursuitRoutine());
}

void AudioManager::StopPursuit(bool force)
{
    // Clearing the flag is what ends the wait in PlayPursuitRoutine, which then fades the music
    // back.
    m_IsPursuit = false;
    if (force) StopRoutine(m_PursuitRoutine);
}

// Reads clips 0 and 1 without a check and relies on ActivatePursuit having refused shorter lists.
Engine::Routine AudioManager::PlayPursuitRoutine()
{
    MuteMusic();
    const std::shared_ptr<Engine::AudioClip> stinger = m_PursuitSounds.Clips[0].Shared();
    const std::shared_ptr<Engine::AudioClip> loop = m_PursuitSounds.Clips[1].Shared();
    if (Engine::AudioSource* pursuit = m_MusicPursuit.Get())
    {
        // The last chase faded this source to 0, so it takes the music volume again.
        pursuit->SetVolume(m_MusicVolume);
        pursuit->SetLoop(false);
        pursuit->SetClip(stinger);
        pursuit->Play();
    }
    // The loop takes over the same source halfway through the stinger: a clip of 4 seconds is
    // replaced after 2. Without a stinger there is no delay.
    co_await Engine::WaitSeconds{stinger ? stinger->m_Length * 0.5f : 0.0f};

    if (Engine::AudioSource* pursuit = m_MusicPursuit.Get())
    {
        pursuit->SetClip(loop);
        pursuit->SetLoop(true);
        pursuit->Play();
    }
    // If the chase ended during the stinger, the flag is already false and the fade-out starts
    // straight away.
    if (m_IsPursuit) co_await Engine::WaitWhile{[this] { return m_IsPursuit; }};

    // The two fades run one after the other. At a music volume of 0.8, the pursuit music takes 1.6
    // seconds to fall silent, and only then does the main music start its own 1.6 seconds up.
    while (Engine::AudioSource* pursuit = m_MusicPursuit.Get())
    {
        if (pursuit->Volume() <= 0) break;
        pursuit->SetVolume(pursuit->Volume() - PURSUIT_FADE_SPEED * Engine::Time::DeltaTime());
        co_await Engine::NextFrame{};
    }
    if (Engine::AudioSource* pursuit = m_MusicPursuit.Get()) pursuit->Stop();

    while (Engine::AudioSource* music = m_Music.Get())
    {
        // The target is read anew each frame, so a volume stored meanwhile is followed. The test
        // against 1 ends the loop when the stored volume is higher than a source can hold.
        if (music->Volume() >= m_MusicVolume || music->Volume() >= 1) break;
        music->SetVolume(
            std::min(music->Volume() + PURSUIT_FADE_SPEED * Engine::Time::DeltaTime(), m_MusicVolume));
        co_await Engine::NextFrame{};
    }
}

// --- Volumes ------------------------------------------------------------------------------------

void AudioManager::SetMusicVolume(float volume)
{
    m_MusicVolume = volume;
    SetVolume(m_Music, volume);
    SetVolume(m_MusicPursuit, volume);
}

// The value is not stored, so later fades still aim at m_MusicVolume until SetMusicVolume is
// called.
void AudioManager::OnMusicVolumeChanged(float volume) { SetVolume(m_Music, volume); }

void AudioManager::MuteMusic() { SetVolume(m_Music, 0); }

} // namespace Game::Gameplay
