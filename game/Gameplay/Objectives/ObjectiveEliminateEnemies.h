#pragma once
// Objectives about the enemies of spawn zones: disable one of a zone's enemies with the crowbar
// (failed when one of them is alerted), or eliminate every enemy that the objective has its zones
// spawn (failed when the player dies; ending it despawns them).
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "game/Spawn/SpawnZone.h"

namespace Game::Gameplay
{

class ObjectiveDisableEnemyByCrowbar : public Objectives::GameplayObjective
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    Engine::Transform* GetNavigationTarget() const override;
    void SetSpawnZone(SpawnZone* zone) { m_SpawnZone.Set(zone); }

protected:
    void OnActivated() override;
    void OnDeactivated() override;

private:
    void OnEnemyDisabled(Engine::Object* sender, const std::any& param);
    void OnEnemyAlerted(Engine::Object* sender, const std::any& param);

    Engine::ObjectRef<SpawnZone> m_SpawnZone;
};

class ObjectiveEliminateEnemies : public Objectives::GameplayObjective
{
public:
    /// A zone and how many of its enemies the objective spawns.
    struct SpawnData
    {
        Engine::ObjectRef<Gameplay::SpawnZone> SpawnZone;
        int EnemiesCount = 0;
        void Reflect(Engine::FieldVisitor& v);
    };

    void Reflect(Engine::FieldVisitor& v) override;
    int RemainingToEliminate() const { return m_RemainingToEliminate; }
    void AddSpawnData(Gameplay::SpawnZone* zone, int count);

protected:
    void OnActivated() override;
    void OnDeactivated() override;

private:
    void OnAgentEliminated();
    void OnPlayerDied(Engine::Object* sender, const std::any& param);
    void DespawnAll();

    std::vector<SpawnData> m_SpawnData;
    int m_RemainingToEliminate = 0;
    int m_ToEliminate = 0;
    std::vector<std::pair<Engine::Ref<Gameplay::SpawnZone>, int>> m_Listening;
};

} // namespace Game::Gameplay
