#pragma once
// Base of every character of a mission: the player, the enemies and the scripted characters. The spawn
// manager builds an agent from its template, initialises it once and then spawns, respawns and despawns
// it. The agent owns its health, attributes and animation wrapper, drives its components in one fixed
// order (initialise, spawn and respawn in list order; update in reverse list order, then attributes,
// then its own hook), takes damage through its hit zones, is stunned and healed, dies and says so on the
// message bus. It is also a HUD marker, a compass target and something weapons can hit.
#include <memory>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeKeys.h"
#include "game/Agents/EMovementType.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Components/IAgentComponent.h"
#include "game/GUI/HUD/ICompassTarget.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/Damage/IAttackableObject.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Utils/Sounds.h"

namespace Engine
{
class Animator;
class AudioSource;
class NavMeshAgent;
class SceneTemplate;
} // namespace Engine

namespace Game::RPG
{
class AttributeManager;
}

namespace Game::Settings
{
class AgentSettings;
}

namespace Game::Gameplay
{

class AgentSpawnPoint;
class AnimController;
class ComponentConsumables;
class ComponentEmotes;
class ComponentGadgets;
class ComponentSpeaker;
class ComponentWeapons;
class DamageData;
class GameplayDirector;
class GameplayEffect;
class HitZone;
class HUDRadarInfo;
class IEnterableObject;
class Ragdoll;
class SpawnPoint;

class Agent : public BaseBehaviour,
              public GUI::IRadarItem,
              public GUI::ICompassTarget,
              public IAttackableObject
{
public:
    ~Agent() override = 0;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    // ---- lifecycle (spawn manager) ----
    /// Once per built agent: finds its parts, makes its attributes and animation wrapper, initialises
    /// its hit zones and components, and leaves the object inactive.
    void Initialize(Gameplay::GameplayDirector* director, const Game::Settings::AgentSettings* settings);
    void Deinitialize();
    void Spawn(AgentSpawnPoint* point);
    /// Full health again at the point after a lost life; active state and IsSpawned are kept.
    void Respawn(Gameplay::SpawnPoint* point);
    void Despawn();

    // ---- damage, stuns, heals ----
    void TakeDamage(DamageData& record);
    /// Debug: a pooled record of 20.
    void TakeDamage();
    void Kill();
    void Dizzy(float seconds);
    /// Nothing while dead.
    void Heal(float amount);
    /// Heals amount / duration at once and after every further second while duration remains. Stops a
    /// running heal-over-time first; nothing while dead, and a running one ends once health is 0.
    void Heal(float amount, float duration);
    /// Debug: heals 100.
    void Heal();
    void StopHealOverTime();
    void Teleport(Engine::Vector3 position, bool useEffect);
    void PullFromObject(Agent* attacker);
    void EnableRagdoll(bool enable);
    void UpdateAttributes(float dt);
    /// Level views: an arrow along the forward, one unit above the agent.
    void DrawGizmos() const;
    /// The hit zones' validator: Undefined always passes, otherwise some kind the agent is not immune to.
    bool ValidateHit(const DamageData& record) const;
    void OnHitTaken(HitZone* zone, DamageData& record);

    /// The first component of kind T (or a subclass) in list order, or null. The answer is kept (the list
    /// is fixed once initialised), so asking again costs the same whatever the list holds.
    template <class T>
    T* GetAgentComponent() const
    {
        const Engine::Detail::TypeKey key = Engine::Detail::KeyOf<T>();
        for (const AgentQuery& q : m_Queries)
            if (q.Key == key)
            {
                if (q.Index == NOT_FOUND) return nullptr;
                if (m_Components[q.Index].Get()) return static_cast<T*>(q.Found);
                break; // the one found is gone: look again
            }
        return static_cast<T*>(FindAgentComponent(
            key, [](IAgentComponent* c) -> void* { return dynamic_cast<std::remove_cv_t<T>*>(c); }));
    }
    /// The components in list order (destroyed ones read null).
    const std::vector<Engine::Ref<IAgentComponent>>& Components() const { return m_Components; }

    // ---- state ----
    bool IsInitialized() const { return m_IsInitialized; }
    bool IsSpawned() const { return m_IsSpawned; }
    AgentSpawnPoint* SpawnPoint() const { return m_SpawnPoint.Get(); }
    Gameplay::GameplayDirector* GameplayDirector() const { return m_Director.Get(); }
    Engine::NavMeshAgent* NavMeshAgent() const { return m_NavMeshAgent.Get(); }
    const Game::Settings::AgentSettings* Settings() const { return m_Settings; }
    Engine::AudioSource* Audio() const { return m_Audio.Get(); }
    Engine::AudioSource* AudioEmotes() const { return m_AudioEmotes.Get(); }
    Engine::Animator* Animator() const { return m_Animator.Get(); }
    Gameplay::AnimController* AnimController() const { return m_AnimController.get(); }
    ComponentConsumables* Consumables() const { return m_Consumables.Get(); }
    ComponentGadgets* Gadgets() const { return m_Gadgets.Get(); }
    ComponentEmotes* Emotes() const { return m_Emotes.Get(); }
    ComponentSpeaker* Speaker() const { return m_Speaker.Get(); }
    ComponentWeapons* WeaponComponent() const { return m_WeaponComponent.Get(); }
    Gameplay::Ragdoll* Ragdoll() const { return m_Ragdoll.Get(); }
    RPG::AttributeManager* Attributes() const { return m_Attributes.get(); }
    IEnterableObject* InObject() const { return m_InObject.Get(); }
    void SetInObject(IEnterableObject* object);
    float Health() const { return m_Health; }
    /// The settings' health raised by the Health attribute's percentage (none counts as 0).
    float MaxHealth() const;
    bool IsAlive() const { return m_Health > 0; }
    bool IsInvincible() const { return m_IsInvincible; }
    void SetInvincible(bool invincible) { m_IsInvincible = invincible; }
    Engine::Vector3 TargetPosition() const { return GetTargetPosition(); }
    Engine::Transform* TargetTransform() const;
    const std::vector<Engine::Ref<HitZone>>& HitZones() const { return m_HitZones; }
    const std::vector<Engine::Ref<HUDRadarInfo>>& RadarInfos() const { return m_RadarInfos; }
    const std::vector<Engine::Ref<GameplayEffect>>& RunningEffects() const { return m_RunningEffects; }

    // ---- overridable queries ----
    virtual bool IsCrouching() const { return false; }
    virtual bool IsAlerted() const { return false; }
    virtual bool IsMoving() const { return false; }
    virtual bool IsHidden() const { return false; }
    virtual float NormalizedSpeed() const { return 0; }
    Engine::Vector3 Velocity() const override { return Engine::Vector3::Zero(); }
    virtual EMovementType MovementType() const { return EMovementType::None; }

    // ---- HUD and weapons ----
    Engine::SceneObject* OwnerObject() const override { return GetSceneObject(); }
    /// The first marker anchor listing the type, else the agent's own transform.
    Engine::Transform* GetPosition(GUI::ERadarItemType type) const override;
    bool CanDisplay(GUI::ERadarItemType) const override { return true; }
    bool ShowOffScreen(GUI::ERadarItemType type) const override { return ShowRadarItemOffsecreen(type); }
    static bool ShowRadarItemOffsecreen(GUI::ERadarItemType type);
    GUI::ECompassType ItemType() const override { return GUI::ECompassType::Enemy; }
    Engine::Transform* Transform() const override;
    bool IsActive() const override;
    bool CanBeAttacked() const override { return IsAlive(); }

protected:
    /// A destroyed agent leaves the spawn manager's lists, which hold agents by plain pointer.
    void OnDestroyed() override;
    Agent();

    virtual void OnInitialize() {}
    virtual void OnInitialized() {}
    virtual void OnTakeDamage(DamageData& record) { (void)record; }
    virtual void OnDied() {}
    virtual void OnDespawn() {}
    virtual void OnTeleport(Engine::Vector3 position) { (void)position; }
    virtual void OnUpdate(float dt) { (void)dt; }
    virtual void OnHeal() {}
    virtual void OnDizzy(float seconds) { (void)seconds; }
    virtual void OnPullFromObject(Agent* attacker) { (void)attacker; }
    virtual void OnSpawn(AgentSpawnPoint* point) { (void)point; }
    /// Parts made in code join the list here (after the scene's own).
    virtual void GetCustomAgentComponents(std::vector<Engine::Ref<IAgentComponent>>& components)
    {
        (void)components;
    }
    virtual void OnRespawn(Gameplay::SpawnPoint* point);
    virtual Engine::Vector3 GetTargetPosition() const;
    /// Places the object; the forward is flattened onto the horizontal plane.
    virtual void SetPositionAndRotation(Engine::Vector3 position, Engine::Vector3 forward);

    void SetHealth(float health) { m_Health = health; }
    void PlayHurtSound();

private:
    void EndRunningEffects();
    void OnEffectDeactivated(GameplayEffect* effect);
    Engine::Routine HealOverTimeRoutine(float amount, float duration);

    Engine::ObjectRef<Engine::SceneObject> m_RaycastTarget;
    Engine::AssetRef<Engine::SceneTemplate> m_TeleportEffect;
    GameplayEffectData m_StunEffect;
    Game::Utils::Sounds m_HurtSounds;

    bool m_IsInitialized = false;
    bool m_IsSpawned = false;
    Engine::Ref<AgentSpawnPoint> m_SpawnPoint;
    Engine::Ref<Gameplay::GameplayDirector> m_Director;
    Engine::Ref<Engine::NavMeshAgent> m_NavMeshAgent;
    const Game::Settings::AgentSettings* m_Settings = nullptr;
    Engine::Ref<Engine::AudioSource> m_Audio;
    Engine::Ref<Engine::AudioSource> m_AudioEmotes;
    Engine::Ref<Engine::Animator> m_Animator;
    std::unique_ptr<Gameplay::AnimController> m_AnimController;
    Engine::Ref<ComponentConsumables> m_Consumables;
    Engine::Ref<ComponentGadgets> m_Gadgets;
    float m_Health = 0;
    std::unique_ptr<RPG::AttributeManager> m_Attributes;
    Engine::Ref<ComponentEmotes> m_Emotes;
    Engine::Ref<ComponentSpeaker> m_Speaker;
    Engine::Ref<ComponentWeapons> m_WeaponComponent;
    Engine::Ref<Gameplay::Ragdoll> m_Ragdoll;
    Engine::Ref<IEnterableObject> m_InObject;
    bool m_IsInvincible = false;
    std::vector<Engine::Ref<IAgentComponent>> m_Components;
    struct AgentQuery
    {
        Engine::Detail::TypeKey Key = nullptr;
        size_t Index = 0;
        void* Found = nullptr;
    };
    static constexpr size_t NOT_FOUND = static_cast<size_t>(-1);
    void* FindAgentComponent(Engine::Detail::TypeKey key, void* (*cast)(IAgentComponent*)) const;
    mutable std::vector<AgentQuery> m_Queries;
    std::vector<Engine::Ref<HitZone>> m_HitZones;
    std::vector<Engine::Ref<HUDRadarInfo>> m_RadarInfos;
    std::vector<Engine::Ref<GameplayEffect>> m_RunningEffects;
    float m_NextHurtSoundTime = 0;
    Engine::RoutineHandle m_HealingRoutine;

    // The effect templates as registered with the effect manager.
    Engine::Ref<GameplayEffect> m_TeleportTemplate;
    Engine::Ref<GameplayEffect> m_StunTemplate;
};

} // namespace Game::Gameplay
