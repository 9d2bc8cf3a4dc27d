/*
 * Runs a gadget through repeated uses: Initialize prepares it hidden, Spawn places and shows it,
 * UpdateGadget counts down its time, and Despawn undoes the spawn and hands it back through the
 * callback. Owner, settings and director are shared by all these steps and come from Setup. The
 * On... hooks run after the base's own work in each step, except OnCanSpawn, which decides whether
 * a spawn starts at all.
 */
#include "game/Gameplay/Gadgets/GadgetBase.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(GadgetBase, "Game.Gameplay.GadgetBase", BaseBehaviour);

void GadgetBase::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_SpawnEffect);
    NJ_FIELD(v, m_DespawnEffect);
    NJ_FIELD(v, m_IsEffectParented);
    NJ_FIELD(v, m_ActivationSound);
    NJ_FIELD(v, m_Play2DActivationSound);
    NJ_FIELD(v, m_RunningSound);
}

// The director is reached through the owner, so a gadget without an owner has no effects and no
// director sounds.
void GadgetBase::Setup(const Game::Settings::GadgetSettings* settings, Agent* owner)
{
    m_Settings = settings;
    m_Owner.Reset(owner);
    m_Director.Reset(owner ? owner->GameplayDirector() : nullptr);
}

void GadgetBase::Initialize(Agent* owner, const Game::Settings::GadgetSettings* settings,
                            ReturnToCacheCallback returnToCache)
{
    // Must come first: registering the effects below needs the director that Setup finds.
    Setup(settings, owner);
    m_ReturnToCache = std::move(returnToCache);
    m_AudioSource.Reset(GetComponent<Engine::AudioSource>());
    // Points at the attributes the settings hand out and copies nothing, so the settings have to
    // outlive the gadget.
    m_Attributes = settings ? &settings->Attributes() : nullptr;
    if (EffectManager* effects = m_Director ? m_Director->GetEffectManager() : nullptr)
    {
        if (!m_SpawnEffect.IsEmpty()) effects->RegisterEffect(m_SpawnEffect);
        if (!m_DespawnEffect.IsEmpty()) effects->RegisterEffect(m_DespawnEffect);
    }
    SetActive(false);
    OnInitialize();
}

bool GadgetBase::AcceptsSettings(const Game::Settings::GadgetSettings*) const { return true; }

bool GadgetBase::OnCanSpawn(Engine::Vector3, Engine::Quaternion) { return true; }

const Game::Settings::SpriteRef& GadgetBase::GetAttributeIcon() const
{
    static const Game::Settings::SpriteRef none;
    return m_Settings ? m_Settings->Icon() : none;
}

// The pointers lead to the settings' own data despite the cast, so receivers should treat it as
// read-only.
void GadgetBase::GetModifiers(std::vector<RPG::AttributeData*>& modifiers)
{
    if (!m_Attributes) return;
    for (const RPG::AttributeData& data : *m_Attributes)
        modifiers.push_back(const_cast<RPG::AttributeData*>(&data));
}

EItemActivationResult GadgetBase::Spawn(Engine::Vector3 position, Engine::Quaternion rotation)
{
    // A refusal leaves before anything has changed, so a failed spawn needs no clean-up.
    if (!OnCanSpawn(position, rotation)) return EItemActivationResult::Failed;
    // Placed before the effect is activated, because ActivateEffect reads the gadget's position.
    GetTransform().SetPositionAndRotation(position, rotation);
    SetActive(true);
    Agent* owner = Owner();
    if (m_Attributes && !m_Attributes->empty() && owner && owner->Attributes()) owner->Attributes()->Register(this);
    PlaySound(m_ActivationSound, false, m_Play2DActivationSound);
    PlaySound(m_RunningSound, true, false);
    ActivateEffect(m_SpawnEffect);
    OnSpawned(position);
    Messages::Send(MessageID::Player::GadgetActivated, this);
    return EItemActivationResult::Activated;
}

