/*
 * Populates a mission with its player, enemies, NPCs and items, and takes agents out of play
 * again. Initialisation sorts the director's spawn points by kind and builds the agents ahead of
 * time into a cache. Spawning moves an agent from the cache to a spawned list, and despawning
 * moves it back, so the same objects are reused. Items go through one spawner per kind, and the
 * methods that spawn several add the resulting pickups to the caller's list. Initialisation must
 * come first, since it creates the spawners and fills the point lists.
 */
#include "game/Gameplay/Managers/SpawnManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/NPC.h"
#include "game/Agents/Player.h"
#include "game/Analytics/MissionStatistics.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Gameplay/Physics/Ragdoll.h"
#include "game/Gameplay/Physics/RagdollPart.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Spawn/SpawnZone.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/User/User.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SpawnManager, "Game.Gameplay.SpawnManager", GameplayManager);

using Game::Settings::SettingsManager;

// The numbers are starting capacities, not limits; the lists grow past them when a level needs
// more.
SpawnManager::SpawnManager()
{
    m_PlayerSpawnPoints.reserve(2);
    m_EnemySpawnPoints.reserve(8);
    m_NPCSpawnPoints.reserve(8);
    m_AgentCache.reserve(8);
    m_SpawnedEnemies.reserve(8);
    m_SpawnedNPCs.reserve(8);
}

SpawnManager::~SpawnManager() = default;

// Null without a director, in which case SpawnWeapons and SpawnAmmo add nothing.
const Game::Settings::MissionSettings* SpawnManager::Mission() const
{
    GameplayDirector* director = Director();
    return director ? director->MissionSettings() : nullptr;
}

Engine::SceneObject* SpawnManager::MakeHolder(const char* name)
{
    Engine::Scene* scene = GetSceneObject()->GetScene();
    return scene ? scene->CreateObject(name) : nullptr;
}

// ---- initialisation ----

void SpawnManager::OnInitialize(GameplayDirector* director)
{
    // The six spawners are made together, even without a director. Later methods rely on this:
    // they test one spawner for null and then use the others freely.
    m_ItemSpawner = std::make_unique<ItemSpawnManager<ItemSpawnPoint>>(director, MakeHolder("Loot"));
    m_InventoryItemSpawner =
        std::make_unique<ItemSpawnManager<InventoryItemSpawnPoint>>(director, MakeHolder("InventoryItems"));
    m_BoosterSpawner =
        std::make_unique<ItemSpawnManager<BoosterSpawnPoint>>(director, MakeHolder("Boosters"));
    m_AmmoSpawner = std::make_unique<ItemSpawnManager<AmmoSpawnPoint>>(director, MakeHolder("Ammo"));
    m_ChestSpawner = std::make_unique<ChestSpawnManager>(director, MakeHolder("Chests"));
    m_WeaponSpawner = std::make_unique<ItemSpawnManager<WeaponSpawnPoint>>(director, MakeHolder("Weapons"));
    if (!director) return;

    for (SpawnZone* zone : director->SpawnZones())
        zone->Initialize(this);

    const std::vector<SpawnPoint*>& points = director->SpawnPoints();
    m_ItemSpawner->LoadSpawnPoints(points);
    m_InventoryItemSpawner->LoadSpawnPoints(points);
    m_BoosterSpawner->LoadSpawnPoints(points);
    m_AmmoSpawner->LoadSpawnPoints(points);
    m_ChestSpawner->LoadSpawnPoints(points);
    m_WeaponSpawner->LoadSpawnPoints(points);
    EffectManager* effects = director->GetEffectManager();
    for (SpawnPoint* point : points)
    {
        if (effects)
        {
            // Both effects are registered during setup, before ShowEffect asks the effect manager
            // for a copy of either.
            if (!point->SpawnEffect().IsEmpty()) effects->RegisterEffect(point->SpawnEffect());
            if (!point->DespawnEffect().IsEmpty()) effects->RegisterEffect(point->DespawnEffect());
        }
        // The casts form one chain, so a point enters at most one of the three lists. Item and
        // chest points match none of them and are left to the spawners loaded above.
        if (auto* enemy = dynamic_cast<EnemySpawnPoint*>(point))
        {
            // Nothing rides over a point before its enemy comes.
            enemy->ParkAttachment();
            m_EnemySpawnPoints.push_back(enemy);
        }
        else if (auto* player = dynamic_cast<PlayerSpawnPoint*>(point))
            m_PlayerSpawnPoints.push_back(player);
        else if (auto* npc = dynamic_cast<NPCSpawnPoint*>(point))
            m_NPCSpawnPoints.push_back(npc);
    }

    Engine::SceneObject* enemies = MakeHolder("Enemies");
    // One agent is built per point, not per identifier, because each spawn takes one agent out of
    // the cache. Points naming A, A and B give three cached agents when all of them can be built,
    // so both A points can be filled at the same time.
    for (AgentSpawnPoint* point : m_EnemySpawnPoints)
        if (!point->AgentID().empty()) InitializeAgent(point->AgentID(), enemies);
    Engine::SceneObject* npcs = MakeHolder("NPCs");
    for (AgentSpawnPoint* point : m_NPCSpawnPoints)
        if (!point->AgentID().empty()) InitializeAgent(point->AgentID(), npcs);
    InitializePlayer();
}

