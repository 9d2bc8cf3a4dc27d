#include "game/Gameplay/Directors/GameplayDirector.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Managers/MoneyManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(GameplayDirector, "Game.Gameplay.GameplayDirector", BaseBehaviour);

void GameplayDirector::SetEffectManager(EffectManager* manager) { m_EffectManager.Reset(manager); }

void GameplayDirector::SetAudioManager(AudioManager* manager) { m_AudioManager.Reset(manager); }

void GameplayDirector::SetSpawnManager(SpawnManager* manager) { m_SpawnManager.Reset(manager); }

void GameplayDirector::SetPlayer(Player* player) { m_Player.Reset(player); }

void GameplayDirector::SetPlayerCamera(Gameplay::PlayerCamera* camera) { m_PlayerCamera.Reset(camera); }

void GameplayDirector::SetMoneyManager(Gameplay::MoneyManager* manager) { m_MoneyManager.Reset(manager); }

void GameplayDirector::AddInteractiveObject(InteractiveObject* object) { m_InteractiveObjects.emplace_back(object); }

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
