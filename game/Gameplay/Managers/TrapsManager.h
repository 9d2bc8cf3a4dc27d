#pragma once
// Pools the level's bear traps. Each template (a template file whose root object is named by its pool
// identifier, "trap") gets one trap ready at initialisation; SpawnTrap places one of the first
// template's traps and forgets it again when it despawns. The director does not initialise this
// manager: it does so itself, with the director above it, on first use.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Cache/Cache.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Engine
{
class SceneTemplate;
}

namespace Game::Gameplay
{

class BearTrap;

class TrapsManager : public GameplayManager
{
public:
    static constexpr int GROWTH = 3;

    TrapsManager();
    ~TrapsManager() override;
    void Reflect(Engine::FieldVisitor& v) override;

    /// Arms a trap of the first template at the position; none without templates.
    BearTrap* SpawnTrap(Engine::Vector3 position);
    /// A trap from the pool under the identifier; none without templates.
    BearTrap* GetTrap(const std::string& id);
    /// Despawns every spawned trap, last to first.
    void DespawnAll();

    std::vector<BearTrap*> SpawnedTraps() const;
    void AddTrapTemplate(std::string path) { m_TrapTemplates.emplace_back(std::move(path)); }
    /// Traps made for the identifier, free and in use.
    int Count(const std::string& id) const { return m_Cache ? m_Cache->GetTotalObjectsCount(id) : 0; }

protected:
    void OnInitialize(GameplayDirector* director) override;

private:
    void EnsureInitialized();
    ICacheableObject* CreateTrap(const std::string& id);
    void OnTrapDespawned(BearTrap* trap);

    std::vector<Engine::AssetRef<Engine::SceneTemplate>> m_TrapTemplates;
    std::unique_ptr<Cache> m_Cache;
    std::vector<Engine::Ref<BearTrap>> m_SpawnedTraps;
    /// The pool identifier of each template's trap, in template order.
    std::vector<std::string> m_TemplateIDs;
};

} // namespace Game::Gameplay