// Adds one initialised agent to the cache. Missing settings or a missing template leave the cache
// as it was, and a later GetCachedAgent for that identifier may then find nothing.
void SpawnManager::InitializeAgent(const std::string& agentID, Engine::SceneObject* holder)
{
    auto* settings = SettingsManager::GetSettings<Game::Settings::AgentSettings>(agentID);
    Engine::SceneTemplate* source = settings ? settings->TemplatePath.Get() : nullptr;
    if (!source) return;
    Engine::SceneObject* copy = Engine::Templates::Instantiate(*source, holder);
    Agent* agent = copy ? copy->GetComponent<Agent>() : nullptr;
    if (!agent) return;
    // The cache size before the insertion serves as a running number shared by enemies and NPCs:
    // after three cached enemies the first NPC's name ends in _3.
    copy->SetName(copy->Name() + "_" + std::to_string(m_AgentCache.size()));
    agent->Initialize(Director(), settings);
    m_AgentCache.push_back(agent);
}

// Chooses the player's settings in two steps: the default from the game settings, then the
// override of the equipped gear set. An override that is empty or has no settings keeps the
// default.
void SpawnManager::InitializePlayer()
{
    const Game::Settings::GameSettings* game = SettingsManager::GameSettings();
    auto* settings =
        game ? SettingsManager::GetSettings<Game::Settings::PlayerAgentSettings>(game->Player.DefaultPlayerID)
             : nullptr;
    if (GameplayDirector* director = Director())
        if (Game::User::User* user = director->User())
            if (const Game::Settings::GearSetSettings* set = user->Equipment().GetEquippedGearSet())
                if (!set->m_OverridePlayerID.empty())
                    if (auto* other = SettingsManager::GetSettings<Game::Settings::PlayerAgentSettings>(
                            set->m_OverridePlayerID))
                        settings = other;
    Engine::SceneTemplate* source = settings ? settings->TemplatePath.Get() : nullptr;
    if (!source)
    {
        GameLog::Error("The player cannot be built: no player settings or template.");
        return;
    }
    Engine::SceneObject* copy =
        Engine::Templates::Instantiate(*source, nullptr, GetSceneObject()->GetScene());
    Player* player = copy ? copy->GetComponent<Player>() : nullptr;
    if (!player) return;
    // The reference is set before Initialize, so code reached from there can already find the
    // player through this manager.
    m_Player.Reset(player);
    player->Initialize(Director(), settings);
}

void SpawnManager::OnDeinitialize()
{
    if (GameplayDirector* director = Director())
        for (SpawnZone* zone : director->SpawnZones())
            zone->Deinitialize();
}

// Resets the zones alone. The player and the enemies are brought back by RespawnPlayer and
// RespawnEnemies.
void SpawnManager::OnResetGameplay()
{
    if (GameplayDirector* director = Director())
        for (SpawnZone* zone : director->SpawnZones())
            zone->ResetGameplay();
}

// ---- agents ----

PlayerSpawnPoint* SpawnManager::GetPlayerSpawnPoint() const
{
    // A custom point wins over everything else. Next comes the first point whose attempt range
    // holds the mission's attempt count, then simply the first point. With ranges 0 to 1 and 2 to
    // 3 and a count of 5, no range fits and the first point is used. The result is null only when
    // there is no point at all.
    if (PlayerSpawnPoint* custom = m_CustomPlayerSpawnPoint.Get()) return custom;
    GameplayDirector* director = Director();
    const int attempts = director ? director->MissionStatistics().Attempts : 0;
    for (PlayerSpawnPoint* point : m_PlayerSpawnPoints)
        if (point->Attempt().IsInRange(attempts)) return point;
    return m_PlayerSpawnPoints.empty() ? nullptr : m_PlayerSpawnPoints.front();
}

