/*
 * Runs one pooled effect copy through its cycle of being taken, activated, counted down and ended.
 * Initialize comes first, since it collects the particle systems, audio source and home parent
 * that the later steps use. MarkTaken then protects the copy from being reclaimed until Activate
 * starts it. UpdateLifetime or an outside caller ends it through Deactivate, which sets the
 * finished flag that the pool polls.
 */
#include "game/Gameplay/Effects/GameplayEffect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(GameplayEffect, "Game.Gameplay.GameplayEffect", BaseBehaviour);
NJ_REGISTER_TYPE(GameplayEffectData, "Game.Gameplay.GameplayEffectData");

void GameplayEffect::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Lifetime);
    NJ_FIELD(v, m_PreCacheAmount);
    NJ_FIELD(v, m_Sound);
}

void GameplayEffectData::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, Effect);
    NJ_FIELD(v, Position);
}

void GameplayEffect::Initialize(GameplayDirector* director, GameplayEffect* effectTemplate)
{
    m_Director.Reset(director);
    m_Template.Reset(effectTemplate);
    m_ParentOriginal.Reset(GetSceneObject()->Parent());
    // Cleared first so that a repeated Initialize does not list the particle systems twice.
    m_Particles.clear();
    for (Engine::ParticleSystem* p : GetSceneObject()->GetComponentsInChildren<Engine::ParticleSystem>(true))
        m_Particles.emplace_back(p);
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
}

void GameplayEffect::Activate(Engine::Vector3 position, Engine::Transform* parent, float lifetimeOverride,
                              DeactivatedCallback onDeactivated)
{
    Engine::SceneObject* self = GetSceneObject();
    if (parent)
    {
        m_ParentTemporary.Reset(parent->GetSceneObject());
        self->SetParent(parent->GetSceneObject(), true);
    }
    // Placed after the change of parent and before switching on, so the copy first appears at the
    // requested position.
    GetTransform().SetPosition(position);
    self->SetActive(true);
    for (const Engine::Ref<Engine::ParticleSystem>& p : m_Particles)
        if (Engine::ParticleSystem* particles = p.Get()) particles->Play();
    // With a lifetime of 1, an override of 3 gives 3 seconds, while 0 or a negative override gives
    // 1.
    m_Duration = lifetimeOverride > 0 ? lifetimeOverride : m_Lifetime;
    m_IsFinished = false;
    m_AwaitingActivation = false;

    // The copy's own source is preferred: it plays m_Sound when that is set, otherwise whatever
    // the source itself holds. Without a source, m_Sound goes to the audio manager at the given
    // position, and nothing is heard if there is no director or manager.
    if (Engine::AudioSource* audio = m_Audio.Get())
    {
        if (std::shared_ptr<Engine::AudioClip> sound = m_Sound.Shared())
            audio->PlayOneShot(sound);
        else
            audio->Play();
    }
    else if (std::shared_ptr<Engine::AudioClip> sound = m_Sound.Shared())
    {
        GameplayDirector* director = m_Director.Get();
        if (AudioManager* audioManager = director ? director->GetAudioManager() : nullptr)
            audioManager->Play(sound, position, 0, 1, 10);
    }
    m_OnDeactivated = std::move(onDeactivated);
}

void GameplayEffect::Activate() { Activate(Position(), nullptr, 0, {}); }

void GameplayEffect::Deactivate()
{
    Engine::SceneObject* self = GetSceneObject();
    if (m_ParentTemporary.Get())
    {
        m_ParentTemporary.Reset();
        self->SetParent(m_ParentOriginal.Get(), true);
    }
    for (const Engine::Ref<Engine::ParticleSystem>& p : m_Particles)
        if (Engine::ParticleSystem* particles = p.Get()) particles->Stop();
    self->SetActive(false);
    m_IsFinished = true;
    m_AwaitingActivation = false;
    // The callback is moved out and the member emptied before the call, so it runs once and may
    // activate this copy again with a new callback that is not wiped afterwards.
    DeactivatedCallback callback = std::move(m_OnDeactivated);
    m_OnDeactivated = {};
    if (callback) callback(this);
}

void GameplayEffect::MarkTaken()
{
    m_IsFinished = false;
    m_AwaitingActivation = true;
}

void GameplayEffect::UpdateLifetime(float dt)
{
    // The lifetime counts from the activation, never from the moment the copy was taken.
    if (m_Lifetime <= 0 || m_IsFinished || m_AwaitingActivation) return;
    // The test is strict: a duration of 1 with steps of 0.25 reaches 0 on the fourth update and
    // ends on the fifth.
    m_Duration -= dt;
    if (m_Duration < 0) Deactivate();
}

} // namespace Game::Gameplay
