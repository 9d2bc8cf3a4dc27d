#pragma once
// Base of every gadget object: what a gadget item puts into the world when the player uses it. The
// gadgets component makes one from the record's template, initialises it once (inactive), then spawns
// it (placed, thrown or at the player) or switches it on and off; a despawn always ends with the pool's
// return callback. While it is out its attribute data counts for its owner. The kinds fill in the
// effect through the On* hooks.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Items/IActivableItem.h"
#include "game/RPG/IAttributeModifier.h"

namespace Engine
{
class AudioSource;
class SceneTemplate;
struct AudioClip;
} // namespace Engine

namespace Game::Settings
{
class GadgetSettings;
}

namespace Game::Gameplay
{

class Agent;
class GameplayDirector;

class GadgetBase : public BaseBehaviour, public RPG::IAttributeModifier
{
public:
    using ReturnToCacheCallback = std::function<void(GadgetBase*)>;

    void Reflect(Engine::FieldVisitor& v) override;

    const Game::Settings::GadgetSettings* Settings() const { return m_Settings; }
    Agent* Owner() const { return m_Owner.Get(); }
    Gameplay::GameplayDirector* GameplayDirector() const { return m_Director.Get(); }
    IActivableItem* ActivatingItem() const { return m_ActivatingItem; }
    void SetActivatingItem(IActivableItem* item) { m_ActivatingItem = item; }
    /// The self-despawn timer runs.
    bool IsRunning() const { return m_DespawnTimer > 0; }
    float DespawnTimer() const { return m_DespawnTimer; }

    /// Binds the gadget to its record and its user without the pool's set-up (damage records read it).
    void Setup(const Game::Settings::GadgetSettings* settings, Agent* owner);
    /// Called once by the pool right after making the object: stores owner, settings and the return
    /// callback, registers the effects and leaves the object inactive.
    void Initialize(Agent* owner, const Game::Settings::GadgetSettings* settings, ReturnToCacheCallback returnToCache);
    /// Whether this kind works with a record of that class (a typed kind reads nothing of another).
    virtual bool AcceptsSettings(const Game::Settings::GadgetSettings* settings) const;

    bool CanSpawn(Engine::Vector3 position, Engine::Quaternion rotation) { return OnCanSpawn(position, rotation); }
    /// Activated, or Failed when the kind refuses (then nothing else happens).
    EItemActivationResult Spawn(Engine::Vector3 position, Engine::Quaternion rotation);
    /// Spawn, then the kind's switch-on answer.
    EItemActivationResult ToggleOn(Engine::Vector3 position, Engine::Quaternion rotation);
    EItemActivationResult ToggleOff() { return OnToggleOff(); }
    void Despawn();
    /// The self-despawn timer, then the kind's frame; called by the pool for each gadget out.
    void UpdateGadget(float deltaTime);
    void StartDespawnTimer();
    /// The timer part of UpdateGadget alone.
    void UpdateDespawnTimer(float deltaTime);

    // ---- IAttributeModifier ----
    const Game::Settings::SpriteRef& Icon() const override { return GetAttributeIcon(); }
    void GetModifiers(std::vector<RPG::AttributeData*>& modifiers) override;

    // ---- editor-set values, also settable by code ----
    void SetSpawnEffect(std::string path) { m_SpawnEffect.SetPath(std::move(path)); }
    void SetDespawnEffect(std::string path) { m_DespawnEffect.SetPath(std::move(path)); }
    void SetIsEffectParented(bool parented) { m_IsEffectParented = parented; }
    void SetActivationSound(std::string clip) { m_ActivationSound.SetPath(std::move(clip)); }
    void SetPlay2DActivationSound(bool play2D) { m_Play2DActivationSound = play2D; }
    void SetRunningSound(std::string clip) { m_RunningSound.SetPath(std::move(clip)); }
    const Engine::AssetRef<Engine::SceneTemplate>& SpawnEffect() const { return m_SpawnEffect; }
    const Engine::AssetRef<Engine::SceneTemplate>& DespawnEffect() const { return m_DespawnEffect; }
    Engine::AudioSource* AudioSource() const { return m_AudioSource.Get(); }

protected:
    virtual void OnInitialize() {}
    virtual void OnSpawned(Engine::Vector3 position) { (void)position; }
    virtual void OnDespawned() {}
    virtual void OnUpdate(float deltaTime) { (void)deltaTime; }
    virtual bool OnCanSpawn(Engine::Vector3 position, Engine::Quaternion rotation);
    virtual EItemActivationResult OnToggleOn() { return EItemActivationResult::ToggleOn; }
    /// The base answer only: a toggle kind that does not override it stays out.
    virtual EItemActivationResult OnToggleOff() { return EItemActivationResult::ToggleOff; }
    virtual const Game::Settings::SpriteRef& GetAttributeIcon() const;

    // ---- services for the kinds ----
    /// Nothing for a missing clip. Without an own source, or 2D, once through the director whatever
    /// `loop` says; else a one-shot, or the own source looping.
    void PlaySound(const Engine::AssetRef<Engine::AudioClip>& clip, bool loop, bool play2D);
    /// Starts a pooled copy of the effect at the gadget (under the owner when parented).
    void ActivateEffect(const Engine::AssetRef<Engine::SceneTemplate>& effectTemplate);
    void PlayOneShot3D(const Engine::AssetRef<Engine::AudioClip>& clip, float minDistance, float maxDistance);
    void SetDespawnTimer(float seconds) { m_DespawnTimer = seconds; }

private:
    Engine::AssetRef<Engine::SceneTemplate> m_SpawnEffect;
    Engine::AssetRef<Engine::SceneTemplate> m_DespawnEffect;
    bool m_IsEffectParented = false;
    Engine::AssetRef<Engine::AudioClip> m_ActivationSound;
    bool m_Play2DActivationSound = false;
    Engine::AssetRef<Engine::AudioClip> m_RunningSound;

    Engine::Ref<Agent> m_Owner;
    Engine::Ref<Gameplay::GameplayDirector> m_Director;
    const Game::Settings::GadgetSettings* m_Settings = nullptr;
    IActivableItem* m_ActivatingItem = nullptr;
    Engine::Ref<Engine::AudioSource> m_AudioSource;
    ReturnToCacheCallback m_ReturnToCache;
    const std::vector<RPG::AttributeData>* m_Attributes = nullptr;
    float m_DespawnTimer = 0;
};

/// A gadget that reads its record as T; it refuses records of another class.
template <class T> class Gadget : public GadgetBase
{
public:
    /// The record as T; none when it is of another class.
    const T* TypedSettings() const { return dynamic_cast<const T*>(GadgetBase::Settings()); }
    bool AcceptsSettings(const Game::Settings::GadgetSettings* settings) const override
    {
        return dynamic_cast<const T*>(settings) != nullptr;
    }
};

} // namespace Game::Gameplay
