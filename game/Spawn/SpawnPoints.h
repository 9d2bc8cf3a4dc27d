#pragma once
// The kinds of spawn point a level places: where the player starts, where enemies and scripted
// characters stand, where loot, inventory items, weapons, boosters and ammunition may lie, and where
// loot chests go. The spawn manager reads them once at mission set-up; item points leave their spawner's
// list once they have received an item.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "game/Agents/NPC.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Spawn/SpawnPoint.h"
#include "game/Utils/IntRange.h"

namespace Engine
{
class Transform;
}

namespace Game::Gameplay
{

class EnemySpawnPoint : public AgentSpawnPoint
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Spawned only when forced (spawn triggers), never at mission start nor by zones.
    bool IsOnDemand() const { return m_IsOnDemand; }
    void SetIsOnDemand(bool onDemand) { m_IsOnDemand = onDemand; }
    bool IsRandomPatrol() const { return m_IsRandomPatrol; }
    const std::vector<Engine::ObjectRef<PatrolWaypoint>>& PatrolWaypoints() const
    {
        return m_PatrolWaypoints;
    }
    std::vector<Engine::ObjectRef<PatrolWaypoint>>& PatrolWaypoints() { return m_PatrolWaypoints; }

    /// A level object that rides on the enemy spawned here (an emote billboard over his head), placed
    /// relative to the point as it is to be relative to him; null for none.
    Engine::SceneObject* Attachment() const { return m_Attachment.Get(); }
    void SetAttachment(Engine::SceneObject* attachment) { m_Attachment.Set(attachment); }
    /// Hangs the attachment on the enemy's object, keeping its placement relative to the point; it comes
    /// back as it was when parked.
    void CarryAttachment(Engine::SceneObject* enemy);
    /// Takes the attachment back under the point and hides it until the next spawn here; only from
    /// `carrier` when one is given (an earlier enemy of the point leaving does not take it off a later).
    void ParkAttachment(const Engine::SceneObject* carrier = nullptr);

private:
    bool m_IsOnDemand = false;
    bool m_IsRandomPatrol = false;
    std::vector<Engine::ObjectRef<PatrolWaypoint>> m_PatrolWaypoints;
    Engine::ObjectRef<Engine::SceneObject> m_Attachment;
    bool m_IsAttachmentParked = false;
    bool m_AreAttachmentBindingsBound = false;
    bool m_WasAttachmentActive = false;
};

class PlayerSpawnPoint : public AgentSpawnPoint
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// The attempts, both ends inclusive, for which the player starts here; empty by default.
    const Game::Utils::IntRange& Attempt() const { return m_Attempt; }
    void SetAttempt(Game::Utils::IntRange range) { m_Attempt = range; }

private:
    Game::Utils::IntRange m_Attempt{0, 0};
};

class NPCSpawnPoint : public AgentSpawnPoint
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// The scripted commands the character spawned here runs.
    const std::vector<AIScriptData>& Commands() const { return m_ScriptData.Data; }

private:
    AIScriptDataList m_ScriptData;
};

/// A point where one pickup may be placed; the kind of point decides which spawner uses it.
class ItemSpawnPointBase : public SpawnPoint
{
public:
    ~ItemSpawnPointBase() override = 0;
    void Reflect(Engine::FieldVisitor& v) override;

    /// Inventory items the player must hold before the pickup placed here can be taken.
    const std::vector<std::string>& RequiredItems() const { return m_RequiredItems; }
    void SetRequiredItems(std::vector<std::string> items) { m_RequiredItems = std::move(items); }
    Engine::Transform* Parent() const;
    void SetParent(Engine::SceneObject* parent) { m_ParentOverride.Set(parent); }
    bool IsPreferred() const { return m_IsPreferred; }
    void SetIsPreferred(bool preferred) { m_IsPreferred = preferred; }
    bool ForceSpawn() const { return m_ForceSpawn; }
    void SetForceSpawn(bool force) { m_ForceSpawn = force; }
    bool IgnoreLimits() const { return m_IgnoreLimits; }
    float PickupDelay() const { return m_PickupDelay; }
    void SetPickupDelay(float delay) { m_PickupDelay = delay; }
    const GameplayEffectData& EffectData() const { return m_EffectData; }
    const std::vector<Engine::ObjectRef<Engine::SceneObject>>& ToActivate() const { return m_ToActivate; }
    const std::vector<Engine::ObjectRef<Engine::SceneObject>>& ToDeactivate() const { return m_ToDeactivate; }

