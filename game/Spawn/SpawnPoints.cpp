/*
 * Registers the kinds of spawn point, lists their fields for reflection and holds the behaviour
 * shared by item points. Item spawners filter points through the allowed list, which a kind may
 * refuse with null; using an item point switches the level objects it names. An enemy point also
 * lends its attachment to the enemy and takes it back, keeping flags between the two calls so that
 * its active state survives.
 */
#include "game/Spawn/SpawnPoints.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Wiring.h"
#include "game/Gameplay/Waypoints/Waypoint.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(EnemySpawnPoint, "Game.Gameplay.EnemySpawnPoint", AgentSpawnPoint);
NJ_REGISTER_TYPE(PlayerSpawnPoint, "Game.Gameplay.PlayerSpawnPoint", AgentSpawnPoint);
NJ_REGISTER_TYPE(NPCSpawnPoint, "Game.Gameplay.NPCSpawnPoint", AgentSpawnPoint);
NJ_REGISTER_TYPE(ItemSpawnPointBase, "Game.Gameplay.ItemSpawnPointBase", SpawnPoint);
NJ_REGISTER_TYPE(ListedItemSpawnPoint, "Game.Gameplay.ListedItemSpawnPoint", ItemSpawnPointBase);
NJ_REGISTER_TYPE(ItemSpawnPoint, "Game.Gameplay.ItemSpawnPoint", ListedItemSpawnPoint);
NJ_REGISTER_TYPE(InventoryItemSpawnPoint, "Game.Gameplay.InventoryItemSpawnPoint", ListedItemSpawnPoint);
NJ_REGISTER_TYPE(WeaponSpawnPoint, "Game.Gameplay.WeaponSpawnPoint", ListedItemSpawnPoint);
NJ_REGISTER_TYPE(BoosterSpawnPoint, "Game.Gameplay.BoosterSpawnPoint", ListedItemSpawnPoint);
NJ_REGISTER_TYPE(AmmoSpawnPoint, "Game.Gameplay.AmmoSpawnPoint", ListedItemSpawnPoint);
NJ_REGISTER_TYPE(CraftingItemSpawnPoint, "Game.Gameplay.CraftingItemSpawnPoint", ItemSpawnPointBase);
NJ_REGISTER_TYPE(ChestSpawnPoint, "Game.Gameplay.ChestSpawnPoint", SpawnPoint);
NJ_REGISTER_TYPE(ItemSpawnPointsContainer, "Game.Gameplay.ItemSpawnPointsContainer", BaseBehaviour);

// A pure virtual destructor still needs a body, since derived destructors call it.
ItemSpawnPointBase::~ItemSpawnPointBase() = default;
ListedItemSpawnPoint::~ListedItemSpawnPoint() = default;

void EnemySpawnPoint::Reflect(Engine::FieldVisitor& v)
{
    AgentSpawnPoint::Reflect(v);
    NJ_FIELD(v, m_IsOnDemand);
    NJ_FIELD(v, m_IsRandomPatrol);
    NJ_FIELD(v, m_PatrolWaypoints);
    NJ_FIELD(v, m_Attachment);
}

void EnemySpawnPoint::CarryAttachment(Engine::SceneObject* enemy)
{
    Engine::SceneObject* attachment = m_Attachment.Get();
    if (!attachment || !enemy || attachment == enemy) return;
    // The level's wiring names it where it was placed: bound now, it keeps finding it on the enemy.
    if (!m_AreAttachmentBindingsBound) Engine::Wiring::BindTargetsUnder(*attachment);
    m_AreAttachmentBindingsBound = true;
    attachment->SetParent(enemy, false);
    // An attachment that was not parked keeps its current active state; otherwise the state saved
    // at parking is put back.
    if (!m_IsAttachmentParked) return;
    m_IsAttachmentParked = false;
    attachment->SetActive(m_WasAttachmentActive);
}

