/*
 * Carries the shared life of a usable object: whether it may be used, the use itself, the timed
 * hold that leads to one, and the glow and effect that draw attention to it. A direct use goes
 * from Interact through CanInteract to Interact_Internal, while a hold starts in StartInteraction,
 * grows in UpdateInteraction and ends in the same Interact. Remote use enters at Interact_Internal
 * and so skips the checks. Derived classes plug into the On... hooks, and since a hook or listener
 * may destroy the object, the longer methods hold a reference to themselves and test it before
 * going on. OnInitialize must run first, as UpdateInteraction does nothing before it.
 */
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/wiring/Wiring.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Objects/HUDRadarInfo.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(InteractiveObject, "Game.Gameplay.InteractiveObject", GameplayObject);
NJ_REGISTER_OPERATION(InteractiveObject, "ForceReset", &InteractiveObject::ForceReset);
NJ_REGISTER_OPERATION(InteractiveObject, "OnEventInteractionCompleted", &InteractiveObject::OnEventInteractionCompleted);
NJ_REGISTER_OPERATION(InteractiveObject, "OnEventInteractionFailed", &InteractiveObject::OnEventInteractionFailed);

// One scratch list shared by all instances. It is filled and emptied within OnInitialize, so it
// holds no pointers between calls, and clearing it keeps its capacity for the next object.
std::vector<Engine::MeshRenderer*> InteractiveObject::m_Renderers;

namespace
{
// The wiring receives these names as they stand, so a changed spelling would raise a different
// event.
constexpr const char* COMPLETED_EVENT = "InteractionCompleted";
constexpr const char* FAILED_EVENT = "InteractionFailed";
} // namespace

void InteractiveObject::Blockers::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, Objects);
    NJ_FIELD(v, MinAttempt);
}

InteractiveObject::InteractiveObject() { m_HightlightMaterials.reserve(2); }

InteractiveObject::~InteractiveObject() = default;

void InteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    GameplayObject::Reflect(v);
    NJ_FIELD(v, m_Icon);
    NJ_FIELD(v, m_HintIcon);
    NJ_FIELD(v, m_InteractionIcon);
    NJ_FIELD(v, m_IsInfoHidden);
    NJ_FIELD(v, m_IsHintHidden);
    NJ_FIELD(v, m_IgnoreWhenBlocked);
    NJ_FIELD(v, m_IgnoreRadarNavigation);
    NJ_FIELD(v, m_DistanceOverride);
    NJ_FIELD(v, m_ActivationItems);
    NJ_FIELD(v, m_ActivationTool);
    NJ_FIELD(v, m_ActivationDuration);
    NJ_FIELD(v, m_FinishAfterActivation);
    NJ_FIELD(v, m_IsUsableByAI);
    NJ_FIELD(v, m_IsResetable);
    NJ_FIELD(v, m_ObjectsToActivate);
    NJ_FIELD(v, m_ObjectsToDeactivate);
    NJ_FIELD(v, m_Blockers);
    NJ_FIELD(v, m_BlockingItem);
    NJ_FIELD(v, m_RemotelyControlledItems);
    NJ_FIELD(v, m_IsRemotelyControledItem);
    NJ_FIELD(v, m_AttractEnemyChance);
    NJ_FIELD(v, m_AttractivePoint);
    NJ_FIELD(v, m_ItemNameTextID);
    NJ_FIELD(v, m_AfterActivationTextID);
    NJ_FIELD(v, m_ActivationSound);
    NJ_FIELD(v, m_ActivationFailedSound);
    NJ_FIELD(v, m_ActivationProgressSound);
    NJ_FIELD(v, m_ActivationEffect);
    NJ_FIELD(v, m_HighlightEffect);
    NJ_FIELD(v, m_HighlightUntilActivation);
    NJ_FIELD(v, m_HUDAnchor);
}

