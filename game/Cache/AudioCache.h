#pragma once
// A pool of audio sources under one parent object, for one-shot and timed sounds at world positions.
// A source is free while its object is inactive; finished sounds are freed at the next check.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine
{
class AudioSource;
class SceneObject;
struct AudioClip;
} // namespace Engine

namespace Game
{

class AudioCache
{
public:
    /// One pooled sound.
    class Audio
    {
    public:
        /// Wraps the source and deactivates its object.
        explicit Audio(Engine::AudioSource* source);

        Engine::AudioSource* audioSource() const { return m_Source.Get(); }
        /// Level time at which the sound ends; 0 when free or not timed.
        float finishTime = 0;

        /// The source's object is active and the source enabled.
        bool IsActive() const;
        void Play(const std::shared_ptr<const Engine::AudioClip>& clip, Engine::Vector3 position,
                  float duration, float minDistance, float maxDistance);
        /// Frees the sound when it is busy and past its finish time.
        void Update(float levelTime);
        void SetActive(bool active);
        void Stop();

    private:
        Engine::Ref<Engine::AudioSource> m_Source;
    };

    /// How often, in seconds, finished sounds are freed.
    float CheckInterval = 0.2f;

    AudioCache();

    /// Takes the first audio source under the parent as the template and makes the copies.
    void Initialize(Engine::SceneObject* parent, int precacheAmount, int increaseAmount);
    /// Plays on a free source (the pool grows when all are busy); none for a missing clip.
    Audio* Play(const std::shared_ptr<const Engine::AudioClip>& clip, Engine::Vector3 position,
                float duration, float minDistance, float maxDistance);
    Audio* Play(const std::shared_ptr<const Engine::AudioClip>& clip, Engine::Vector3 position,
                float duration)
    {
        return Play(clip, position, duration, 10, 100);
    }
    /// Called by the owner every frame.
    void Update(float deltaTime);

    size_t Count() const { return m_AudioList.size(); }
    Audio* At(size_t i) const { return i < m_AudioList.size() ? m_AudioList[i].get() : nullptr; }

private:
    void AddCopies(int count);

    Engine::Ref<Engine::AudioSource> m_AudioTemplate;
    std::vector<std::unique_ptr<Audio>> m_AudioList;
    float m_CheckTimer = 0;
    Engine::Ref<Engine::SceneObject> m_Parent;
    int m_PrecacheAmount = 5;
    int m_IncreaseAmount = 2;
};

} // namespace Game
