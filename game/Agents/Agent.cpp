/*
 * Runs an agent's life from initialisation to despawn, with the damage, stuns and heals on the
 * way. Initialize() gathers the parts and must come first; Spawn(), Respawn() and Despawn() then
 * pass each stage to the components and the subclass hooks. Hits come from the hit zones through
 * ValidateHit() and OnHitTaken() to TakeDamage(), which may call Dizzy() and ends in OnDied() and
 * a message when health reaches 0. IsAlive() is nothing but health above 0, so the moment at which
 * health is written matters to every hook called after it.
 */
#include "game/Agents/Agent.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/Animations/AnimController.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/Components/ComponentEmotes.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Extensions/ArrayExtensions.h"
#include "game/Extensions/VectorExtensions.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Interfaces/IEnterableObject.h"
#include "game/Gameplay/Objects/HUDRadarInfo.h"
#include "game/Gameplay/Physics/Ragdoll.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GizmoUtils.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/MissionSettings.h"
#include "game/Spawn/SpawnPoint.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Agent, "Game.Gameplay.Agent", BaseBehaviour);

Agent::Agent()
{
    m_RadarInfos.reserve(2);
    m_RunningEffects.reserve(2);
}

Agent::~Agent() = default;

void Agent::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_RaycastTarget);
    NJ_FIELD(v, m_TeleportEffect);
    NJ_FIELD(v, m_StunEffect);
    NJ_FIELD(v, m_HurtSounds);
}

// Keeps the answer per type key, a miss included. Found comes from the caller's cast and already
// points at the T part of the component, so it may only be cast back to the type of the same key.
// A match at index 3 is stored with that index, and later calls just check that slot 3 is still
// alive.
void* Agent::FindAgentComponent(Engine::Detail::TypeKey key, void* (*cast)(IAgentComponent*)) const
{
    size_t index = NOT_FOUND;
    void* found = nullptr;
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (IAgentComponent* c = m_Components[i].Get())
            if ((found = cast(c)))
            {
                index = i;
                break;
            }
    // The key already has an entry when the component it named was destroyed; overwriting it keeps
    // one entry per key.
    for (AgentQuery& q : m_Queries)
        if (q.Key == key)
        {
            q.Index = index;
            q.Found = found;
            return found;
        }
    m_Queries.push_back({key, index, found});
    return found;
}

// ---- lifecycle ----

void Agent::Initialize(Gameplay::GameplayDirector* director, const Game::Settings::AgentSettings* settings)
{
    if (m_IsInitialized) return;
    Engine::SceneObject* object = GetSceneObject();

    m_Components.clear();
    // Queries hold indices into the component list, so they must not outlive its old contents.
    m_Queries.clear();
    for (IAgentComponent* c : object->GetComponentsInChildren<IAgentComponent>(true))
        m_Components.emplace_back(c);
    m_RadarInfos.clear();
    for (HUDRadarInfo* info : object->GetComponentsInChildren<HUDRadarInfo>(false))
        m_RadarInfos.emplace_back(info);

    m_Director.Reset(director);
    m_Settings = settings;
    m_Attributes = std::make_unique<RPG::AttributeManager>();
    m_AnimController = std::make_unique<Gameplay::AnimController>();

    m_NavMeshAgent.Reset(GetComponent<Engine::NavMeshAgent>());
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    Engine::SceneObject* emotes = object->FindChild("Emotes");
    m_AudioEmotes.Reset(emotes ? emotes->GetComponent<Engine::AudioSource>() : nullptr);
    m_Animator.Reset(object->GetComponentInChildren<Engine::Animator>(true));
    m_HitZones.clear();
    for (HitZone* zone : object->GetComponentsInChildren<HitZone>(true))
        m_HitZones.emplace_back(zone);

    m_Gadgets.Reset(GetAgentComponent<ComponentGadgets>());
    m_Consumables.Reset(GetAgentComponent<ComponentConsumables>());

    m_AnimController->Initialize(m_Animator.Get());

    // The zones hold the agent weakly, as every callback does.
    const Engine::Ref<Agent> self(this);
    for (const Engine::Ref<HitZone>& zone : m_HitZones)
        if (HitZone* z = zone.Get())
            z->Initialize(
                this,
                [self](const DamageData& record) {
                    Agent* agent = self.Get();
                    return agent && agent->ValidateHit(record);
                },
                [self](HitZone* hit, DamageData& record) {
                    if (Agent* agent = self.Get()) agent->OnHitTaken(hit, record);
                });

    OnInitialize();
    GetCustomAgentComponents(m_Components);
    // The gadget and consumable lookups above may have stored misses; if those were kept, matching
    // custom parts just added would stay unseen.
    m_Queries.clear();

    // The list is complete before this loop, so a component can look up another during its
    // Initialize(), though the other may not be initialised yet.
    for (size_t i = 0, n = m_Components.size(); i < n; ++i)
        if (IAgentComponent* c = m_Components[i].Get()) c->Initialize(this);
    m_Emotes.Reset(GetAgentComponent<ComponentEmotes>());
    m_Speaker.Reset(GetAgentComponent<ComponentSpeaker>());
    m_WeaponComponent.Reset(GetAgentComponent<ComponentWeapons>());
    m_Ragdoll.Reset(GetAgentComponent<Gameplay::Ragdoll>());

    if (director)
        if (EffectManager* effects = director->GetEffectManager())
        {
            m_TeleportTemplate.Reset(m_TeleportEffect.IsEmpty() ? nullptr
                                                                : effects->RegisterEffect(m_TeleportEffect));
            m_StunTemplate.Reset(
                m_StunEffect.Effect.IsEmpty() ? nullptr : effects->RegisterEffect(m_StunEffect.Effect));
        }

    m_IsInitialized = true;
    OnInitialized();
    SetActive(false);
}

