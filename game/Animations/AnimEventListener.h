#pragma once
// Turns a clip event of an animated model into a sound: the model's animation calls PlaySound, which
// tells the listeners and plays one random clip of the set on the model's own audio source.
#include <functional>

#include "engine/core/Object.h"
#include "engine/services/CallbackList.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Utils/Sounds.h"

namespace Engine
{
class AudioSource;
}

namespace Game::Gameplay
{

class AnimEventListener : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void Awake() override;

    /// Called by a clip event.
    void PlaySound();

    /// Subscribes to the sound event; the token leaves with RemoveSoundActived. A subscriber must
    /// leave before it is destroyed.
    int AddSoundActived(std::function<void()> handler)
    {
        return m_SoundActivated.Subscribe(std::move(handler));
    }
    void RemoveSoundActived(int token) { m_SoundActivated.Unsubscribe(token); }

    Game::Utils::Sounds& Sounds() { return m_Sounds; }

private:
    Game::Utils::Sounds m_Sounds;
    Engine::Ref<Engine::AudioSource> m_Audio;
    Engine::CallbackList<> m_SoundActivated;
};

} // namespace Game::Gameplay
