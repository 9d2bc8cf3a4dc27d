#pragma once
// The mission manager that puts everything placed at run time into the level: the player, the
// enemies, the scripted characters, loot, inventory items, weapons, boosters, ammunition and chests.
// Every agent of the level is built once at initialisation (one per agent point) and afterwards only
// moves between the agent cache and play; an agent is in exactly one of the cache and the spawned lists
// (the player in neither). Items go to one spawner per kind of item point; each point takes at most
// one random item, so the mission's loot list, spawned first, takes the points first. Spawn and
// despawn effects are shown only where the player's camera can see them (30 units, in front).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Gameplay/Managers/GameplayManager.h"
#include "game/Spawn/ItemSpawnManager.h"

namespace Game::Settings
{
class LootItem;
class MissionSettings;
} // namespace Game::Settings

namespace Game::Gameplay
{

class Agent;
class Enemy;
class NPC;
class Player;

class SpawnManager : public GameplayManager
{
public:
    static constexpr float EFFECT_DISTANCE = 30;
    static constexpr int MaxConinsToSpawn = 3;

    SpawnManager();
    ~SpawnManager() override;

    /// When set, the player always spawns here.
    PlayerSpawnPoint* CustomPlayerSpawnPoint() const { return m_CustomPlayerSpawnPoint.Get(); }
    void SetCustomPlayerSpawnPoint(PlayerSpawnPoint* point) { m_CustomPlayerSpawnPoint.Reset(point); }
    /// The one player agent, built at initialisation.
    Player* GetPlayer() const { return m_Player.Get(); }
    /// Enemies in play; the director hands out this very list.
    std::vector<Enemy*>& SpawnedEnemies() { return m_SpawnedEnemies; }
    const std::vector<Enemy*>& SpawnedEnemies() const { return m_SpawnedEnemies; }
    const std::vector<NPC*>& SpawnedNPCs() const { return m_SpawnedNPCs; }
    std::vector<LootChestInteractiveObject*> SpawnedChests() const;
    /// Built agents not in play, in cache order.
    const std::vector<Agent*>& AgentCache() const { return m_AgentCache; }
    const std::vector<PlayerSpawnPoint*>& PlayerSpawnPoints() const { return m_PlayerSpawnPoints; }

    /// Drops a destroyed agent from the cache and the lists of agents in play.
    void ForgetAgent(Agent* agent);

    Player* SpawnPlayer();
    void RespawnPlayer();
    /// Every enemy point that has no zone or whose zone is not manual.
    void SpawnEnemies();
    /// One enemy at an enemy point; an on-demand point only when forced.
    Enemy* SpawnEnemy(SpawnPoint* point, bool force);
    /// Enemies outside zones stand again at their points; non-manual zones are emptied and refilled.
    void RespawnEnemies();
    void SpawnNPC(NPCSpawnPoint* point);
    void Despawn(Agent* agent) { DespawnAgent(agent); }
    void DespawnAgent(Agent* agent);
    bool CanSpawnAgent(const std::string& agentID) const;

    Pickup* SpawnItem(const Game::Settings::LootItem* item);
    void SpawnForcedItems(std::vector<Pickup*>& pickups);
    void SpawnInventoryItems(std::vector<Pickup*>& pickups);
    void SpawnWeapons(std::vector<Pickup*>& pickups);
    void SpawnAmmo(std::vector<Pickup*>& pickups);
    void SpawnChests(const std::vector<ChestSpawnData>* spawnData);
    void SpawnDebugItems(SpawnPoint* point, std::vector<Pickup*>& pickups);
    void SpawnCoins(std::vector<Pickup*>& pickups);
    AgentSpawnPoint* GetFarestSpawnPointFromPlayer() const;

    /// Whether an effect at the position is near and in front of the player's camera.
    bool CanSpawnEffect(Engine::Vector3 position) const;
    PlayerSpawnPoint* GetPlayerSpawnPoint() const;

    ItemSpawnManager<ItemSpawnPoint>* ItemSpawner() const { return m_ItemSpawner.get(); }
    ItemSpawnManager<InventoryItemSpawnPoint>* InventoryItemSpawner() const
    {
        return m_InventoryItemSpawner.get();
    }
    ItemSpawnManager<AmmoSpawnPoint>* AmmoSpawner() const { return m_AmmoSpawner.get(); }
    ChestSpawnManager* ChestSpawner() const { return m_ChestSpawner.get(); }

protected:
    void OnInitialize(GameplayDirector* director) override;
    void OnDeinitialize() override;
    void OnResetGameplay() override;

private:
    void InitializeAgent(const std::string& agentID, Engine::SceneObject* holder);
    void InitializePlayer();
    Agent* GetCachedAgent(const std::string& agentID);
    void TrySpawnEffect(SpawnPoint* point);
    void ShowEffect(const Engine::AssetRef<Engine::SceneTemplate>& effect, Engine::Vector3 position);
    Engine::SceneObject* MakeHolder(const char* name);
    const Game::Settings::MissionSettings* Mission() const;

    Engine::Ref<PlayerSpawnPoint> m_CustomPlayerSpawnPoint;
    Engine::Ref<Player> m_Player;
    std::vector<PlayerSpawnPoint*> m_PlayerSpawnPoints;
    std::vector<AgentSpawnPoint*> m_EnemySpawnPoints;
    std::vector<AgentSpawnPoint*> m_NPCSpawnPoints;
    std::vector<Agent*> m_AgentCache;
    std::vector<Enemy*> m_SpawnedEnemies;
    std::vector<NPC*> m_SpawnedNPCs;
    std::unique_ptr<ItemSpawnManager<ItemSpawnPoint>> m_ItemSpawner;
    std::unique_ptr<ItemSpawnManager<InventoryItemSpawnPoint>> m_InventoryItemSpawner;
    std::unique_ptr<ItemSpawnManager<WeaponSpawnPoint>> m_WeaponSpawner;
    std::unique_ptr<ItemSpawnManager<BoosterSpawnPoint>> m_BoosterSpawner;
    std::unique_ptr<ItemSpawnManager<AmmoSpawnPoint>> m_AmmoSpawner;
    std::unique_ptr<ChestSpawnManager> m_ChestSpawner;
};

} // namespace Game::Gameplay
