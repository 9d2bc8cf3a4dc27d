#pragma once
// An item lying in the level that the player can take once: loot, a mission item, ammunition, a gadget,
// a booster. The item spawner makes it from the item's template, initialises it with the item's record
// and the director (which also brings up the gameplay components on its object) and places it at a spawn
// point. Taking it marks it finished for the rest of the mission, switches its highlight off and starts
// its flight to the taker: it flies one unit behind the taker and half a unit low, and is deactivated once
// it has passed that point in the taker's facing direction (or once the taker is gone). The player's
// TakeItem decides where the item goes. The kinds change behaviour through the hooks below.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/GUI/HUD/ICompassTarget.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/InteractiveObjects/IInteractiveObject.h"
#include "game/Gameplay/Interfaces/IHintItem.h"

namespace Engine
{
class Animator;
class Collider;
class Material;
class Renderer;
class SceneTemplate;
} // namespace Engine
namespace Game::Settings
{
class ItemSettings;
}

namespace Game::Gameplay
{

class Agent;
class GameplayDirector;
class ItemSpawnPointBase;

class Pickup : public BaseBehaviour,
               public IHintItem,
               public GUI::ICompassTarget,
               public IInteractiveObject,
               public GUI::IRadarItem
{
public:
    /// Seconds between highlight tests.
    static constexpr float EFFECT_CHECK_TIME = 0.2f;
    /// Flight speed towards the taker, units per second.
    static constexpr float PICKUP_SPEED = 20;
    /// The material float that lights a pickup's highlight.
    static constexpr const char* HintPropertyName = "IsHintEnabled";

    void Reflect(Engine::FieldVisitor& v) override;

    /// Binds the record and the director, reads the highlight range, finds the animator and colliders,
    /// initialises the gameplay components on the object, registers the effect and collects the
    /// highlight materials.
    void Initialize(const Game::Settings::ItemSettings* settings, GameplayDirector* director);
    /// Remembers the point, takes its pickup delay, moves under the point's parent when it has one and,
    /// when asked to, stops its colliders colliding with the player.
    void Spawn(ItemSpawnPointBase* point);

    /// False once taken, else the kind's answer (which may start something, as a wash does).
    bool CanTake();
    /// Performs the take; false, changing nothing, when it cannot be taken.
    bool Take(Agent* owner);
    /// The kind's per-frame hook while not taken; nothing in a mission calls it.
    void UpdatePickup(float deltaTime);

    /// An effect instance at the position plus the offset, when there is an effect template.
    void ActivateEffect(Engine::Vector3 position);
    void EnableHighlight(bool enabled);
    void SetColliders(bool isActive);
    void StartEffect() { EnableHighlight(true); }
    void StopEffect() { EnableHighlight(false); }
    /// The highlight test: near and in front of the player lights it. Nothing in a mission calls it.
    void UpdateEffect(float deltaTime);
    /// The automatic take after a delay; nothing sets its countdown, so it does nothing in a mission.
    void UpdateDeactivation(float deltaTime);
    void ActivateAnimation();

    const Game::Settings::ItemSettings* Settings() const { return m_Settings; }
    void SetSettings(const Game::Settings::ItemSettings* settings) { m_Settings = settings; }
    GameplayDirector* Director() const { return m_Director.Get(); }
    ItemSpawnPointBase* SpawnPoint() const { return m_SpawnPoint.Get(); }
    const Engine::AssetRef<Engine::SceneTemplate>& EffectTemplate() const { return m_EffectTemplate; }
    const Game::Settings::SpriteRef& FailedIcon() const { return m_FailedIcon; }
    float PickupDelay() const { return m_PickupDelay; }
    float HighlightRange() const { return m_EffectRange; }
    /// Mission items the player must hold to take it: its spawn point's, else its own list.
    const std::vector<std::string>& RequiredItems() const;
    void SetRequiredItems(std::vector<std::string> items) { m_RequiredItems = std::move(items); }
    Agent* PickupOwner() const { return m_PickupOwner.Get(); }
    bool IsTaken() const { return m_IsFinished; }
    bool IsFlying() const { return m_Routine.IsRunning(); }
    /// The collected highlight materials, in renderer order.
    std::vector<Engine::Material*> HighlightMaterials() const;
    void SetIgnorePlayerCollision(bool ignore) { m_IgnorePlayerCollision = ignore; }
    void SetPickupSound(std::string clip) { m_PickupSound.SetPath(std::move(clip)); }
    void SetFailedTextID(int id) { m_FailedTextID = id; }

    // ---- IHintItem: why it cannot be taken now ----
    const Game::Settings::SpriteRef& Icon() const override { return m_FailedIcon; }
    int LabelID() const override { return m_FailedTextID; }
    std::string Label() const override { return {}; }
    bool CanShow() const override { return OnCanShowHint(); }

    // ---- ICompassTarget ----
    GUI::ECompassType ItemType() const override;
    Engine::Transform* Transform() const override { return &GetTransform(); }
    bool IsActive() const override;

    // ---- IInteractiveObject: the player takes it ----
    bool Interact(Agent* agent) override;

    // ---- IRadarItem ----
    Engine::SceneObject* OwnerObject() const override { return GetSceneObject(); }
    Engine::Transform* GetPosition(GUI::ERadarItemType) const override { return &GetTransform(); }
    bool CanDisplay(GUI::ERadarItemType type) const override { return type == GUI::ERadarItemType::Pickup; }
    bool ShowOffScreen(GUI::ERadarItemType) const override { return true; }

protected:
    virtual void OnInitailized(const Game::Settings::ItemSettings* settings) { (void)settings; }
    virtual void OnSpawned(ItemSpawnPointBase* spawnPoint) { (void)spawnPoint; }
    virtual bool OnCanTake() { return true; }
    virtual void OnUpdate(float deltaTime) { (void)deltaTime; }
    virtual bool OnCanShowHint() const { return true; }
    /// Remembers the taker and starts the flight.
    virtual void OnTake(Agent* owner);
    void StartPickupRoutine();
    void SetPickupOwner(Agent* owner);

private:
    Engine::Routine PickupRoutine();

    bool m_IgnorePlayerCollision = false;
    Game::Settings::SpriteRef m_FailedIcon;
    int m_FailedTextID = 0;
    Engine::AssetRef<Engine::SceneTemplate> m_EffectTemplate;
    Engine::Vector3 m_EffectOffset;
    Engine::AssetRef<Engine::AudioClip> m_PickupSound;

    const Game::Settings::ItemSettings* m_Settings = nullptr;
    Engine::Ref<Agent> m_PickupOwner;
    float m_EffectRange = 0;
    float m_EffectCheckTimer = 0;
    float m_DeactivationTime = 0;
    float m_PickupDelay = 0;
    Engine::Ref<Engine::Animator> m_Animator;
    bool m_IsFinished = false;
    std::vector<Engine::Ref<Engine::Collider>> m_Colliders;
    Engine::RoutineHandle m_Routine;
    Engine::Ref<ItemSpawnPointBase> m_SpawnPoint;
    // A material instance lives as long as its renderer.
    struct HighlightMaterial
    {
        Engine::Ref<Engine::Renderer> Renderer;
        Engine::Material* Material = nullptr;
    };
    std::vector<HighlightMaterial> m_HightlightMaterials;
    Engine::Ref<GameplayDirector> m_Director;
    std::vector<std::string> m_RequiredItems;
};

} // namespace Game::Gameplay