void EnemySpawnPoint::ParkAttachment(const Engine::SceneObject* carrier)
{
    Engine::SceneObject* attachment = m_Attachment.Get();
    if (!attachment || (carrier && attachment->Parent() != carrier)) return;
    // Parking twice must not save the state again: an active attachment is saved as true, then
    // hidden, and a second save would record false and keep it hidden at the next spawn.
    if (!m_IsAttachmentParked)
    {
        // Whichever of carrying and parking moves the attachment first binds it, while it still
        // stands where the level put it.
        if (!m_AreAttachmentBindingsBound) Engine::Wiring::BindTargetsUnder(*attachment);
        m_AreAttachmentBindingsBound = true;
        m_IsAttachmentParked = true;
        m_WasAttachmentActive = attachment->ActiveSelf();
    }
    attachment->SetParent(GetSceneObject(), false);
    attachment->SetActive(false);
}

void PlayerSpawnPoint::Reflect(Engine::FieldVisitor& v)
{
    AgentSpawnPoint::Reflect(v);
    NJ_FIELD(v, m_Attempt);
}

void NPCSpawnPoint::Reflect(Engine::FieldVisitor& v)
{
    AgentSpawnPoint::Reflect(v);
    NJ_FIELD(v, m_ScriptData);
}

void ItemSpawnPointBase::Reflect(Engine::FieldVisitor& v)
{
    SpawnPoint::Reflect(v);
    NJ_FIELD(v, m_RequiredItems);
    NJ_FIELD(v, m_ToDeactivate);
    NJ_FIELD(v, m_ToActivate);
    NJ_FIELD(v, m_ParentOverride);
    NJ_FIELD(v, m_IsPreferred);
    NJ_FIELD(v, m_ForceSpawn);
    NJ_FIELD(v, m_IgnoreLimits);
    NJ_FIELD(v, m_PickupDelay);
    NJ_FIELD(v, m_EffectData);
}

Engine::Transform* ItemSpawnPointBase::Parent() const
{
    Engine::SceneObject* parent = m_ParentOverride.Get();
    return parent ? &parent->GetTransform() : nullptr;
}

std::vector<std::string> ItemSpawnPointBase::GetDebugItemsToSpawn() const
{
    const std::vector<std::string>* allowed = AllowedItems();
    return allowed ? *allowed : std::vector<std::string>();
}

// The match is exact and case-sensitive, and a kind whose list is null contains nothing.
bool ItemSpawnPointBase::Contains(const std::string& itemID) const
{
    const std::vector<std::string>* allowed = AllowedItems();
    return allowed && std::find(allowed->begin(), allowed->end(), itemID) != allowed->end();
}

void ItemSpawnPointBase::ItemCollected()
{
    // One handler is held, and calling an empty std::function would throw.
    if (m_Collected) m_Collected();
}

void ItemSpawnPointBase::OnUse()
{
    // Activation runs first, so an object named in both lists ends up inactive.
    for (const Engine::ObjectRef<Engine::SceneObject>& o : m_ToActivate)
        if (Engine::SceneObject* object = o.Get()) object->SetActive(true);
    for (const Engine::ObjectRef<Engine::SceneObject>& o : m_ToDeactivate)
        if (Engine::SceneObject* object = o.Get()) object->SetActive(false);
}

// The loot, inventory item, weapon, booster and ammunition points add no fields, so they share
// this list.
void ListedItemSpawnPoint::Reflect(Engine::FieldVisitor& v)
{
    ItemSpawnPointBase::Reflect(v);
    NJ_FIELD(v, m_AllowedItems);
}

void CraftingItemSpawnPoint::Reflect(Engine::FieldVisitor& v)
{
    ItemSpawnPointBase::Reflect(v);
    NJ_FIELD(v, m_ItemID);
}

// Chest points are not item points, so their preference and allowed identifiers are kept and
// reflected here separately.
void ChestSpawnPoint::Reflect(Engine::FieldVisitor& v)
{
    SpawnPoint::Reflect(v);
    NJ_FIELD(v, m_IsPreferred);
    NJ_FIELD(v, m_AllowedItems);
    NJ_FIELD(v, m_ParentRemains);
    NJ_FIELD(v, m_IgnoreLimits);
}

} // namespace Game::Gameplay