void Agent::OnDestroyed()
{
    BaseBehaviour::OnDestroyed();
    if (Gameplay::GameplayDirector* director = m_Director.Get())
        if (SpawnManager* spawn = director->GetSpawnManager()) spawn->ForgetAgent(this);
}

void Agent::Deinitialize()
{
    for (size_t i = 0, n = m_Components.size(); i < n; ++i)
        if (IAgentComponent* c = m_Components[i].Get()) c->Deinitialize(this);
}

void Agent::Spawn(AgentSpawnPoint* point)
{
    m_SpawnPoint.Reset(point);
    // Health comes first: the components and OnSpawn() could otherwise meet an agent for which
    // IsAlive() is false.
    m_Health = MaxHealth();
    EnableRagdoll(false);
    if (point) SetPositionAndRotation(point->Position(), point->Forward());
    SetActive(true);
    for (size_t i = 0, n = m_Components.size(); i < n; ++i)
        if (IAgentComponent* c = m_Components[i].Get()) c->Spawn(this);
    OnSpawn(point);
    // A second pass, so Spawned() reaches a component only after all of them and the subclass have
    // done their spawn step.
    for (size_t i = 0, n = m_Components.size(); i < n; ++i)
        if (IAgentComponent* c = m_Components[i].Get()) c->Spawned(this);
    if (m_AnimController) m_AnimController->Spawn();
    // Invincibility granted by a hook during the spawn does not last past this line.
    m_IsInvincible = false;
    m_IsSpawned = true;
}

void Agent::Respawn(Gameplay::SpawnPoint* point)
{
    m_Health = MaxHealth();
    EnableRagdoll(false);
    for (size_t i = 0, n = m_Components.size(); i < n; ++i)
        if (IAgentComponent* c = m_Components[i].Get()) c->Respawn(this);
    OnRespawn(point);
    for (size_t i = 0, n = m_Components.size(); i < n; ++i)
        if (IAgentComponent* c = m_Components[i].Get()) c->Respawned(this);
    // A heal or stun effect left from the lost life would otherwise run on into the new one.
    StopHealOverTime();
    EndRunningEffects();
    m_IsInvincible = false;
}

void Agent::Despawn()
{
    // Components hear of it before the object is switched off. Health is not touched here, so
    // IsAlive() can stay true after a despawn; IsSpawned() is what tells.
    for (size_t i = 0, n = m_Components.size(); i < n; ++i)
        if (IAgentComponent* c = m_Components[i].Get()) c->Despawn(this);
    EndRunningEffects();
    StopHealOverTime();
    OnDespawn();
    if (m_AnimController) m_AnimController->Despawn();
    SetActive(false);
    m_SpawnPoint.Reset();
    m_IsSpawned = false;
}

void Agent::OnFrame(float dt)
{
    // The animation wrapper and the attributes are used unchecked below and exist only after
    // Initialize().
    if (!m_IsInitialized) return;
    m_AnimController->Update();
    // The list is fixed once initialised; destroyed components read null and are skipped.
    for (size_t i = m_Components.size(); i-- > 0;)
        if (IAgentComponent* c = m_Components[i].Get()) c->Update(dt);
    m_Attributes->Update(dt);
    OnUpdate(dt);
}

void Agent::DrawGizmos() const
{
    GizmoUtils::DrawArrowForGizmo(Position() + Engine::Vector3::Up(), Forward());
}

void Agent::UpdateAttributes(float dt)
{
    if (m_Attributes) m_Attributes->Update(dt);
}

// ---- damage ----

