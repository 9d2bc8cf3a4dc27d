/*
 * Copies the audio source's position every frame and writes it back in OnEnable; an enable that
 * comes before OnFirstRun has bound the source changes nothing.
 */
#include "game/Gameplay/Audio/AudioRestorableObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AudioRestorableObject, "Game.Gameplay.AudioRestorableObject", BaseBehaviour);

void AudioRestorableObject::OnFirstRun() { m_Audio.Reset(GetComponent<Engine::AudioSource>()); }

void AudioRestorableObject::OnFrame(float)
{
    if (Engine::AudioSource* audio = m_Audio.Get()) m_LastPlayTime = audio->Time();
}

void AudioRestorableObject::OnEnable()
{
    if (Engine::AudioSource* audio = m_Audio.Get()) audio->SetTime(m_LastPlayTime);
}

} // namespace Game::Gameplay