Player* SpawnManager::SpawnPlayer()
{
    Player* player = m_Player.Get();
    if (!player) return nullptr;
    player->Spawn(GetPlayerSpawnPoint());
    // Sent after Spawn has returned, so listeners do not receive a player who is still waiting to
    // be placed.
    Messages::Send(MessageID::Player::Spawned, this, player);
    return player;
}

void SpawnManager::RespawnPlayer()
{
    Player* player = m_Player.Get();
    if (!player) return;
    player->Respawn(GetPlayerSpawnPoint());
    Messages::Send(MessageID::Player::Respawned, this, player);
}

// Takes the first agent with this identifier out of the cache, so the caller becomes responsible
// for it: SpawnEnemy returns an agent of the wrong kind, and DespawnAgent returns one that has
// been in play.
Agent* SpawnManager::GetCachedAgent(const std::string& agentID)
{
    for (auto it = m_AgentCache.begin(); it != m_AgentCache.end(); ++it)
    {
        const Game::Settings::AgentSettings* settings = (*it)->Settings();
        if (settings && settings->ID() == agentID)
        {
            Agent* agent = *it;
            // Erasing invalidates the iterator, which is why the pointer is copied first and the
            // loop is left at once.
            m_AgentCache.erase(it);
            return agent;
        }
    }
    GameLog::Error("Enemy " + agentID + " not in cache.");
    return nullptr;
}

// Drops the agent from the cache and both spawned lists, so none of them keeps a pointer to it.
// Only addresses are compared; the agent itself is not accessed.
void SpawnManager::ForgetAgent(Agent* agent)
{
    std::erase(m_AgentCache, agent);
    std::erase_if(m_SpawnedEnemies, [agent](const Enemy* e) { return e == agent; });
    std::erase_if(m_SpawnedNPCs, [agent](const NPC* n) { return n == agent; });
}

// Makes the same match as GetCachedAgent but leaves the agent in the cache and logs no error when
// there is none.
bool SpawnManager::CanSpawnAgent(const std::string& agentID) const
{
    for (Agent* agent : m_AgentCache)
        if (agent->Settings() && agent->Settings()->ID() == agentID) return true;
    return false;
}

void SpawnManager::SpawnEnemies()
{
    // The loop runs over a copy, so it stays valid even if code reached from a spawn or its
    // message changes the member list.
    const std::vector<AgentSpawnPoint*> points = m_EnemySpawnPoints;
    for (AgentSpawnPoint* point : points)
    {
        SpawnZone* zone = point->SpawnZone();
        // Points in a manual zone are left out here. Passing false for force also makes SpawnEnemy
        // skip the on-demand points.
        if (!zone || !zone->IsManual()) SpawnEnemy(point, false);
    }
}

// Puts a cached enemy into play at the point. Null means the point is not an enemy point, is on
// demand without force, or has no fitting agent in the cache.
Enemy* SpawnManager::SpawnEnemy(SpawnPoint* point, bool force)
{
    auto* enemyPoint = dynamic_cast<EnemySpawnPoint*>(point);
    if (!enemyPoint) return nullptr;
    if (enemyPoint->IsOnDemand() && !force) return nullptr;
    Agent* agent = GetCachedAgent(enemyPoint->AgentID());
    auto* enemy = dynamic_cast<Enemy*>(agent);
    if (!enemy)
    {
        // A cached agent of another kind goes back where it was taken from.
        if (agent) m_AgentCache.push_back(agent);
        return nullptr;
    }
    // The enemy is registered with its patrol waypoints before it spawns; DespawnAgent undoes this
    // through the same point.
    for (const Engine::ObjectRef<PatrolWaypoint>& w : enemyPoint->PatrolWaypoints())
        if (PatrolWaypoint* waypoint = w.Get()) waypoint->RegisterOwner(enemy);
    enemy->Spawn(enemyPoint);
    enemyPoint->CarryAttachment(enemy->GetSceneObject());
    m_SpawnedEnemies.push_back(enemy);
    TrySpawnEffect(enemyPoint);
    // The message comes last, when the enemy is already placed, listed and carrying the point's
    // attachment.
    Messages::Send(MessageID::Enemy::Spawned, this, static_cast<Agent*>(enemy));
    return enemy;
}

