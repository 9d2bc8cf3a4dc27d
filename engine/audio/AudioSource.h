#pragma once
// Audio sources and the listener. Headless they hold what the game sets and advance their playback
// position with real time; a mixer reads the same state later.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine
{

class AudioSource : public Component
{
public:
    /// The clip by name; resolved from the manifest when the source wakes (reported when missing).
    const std::string& ClipName() const { return m_Clip; }
    const std::shared_ptr<const AudioClip>& Clip() const { return m_ClipData; }
    /// A new clip stops what plays.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    /// Looks the clip up in the manifest; false (reported) when it is missing.
    bool SetClip(std::string_view name);

    float Volume() const { return m_Volume; }
    void SetVolume(float v) { m_Volume = v < 0 ? 0 : (v > 1 ? 1 : v); }
    float Pitch() const { return m_Pitch; }
    void SetPitch(float p) { m_Pitch = p; }
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    bool Mute() const { return m_Mute; }
    void SetMute(bool mute) { m_Mute = mute; }
    bool PlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool v) { m_PlayOnAwake = v; }
    /// 0 plays flat (2D), 1 fully positioned (3D).
    float SpatialBlend() const { return m_SpatialBlend; }
    void SetSpatialBlend(float b) { m_SpatialBlend = b < 0 ? 0 : (b > 1 ? 1 : b); }
    float MinDistance() const { return m_MinDistance; }
    void SetMinDistance(float d) { m_MinDistance = d < 0 ? 0 : d; }
    float MaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float d) { m_MaxDistance = d < 0 ? 0 : d; }

    /// Plays the clip from its start (or from a position set while stopped); refused on a disabled source.
    void Play();
    /// Plays after a delay counted in samples of the 44,100 Hz output.
    void Play(uint64_t delaySamples);
    void PlayDelayed(float seconds);
    /// Plays a clip once over whatever plays, without touching the source's own clip.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    /// Stops the clip and the one-shots; the position goes back to 0.
    void Stop();
    void Pause();
    void UnPause();
    /// The clip plays (or waits out its delay), or a one-shot does.
    bool IsPlaying() const;
    bool IsPaused() const { return m_Playing && m_Paused; }
    size_t OneShotCount() const { return m_OneShots.size(); }

    /// Playback position of the clip in seconds.
    float Time() const { return static_cast<float>(m_Time); }
    void SetTime(float seconds);
    int64_t TimeSamples() const;
    void SetTimeSamples(int64_t samples);

    /// Advances the playback by `dt` real seconds; the frame loop calls it once a frame.
    void Advance(float dt);

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct OneShot
    {
        std::shared_ptr<const AudioClip> Clip;
        float Volume = 1;
        double Left = 0;
    };
    void Start(double delaySeconds);
    /// Lists the source for the frame advance once.
    void JoinFrames();
    /// The scene and object path, for reports.
    std::string Where() const;

    std::string m_Clip;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_PlayOnAwake = true;
    float m_SpatialBlend = 0;
    float m_MinDistance = 1;
    float m_MaxDistance = 500;

    std::shared_ptr<const AudioClip> m_ClipData;
    bool m_Playing = false;
    bool m_Paused = false;
    double m_Time = 0;
    double m_Delay = 0;
    int64_t m_StartFrame = -1;
    std::vector<OneShot> m_OneShots;
    bool m_Listed = false;
};

/// Where the game hears from; the master volume and pause apply to every source.
class AudioListener : public Component
{
public:
    /// The most recently enabled listener still enabled.
    static AudioListener* Current();
    static float Volume();
    static void SetVolume(float v);
    /// While paused no source advances.
    static bool Pause();
    static void SetPause(bool paused);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
