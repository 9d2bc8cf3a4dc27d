/*
 * Takes a debuff through its life: Initialize binds the owner and audio source, Activate and
 * Deactivate switch it on and off, Deinitialize ends it, and each step calls a hook for
 * subclasses. m_ReadyTime, kept on the level clock, ties one activation to the next.
 */
#include "game/Gameplay/Debuffs/Debuff.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Debuff, "Game.Gameplay.Debuff", BaseBehaviour);

void Debuff::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_ActivationSound);
    NJ_FIELD(v, m_Data);
    NJ_FIELD(v, m_CooldownTime);
}

void Debuff::Initialize(Agent* owner)
{
    m_Owner.Reset(owner);
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    // The hook runs once owner and audio source are bound, so a subclass can already use Owner()
    // in it.
    OnInitialize();
    m_ReadyTime = 0;
    m_IsInitialized = true;
}

void Debuff::Activate()
{
    const float now = Engine::Time::TimeSinceLevelLoad();
    // Activated at 10 with a cooldown of 4, the debuff refuses calls before 14 and accepts one at
    // exactly 14.
    if (now < m_ReadyTime) return;
    SetActive(true);
    OnActivate();
    if (std::shared_ptr<const Engine::AudioClip> clip = m_ActivationSound.Shared())
    {
        if (Engine::AudioSource* audio = m_Audio.Get())
            audio->PlayOneShot(clip);
        else if (Agent* owner = m_Owner.Get())
            if (GameplayDirector* director = owner->GameplayDirector()) director->PlayAudio(clip);
    }
    m_ReadyTime = now + m_CooldownTime;
}

void Debuff::Deactivate()
{
    // The hook comes first, so a subclass can wind up its work while the object is still active.
    OnDeactivate();
    SetActive(false);
}

void Debuff::Deinitialize()
{
    OnDeinitialize();
    m_IsInitialized = false;
}

} // namespace Game::Gameplay