void SpawnManager::RespawnEnemies()
{
    // The index and the freshly read size keep this loop valid if the list grows during Respawn or
    // the message.
    for (size_t i = 0; i < m_SpawnedEnemies.size(); ++i)
    {
        Enemy* enemy = m_SpawnedEnemies[i];
        AgentSpawnPoint* point = enemy->SpawnPoint();
        // Enemies whose point belongs to a zone are not respawned one by one. The loop below
        // empties and refills the zones that are not manual, while enemies of manual zones stay as
        // they are.
        if (point && point->SpawnZone()) continue;
        enemy->Respawn(point);
        Messages::Send(MessageID::Enemy::Spawned, this, static_cast<Agent*>(enemy));
    }
    if (GameplayDirector* director = Director())
        for (SpawnZone* zone : director->SpawnZones())
            if (!zone->IsManual())
            {
                zone->DespawnAll();
                zone->Spawn();
            }
}

// Unlike SpawnEnemy, this sends no message, shows no effect and has no on-demand check.
void SpawnManager::SpawnNPC(NPCSpawnPoint* point)
{
    if (!point) return;
    Agent* agent = GetCachedAgent(point->AgentID());
    if (!agent) return;
    agent->Spawn(point);
    if (auto* npc = dynamic_cast<NPC*>(agent)) m_SpawnedNPCs.push_back(npc);
}

// Reverses a spawn and returns the agent to the cache. The effect and the waypoint cleanup come
// before Despawn because they need the agent's position and spawn point.
void SpawnManager::DespawnAgent(Agent* agent)
{
    if (!agent) return;
    if (AgentSpawnPoint* point = agent->SpawnPoint(); point && !point->DespawnEffect().IsEmpty())
    {
        Engine::Vector3 position = agent->Position();
        // A ragdolled body can lie away from the agent's own position, so the pelvis marks where
        // the effect belongs.
        if (Gameplay::Ragdoll* ragdoll = agent->Ragdoll();
            ragdoll && ragdoll->IsRagdolled() && ragdoll->Pelvis())
            position = ragdoll->Pelvis()->GetTransform().Position();
        if (CanSpawnEffect(position)) ShowEffect(point->DespawnEffect(), position);
    }
    if (auto* enemy = dynamic_cast<Enemy*>(agent))
    {
        if (auto* point = dynamic_cast<EnemySpawnPoint*>(enemy->SpawnPoint()))
        {
            for (const Engine::ObjectRef<PatrolWaypoint>& w : point->PatrolWaypoints())
                if (PatrolWaypoint* waypoint = w.Get()) waypoint->UnregisterOwner(enemy);
            point->ParkAttachment(enemy->GetSceneObject());
        }
        // The enemy leaves the list before the message goes out, so a listener looking at the
        // spawned enemies no longer finds it. Its own Despawn has not run yet at that moment.
        std::erase(m_SpawnedEnemies, enemy);
        Messages::Send(MessageID::Enemy::Despawned, this, static_cast<Agent*>(enemy));
    }
    if (auto* npc = dynamic_cast<NPC*>(agent)) std::erase(m_SpawnedNPCs, npc);
    agent->Despawn();
    // Added at the back while GetCachedAgent searches from the front, so waiting agents with the
    // same identifier are used before this one.
    m_AgentCache.push_back(agent);
}

AgentSpawnPoint* SpawnManager::GetFarestSpawnPointFromPlayer() const
{
    Player* player = m_Player.Get();
    if (!player) return nullptr;
    AgentSpawnPoint* farthest = nullptr;
    // Starting below zero lets a point at distance 0 be chosen. Because the comparison accepts
    // equality, the later point wins a tie: distances 10, 25 and 25 give the third. Without a
    // player or enemy points the result is null.
    float best = -1;
    for (AgentSpawnPoint* point : m_EnemySpawnPoints)
    {
        const float d = Engine::Vector3::Distance(point->Position(), player->Position());
        if (d >= best)
        {
            best = d;
            farthest = point;
        }
    }
    return farthest;
}

// ---- effects ----