bool Agent::ValidateHit(const DamageData& record) const
{
    if (record.DamageType == EDamageType::Undefined) return true;
    const EDamageType immunity = m_Settings ? m_Settings->Immunity : EDamageType::Undefined;
    // The hit passes if a bit of its kind is left once the immunities are removed: kind 6 against
    // immunity 2 leaves 4 and passes, kind 2 leaves 0 and is refused.
    return (static_cast<int>(record.DamageType) & ~static_cast<int>(immunity)) != 0;
}

void Agent::OnHitTaken(HitZone*, DamageData& record) { TakeDamage(record); }

void Agent::TakeDamage(DamageData& record)
{
    if (!IsAlive() || m_IsInvincible) return;
    // A copy: a stun hook may change the record.
    const std::vector<DebuffData> debuffs = record.Debuffs;
    for (const DebuffData& debuff : debuffs)
        if ((debuff.Type & EDebuffType::Stun) == EDebuffType::Stun) Dizzy(debuff.Duration);
    // A multiplier of 0 counts as 1, so it cannot cancel the damage. With health 15, damage 20 and
    // multiplier 0 give max(0, 15 - 20) = 0, which is death below.
    const float multiplier = record.Multiplier == 0 ? 1.0f : record.Multiplier;
    m_Health = std::max(0.0f, m_Health - record.Damage * multiplier);
    PlayHurtSound();
    OnTakeDamage(record);
    // Health is read again after OnTakeDamage(), so a hook that sets it above 0 there prevents the
    // death.
    if (m_Health <= 0)
    {
        OnDied();
        Messages::Send(MessageID::Agent::Dead, this);
    }
}

void Agent::TakeDamage()
{
    DamageData* record = DamageData::GetCachedDamageData();
    record->Damage = 20;
    TakeDamage(*record);
    DamageData::ReturnToCache(record);
}

void Agent::Kill()
{
    if (!IsAlive()) return;
    // Reached for an invincible agent too, and without OnTakeDamage(). Health is 0 before
    // OnDied(), so the hook finds IsAlive() false.
    m_Health = 0;
    PlayHurtSound();
    OnDied();
    EndRunningEffects();
    Messages::Send(MessageID::Agent::Dead, this);
}

void Agent::PlayHurtSound()
{
    const float now = Engine::Time::TimeSinceLevelLoad();
    if (now < m_NextHurtSoundTime) return;
    std::shared_ptr<const Engine::AudioClip> clip =
        ArrayExtensions::GetRandomElement(m_HurtSounds.Clips).Shared();
    if (clip)
        if (Engine::AudioSource* audio = m_Audio.Get()) audio->PlayOneShot(clip);
    // Keeps hurt sounds from overlapping: a clip of 1.5 seconds started at 10 blocks the next
    // until 11.5. Without a clip there is no wait.
    m_NextHurtSoundTime = now + (clip ? clip->m_Length : 0.0f);
}

// ---- stuns ----

void Agent::Dizzy(float seconds)
{
    if (m_Settings && (m_Settings->Resists & EDebuffType::Stun) == EDebuffType::Stun) return;
    // Called for each stun that is not resisted, even when one of the checks below ends the method
    // without a new effect.
    OnDizzy(seconds);
    GameplayEffect* stunTemplate = m_StunTemplate.Get();
    if (!stunTemplate) return;
    // One running effect per template: a further stun adds no second one and leaves the first
    // one's time alone.
    for (const Engine::Ref<GameplayEffect>& running : m_RunningEffects)
        if (GameplayEffect* e = running.Get(); e && e->Template() == stunTemplate) return;
    Gameplay::GameplayDirector* director = m_Director.Get();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    GameplayEffect* effect = effects ? effects->GetEffect(stunTemplate) : nullptr;
    if (!effect) return;
    Engine::SceneObject* anchorObject = m_StunEffect.Position.Get();
    Engine::Transform& anchor = anchorObject ? anchorObject->GetTransform() : GetTransform();
    const Engine::Ref<Agent> self(this);
    effect->Activate(anchor.Position(), &anchor, seconds, [self](GameplayEffect* ended) {
        if (Agent* agent = self.Get()) agent->OnEffectDeactivated(ended);
    });
    m_RunningEffects.emplace_back(effect);
}

void Agent::OnEffectDeactivated(GameplayEffect* effect)
{
    std::erase_if(m_RunningEffects,
                  [effect](const Engine::Ref<GameplayEffect>& e) { return e.Get() == effect; });
}

void Agent::EndRunningEffects()
{
    while (!m_RunningEffects.empty())
    {
        GameplayEffect* effect = m_RunningEffects.back().Get();
        // Taken off the list first, since Deactivate() can call back into OnEffectDeactivated(),
        // which erases from the same vector.
        m_RunningEffects.pop_back();
        if (effect) effect->Deactivate();
    }
}

// ---- heals ----

void Agent::Heal(float amount)
{
    if (!IsAlive()) return;
    m_Health = std::min(m_Health + amount, MaxHealth());
    OnHeal();
}

