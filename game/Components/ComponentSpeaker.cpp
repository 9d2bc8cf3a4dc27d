/*
 * One countdown decides when the agent may talk: spawning sets it, each update runs it down and
 * Speak refuses unforced lines until it is spent, then sets it again.
 */
#include "game/Components/ComponentSpeaker.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentSpeaker, "Game.Gameplay.ComponentSpeaker", AgentComponent);

void ComponentSpeaker::Reflect(Engine::FieldVisitor& v)
{
    AgentComponent::Reflect(v);
    NJ_FIELD(v, m_SpeakInterval);
}

void ComponentSpeaker::OnInitialize(Agent* agent)
{
    AgentComponent::OnInitialize(agent);
    Engine::SceneObject* speaker = GetSceneObject()->FindDescendant("AudioSpeaker");
    m_Audio.Reset(speaker ? speaker->GetComponent<Engine::AudioSource>() : nullptr);
}

void ComponentSpeaker::OnSpawn(Agent* agent)
{
    AgentComponent::OnSpawn(agent);
    m_NextSpeakTime = m_SpeakInterval.GetRandomValue();
}

void ComponentSpeaker::OnUpdate(float frameTime)
{
    AgentComponent::OnUpdate(frameTime);
    if (m_NextSpeakTime > 0) m_NextSpeakTime -= frameTime;
}

bool ComponentSpeaker::Speak(const std::shared_ptr<const Engine::AudioClip>& clip, bool force)
{
    if (!clip) return false;
    if (m_NextSpeakTime > 0 && !force) return false;
    Engine::AudioSource* audio = m_Audio.Get();
    // Without an audio source nothing is heard, but the line still counts as spoken: the pause
    // starts and the caller gets true.
    if (audio)
    {
        if (force) audio->Stop();
        audio->SetLoop(false);
        audio->SetClip(clip);
        audio->Play();
    }
    // A draw of 4 s for a clip of 6 s gives a wait of 6 s, so an unforced line cannot cut into
    // this one.
    m_NextSpeakTime = std::max(m_SpeakInterval.GetRandomValue(), clip->m_Length);
    return true;
}

} // namespace Game::Gameplay