// UpdateInteraction returns early while this flag is off, so a hold on a disabled object stands
// still instead of going back to 0.
void InteractiveObject::OnEnable() { m_IsActive = true; }

void InteractiveObject::OnDisable() { m_IsActive = false; }

Player* InteractiveObject::MissionPlayer() const
{
    ::Game::Gameplay::GameplayDirector* director = Director();
    return director ? director->GetPlayer() : nullptr;
}

// ---- lifecycle ----

void InteractiveObject::OnInitialize()
{
    Engine::SceneObject* self = GetSceneObject();
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    ::Game::Gameplay::GameplayDirector* director = Director();
    if (const Game::Settings::GameSettings* settings = director ? director->GameSettings() : nullptr)
        m_EffectRange = settings->InteractiveObjects.EffectRange;

    m_Trigger.Reset(GetComponentInChildren<Trigger>(true));
    m_HUDInfoPosition.Reset(GetComponentInChildren<HUDRadarInfo>(false));
    m_HasHighlightEffect = !m_HighlightEffect.Effect.IsEmpty();

    if (Trigger* trigger = m_Trigger.Get())
    {
        // Removing before adding leaves one registration per event when the object is initialised
        // again. Otherwise one entry would send the Enter message twice.
        trigger->AgentEnter().RemoveListener(this, &InteractiveObject::OnTriggerAgentEnter);
        trigger->AgentExit().RemoveListener(this, &InteractiveObject::OnTriggerAgentExit);
        trigger->AgentEnter().AddListener(this, &InteractiveObject::OnTriggerAgentEnter);
        trigger->AgentExit().AddListener(this, &InteractiveObject::OnTriggerAgentExit);
    }
    // Puts the related objects in their unused state whatever the level data left them in.
    ApplyRelatedObjects(false);

    if (EffectManager* effects = director ? director->GetEffectManager() : nullptr)
    {
        if (!m_ActivationEffect.Effect.IsEmpty()) effects->RegisterEffect(m_ActivationEffect.Effect);
        if (m_HasHighlightEffect) effects->RegisterEffect(m_HighlightEffect.Effect);
    }

    // The glow: every material of the renderers below that has the hint property.
    m_HightlightMaterials.clear();
    m_Renderers.clear();
    if (self) self->GetComponentsInChildren(m_Renderers, true);
    for (Engine::MeshRenderer* renderer : m_Renderers)
    {
        // The renderer and slot are stored instead of the material, so SetHighlight can fetch the
        // material in use at that time.
        const std::vector<Engine::Material*> materials = renderer->GetMaterials();
        for (size_t slot = 0; slot < materials.size(); ++slot)
            if (materials[slot] && materials[slot]->HasFloat(HintPropertyName))
                m_HightlightMaterials.push_back({Engine::Ref<Engine::Renderer>(renderer), slot});
    }
    m_Renderers.clear();
    SetHighlight(m_HighlightUntilActivation);

    // Runs last, so a derived class finds the trigger, the audio source and the glow materials
    // already set up.
    OnInitialized();
}

void InteractiveObject::OnDeinitialize()
{
    if (Trigger* trigger = m_Trigger.Get())
    {
        trigger->AgentEnter().RemoveListener(this, &InteractiveObject::OnTriggerAgentEnter);
        trigger->AgentExit().RemoveListener(this, &InteractiveObject::OnTriggerAgentExit);
    }
    // Called after the listeners are gone, so the trigger no longer reaches a derived class that
    // is being taken down.
    OnDeinitialized();
}

void InteractiveObject::Reset()
{
    // Honours m_IsResetable and leaves the finished state and the related objects to OnReset.
    // ForceReset ignores that flag and puts both back itself.
    if (m_IsResetable) OnReset();
}

void InteractiveObject::ForceReset()
{
    m_IsFinished = false;
    ApplyRelatedObjects(false);
    OnReset();
}