// Once the spawn has succeeded, the result is whatever OnToggleOn returns, not the spawn's own
// Activated.
EItemActivationResult GadgetBase::ToggleOn(Engine::Vector3 position, Engine::Quaternion rotation)
{
    if (Spawn(position, rotation) == EItemActivationResult::Failed) return EItemActivationResult::Failed;
    return OnToggleOn();
}

void GadgetBase::Despawn()
{
    SetActive(false);
    Agent* owner = Owner();
    // The same test as in Spawn, so a bonus registered there is taken off again as long as the
    // owner still exists.
    if (m_Attributes && !m_Attributes->empty() && owner && owner->Attributes()) owner->Attributes()->Unregister(this);
    ActivateEffect(m_DespawnEffect);
    // PlaySound sets looping for the running sound; a source that doesn't loop is left alone.
    if (Engine::AudioSource* source = m_AudioSource.Get(); source && source->Loop()) source->Stop();
    OnDespawned();
    Messages::Send(MessageID::Player::GadgetDeactivated, this);
    // The callback may hand the gadget to the next use at once: take a copy, nothing of this after it.
    if (ReturnToCacheCallback callback = m_ReturnToCache) callback(this);
}

void GadgetBase::UpdateGadget(float deltaTime)
{
    UpdateDespawnTimer(deltaTime);
    OnUpdate(deltaTime);
}

// A duration of 0 starts no countdown: the gadget then stays until something else calls Despawn.
void GadgetBase::StartDespawnTimer() { m_DespawnTimer = m_Settings ? m_Settings->Duration() : 0; }

void GadgetBase::UpdateDespawnTimer(float deltaTime)
{
    if (m_DespawnTimer == 0) return;
    // The clamp makes the exact comparison with 0 work: 0.02 left and a step of 0.05 give 0, not
    // -0.03, and the gadget despawns. Unclamped, a negative rest would miss the test and go on
    // falling.
    m_DespawnTimer = std::max(0.0f, m_DespawnTimer - deltaTime);
    if (m_DespawnTimer == 0) Despawn();
}

void GadgetBase::PlaySound(const Engine::AssetRef<Engine::AudioClip>& clip, bool loop, bool play2D)
{
    std::shared_ptr<Engine::AudioClip> data = clip.Shared();
    if (!data) return;
    Engine::AudioSource* source = m_AudioSource.Get();
    // The director's playback gets no loop flag, and Despawn stops only the gadget's own source.
    if (!source || play2D)
    {
        if (const Gameplay::GameplayDirector* director = m_Director.Get()) director->PlayAudio(data);
        return;
    }
    if (!loop)
    {
        source->PlayOneShot(data);
        return;
    }
    source->SetClip(data);
    source->SetLoop(true);
    source->Play();
}

void GadgetBase::ActivateEffect(const Engine::AssetRef<Engine::SceneTemplate>& effectTemplate)
{
    if (effectTemplate.IsEmpty()) return;
    EffectManager* effects = m_Director ? m_Director->GetEffectManager() : nullptr;
    GameplayEffect* effect = effects ? effects->GetEffect(effectTemplate) : nullptr;
    if (!effect) return;
    Agent* owner = Owner();
    // The effect is attached to the owner, not to the gadget, but starts at the gadget's position
    // in both cases.
    Engine::Transform* parent = m_IsEffectParented && owner ? &owner->GetTransform() : nullptr;
    effect->Activate(Position(), parent);
}

// Plays through the audio manager at the gadget's current position, so it needs no audio source on
// the gadget; without a clip or a manager nothing is heard.
void GadgetBase::PlayOneShot3D(const Engine::AssetRef<Engine::AudioClip>& clip, float minDistance, float maxDistance)
{
    std::shared_ptr<Engine::AudioClip> data = clip.Shared();
    AudioManager* audio = m_Director ? m_Director->GetAudioManager() : nullptr;
    if (data && audio) audio->Play(data, Position(), 0, minDistance, maxDistance);
}

} // namespace Game::Gameplay
