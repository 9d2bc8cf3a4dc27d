#pragma once
// The hub of one mission: the root object under which a mission scene places its managers, spawn
// points, objectives and level objects. It holds the managers and the player that the rest of the game
// reaches through it, and offers services to level objects, views and graphs.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/Analytics/MissionStatistics.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Settings/MissionSettings.h"

namespace Engine
{
struct AudioClip;
}

namespace Game::Gameplay
{

class AudioManager;
class EffectManager;
class Enemy;
class InteractiveObject;
class MoneyManager;
class Player;
class PlayerCamera;
class SpawnManager;

class GameplayDirector : public BaseBehaviour
{
public:
    EffectManager* GetEffectManager() const { return m_EffectManager.Get(); }
    AudioManager* GetAudioManager() const { return m_AudioManager.Get(); }
    SpawnManager* GetSpawnManager() const { return m_SpawnManager.Get(); }
    Player* GetPlayer() const { return m_Player.Get(); }
    Gameplay::PlayerCamera* PlayerCamera() const { return m_PlayerCamera.Get(); }
    Gameplay::MoneyManager* GetMoneyManager() const { return m_MoneyManager.Get(); }
    Analytics::MissionStatistics& MissionStatistics() { return m_MissionStatistics; }
    /// The mission's loot list.
    std::vector<Game::Settings::LootItem>& LootItems() { return m_LootItems; }
    /// The usable level objects (destroyed ones read null).
    const std::vector<Engine::Ref<InteractiveObject>>& InteractiveObjects() const { return m_InteractiveObjects; }

    // Bound while the director sets the mission up.
    void SetEffectManager(EffectManager* manager);
    void SetAudioManager(AudioManager* manager);
    void SetSpawnManager(SpawnManager* manager);
    void SetPlayer(Player* player);
    void SetPlayerCamera(Gameplay::PlayerCamera* camera);
    void SetMoneyManager(Gameplay::MoneyManager* manager);
    void AddInteractiveObject(InteractiveObject* object);

    /// The spawn manager's own list of enemies in play (not a copy); empty without a spawn manager.
    const std::vector<Enemy*>& Enemies() const;

    /// Plays a clip once, non-positional, through the audio manager's one-shot pool.
    void PlayAudio(const std::shared_ptr<const Engine::AudioClip>& clip) const;

private:
    Engine::Ref<AudioManager> m_AudioManager;
    Engine::Ref<SpawnManager> m_SpawnManager;
    Engine::Ref<EffectManager> m_EffectManager;
    Engine::Ref<Player> m_Player;
    Engine::Ref<Gameplay::PlayerCamera> m_PlayerCamera;
    Engine::Ref<Gameplay::MoneyManager> m_MoneyManager;
    Analytics::MissionStatistics m_MissionStatistics;
    std::vector<Game::Settings::LootItem> m_LootItems;
    std::vector<Engine::Ref<InteractiveObject>> m_InteractiveObjects;
};

} // namespace Game::Gameplay
