/*
 * Builds bear traps on demand through a cache and tracks those placed in the level. Initialisation
 * creates the cache and records one identifier per template; SpawnTrap takes a trap from the cache
 * by the first identifier, places it and lists it until its despawn callback removes it. The cache
 * calls back into CreateTrap when it needs a new trap, so creation depends on the template list
 * staying in place.
 */
#include "game/Gameplay/Managers/TrapsManager.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objects/BearTrap.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(TrapsManager, "Game.Gameplay.TrapsManager", GameplayManager);

TrapsManager::TrapsManager() = default;
TrapsManager::~TrapsManager() = default;

void TrapsManager::Reflect(Engine::FieldVisitor& v)
{
    GameplayManager::Reflect(v);
    NJ_FIELD(v, m_TrapTemplates);
}

void TrapsManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    // The pool lives as long as the manager, so its creator may use the manager.
    m_Cache = std::make_unique<Cache>([this](const std::string& id) { return CreateTrap(id); },
                                      std::function<void(ICacheableObject*)>(), GROWTH);
    m_TemplateIDs.clear();
    for (const auto& path : m_TrapTemplates)
    {
        std::shared_ptr<Engine::SceneTemplate> source = path.Shared();
        const std::string name = source ? source->RootName() : std::string();
        // Asking for a trap and handing it straight back leaves one ready in the pool before the
        // first spawn.
        auto* trap = dynamic_cast<BearTrap*>(m_Cache->Get(name));
        // Falls back to the root name when no trap could be made, so the list keeps one entry per
        // template in the same order.
        m_TemplateIDs.push_back(trap ? trap->ID() : name);
        if (trap) m_Cache->ReturnToCache(trap);
    }
}

void TrapsManager::EnsureInitialized()
{
    // The cache doubles as the initialised flag: OnInitialize creates it, so later calls stop
    // here.
    if (m_Cache) return;
    Initialize(GetComponentInParent<GameplayDirector>(true));
}

ICacheableObject* TrapsManager::CreateTrap(const std::string& id)
{
    for (const auto& path : m_TrapTemplates)
    {
        std::shared_ptr<Engine::SceneTemplate> source = path.Shared();
        if (!source || source->RootName() != id) continue;
        Engine::SceneObject* object = Engine::Templates::Instantiate(*source, GetSceneObject());
        auto* trap = object ? object->GetComponent<BearTrap>() : nullptr;
        if (!trap)
        {
            // A template without a BearTrap on its root must not leave its fresh instance in the
            // level.
            if (object) Engine::Destroy(object);
            return nullptr;
        }
        // New traps get the director first and are then switched off, so they wait inactive in the
        // pool.
        trap->Initialize(Director());
        object->SetActive(false);
        return trap;
    }
    return nullptr;
}

// Gives the trap as the pool holds it: it is not placed, armed or listed in m_SpawnedTraps, so
// DespawnAll does not reach it.
BearTrap* TrapsManager::GetTrap(const std::string& id)
{
    EnsureInitialized();
    if (m_TrapTemplates.empty()) return nullptr;
    return dynamic_cast<BearTrap*>(m_Cache->Get(id));
}

BearTrap* TrapsManager::SpawnTrap(Engine::Vector3 position)
{
    // Must come before the identifier check, because m_TemplateIDs is filled only by
    // initialisation.
    EnsureInitialized();
    if (m_TemplateIDs.empty()) return nullptr;
    auto* trap = dynamic_cast<BearTrap*>(m_Cache->Get(m_TemplateIDs.front()));
    if (!trap) return nullptr;
    trap->SetPosition(position);
    // The callback looks the manager up when it runs, so a trap that despawns after the manager is
    // gone calls nothing.
    const Engine::Ref<TrapsManager> self(this);
    trap->SetDespawned(
        [self](BearTrap* despawned)
        {
            if (TrapsManager* manager = self.Get()) manager->OnTrapDespawned(despawned);
        });
    trap->Spawn();
    m_SpawnedTraps.emplace_back(trap);
    return trap;
}

void TrapsManager::OnTrapDespawned(BearTrap* trap)
{
    auto it = std::find_if(m_SpawnedTraps.begin(), m_SpawnedTraps.end(),
                           [trap](const Engine::Ref<BearTrap>& t) { return t.Get() == trap; });
    if (it != m_SpawnedTraps.end()) m_SpawnedTraps.erase(it);
}

void TrapsManager::DespawnAll()
{
    // Each despawn takes the trap out of the list, so walk a copy.
    const std::vector<Engine::Ref<BearTrap>> spawned = m_SpawnedTraps;
    // An entry is checked again at its turn, since an earlier despawn may have destroyed that
    // trap.
    for (auto it = spawned.rbegin(); it != spawned.rend(); ++it)
        if (BearTrap* trap = it->Get()) trap->Despawn();
}

std::vector<BearTrap*> TrapsManager::SpawnedTraps() const
{
    std::vector<BearTrap*> traps;
    for (const auto& t : m_SpawnedTraps)
        if (t.Get()) traps.push_back(t.Get());
    return traps;
}

} // namespace Game::Gameplay