void InteractiveObject::ApplyRelatedObjects(bool used)
{
    // Empty references are skipped. An object in both lists ends with the state from the second,
    // because that loop runs later.
    for (const Engine::ObjectRef<Engine::SceneObject>& o : m_ObjectsToActivate)
        if (Engine::SceneObject* object = o.Get()) object->SetActive(used);
    for (const Engine::ObjectRef<Engine::SceneObject>& o : m_ObjectsToDeactivate)
        if (Engine::SceneObject* object = o.Get()) object->SetActive(!used);
}

void InteractiveObject::OnTriggerAgentEnter(Agent* agent)
{
    // Other agents pass through the trigger without a message.
    if (Player* player = dynamic_cast<Player*>(agent))
        Messages::Send(MessageID::InteractiveObject::Enter, this, player);
}

void InteractiveObject::OnTriggerAgentExit(Agent* agent)
{
    if (Player* player = dynamic_cast<Player*>(agent))
        Messages::Send(MessageID::InteractiveObject::Leave, this, player);
}

// ---- blocking ----

EBlockingType InteractiveObject::OnGetBlockingType() const
{
    // A test set by code replaces the whole check below. Otherwise the first reason found is
    // returned, so the order decides which one is reported when several apply.
    if (m_BlockingTest) return m_BlockingTest();
    if (m_IsRemotelyControledItem) return EBlockingType::RemotelyControlled;
    const ::Game::Gameplay::GameplayDirector* director = Director();
    // The minimum itself is enough: with MinAttempt 2 the object is blocked at 1 attempt and free
    // of this reason at 2.
    if (director && director->MissionStatistics().Attempts < m_Blockers.MinAttempt) return EBlockingType::Attempts;
    for (const Engine::ObjectRef<InteractiveObject>& b : m_Blockers.Objects)
    {
        const InteractiveObject* blocker = b.Get();
        // A blocker holds this object back while it is active and unfinished. One that was
        // destroyed or disabled no longer counts, so it cannot lock the object for good.
        if (blocker && blocker->IsActiveAndEnabled() && !blocker->IsFinished()) return EBlockingType::OtherObjects;
    }
    if (GetIsBlockedByActivationItems()) return EBlockingType::ActivationItems;
    if (!m_ActivationTool.empty())
    {
        const Player* player = MissionPlayer();
        const ComponentInventory* inventory = player ? player->Inventory() : nullptr;
        // A missing player or inventory counts as not having the tool.
        if (!inventory || !inventory->HasUserItem(m_ActivationTool)) return EBlockingType::Tool;
    }
    return EBlockingType::None;
}

bool InteractiveObject::GetIsBlockedByActivationItems() const
{
    if (m_ActivationItemsBypassed) return false;
    const Player* player = MissionPlayer();
    const ComponentInventory* inventory = player ? player->Inventory() : nullptr;
    // Each named item must be in the inventory, and one missing item is enough to block. Empty
    // names are skipped, so a list of blanks blocks nothing, while a missing inventory fails on
    // the first real name.
    for (const std::string& item : m_ActivationItems)
        if (!item.empty() && (!inventory || !inventory->HasGameplayInventoryItem(item))) return true;
    return false;
}

bool InteractiveObject::CanInteract(Agent* agent)
{
    // These two refusals hold for enemies as well. An enemy then goes to CanBeUsedByAI and skips
    // the blocking reasons, which look at the player's inventory and the mission's attempts.
    if (IsFinished() || m_IsRemotelyControledItem) return false;
    if (dynamic_cast<Enemy*>(agent)) return CanBeUsedByAI(agent);
    if (GetBlockingReason() != EBlockingType::None) return false;
    return OnCanInteract(agent);
}

// ---- use ----

