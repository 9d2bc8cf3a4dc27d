#pragma once
// The mission manager that puts the player, the enemies and the other characters into the level and
// keeps the list of enemies in play.
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Game::Gameplay
{

class Enemy;
class Player;

class SpawnManager : public GameplayManager
{
public:
    SpawnManager() { m_SpawnedEnemies.reserve(8); }

    /// The one player agent.
    Player* GetPlayer() const { return m_Player.Get(); }
    /// Enemies in play; the director hands out this very list.
    std::vector<Enemy*>& SpawnedEnemies() { return m_SpawnedEnemies; }
    const std::vector<Enemy*>& SpawnedEnemies() const { return m_SpawnedEnemies; }

private:
    Engine::Ref<Player> m_Player;
    std::vector<Enemy*> m_SpawnedEnemies;
};

} // namespace Game::Gameplay
