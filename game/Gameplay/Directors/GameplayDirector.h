#pragma once
// The hub of one mission: the root object under which a mission scene places its managers, spawn
// points, objectives and level objects. It holds the managers and the player that the rest of the game
// reaches through it, and offers services to level objects, views and graphs.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/Analytics/MissionStatistics.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
struct AudioClip;
class SceneObject;
} // namespace Engine
namespace Game
{
class IScene;
}
namespace Game::GUI
{
class Frontend;
}

namespace Game::Gameplay
{

class AudioManager;
class EffectManager;
class Enemy;
class LockpickManager;
class Player;
class SpawnManager;

class GameplayDirector : public BaseBehaviour
{
public:
    EffectManager* GetEffectManager() const { return m_EffectManager.Get(); }
    AudioManager* GetAudioManager() const { return m_AudioManager.Get(); }
    SpawnManager* GetSpawnManager() const { return m_SpawnManager.Get(); }
    Player* GetPlayer() const { return m_Player.Get(); }
    LockpickManager* GetLockpickManager() const { return m_LockpickManager.Get(); }

    // Bound while the director sets the mission up.
    void SetEffectManager(EffectManager* manager);
    void SetAudioManager(AudioManager* manager);
    void SetSpawnManager(SpawnManager* manager);
    void SetPlayer(Player* player);
    void SetLockpickManager(LockpickManager* manager);

    /// The spawn manager's own list of enemies in play (not a copy); empty without a spawn manager.
    const std::vector<Enemy*>& Enemies() const;

    /// Plays a clip once, non-positional, through the audio manager's one-shot pool.
    void PlayAudio(const std::shared_ptr<const Engine::AudioClip>& clip) const;

    // The mission's context, read by mission analytics, tutorial hints and advert surfaces.
    /// The mission this director serves; "" serves every mission.
    const std::string& MissionID() const { return m_MissionID; }
    void SetMissionID(std::string id) { m_MissionID = std::move(id); }
    /// The mission scene that initialised the director, or none.
    IScene* Scene() const { return m_Scene; }
    void SetScene(IScene* scene) { m_Scene = scene; }
    Analytics::MissionStatistics& MissionStatistics() { return m_MissionStatistics; }
    const Analytics::MissionStatistics& MissionStatistics() const { return m_MissionStatistics; }
    int MinLootPrice() const { return m_MinLootPrice; }
    void SetMinLootPrice(int price) { m_MinLootPrice = price; }
    bool IsGameRunning() const { return m_IsGameRunning; }
    void SetIsGameRunning(bool running) { m_IsGameRunning = running; }
    /// The mission's frontend, on which views open; none without one.
    GUI::Frontend* Frontend() const { return m_Frontend.Get(); }
    void SetFrontend(GUI::Frontend* frontend);
    /// Whether the mission's frontend has any view open.
    bool IsAnyViewOpened() const;
    /// The object of the player's camera, or none.
    Engine::SceneObject* PlayerCameraObject() const { return m_PlayerCameraObject.Get(); }
    void SetPlayerCameraObject(Engine::SceneObject* camera);

private:
    std::string m_MissionID;
    IScene* m_Scene = nullptr;
    Analytics::MissionStatistics m_MissionStatistics;
    int m_MinLootPrice = 0;
    bool m_IsGameRunning = false;
    Engine::Ref<GUI::Frontend> m_Frontend;
    Engine::Ref<Engine::SceneObject> m_PlayerCameraObject;
    Engine::Ref<AudioManager> m_AudioManager;
    Engine::Ref<SpawnManager> m_SpawnManager;
    Engine::Ref<EffectManager> m_EffectManager;
    Engine::Ref<Player> m_Player;
    Engine::Ref<LockpickManager> m_LockpickManager;
};

} // namespace Game::Gameplay