bool InteractiveObject::Interact(Agent* agent)
{
    // Set before the checks, so CanInteract and the hooks can tell who is using the object. Both
    // outcomes clear it again.
    m_InteractionOwner.Reset(agent);
    const Player* player = dynamic_cast<Player*>(agent);
    // A player in ghost mode skips CanInteract, so even a finished or blocked object is used.
    if ((player && player->IsGhostMode) || CanInteract(agent))
    {
        Interact_Internal(agent);
        m_InteractionOwner.Reset(nullptr);
        TryShowAfterActivationText();
        return true;
    }
    // The derived class's hook runs before the failure event, so listeners see the state it leaves
    // behind.
    OnInteractionFailed();
    OnEventInteractionFailed();
    m_InteractionOwner.Reset(nullptr);
    return false;
}

void InteractiveObject::RemoteInteraction(Agent* agent)
{
    // Without an agent the mission's player counts as the user. CanInteract is not asked, which is
    // how an object marked as remotely controlled can be used although it refuses direct use.
    if (!agent) agent = MissionPlayer();
    Interact_Internal(agent);
}

void InteractiveObject::Interact_Internal(Agent* agent)
{
    // A destroyed object mid-use (a hook may destroy it) ends the use there.
    Engine::Ref<InteractiveObject> self(this);
    // Marks the object for ActivateRemoteControl, which skips objects in use. When A and B control
    // each other, using A uses B, and B then finds A marked and stops there instead of recursing
    // without end.
    m_IsInUse = true;
    PlayOneShot(ActivationSound());
    if (!m_ActivationEffect.Effect.IsEmpty()) ActivateEffect(m_ActivationEffect);
    ActivateRemoteControl(agent);
    OnInteraction(agent);
    if (!self) return;
    // Noise is made for a player's use, not for that of other agents.
    if (dynamic_cast<Player*>(agent)) TryAttractEnemies();
    if (m_FinishAfterActivation)
    {
        // Set before the hook, so OnInteractionFinished already sees the object finished.
        m_IsFinished = true;
        OnInteractionFinished(agent);
        if (!self) return;
    }
    SetHighlight(false);
    m_IsUnlocked = true;
    // Listeners hear of the activation before the related objects switch and before m_WasActivated
    // is set.
    Messages::Send(MessageID::InteractiveObject::Activated, this);
    if (!self) return;
    m_WasActivated = true;
    ApplyRelatedObjects(true);
    // Cleared before the completed event, so something wired to that event can reach this object
    // through a remote link again.
    m_IsInUse = false;
    OnEventInteractionCompleted();
}

void InteractiveObject::ActivateRemoteControl(Agent* agent)
{
    // A snapshot: a linked object's use may change this object's links.
    std::vector<Engine::Ref<InteractiveObject>> linked;
    linked.reserve(m_RemotelyControlledItems.size());
    for (const Engine::ObjectRef<InteractiveObject>& o : m_RemotelyControlledItems) linked.emplace_back(o.Get());
    for (const Engine::Ref<InteractiveObject>& o : linked)
    {
        // Looked up and tested at its turn, not when the snapshot is made, because an earlier
        // object's use may have destroyed, finished or started this one.
        InteractiveObject* object = o.Get();
        if (object && !object->IsFinished() && !object->m_IsInUse) object->RemoteInteraction(agent);
    }
}

void InteractiveObject::TryAttractEnemies()
{
    // A chance of 0 has to leave here, since a draw of 0 would pass the <= test below.
    if (m_AttractEnemyChance <= 0) return;
    const int r = Engine::Random::Range(0, 100);
    if (r <= m_AttractEnemyChance) Messages::Send(MessageID::Noise::Appeared, this);
}

void InteractiveObject::TryShowAfterActivationText()
{
    // An identifier of 0 or less means no text. The cast fixes the type stored in the std::any,
    // which a receiver has to name exactly as int to read it.
    if (m_AfterActivationTextID > 0)
        Messages::Send(MessageID::Game::ShowSimpleMessage, this, std::any(static_cast<int>(m_AfterActivationTextID)));
}

