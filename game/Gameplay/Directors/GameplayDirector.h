#pragma once
// The hub of one mission: the root object under which a mission scene places its managers, spawn
// points, objectives and level objects. It holds the managers and the player that the rest of the game
// reaches through it, and offers services to level objects, views and graphs.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
struct AudioClip;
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

private:
    Engine::Ref<AudioManager> m_AudioManager;
    Engine::Ref<SpawnManager> m_SpawnManager;
    Engine::Ref<EffectManager> m_EffectManager;
    Engine::Ref<Player> m_Player;
    Engine::Ref<LockpickManager> m_LockpickManager;
};

} // namespace Game::Gameplay