void Agent::Heal(float amount, float duration)
{
    if (!IsAlive()) return;
    // Otherwise two routines would heal side by side while only the newer one could be stopped.
    StopHealOverTime();
    m_HealingRoutine = StartRoutine(HealOverTimeRoutine(amount, duration));
}

void Agent::Heal() { Heal(100.0f); }

void Agent::StopHealOverTime()
{
    m_HealingRoutine.Stop();
    m_HealingRoutine = {};
}

Engine::Routine Agent::HealOverTimeRoutine(float amount, float duration)
{
    // Steps are one second apart and the first comes at once: 30 over 3 seconds gives 10 at 0, 1
    // and 2 seconds. A duration of 0 never enters the loop and heals nothing.
    const float rate = amount / duration;
    while (duration > 0)
    {
        // Death ends the heal: a dead agent is never brought back by it.
        if (!IsAlive()) break;
        m_Health = std::min(m_Health + rate, MaxHealth());
        OnHeal();
        duration -= 1;
        co_await Engine::WaitSeconds{1};
    }
    m_HealingRoutine = {};
}

// ---- movement ----

void Agent::Teleport(Engine::Vector3 position, bool useEffect)
{
    if (useEffect)
        if (GameplayEffect* teleportTemplate = m_TeleportTemplate.Get())
        {
            Gameplay::GameplayDirector* director = m_Director.Get();
            if (EffectManager* effects = director ? director->GetEffectManager() : nullptr)
            {
                // Neither effect is added to m_RunningEffects, so EndRunningEffects() does not
                // stop them. Both start before OnTeleport(), while Position() is still the place
                // being left.
                if (GameplayEffect* from = effects->GetEffect(teleportTemplate)) from->Activate(Position());
                if (GameplayEffect* to = effects->GetEffect(teleportTemplate)) to->Activate(position);
            }
        }
    // The base hook does nothing: the move itself is up to the subclass.
    OnTeleport(position);
}

void Agent::PullFromObject(Agent* attacker) { OnPullFromObject(attacker); }

void Agent::EnableRagdoll(bool enable)
{
    Gameplay::Ragdoll* ragdoll = m_Ragdoll.Get();
    if (!ragdoll) return;
    // The animator is off while the ragdoll is on, as both would drive the same bones. Without a
    // ragdoll the animator is left untouched.
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetEnabled(!enable);
    ragdoll->EnableRagdoll(enable);
}

void Agent::OnRespawn(Gameplay::SpawnPoint* point)
{
    if (point) SetPositionAndRotation(point->Position(), point->Forward());
}

Engine::Vector3 Agent::GetTargetPosition() const
{
    Engine::SceneObject* target = m_RaycastTarget.Get();
    return target ? target->GetTransform().Position() : Position();
}

void Agent::SetPositionAndRotation(Engine::Vector3 position, Engine::Vector3 forward)
{
    GetTransform().SetPosition(position);
    const Engine::Vector3 flat = VectorExtensions::ToXZ(forward);
    // A forward pointing straight up or down flattens to zero length and gives no heading, so the
    // current one is kept.
    if (flat.SqrMagnitude() > 0) GetTransform().SetForward(flat);
}

// ---- queries ----

void Agent::SetInObject(IEnterableObject* object) { m_InObject.Reset(object); }

float Agent::MaxHealth() const
{
    // Missing settings give 0, and an agent spawned that way is not alive. With health 100 and a
    // percentage value of 0.25 the result is 100 + 25 = 125.
    const float health = m_Settings ? m_Settings->Health : 0.0f;
    const RPG::Attribute* attribute = m_Attributes ? m_Attributes->Health() : nullptr;
    return health + health * (attribute ? attribute->ValuePercentual() : 0.0f);
}

Engine::Transform* Agent::TargetTransform() const
{
    Engine::SceneObject* target = m_RaycastTarget.Get();
    // Null here means there is no separate target point, whereas GetTargetPosition() falls back to
    // the agent's own position.
    return target ? &target->GetTransform() : nullptr;
}

Engine::Transform* Agent::GetPosition(GUI::ERadarItemType type) const
{
    for (const Engine::Ref<HUDRadarInfo>& info : m_RadarInfos)
        if (HUDRadarInfo* i = info.Get(); i && i->Contains(type)) return &i->GetTransform();
    return &GetTransform();
}

bool Agent::ShowRadarItemOffsecreen(GUI::ERadarItemType type)
{
    return type == GUI::ERadarItemType::Enemy || type == GUI::ERadarItemType::Suspicion;
}

Engine::Transform* Agent::Transform() const { return &GetTransform(); }

bool Agent::IsActive() const
{
    return IsAlive() && GetSceneObject() && GetSceneObject()->ActiveInHierarchy();
}

} // namespace Game::Gameplay
