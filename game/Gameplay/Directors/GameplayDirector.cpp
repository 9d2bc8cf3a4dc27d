#include "game/Gameplay/Directors/GameplayDirector.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(GameplayDirector, "Game.Gameplay.GameplayDirector", BaseBehaviour);

void GameplayDirector::SetEffectManager(EffectManager* manager) { m_EffectManager.Reset(manager); }

void GameplayDirector::SetAudioManager(AudioManager* manager) { m_AudioManager.Reset(manager); }

void GameplayDirector::SetSpawnManager(SpawnManager* manager) { m_SpawnManager.Reset(manager); }

void GameplayDirector::SetPlayer(Player* player) { m_Player.Reset(player); }

void GameplayDirector::SetLockpickManager(LockpickManager* manager) { m_LockpickManager.Reset(manager); }

void GameplayDirector::SetFrontend(GUI::Frontend* frontend) { m_Frontend.Reset(frontend); }

void GameplayDirector::SetPlayerCameraObject(Engine::SceneObject* camera) { m_PlayerCameraObject.Reset(camera); }

bool GameplayDirector::IsAnyViewOpened() const
{
    const GUI::Frontend* frontend = m_Frontend.Get();
    return frontend && frontend->IsAnyViewOpened();
}

const std::vector<Enemy*>& GameplayDirector::Enemies() const
{
    static const std::vector<Enemy*> none;
    SpawnManager* spawn = m_SpawnManager.Get();
    return spawn ? spawn->SpawnedEnemies() : none;
}

void GameplayDirector::PlayAudio(const std::shared_ptr<const Engine::AudioClip>& clip) const
{
    if (AudioManager* audio = m_AudioManager.Get()) audio->Play(clip, Engine::Vector3::Zero(), 0, 1, 10);
}

} // namespace Game::Gameplay
