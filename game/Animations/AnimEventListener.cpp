/*
 * Registers a named operation that fires a sound event and plays a clip. Awake looks up the audio
 * source once, and PlaySound uses that stored reference on each call.
 */
#include "game/Animations/AnimEventListener.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Operations.h"
#include "game/Extensions/ArrayExtensions.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AnimEventListener, "Game.Gameplay.AnimEventListener", BaseBehaviour);
NJ_REGISTER_OPERATION(AnimEventListener, "PlaySound", &AnimEventListener::PlaySound);

void AnimEventListener::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Sounds);
}

void AnimEventListener::Awake() { m_Audio.Reset(GetComponent<Engine::AudioSource>()); }

void AnimEventListener::PlaySound()
{
    // Listeners come first, so they hear of the event even when there is no audio source or clip
    // to play.
    m_SoundActivated.Invoke();
    Engine::AudioSource* audio = m_Audio.Get();
    if (!audio) return;
    std::shared_ptr<const Engine::AudioClip> clip =
        ArrayExtensions::GetRandomElement(m_Sounds.Clips).Shared();
    if (clip) audio->PlayOneShot(clip);
}

} // namespace Game::Gameplay
