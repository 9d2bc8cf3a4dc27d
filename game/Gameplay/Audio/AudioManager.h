#pragma once
// A scene's music and shared sounds: the main music loop, the pursuit music that takes over during a
// chase, event music, an ambience loop, a background loop for shafts, and a pool of one-shot sources.
// Every channel has at most one running fade; a new request stops the running one first.
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/Cache/AudioCache.h"
#include "game/Gameplay/Managers/GameplayManager.h"
#include "game/Utils/Sounds.h"

namespace Engine
{
class AudioSource;
struct AudioClip;
} // namespace Engine

namespace Game::Gameplay
{

class AudioManager : public GameplayManager
{
public:
    AudioManager();
    ~AudioManager() override;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    /// Plays a clip on a pooled source; above 0 the duration loops it that long. At position zero it
    /// plays flat. Null without a clip or a pool.
    AudioCache::Audio* Play(const std::shared_ptr<const Engine::AudioClip>& clip, Engine::Vector3 position,
                            float duration, float minDistance, float maxDistance);
    /// A flat one-shot, distances 10 and 100.
    AudioCache::Audio* Play2D(const std::shared_ptr<const Engine::AudioClip>& clip, float duration);

    /// The chase music: the stinger over the muted main music, then the loop until the chase ends.
    void ActivatePursuit();
    /// Ends the chase music; it fades back by itself unless forced, which cuts the routine and leaves
    /// the volumes where they are.
    void StopPursuit(bool force);
    void StartEvent(const std::shared_ptr<const Engine::AudioClip>& clip);
    void StopEvent();
    void EnableAmbience(bool on, const std::shared_ptr<const Engine::AudioClip>& clip, float volume);
    void EnableShaftBackground(bool on);

    float MusicVolume() const { return m_MusicVolume; }
    /// Stores the music volume and applies it to the main and the pursuit music.
    void SetMusicVolume(float volume);
    /// Sets only the main music's volume (the options slider).
    void OnMusicVolumeChanged(float volume);
    void MuteMusic();

    Engine::AudioSource* Music() const { return m_Music.Get(); }
    Engine::AudioSource* MusicPursuit() const { return m_MusicPursuit.Get(); }
    Engine::AudioSource* BackgroundShaft() const { return m_BackgroundShaft.Get(); }
    Engine::AudioSource* Ambience() const { return m_Ambience.Get(); }
    Engine::AudioSource* EventMusic() const { return m_EventMusic.Get(); }
    const AudioCache& OneShots() const { return *m_AudioCache; }
    bool IsPursuit() const { return m_IsPursuit; }
    bool IsEvent() const { return m_IsEvent; }
    bool IsPursuitRoutineRunning() const { return m_PursuitRoutine.IsRunning(); }

protected:
    void OnInitialize(GameplayDirector* director) override;

private:
    /// Raises the volume by target / duration per second until it reaches the target (or 1).
    Engine::Routine PlayAudioRoutine(Engine::Ref<Engine::AudioSource> source, float target, float duration);
    /// Lowers the volume by its start value / duration per second to 0, then stops the source.
    Engine::Routine StopAudioRoutine(Engine::Ref<Engine::AudioSource> source, float duration);
    Engine::Routine PlayPursuitRoutine();
    /// Starts a fade on a channel, stopping the one it runs.
    void FadeIn(Engine::AudioSource* source, float target, Engine::RoutineHandle& channel, float duration);
    void FadeOut(Engine::AudioSource* source, Engine::RoutineHandle& channel, float duration);

    Game::Utils::Sounds m_PursuitSounds;
    Engine::ObjectRef<Engine::SceneObject> m_Cache;

    Engine::Ref<Engine::AudioSource> m_Music;
    Engine::Ref<Engine::AudioSource> m_MusicPursuit;
    Engine::Ref<Engine::AudioSource> m_BackgroundShaft;
    Engine::Ref<Engine::AudioSource> m_Ambience;
    Engine::Ref<Engine::AudioSource> m_EventMusic;

    float m_ShaftMaxVolume = 0;
    float m_MusicVolume = 0;

    Engine::RoutineHandle m_ShaftBackgroundRoutine;
    Engine::RoutineHandle m_BackgroundMusicRoutine;
    Engine::RoutineHandle m_EventMusicRoutine;
    Engine::RoutineHandle m_MainMusicRoutine;
    Engine::RoutineHandle m_PursuitRoutine;

    std::unique_ptr<AudioCache> m_AudioCache;
    bool m_IsPursuit = false;
    bool m_IsEvent = false;
};

} // namespace Game::Gameplay