void InteractiveObject::OnEventInteractionCompleted()
{
    // Listeners added in code are told before the level's wiring. The method is also a registered
    // operation, so the wiring can raise the event without a use.
    m_InterationCompleted.Invoke();
    Engine::Wiring::Raise(GetSceneObject(), COMPLETED_EVENT);
}

void InteractiveObject::OnEventInteractionFailed()
{
    m_InterationFailed.Invoke();
    Engine::Wiring::Raise(GetSceneObject(), FAILED_EVENT);
}

// ---- hold ----

bool InteractiveObject::StartInteraction(Agent* agent)
{
    // A refused hold runs the same hook and event as a refused use, and no progress or sound
    // begins.
    if (!CanInteract(agent))
    {
        OnInteractionFailed();
        OnEventInteractionFailed();
        return false;
    }
    // UpdateProgress applies the same minimum, so the sound is asked to last as long as the
    // progress takes at the present duration.
    const float duration = std::max(GetActivationDuration(agent), MIN_INTERACTION_DURATION);
    m_InteractingAgent.Reset(agent);
    m_ActivationProgress = 0;
    m_ActivationTime = 0;
    ::Game::Gameplay::GameplayDirector* director = Director();
    AudioManager* audio = director ? director->GetAudioManager() : nullptr;
    if (audio && !m_ActivationProgressSound.IsEmpty())
    {
        m_ActivationProgressAudio = audio->Play2D(m_ActivationProgressSound.Shared(), duration);
        // The owner is kept with the sound because StopInteraction may touch the plain audio
        // pointer only while this manager exists.
        m_ActivationProgressOwner.Reset(audio);
    }
    OnActivationProgressStarted();
    return true;
}

void InteractiveObject::StopInteraction()
{
    // Without an agent UpdateProgress returns at once, so this alone ends the hold. The method
    // serves both a released hold and a completed one, and OnActivationProgressEnded therefore
    // runs for both.
    m_InteractingAgent.Reset(nullptr);
    m_ActivationProgress = 0;
    m_ActivationTime = 0;
    if (m_ActivationProgressAudio && m_ActivationProgressOwner) m_ActivationProgressAudio->Stop();
    m_ActivationProgressAudio = nullptr;
    m_ActivationProgressOwner.Reset(nullptr);
    OnActivationProgressEnded();
}

void InteractiveObject::UpdateProgress(float dt)
{
    Agent* agent = m_InteractingAgent.Get();
    if (!agent) return;
    // The duration is asked for again each frame, so a change during the hold moves the progress:
    // 1 second of 4 is 0.25, and becomes 0.5 if the duration drops to 2.
    const float duration = std::max(GetActivationDuration(agent), MIN_INTERACTION_DURATION);
    m_ActivationTime += dt;
    m_ActivationProgress = m_ActivationTime > 0 ? m_ActivationTime / duration : 0;
    if (m_ActivationProgress >= 1)
    {
        Engine::Ref<InteractiveObject> self(this);
        // The checks run again at the end of the hold, so an object that became blocked meanwhile
        // fails here. The hold stops whatever the result, unless the use destroyed the object.
        Interact(agent);
        if (self) StopInteraction();
    }
}

void InteractiveObject::UpdateInteraction(float dt)
{
    if (!IsInitialized() || !m_IsActive) return;
    Engine::Ref<InteractiveObject> self(this);
    // The derived class updates first and may destroy the object, hence the test before the
    // highlight and the hold are advanced.
    OnUpdate(dt);
    if (!self) return;
    UpdateHighlightEffect(dt);
    UpdateProgress(dt);
}

// ---- highlight ----

void InteractiveObject::SetHighlight(bool on)
{
    for (const GlowMaterial& glow : m_HightlightMaterials)
        if (Engine::Renderer* renderer = glow.Renderer.Get())
        {
            const std::vector<Engine::Material*> materials = renderer->GetMaterials();
            // The renderer may have fewer materials than when the slot was recorded, so the slot
            // is checked again before use.
            if (glow.Slot < materials.size() && materials[glow.Slot])
                materials[glow.Slot]->SetFloat(HintPropertyName, on ? 1.0f : 0.0f);
        }
}

