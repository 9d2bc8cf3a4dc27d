#pragma once
// A debuff carried by a weapon: activated with the weapon behind a cooldown, with an activation sound
// played on its own audio source or, without one, through the director's one-shot player.
#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Damage/DamageTypes.h"

namespace Engine
{
class AudioSource;
}

namespace Game::Gameplay
{

class Agent;

class Debuff : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(Agent* owner);
    /// Nothing within the cooldown; otherwise shows the debuff, runs OnActivate, plays the sound and
    /// starts the cooldown.
    void Activate();
    void Deactivate();
    void Deinitialize();

    Agent* Owner() const { return m_Owner.Get(); }
    bool IsInitialized() const { return m_IsInitialized; }
    const DebuffData& Data() const { return m_Data; }
    void SetData(DebuffData data) { m_Data = data; }
    void SetCooldownTime(float seconds) { m_CooldownTime = seconds; }
    void SetActivationSound(std::string clipName) { m_ActivationSound.SetPath(std::move(clipName)); }

protected:
    virtual void OnInitialize() {}
    virtual void OnDeinitialize() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}

    Engine::AssetRef<Engine::AudioClip> m_ActivationSound;
    DebuffData m_Data;
    float m_CooldownTime = 0;

private:
    Engine::Ref<Agent> m_Owner;
    bool m_IsInitialized = false;
    float m_ReadyTime = 0;
    Engine::Ref<Engine::AudioSource> m_Audio;
};

} // namespace Game::Gameplay
