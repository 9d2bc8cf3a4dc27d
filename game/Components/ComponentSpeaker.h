#pragma once
// The voice of a talking agent: plays lines on the audio source of its "AudioSpeaker" child and keeps
// them apart. After a line, no unforced line starts before the larger of a random pause of the speak
// interval and the line's length; a forced line cuts the current one off.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "game/Components/AgentComponent.h"
#include "game/Utils/FloatRange.h"

namespace Engine
{
class AudioSource;
}

namespace Game::Gameplay
{

class ComponentSpeaker : public AgentComponent
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// False for no clip, or while the pause runs and the line is not forced.
    bool Speak(const std::shared_ptr<const Engine::AudioClip>& clip, bool force);
    bool GetCanSpeak() const { return m_NextSpeakTime <= 0; }
    Engine::AudioSource* Audio() const { return m_Audio.Get(); }
    /// The range the pause after a line is drawn from (3 to 10 s unless set).
    void SetSpeakInterval(Game::Utils::FloatRange interval) { m_SpeakInterval = interval; }
    /// Seconds until an unforced line may start.
    float NextSpeakTime() const { return m_NextSpeakTime; }

protected:
    void OnInitialize(Agent* agent) override;
    void OnSpawn(Agent* agent) override;
    void OnUpdate(float frameTime) override;

private:
    Game::Utils::FloatRange m_SpeakInterval{3, 10};
    Engine::Ref<Engine::AudioSource> m_Audio;
    float m_NextSpeakTime = 0;
};

} // namespace Game::Gameplay