void InteractiveObject::UpdateHighlightEffect(float dt)
{
    // Spaces out the distance tests. The timer starts again from the full interval, so a long
    // frame causes one test and not several.
    m_EffectCheckTimer -= dt;
    if (m_EffectCheckTimer > 0) return;
    m_EffectCheckTimer = EFFECT_CHECK_TIME;
    if (!m_HasHighlightEffect) return;
    // Tested before the range and the player, so a running effect is stopped even when there is no
    // player to measure from.
    if (IsFinished() || (m_HighlightUntilActivation && m_WasActivated))
    {
        StopHighlightEffect();
        return;
    }
    if (m_EffectRange <= 0) return;
    const Player* player = MissionPlayer();
    if (!player) return;
    const Engine::Vector3 from = player->Position();
    const Engine::Vector3 to = BaseBehaviour::Position();
    const float distance = Engine::Vector3::Distance(from, to);
    // The sign tells front from behind. For a player facing (0, 0, 1), an object diagonally ahead
    // gives about 0.71 and one straight behind gives -1, so the half-space in front passes, its
    // edge at 0 included.
    const float facing = Engine::Vector3::Dot(player->Forward().Normalized(), (to - from).Normalized());
    if (distance <= m_EffectRange && facing >= 0)
        StartHighlightEffect();
    else
        StopHighlightEffect();
}

void InteractiveObject::StartHighlightEffect()
{
    // The range test asks for a start again and again while the player stays near, and this keeps
    // it to one running copy.
    if (m_RunningEffect) return;
    ::Game::Gameplay::GameplayDirector* director = Director();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    GameplayEffect* effect = effects ? effects->GetEffect(m_HighlightEffect.Effect) : nullptr;
    if (!effect) return;
    m_RunningEffect.Reset(effect);
    const Engine::SceneObject* at = m_HighlightEffect.Position.Get();
    const Engine::Vector3 position = at ? at->GetTransform().Position() : BaseBehaviour::Position();
    // A copy that ends by its own lifetime is forgotten here, so that the highlight can start again
    // and a later stop never ends the copy once the pool has handed it to another object.
    const int generation = ++m_HighlightGeneration;
    // The callback holds a reference instead of this, as the effect may outlive the object. If the
    // start made generation 1 and a stop raised it to 2, a late call carrying 1 changes nothing.
    effect->Activate(position, nullptr, 0,
                     [owner = Engine::Ref<InteractiveObject>(this), generation](GameplayEffect* ended)
                     {
                         InteractiveObject* o = owner.Get();
                         if (o && o->m_HighlightGeneration == generation && o->m_RunningEffect.Get() == ended)
                             o->m_RunningEffect.Reset(nullptr);
                     });
}

void InteractiveObject::StopHighlightEffect()
{
    GameplayEffect* effect = m_RunningEffect.Get();
    if (!effect) return;
    // The reference is cleared and the generation raised before Deactivate, so an end callback run
    // from inside it no longer matches and leaves the state alone.
    m_RunningEffect.Reset(nullptr);
    ++m_HighlightGeneration;
    effect->Deactivate();
}

void InteractiveObject::ActivateEffect(const GameplayEffectData& data)
{
    ::Game::Gameplay::GameplayDirector* director = Director();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    GameplayEffect* effect = effects ? effects->GetEffect(data.Effect) : nullptr;
    if (!effect) return;
    // The effect plays at its own anchor if it has one, otherwise at the object. No reference to
    // the copy is kept, so nothing here stops it later.
    const Engine::SceneObject* at = data.Position.Get();
    effect->Activate(at ? at->GetTransform().Position() : BaseBehaviour::Position());
}