bool SpawnManager::CanSpawnEffect(Engine::Vector3 position) const
{
    GameplayDirector* director = Director();
    // Without a player or a camera there is no view to judge by, so no effect is shown.
    if (!director || !director->GetPlayer()) return false;
    PlayerCamera* camera = director->GetPlayerCamera();
    if (!camera) return false;
    const Engine::Vector3 from = camera->Position();
    const Engine::Vector3 to = position - from;
    if (to.Magnitude() > EFFECT_DISTANCE) return false;
    // Accepts the whole half-space in front of the camera, not just its visible cone. Looking
    // along (0, 0, 1), an offset of (5, 0, 0) gives 0 and passes, while (0, 0, -5) gives -1 and
    // fails. A distance of exactly EFFECT_DISTANCE also passes.
    return Engine::Vector3::Dot(camera->Forward().Normalized(), to.Normalized()) >= 0;
}

// The point must not be null; SpawnEnemy has checked it before calling.
void SpawnManager::TrySpawnEffect(SpawnPoint* point)
{
    if (point->SpawnEffect().IsEmpty() || !CanSpawnEffect(point->Position())) return;
    ShowEffect(point->SpawnEffect(), point->Position());
}

void SpawnManager::ShowEffect(const Engine::AssetRef<Engine::SceneTemplate>& effect, Engine::Vector3 position)
{
    GameplayDirector* director = Director();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    if (!effects) return;
    if (GameplayEffect* copy = effects->GetEffect(effect)) copy->Activate(position);
}

// ---- items ----

Pickup* SpawnManager::SpawnItem(const Game::Settings::LootItem* item)
{
    if (!item || !item->Settings || !m_ItemSpawner) return nullptr;
    const Game::Settings::ItemSettings* settings = item->Settings;
    // The settings' type picks the spawner. Whatever is neither an inventory item nor ammo goes to
    // the general item spawner.
    if (dynamic_cast<const Game::Settings::InventoryItemSettings*>(settings))
        return m_InventoryItemSpawner->SpawnItem(settings);
    if (dynamic_cast<const Game::Settings::AmmoSettings*>(settings))
        return m_AmmoSpawner->SpawnItem(settings);
    return m_ItemSpawner->SpawnItem(settings);
}

void SpawnManager::SpawnForcedItems(std::vector<Pickup*>& pickups)
{
    if (!m_InventoryItemSpawner) return;
    m_InventoryItemSpawner->SpawnForcedItems(pickups);
    m_AmmoSpawner->SpawnForcedItems(pickups);
}

// Spawns the items the level needs in order to be passable: those that activate interactive
// objects and those required by the spawn points of pickups already in the list. New pickups are
// appended to that same list.
void SpawnManager::SpawnInventoryItems(std::vector<Pickup*>& pickups)
{
    GameplayDirector* director = Director();
    if (!director || !m_InventoryItemSpawner) return;
    std::vector<std::string> gathered;
    auto gather = [&gathered](const std::string& id)
    {
        // Empty and repeated identifiers are dropped, so two objects asking for the same item
        // cause one spawn. The order of first mention is kept.
        if (!id.empty() && std::find(gathered.begin(), gathered.end(), id) == gathered.end())
            gathered.push_back(id);
    };
    for (InteractiveObject* object : director->InteractiveObjects())
        if (object)
            for (const std::string& id : object->ActivationItems())
                gather(id);
    for (Pickup* pickup : pickups)
        if (ItemSpawnPointBase* point = pickup->SpawnPoint())
            for (const std::string& id : point->RequiredItems())
                gather(id);

    auto spawn = [this](const std::string& id) -> Pickup* {
        return m_InventoryItemSpawner->SpawnItem(
            SettingsManager::GetSettings<Game::Settings::ItemSettings>(id));
    };
    for (const std::string& id : gathered)
    {
        Pickup* pickup = spawn(id);
        if (!pickup) continue;
        pickups.push_back(pickup);
        ItemSpawnPointBase* point = pickup->SpawnPoint();
        if (!point) continue;
        // An item may itself land on a point that requires another item, so that one is spawned
        // too. This goes one level deep: if A lands on a point requiring B, B is spawned, but the
        // requirements of B's own point are not followed.
        const std::vector<std::string> required = point->RequiredItems();
        for (const std::string& second : required)
        {
            // A gathered identifier has its own turn in the outer loop, so spawning it here as
            // well would double it.
            if (second.empty() || std::find(gathered.begin(), gathered.end(), second) != gathered.end())
                continue;
            // The whole list is searched, including pickups the caller passed in, so an item
            // already present is not spawned again.
            const bool listed = std::any_of(pickups.begin(), pickups.end(),
                                            [&second](const Pickup* p)
                                            { return p->Settings() && p->Settings()->ID() == second; });
            if (listed || !SettingsManager::GetSettings<Game::Settings::ItemSettings>(second)) continue;
            if (Pickup* extra = spawn(second)) pickups.push_back(extra);
        }
    }
}