    /// Item identifiers that may be placed here; null when the kind takes no spawner's items.
    virtual const std::vector<std::string>* AllowedItems() const = 0;
    virtual std::vector<std::string> GetDebugItemsToSpawn() const;
    bool Contains(const std::string& itemID) const;

    /// Raised when the pickup placed here is taken.
    void ItemCollected();
    void SetCollected(std::function<void()> handler) { m_Collected = std::move(handler); }

    float GizmoRadius() const override { return 0.1f; }

protected:
    ItemSpawnPointBase() = default;
    /// Switches the level objects the point names on and off.
    void OnUse() override;

private:
    std::vector<std::string> m_RequiredItems;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ToDeactivate;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ToActivate;
    Engine::ObjectRef<Engine::SceneObject> m_ParentOverride;
    bool m_IsPreferred = false;
    bool m_ForceSpawn = false;
    bool m_IgnoreLimits = false;
    float m_PickupDelay = 0;
    GameplayEffectData m_EffectData;
    std::function<void()> m_Collected;
};

/// An item point with its own list of allowed items.
class ListedItemSpawnPoint : public ItemSpawnPointBase
{
public:
    ~ListedItemSpawnPoint() override = 0;
    void Reflect(Engine::FieldVisitor& v) override;
    const std::vector<std::string>* AllowedItems() const override { return &m_AllowedItems; }
    void SetAllowedItems(std::vector<std::string> items) { m_AllowedItems = std::move(items); }

protected:
    ListedItemSpawnPoint() = default;

private:
    std::vector<std::string> m_AllowedItems;
};

/// Loot.
class ItemSpawnPoint : public ListedItemSpawnPoint
{
};
class InventoryItemSpawnPoint : public ListedItemSpawnPoint
{
};
class WeaponSpawnPoint : public ListedItemSpawnPoint
{
};
class BoosterSpawnPoint : public ListedItemSpawnPoint
{
};
class AmmoSpawnPoint : public ListedItemSpawnPoint
{
};

/// Where a crafting station puts what it made; no spawner ever chooses it.
class CraftingItemSpawnPoint : public ItemSpawnPointBase
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    const std::string& ItemID() const { return m_ItemID; }
    const std::vector<std::string>* AllowedItems() const override { return nullptr; }
    std::vector<std::string> GetDebugItemsToSpawn() const override { return {m_ItemID}; }

private:
    std::string m_ItemID;
};

/// Where a loot chest may stand.
class ChestSpawnPoint : public SpawnPoint
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    bool IsPreferred() const { return m_IsPreferred; }
    void SetIsPreferred(bool preferred) { m_IsPreferred = preferred; }
    /// Chest settings identifiers.
    const std::vector<std::string>& AllowedItems() const { return m_AllowedItems; }
    void SetAllowedItems(std::vector<std::string> items) { m_AllowedItems = std::move(items); }
    /// The chest goes under the point's own parent instead of the chests' holder.
    bool ParentRemains() const { return m_ParentRemains; }
    void SetParentRemains(bool remains) { m_ParentRemains = remains; }

private:
    bool m_IsPreferred = false;
    std::vector<std::string> m_AllowedItems;
    bool m_ParentRemains = false;
    bool m_IgnoreLimits = false;
};

/// Groups item points in a level; no behaviour.
class ItemSpawnPointsContainer : public BaseBehaviour
{
};

} // namespace Game::Gameplay
