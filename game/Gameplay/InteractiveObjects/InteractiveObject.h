#pragma once
// Base of every usable level object (doors, cupboards, chests, the exit, terminals, vending machines,
// hiding spots, devices). It decides whether an agent may use the object now and, when not, why
// (EBlockingType); it performs the use at once or after a hold of at least half a second; and it carries
// what every use does: a sound, an effect, the remote use of linked objects, scene objects switched on
// and off, a chance of a noise enemies hear, "interactiveObject.activated", an optional text and the
// InteractionCompleted event. The kinds fill in the use through the hooks. The director initialises it,
// steps it each frame through UpdateInteraction, resets it after a lost life and de-initialises it.
//
// A use that is running is never re-entered: a linked object whose own use is under way (a cycle of
// links) is skipped by the remote use, so each object of a cycle is used once per use.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/UIEvent.h"
#include "game/BaseBehaviour/GameplayObject.h"
#include "game/Cache/AudioCache.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/InteractiveObjects/IInteractiveObject.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Gameplay/Interfaces/IHintItem.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine
{
class AudioSource;
class Material;
class MeshRenderer;
class Renderer;
class SceneObject;
class Transform;
struct AudioClip;
} // namespace Engine
namespace Game::Settings
{
class ItemSettings;
}
namespace Game::Gameplay
{

class Agent;
class AudioManager;
class HUDRadarInfo;
class Player;
class Trigger;

/// Why an object cannot be used now; None means usable.
enum class EBlockingType : int
{
    None = 0,
    /// The mission's attempt count is below the object's minimum attempt.
    Attempts = 1,
    /// A blocker object is still unfinished.
    OtherObjects = 2,
    /// The player lacks a required mission item.
    ActivationItems = 3,
    /// Reported by no object; the HUD shows the object itself as the hint for it.
    WaitingForFinish = 4,
    /// The player does not own the required tool.
    Tool = 5,
    /// Never usable.
    ReadOnly = 6,
    /// Used only through another object.
    RemotelyControlled = 7,
    /// Blocked by the object's own logic.
    Script = 8
};

class InteractiveObject : public GameplayObject,
                          public IAttractiveObject,
                          public IHintItem,
                          public GUI::IRadarItem,
                          public IInteractiveObject
{
public:
    using EBlockingType = Gameplay::EBlockingType;

    /// What must come first: every listed object finished, and the mission at least at an attempt.
    struct Blockers
    {
        std::vector<Engine::ObjectRef<InteractiveObject>> Objects;
        /// The mission attempt from which the object may be used; 0 means always.
        int MinAttempt = 0;
        void Reflect(Engine::FieldVisitor& v);
    };

    /// Seconds between two highlight tests.
    static constexpr float EFFECT_CHECK_TIME = 0.2f;
    /// The shortest hold, in seconds.
    static constexpr float MIN_INTERACTION_DURATION = 0.5f;
    /// The material float that switches the glow.
    static constexpr const char* HintPropertyName = "_IsHintEnabled";

    InteractiveObject();
    ~InteractiveObject() override;
    void Reflect(Engine::FieldVisitor& v) override;

    // ---- as a gameplay object ----
    /// Reset after a lost life: the reset hook, only when the object is resetable.
    void Reset() override;

    // ---- as a noise source ----
    /// The attractive point's position, or the object's own.
    Engine::Vector3 Position() const override;
    /// 0: each listener's own hearing range.
    float MaxDistance() const override { return 0; }
    void Inspect(Agent*) override {}

    // ---- as a hint ----
    /// The hint icon (the object's own icon is GetIcon).
    const Game::Settings::SpriteRef& Icon() const override { return m_HintIcon; }
    int LabelID() const override { return m_ItemNameTextID; }
    std::string Label() const override { return GetHintText(); }
    bool CanShow() const override { return true; }

    // ---- as a HUD marker ----
    Engine::SceneObject* OwnerObject() const override { return GetSceneObject(); }
    /// The HUD anchor when there is one, else the object's own transform.
    Engine::Transform* GetPosition(GUI::ERadarItemType type) const override;
    bool CanDisplay(GUI::ERadarItemType type) const override { return CanNavigate(type); }
    bool ShowOffScreen(GUI::ERadarItemType) const override { return false; }

    // ---- overridable reads ----
    /// Above 0: the most the interaction cast may travel to offer it.
    virtual float DistanceOverride() const { return m_DistanceOverride; }
    /// While blocked: neither offered by the sensor nor marked on the radar.
    virtual bool IgnoreWhenBlocked() const { return m_IgnoreWhenBlocked; }
    virtual const Game::Settings::AudioClipRef& ActivationSound() const { return m_ActivationSound; }
    /// The object's own icon (offers of vending machines show it).
    virtual const Game::Settings::SpriteRef& GetIcon() const { return m_Icon; }
    virtual GUI::ERadarItemType PrefferedRadarItemType() const { return GUI::ERadarItemType::Interaction; }

    // ---- use ----
    /// The use with every check; the player in ghost mode skips them. False, with OnInteractionFailed
    /// and InteractionFailed, when refused.
    bool Interact(Agent* agent) override;
    /// Whether this agent may use the object now.
    bool CanInteract(Agent* agent);
    /// What keeps the object from being used (rules 4 and 5 always ask about the mission's player).
    EBlockingType GetBlockingReason() const { return OnGetBlockingType(); }
    /// Begins a hold; refused like CanInteract (ghost mode does not help here).
    bool StartInteraction(Agent* agent);
    /// Ends a hold at once; the object never ends one by itself.
    void StopInteraction();
    /// The per-frame step, from the director: hook, highlight test, hold.
    void UpdateInteraction(float dt);
    /// The use without any check and without the after-activation text; null means the player.
    void RemoteInteraction(Agent* agent);
    /// Whether this unfinished object keeps a pickup of the item from being taken.
    bool IsBlockingItem(const Game::Settings::ItemSettings* settings) const;
    /// Back to the state before any use, whatever IsResetable says (level scripts).
    void ForceReset();
    /// Plays a clip from the object: its own source, else the audio manager at its position.
    void PlayOneShot(const Game::Settings::AudioClipRef& clip);
    /// Raise the public events (scene wiring).
    void OnEventInteractionCompleted();
    void OnEventInteractionFailed();
    /// Raised after every use, and to the scene's bindings as "InteractionCompleted".
    Engine::UI::UIEvent<>& InteractionCompleted() { return m_InterationCompleted; }
    /// Raised after every refused use, and to the scene's bindings as "InteractionFailed".
    Engine::UI::UIEvent<>& InteractionFailed() { return m_InterationFailed; }

    // ---- queries ----
    virtual bool IsFinished() const { return m_IsFinished; }
    void SetIsFinished(bool finished) { m_IsFinished = finished; }
    bool ShowInteraction() const { return !IsFinished(); }
    bool IsUsableByAI() const { return m_IsUsableByAI; }
    /// Activation items are listed and the object has not been used yet.
    bool IsActivationRequired() const { return GetIsActivationRequired(); }
    bool GetIsActivationRequired() const { return !m_ActivationItems.empty() && !m_IsUnlocked; }
    bool FinishAfterActivation() const { return m_FinishAfterActivation; }
    /// Inventory items the player must hold; the spawn manager places each in the level.
    const std::vector<std::string>& ActivationItems() const { return m_ActivationItems; }
    const std::string& ActivationTool() const { return m_ActivationTool; }
    float ActivationProgress() const { return m_ActivationProgress; }
    bool IsProgressiveActivation() const { return m_ActivationDuration > 0; }
    int ItemNameTextID() const { return m_ItemNameTextID; }
    int AfterActivationTextID() const { return m_AfterActivationTextID; }
    const Blockers& BlockersInfo() const { return m_Blockers; }
    const Game::Settings::SpriteRef& InteractionIcon() const { return m_InteractionIcon; }
    bool IsInfoHidden() const { return m_IsInfoHidden; }
    bool IsHintHidden() const { return m_IsHintHidden; }
    const std::string& BlockingItem() const { return m_BlockingItem; }
    Engine::AudioSource* Audio() const { return m_Audio.Get(); }
    ::Game::Gameplay::GameplayDirector* GameplayDirector() const { return Director(); }
    bool IsUnlocked() const { return m_IsUnlocked; }
    bool WasActivated() const { return m_WasActivated; }
    Agent* InteractingAgent() const { return m_InteractingAgent.Get(); }
    Trigger* GetTrigger() const { return m_Trigger.Get(); }
    /// The running highlight copy, or none.
    GameplayEffect* RunningEffect() const { return m_RunningEffect.Get(); }
    /// How many materials' glow the object switches.
    size_t HighlightMaterialCount() const { return m_HightlightMaterials.size(); }
    bool ActivationItemsBypassed() const { return m_ActivationItemsBypassed; }
    /// Set by a successful lock-picking: the activation items no longer block.
    void SetActivationItemsBypassed(bool bypassed) { m_ActivationItemsBypassed = bypassed; }

    // ---- level data, also settable by code ----
    void SetActivationItems(std::vector<std::string> items) { m_ActivationItems = std::move(items); }
    void SetActivationTool(std::string toolID) { m_ActivationTool = std::move(toolID); }
    void SetActivationDuration(float seconds) { m_ActivationDuration = seconds; }
    void SetFinishAfterActivation(bool finish) { m_FinishAfterActivation = finish; }
    void SetIsUsableByAI(bool usable) { m_IsUsableByAI = usable; }
    void SetIsResetable(bool resetable) { m_IsResetable = resetable; }
    void SetObjectsToActivate(const std::vector<Engine::SceneObject*>& objects);
    void SetObjectsToDeactivate(const std::vector<Engine::SceneObject*>& objects);
    void SetBlockers(const std::vector<InteractiveObject*>& objects, int minAttempt);
    void SetBlockingItem(std::string itemID) { m_BlockingItem = std::move(itemID); }
    void SetRemotelyControlledItems(const std::vector<InteractiveObject*>& objects);
    void SetIsRemotelyControledItem(bool remote) { m_IsRemotelyControledItem = remote; }
    void SetAttractEnemyChance(int percent) { m_AttractEnemyChance = percent; }
    void SetAttractivePoint(Engine::Transform* point);
    void SetItemNameTextID(int id) { m_ItemNameTextID = id; }
    void SetAfterActivationTextID(int id) { m_AfterActivationTextID = id; }
    void SetActivationSound(std::string clip) { m_ActivationSound.SetPath(std::move(clip)); }
    void SetActivationProgressSound(std::string clip) { m_ActivationProgressSound.SetPath(std::move(clip)); }
    void SetActivationEffect(GameplayEffectData data) { m_ActivationEffect = std::move(data); }
    void SetHighlightEffect(GameplayEffectData data) { m_HighlightEffect = std::move(data); }
    void SetHighlightUntilActivation(bool until) { m_HighlightUntilActivation = until; }
    void SetDistanceOverride(float distance) { m_DistanceOverride = distance; }
    void SetIgnoreWhenBlocked(bool ignore) { m_IgnoreWhenBlocked = ignore; }
    void SetIgnoreRadarNavigation(bool ignore) { m_IgnoreRadarNavigation = ignore; }
    void SetIsHintHidden(bool hidden) { m_IsHintHidden = hidden; }
    /// Replaces the base blocking test (tests, scripted objects); an empty function restores it.
    void SetBlockingTest(std::function<EBlockingType()> test) { m_BlockingTest = std::move(test); }
    /// The highlight range, metres; taken from the global settings at initialisation.
    float EffectRange() const { return m_EffectRange; }
    void SetEffectRange(float metres) { m_EffectRange = metres; }
    /// Forces CanDisplay off for the preferred kind when false (tests).
    void SetCanDisplay(bool can) { m_CanDisplay = can; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // ---- hooks of the kinds, empty or neutral here ----
    virtual void OnInitialized() {}
    virtual void OnDeinitialized() {}
    void OnReset() override {}
    virtual void OnUpdate(float dt) { (void)dt; }
    virtual void OnInteractionFinished(Agent* agent) { (void)agent; }
    /// The kind's use.
    virtual void OnInteraction(Agent* agent) { (void)agent; }
    virtual void OnInteractionFailed() {}
    virtual bool OnCanInteract(Agent* agent)
    {
        (void)agent;
        return true;
    }
    virtual bool CanBeUsedByAI(Agent* agent)
    {
        (void)agent;
        return false;
    }
    virtual void OnActivationProgressStarted() {}
    virtual void OnActivationProgressEnded() {}
    virtual std::string GetHintText() const { return {}; }
    /// The blocking rules: remote-only, attempts, blockers, activation items, tool.
    virtual EBlockingType OnGetBlockingType() const;
    virtual float GetActivationDuration(Agent* agent)
    {
        (void)agent;
        return m_ActivationDuration;
    }
    /// Base: only the Interaction kind of an active, unfinished, marked object.
    virtual bool CanNavigate(GUI::ERadarItemType type) const;

    // ---- for the kinds ----
    /// The agent whose use (or refused use) is running; none outside a use.
    Agent* InteractionOwner() const { return m_InteractionOwner.Get(); }
    /// The use itself, without checks.
    void Interact_Internal(Agent* agent);
    void ActivateRemoteControl(Agent* agent);
    /// Shows an effect at the data's position, else at the object's.
    void ActivateEffect(const GameplayEffectData& data);
    bool GetIsBlockedByActivationItems() const;
    void TryShowAfterActivationText();
    /// Switches the material glow.
    void SetHighlight(bool on);

    void OnInitialize() final;
    void OnDeinitialize() final;

private:
    void OnTriggerAgentEnter(Agent* agent);
    void OnTriggerAgentExit(Agent* agent);
    void UpdateHighlightEffect(float dt);
    void StartHighlightEffect();
    void StopHighlightEffect();
    void UpdateProgress(float dt);
    void TryAttractEnemies();
    void ApplyRelatedObjects(bool used);
    Player* MissionPlayer() const;

    Game::Settings::SpriteRef m_Icon;
    Game::Settings::SpriteRef m_HintIcon;
    Game::Settings::SpriteRef m_InteractionIcon;
    bool m_IsInfoHidden = false;
    bool m_IsHintHidden = false;
    bool m_IgnoreWhenBlocked = false;
    bool m_IgnoreRadarNavigation = false;
    float m_DistanceOverride = 0;
    std::vector<std::string> m_ActivationItems;
    std::string m_ActivationTool;
    float m_ActivationDuration = 0;
    bool m_FinishAfterActivation = false;
    bool m_IsUsableByAI = false;
    bool m_IsResetable = false;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ObjectsToActivate;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ObjectsToDeactivate;
    Blockers m_Blockers;
    std::string m_BlockingItem;
    std::vector<Engine::ObjectRef<InteractiveObject>> m_RemotelyControlledItems;
    bool m_IsRemotelyControledItem = false;
    int m_AttractEnemyChance = 0;
    Engine::ObjectRef<Engine::SceneObject> m_AttractivePoint;
    int m_ItemNameTextID = 0;
    int m_AfterActivationTextID = 0;
    Game::Settings::AudioClipRef m_ActivationSound;
    Game::Settings::AudioClipRef m_ActivationFailedSound;
    Game::Settings::AudioClipRef m_ActivationProgressSound;
    GameplayEffectData m_ActivationEffect;
    GameplayEffectData m_HighlightEffect;
    bool m_HighlightUntilActivation = false;
    /// A scene-set HUD anchor, used when the object has no HUDRadarInfo child.
    Engine::ObjectRef<Engine::SceneObject> m_HUDAnchor;

    Engine::Ref<Engine::AudioSource> m_Audio;
    bool m_IsFinished = false;
    Engine::Ref<Agent> m_InteractionOwner;
    bool m_ActivationItemsBypassed = false;
    Engine::Ref<Agent> m_InteractingAgent;
    bool m_IsActive = false;
    bool m_IsUnlocked = false;
    Engine::Ref<GameplayEffect> m_RunningEffect;
    float m_EffectCheckTimer = 0;
    float m_EffectRange = 0;
    float m_ActivationProgress = 0;
    float m_ActivationTime = 0;
    bool m_WasActivated = false;
    bool m_HasHighlightEffect = false;
    Engine::Ref<Trigger> m_Trigger;
    Engine::Ref<HUDRadarInfo> m_HUDInfoPosition;
    /// The running progress sound; valid while its manager lives (its pool never shrinks).
    AudioCache::Audio* m_ActivationProgressAudio = nullptr;
    Engine::Ref<AudioManager> m_ActivationProgressOwner;
    /// A glowing material: the renderer and its slot.
    struct GlowMaterial
    {
        Engine::Ref<Engine::Renderer> Renderer;
        size_t Slot = 0;
    };
    std::vector<GlowMaterial> m_HightlightMaterials;
    Engine::UI::UIEvent<> m_InterationCompleted;
    Engine::UI::UIEvent<> m_InterationFailed;

    /// True while this object's use runs; a remote use that reaches it again is skipped.
    bool m_IsInUse = false;
    bool m_CanDisplay = true;
    std::function<EBlockingType()> m_BlockingTest;
    /// Counts copies of the running highlight so that a callback of an earlier copy is ignored.
    int m_HighlightGeneration = 0;
    int m_TriggerEnterID = 0;
    int m_TriggerExitID = 0;

    /// Scratch list shared by every object while it gathers its glow materials.
    static std::vector<Engine::MeshRenderer*> m_Renderers;
};

} // namespace Game::Gameplay
