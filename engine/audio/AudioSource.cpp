/*
 * Models playback as positions in seconds that move on with frame time. Play and its variants only
 * set state on the source; AudioSystem, which a source joins when enabled, calls Advance once a
 * frame to use up delays, move the main clip and count down one-shots. The clip name in the data
 * is resolved to a shared clip in Awake, before OnEnable may start it. Listener volume, pause and
 * the list of enabled listeners are shared by the whole process.
 */
#include "engine/audio/AudioSource.h"
#include "engine/wiring/Operations.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/FrameSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Engine
{

NJ_REGISTER_TYPE(AudioSource, "Engine.AudioSource", Component);
NJ_REGISTER_TYPE(AudioListener, "Engine.AudioListener", Component);
// Wrapped in a lambda because Play is overloaded and its plain address would be ambiguous.
NJ_REGISTER_OPERATION(AudioSource, "Play", [](AudioSource& s) { s.Play(); });
NJ_REGISTER_OPERATION(AudioSource, "Stop", &AudioSource::Stop);
NJ_REGISTER_OPERATION(AudioSource, "Pause", &AudioSource::Pause);
NJ_REGISTER_OPERATION(AudioSource, "UnPause", &AudioSource::UnPause);
NJ_REGISTER_OPERATION(AudioSource, "SetVolume", &AudioSource::SetVolume);

namespace
{
/// Advances every source once a frame with the real frame time.
class AudioSystem final : public ISystem
{
public:
    void Add(AudioSource* s) { m_Sources.emplace_back(s); }
    void OnFrame(float) override
    {
        // Unscaled time keeps audio independent of the game's time scale; a listener pause feeds a
        // step of 0, so positions and delays stand still.
        const float dt = AudioListener::Pause() ? 0.0f : Time::UnscaledDeltaTime();
        const size_t n = m_Sources.size();
        for (size_t i = 0; i < n; ++i)
            if (AudioSource* s = m_Sources[i].Get())
                if (s->IsActiveAndEnabled()) s->Advance(dt);
        // Destroyed sources are dropped only after the loop, so its indices stay valid.
        std::erase_if(m_Sources, [](const Ref<AudioSource>& r) { return r.IsNull(); });
    }

private:
    std::vector<Ref<AudioSource>> m_Sources;
};

struct ListenerState
{
    float volume = 1;
    bool paused = false;
    // In order of enabling, the latest last.
    std::vector<Ref<AudioListener>> enabled;
};
ListenerState& Listeners()
{
    static ListenerState s;
    return s;
}
} // namespace

void AudioSource::Reflect(FieldVisitor& v)
{
    Component::Reflect(v);
    v.VisitReference("m_Clip", m_Clip, "asset", nullptr);
    NJ_FIELD(v, m_Volume);
    NJ_FIELD(v, m_Pitch);
    NJ_FIELD(v, m_Loop);
    NJ_FIELD(v, m_Mute);
    NJ_FIELD(v, m_PlayOnAwake);
    NJ_FIELD(v, m_SpatialBlend);
    NJ_FIELD(v, m_MinDistance);
    NJ_FIELD(v, m_MaxDistance);
}

std::string AudioSource::Where() const
{
    const SceneObject* o = GetSceneObject();
    if (!o) return "audio source";
    return (o->GetScene() ? "scene " + o->GetScene()->Name() + ", " : std::string()) + "object " + o->Path();
}

void AudioSource::Awake()
{
    // A clip already set from code wins over the name in the data, and an empty name is not
    // reported as missing.
    if (!m_ClipData && !m_Clip.empty())
        m_ClipData = AudioClips::Require(m_Clip, Where());
}

void AudioSource::JoinFrames()
{
    // A listed source stays listed until it is destroyed, so its own mark tells whether it is listed.
    if (m_Listed) return;
    m_Listed = true;
    FrameSystem<AudioSystem>().Add(this);
}

void AudioSource::OnEnable()
{
    JoinFrames();
    // Runs on every enable, not just the first; since OnDisable stops the source, it then starts
    // from the beginning.
    if (m_PlayOnAwake && m_ClipData) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip)
{
    // Setting the same clip again leaves playback running. A different one stops and rewinds the
    // main clip, but one-shots already started play on.
    if (clip == m_ClipData) return;
    m_Playing = false;
    m_Paused = false;
    m_Time = 0;
    m_Delay = 0;
    m_ClipData = std::move(clip);
    m_Clip = m_ClipData ? m_ClipData->m_Name : std::string();
}

bool AudioSource::SetClip(std::string_view name)
{
    // An unknown name is reported and leaves the source without a clip.
    auto clip = AudioClips::Require(name, Where());
    SetClip(clip);
    return clip != nullptr;
}

void AudioSource::Start(double delaySeconds)
{
    if (!IsActiveAndEnabled())
    {
        Log::Warning("AudioSource on '" + Name() + "': cannot play while disabled or inactive");
        return;
    }
    if (!m_ClipData) return;
    if (m_Playing) m_Time = 0; // a playing source restarts; a stopped one keeps a position set on it
    m_Playing = true;
    m_Paused = false;
    m_Delay = delaySeconds > 0 ? delaySeconds : 0;
    // Remembered so that Advance can skip the frame in which playback was started.
    m_StartFrame = Engine::Time::FrameCount();
    JoinFrames();
}

void AudioSource::Play() { Start(0); }
// The delay is counted at OUTPUT_RATE whatever the clip's own rate: 22050 samples are 0.5 seconds.
void AudioSource::Play(uint64_t delaySamples) { Start(static_cast<double>(delaySamples) / AudioClip::OUTPUT_RATE); }
void AudioSource::PlayDelayed(float seconds) { Start(seconds); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale)
{
    if (!clip) return;
    if (!IsActiveAndEnabled())
    {
        Log::Warning("AudioSource on '" + Name() + "': cannot play a one-shot while disabled or inactive");
        return;
    }
    // Each one-shot keeps its own remaining time, so several can overlap with each other and with
    // the main clip.
    m_OneShots.push_back({clip, volumeScale, static_cast<double>(clip->m_Length)});
    JoinFrames();
}

void AudioSource::Stop()
{
    m_Playing = false;
    m_Paused = false;
    m_Time = 0;
    m_Delay = 0;
    m_OneShots.clear();
}

void AudioSource::Pause()
{
    // Has no effect unless the main clip is playing, and one-shots continue regardless.
    if (m_Playing) m_Paused = true;
}

void AudioSource::UnPause() { m_Paused = false; }

bool AudioSource::IsPlaying() const { return (m_Playing && !m_Paused) || !m_OneShots.empty(); }

void AudioSource::SetTime(float seconds)
{
    // Without a clip the length is 0, so the position is forced to 0.
    const double length = m_ClipData ? m_ClipData->m_Length : 0.0;
    m_Time = std::clamp(static_cast<double>(seconds), 0.0, length);
}

int64_t AudioSource::TimeSamples() const
{
    // Adding 0.5 rounds to the nearest sample, counted at the clip's own rate and not at
    // OUTPUT_RATE.
    return m_ClipData ? static_cast<int64_t>(m_Time * m_ClipData->m_Frequency + 0.5) : 0;
}

void AudioSource::SetTimeSamples(int64_t samples)
{
    if (m_ClipData) SetTime(static_cast<float>(static_cast<double>(samples) / m_ClipData->m_Frequency));
}

void AudioSource::Advance(float dt)
{
    // A negative pitch counts as 0: playback stands still instead of running backwards. One-shots
    // are handled before the checks below, so they run down even while the main clip is stopped or
    // paused.
    const double step = static_cast<double>(dt) * std::max(m_Pitch, 0.0f);
    for (auto& s : m_OneShots) s.Left -= step;
    std::erase_if(m_OneShots, [](const OneShot& s) { return s.Left <= 0; });

    // Playback counts from the frame after Play, whatever order the frame's updates ran in.
    if (!m_Playing || m_Paused || m_StartFrame == Engine::Time::FrameCount() || !m_ClipData) return;
    double run = dt;
    if (m_Delay > 0)
    {
        // The delay runs in real seconds, unaffected by pitch. Time left over in the frame where
        // it ends goes to the clip: with 0.5 s of delay and 0.2 s frames, the third frame brings
        // it to -0.1, so the clip advances by 0.1 s.
        m_Delay -= run;
        if (m_Delay > 0) return;
        run = -m_Delay;
        m_Delay = 0;
    }
    m_Time += run * std::max(m_Pitch, 0.0f);
    const double length = m_ClipData->m_Length;
    if (m_Time < length) return;
    // The overshoot carries into the next pass, even if a step spans several: at length 2, a
    // position of 4.5 becomes 0.5. A looping clip of zero length ends instead, as fmod by 0 gives
    // NaN.
    if (m_Loop && length > 0) m_Time = std::fmod(m_Time, length);
    else
    {
        m_Playing = false;
        m_Time = 0;
    }
}

// The most recently enabled listener is current; when it is disabled or destroyed, the one enabled
// before it takes over.
AudioListener* AudioListener::Current()
{
    auto& list = Listeners().enabled;
    std::erase_if(list, [](const Ref<AudioListener>& r) { return r.IsNull(); });
    return list.empty() ? nullptr : list.back().Get();
}

float AudioListener::Volume() { return Listeners().volume; }
void AudioListener::SetVolume(float v) { Listeners().volume = v < 0 ? 0 : (v > 1 ? 1 : v); }
bool AudioListener::Pause() { return Listeners().paused; }
void AudioListener::SetPause(bool paused) { Listeners().paused = paused; }

void AudioListener::OnEnable()
{
    // Removing any earlier entry first keeps the listener from being listed twice and moves it to
    // the end, making it current.
    OnDisable();
    Listeners().enabled.emplace_back(this);
}

void AudioListener::OnDisable()
{
    std::erase_if(Listeners().enabled, [this](const Ref<AudioListener>& r) { return r.IsNull() || r.Get() == this; });
}

} // namespace Engine
