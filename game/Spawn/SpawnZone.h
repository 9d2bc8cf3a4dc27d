#pragma once
// A level area that owns a group of agent spawn points. At the spawn manager's initialisation it claims
// the active points under it; a manual zone is left out of the mission-start spawn and of the refill
// after a failure. Spawning, refilling and respawning inside a zone come with the zone work.
#include <vector>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class AgentSpawnPoint;
class SpawnManager;

class SpawnZone : public BaseBehaviour
{
public:
    SpawnZone() { m_SpawnPoints.reserve(4); }
    void Reflect(Engine::FieldVisitor& v) override;

    bool IsManual() const { return m_IsManual; }
    void SetIsManual(bool manual) { m_IsManual = manual; }

    /// Claims the active agent points under the zone.
    void Initialize(SpawnManager* manager);
    void Deinitialize() {}
    /// Refills the zone.
    void Spawn() {}
    void DespawnAll() {}
    bool IsPaused() const { return m_IsPaused; }
    void Pause() { m_IsPaused = true; }
    void Resume() { m_IsPaused = false; }
    void ResetGameplay() { m_IsPaused = false; }

    std::vector<AgentSpawnPoint*> SpawnPoints() const;

private:
    bool m_IsManual = false;
    std::vector<Engine::Ref<AgentSpawnPoint>> m_SpawnPoints;
    Engine::Ref<SpawnManager> m_SpawnManager;
    bool m_IsPaused = false;
};

} // namespace Game::Gameplay