// ---- other services ----

void InteractiveObject::PlayOneShot(const Game::Settings::AudioClipRef& clip)
{
    std::shared_ptr<Engine::AudioClip> shared = clip.Shared();
    if (!shared) return;
    // The object's own audio source is preferred. Without one the audio manager plays the clip at
    // the object's position, and with neither the use goes on in silence.
    if (Engine::AudioSource* audio = m_Audio.Get())
    {
        audio->PlayOneShot(shared);
        return;
    }
    ::Game::Gameplay::GameplayDirector* director = Director();
    if (AudioManager* manager = director ? director->GetAudioManager() : nullptr)
        manager->Play(shared, BaseBehaviour::Position(), 0, 1, 10);
}

bool InteractiveObject::IsBlockingItem(const Game::Settings::ItemSettings* settings) const
{
    // The empty test keeps an object without a blocking item from matching settings whose
    // identifier is empty too.
    return settings && !IsFinished() && !m_BlockingItem.empty() && m_BlockingItem == settings->ID();
}

Engine::Vector3 InteractiveObject::Position() const
{
    // The attractive point stands in for the object's place here. Effects, sounds and the range
    // test call BaseBehaviour::Position instead, so they stay at the object itself.
    if (const Engine::SceneObject* point = m_AttractivePoint.Get()) return point->GetTransform().Position();
    return BaseBehaviour::Position();
}

Engine::Transform* InteractiveObject::GetPosition(GUI::ERadarItemType) const
{
    // The first place found wins: the radar information component, then the HUD anchor, then the
    // object itself.
    if (HUDRadarInfo* info = m_HUDInfoPosition.Get()) return &info->GetTransform();
    if (Engine::SceneObject* anchor = m_HUDAnchor.Get()) return &anchor->GetTransform();
    Engine::SceneObject* o = GetSceneObject();
    return o ? &o->GetTransform() : nullptr;
}

bool InteractiveObject::CanNavigate(GUI::ERadarItemType type) const
{
    const Engine::SceneObject* o = GetSceneObject();
    if (type != GUI::ERadarItemType::Interaction || !m_CanDisplay) return false;
    if (!o || !o->ActiveInHierarchy() || m_IgnoreRadarNavigation || IsFinished()) return false;
    // A blocked object stays on the radar unless it is set to be ignored when blocked. The reason
    // is worked out only in that case, as the left side is tested first.
    return !(IgnoreWhenBlocked() && GetBlockingReason() != EBlockingType::None);
}

// ---- level data set by code ----

void InteractiveObject::SetObjectsToActivate(const std::vector<Engine::SceneObject*>& objects)
{
    // The list is replaced, but no object is switched here. The new ones take their state at the
    // next initialisation, forced reset or use.
    m_ObjectsToActivate.assign(objects.begin(), objects.end());
}

void InteractiveObject::SetObjectsToDeactivate(const std::vector<Engine::SceneObject*>& objects)
{
    m_ObjectsToDeactivate.assign(objects.begin(), objects.end());
}

void InteractiveObject::SetBlockers(const std::vector<InteractiveObject*>& objects, int minAttempt)
{
    // The old blockers are dropped, and an empty list with a minimum of 0 leaves just the other
    // reasons to block the object.
    m_Blockers.Objects.assign(objects.begin(), objects.end());
    m_Blockers.MinAttempt = minAttempt;
}

void InteractiveObject::SetRemotelyControlledItems(const std::vector<InteractiveObject*>& objects)
{
    m_RemotelyControlledItems.assign(objects.begin(), objects.end());
}

void InteractiveObject::SetAttractivePoint(Engine::Transform* point)
{
    // The scene object is stored, not the transform. A null point clears it, and Position then
    // gives the object's own place.
    m_AttractivePoint.Set(point ? point->GetSceneObject() : nullptr);
}

} // namespace Game::Gameplay
