/*
 * Plays clips on pooled sources, where an object's active flag doubles as the busy mark. Play
 * takes the first inactive entry, or clones more from the template, and stamps a finish time;
 * Update deactivates the entries whose time has passed. Initialize must run first: until then the
 * list is empty, so Play returns null, and the check timer is 0, so Update returns at once.
 */
#include "game/Cache/AudioCache.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/serialization/SceneFile.h"
#include "game/Utils/Format.h"

namespace Game
{

AudioCache::Audio::Audio(Engine::AudioSource* source) : m_Source(source)
{
    if (source) source->GetSceneObject()->SetActive(false);
}

bool AudioCache::Audio::IsActive() const
{
    Engine::AudioSource* source = m_Source.Get();
    return source && source->GetSceneObject()->ActiveSelf() && source->Enabled();
}

void AudioCache::Audio::Play(const std::shared_ptr<const Engine::AudioClip>& clip, Engine::Vector3 position,
                             float duration, float minDistance, float maxDistance)
{
    Engine::AudioSource* source = m_Source.Get();
    if (!clip || !source) return;
    // From here the entry counts as busy, so the pool's search skips it until it is deactivated.
    source->GetSceneObject()->SetActive(true);
    source->SetMinDistance(minDistance);
    source->SetMaxDistance(maxDistance);
    // A position at the world origin (closer than 0.00001 units) means no position: the sound
    // plays flat instead of in 3D.
    source->SetSpatialBlend(position.SqrMagnitude() < 1e-10f ? 0.0f : 1.0f);
    // A given duration loops the clip to fill that time; otherwise it plays once.
    source->SetLoop(duration > 0);
    source->SetClip(clip);
    source->GetTransform().SetPosition(position);
    source->Play();
    // At level time 40, a 2.5 second clip with duration 0 ends at 42.5; with duration 6 it loops
    // until 46.
    finishTime = Engine::Time::TimeSinceLevelLoad() + (duration > 0 ? duration : clip->m_Length);
}

void AudioCache::Audio::Update(float levelTime)
{
    // An entry switched on through SetActive alone has finish time 0 and is left running.
    if (IsActive() && finishTime != 0 && levelTime > finishTime) SetActive(false);
}

void AudioCache::Audio::SetActive(bool active)
{
    if (Engine::AudioSource* source = m_Source.Get()) source->GetSceneObject()->SetActive(active);
    if (!active) finishTime = 0;
}

void AudioCache::Audio::Stop() { SetActive(false); }

AudioCache::AudioCache() { m_AudioList.reserve(12); }

void AudioCache::Initialize(Engine::SceneObject* parent, int precacheAmount, int increaseAmount)
{
    m_Parent.Reset(parent);
    m_AudioTemplate.Reset(parent ? parent->GetComponentInChildren<Engine::AudioSource>(true) : nullptr);
    m_PrecacheAmount = precacheAmount;
    m_IncreaseAmount = increaseAmount;
    if (Engine::AudioSource* audioTemplate = m_AudioTemplate.Get())
    {
        // The template becomes the first pooled entry itself, so a precache amount of 5 gives up
        // to six sources, Audio_0 to Audio_5.
        audioTemplate->GetSceneObject()->SetName(Game::Utils::Format("Audio_{0}", m_AudioList.size()));
        m_AudioList.push_back(std::make_unique<Audio>(audioTemplate));
        AddCopies(precacheAmount);
    }
    m_CheckTimer = CheckInterval;
}

void AudioCache::AddCopies(int count)
{
    Engine::AudioSource* audioTemplate = m_AudioTemplate.Get();
    Engine::SceneObject* parent = m_Parent.Get();
    if (!audioTemplate || !parent) return;
    for (int i = 0; i < count; ++i)
    {
        Engine::SceneObject* copy = Engine::Templates::Clone(*audioTemplate->GetSceneObject(), parent);
        Engine::AudioSource* source = copy ? copy->GetComponent<Engine::AudioSource>() : nullptr;
        // A failed copy is skipped, so the pool may grow by less than the count.
        if (!source) continue;
        copy->SetName(Game::Utils::Format("Audio_{0}", m_AudioList.size()));
        m_AudioList.push_back(std::make_unique<Audio>(source));
    }
}

AudioCache::Audio* AudioCache::Play(const std::shared_ptr<const Engine::AudioClip>& clip,
                                    Engine::Vector3 position, float duration, float minDistance,
                                    float maxDistance)
{
    if (!clip || m_AudioList.empty()) return nullptr;
    Audio* chosen = nullptr;
    for (auto& audio : m_AudioList)
        if (!audio->IsActive())
        {
            chosen = audio.get();
            break;
        }
    if (!chosen)
    {
        AddCopies(m_IncreaseAmount);
        // Takes the newest copy. If no copy could be added, this is the last busy entry, whose
        // sound is replaced by the new one. The empty check above keeps back() valid.
        chosen = m_AudioList.back().get();
    }
    chosen->Play(clip, position, duration, minDistance, maxDistance);
    return chosen;
}

void AudioCache::Update(float deltaTime)
{
    // Exactly 0 means not started. A running countdown that lands on 0 is reset to the interval
    // below, in the same call.
    if (m_CheckTimer == 0) return;
    m_CheckTimer -= deltaTime;
    if (m_CheckTimer > 0) return;
    const float levelTime = Engine::Time::TimeSinceLevelLoad();
    for (auto& audio : m_AudioList)
        audio->Update(levelTime);
    m_CheckTimer = CheckInterval;
}

} // namespace Game