void SpawnManager::SpawnWeapons(std::vector<Pickup*>& pickups)
{
    const Game::Settings::MissionSettings* mission = Mission();
    if (!mission || !m_WeaponSpawner) return;
    for (const WeaponSpawnData& entry : mission->WeaponSpawnData)
    {
        // The amount is drawn once per entry and is an upper bound: with a count of 3 and one
        // spawn returning null, two pickups are added.
        const int count = entry.Amount.GetRandomValue();
        for (int i = 0; i < count; ++i)
            if (auto* settings =
                    SettingsManager::GetSettings<Game::Settings::InventoryItemSettings>(entry.ItemID))
                if (Pickup* pickup = m_WeaponSpawner->SpawnItem(settings)) pickups.push_back(pickup);
    }
}

// Turns the mission's ammo entries into pickups, with at most one attempt per entry for each point
// that contains the ammo. A count of 5 with three such points therefore gives three attempts.
void SpawnManager::SpawnAmmo(std::vector<Pickup*>& pickups)
{
    const Game::Settings::MissionSettings* mission = Mission();
    if (!mission || !m_AmmoSpawner) return;
    std::vector<AmmoSpawnPoint*> points = m_AmmoSpawner->SpawnPoints();
    // Shuffling a local copy leaves the spawner's own order alone. The one shuffled order serves
    // all entries.
    CollectionExtensions::Shuffle(points);
    for (const AmmoSpawnData& entry : mission->AmmoSpawnData)
    {
        if (entry.ItemID.empty()) continue;
        int count = entry.Amount.GetRandomValue();
        if (count == 0) continue;
        const auto* settings = SettingsManager::GetSettings<Game::Settings::ItemSettings>(entry.ItemID);
        // Walks from the last point to the first. The comparison happens before the decrement, so
        // index 0 is still visited and an empty list ends at once without using a wrapped index.
        for (size_t i = points.size(); i-- > 0 && count > 0;)
        {
            if (!points[i]->Contains(entry.ItemID)) continue;
            // The point only decides whether an attempt is made; the spawner receives just the
            // settings. The count drops even when no pickup comes back.
            if (Pickup* pickup = m_AmmoSpawner->SpawnItem(settings)) pickups.push_back(pickup);
            --count;
        }
    }
}

void SpawnManager::SpawnChests(const std::vector<ChestSpawnData>* spawnData)
{
    if (m_ChestSpawner) m_ChestSpawner->Spawn(spawnData);
}

std::vector<LootChestInteractiveObject*> SpawnManager::SpawnedChests() const
{
    // Before initialisation there is no chest spawner, and the caller gets an empty list.
    return m_ChestSpawner ? m_ChestSpawner->SpawnedChest() : std::vector<LootChestInteractiveObject*>();
}

// Passes the point to four of the spawners; weapons and chests take no part.
void SpawnManager::SpawnDebugItems(SpawnPoint* point, std::vector<Pickup*>& pickups)
{
    if (!m_ItemSpawner) return;
    m_ItemSpawner->SpawnDebugItems(point, pickups);
    m_InventoryItemSpawner->SpawnDebugItems(point, pickups);
    m_BoosterSpawner->SpawnDebugItems(point, pickups);
    m_AmmoSpawner->SpawnDebugItems(point, pickups);
}

void SpawnManager::SpawnCoins(std::vector<Pickup*>& pickups)
{
    const Game::Settings::GameSettings* game = SettingsManager::GameSettings();
    if (!game || !m_InventoryItemSpawner) return;
    const auto* settings = SettingsManager::GetSettings<Game::Settings::ItemSettings>(game->Coins.CoinID);
    // Makes a fixed number of attempts through the inventory item spawner. Failed ones are not
    // repeated, so fewer coins than MaxConinsToSpawn may be added.
    for (int i = 0; i < MaxConinsToSpawn; ++i)
        if (Pickup* pickup = m_InventoryItemSpawner->SpawnItem(settings)) pickups.push_back(pickup);
}

} // namespace Game::Gameplay
