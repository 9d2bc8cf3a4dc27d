/*
 * Turns the public lifecycle calls into protected hooks. While OnInitialize first runs, Director()
 * already answers but IsInitialized() is still false.
 */
#include "game/Gameplay/Managers/GameplayManager.h"

#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(GameplayManager, "Game.Gameplay.GameplayManager", BaseBehaviour);

// A pure virtual destructor still needs a body, because derived destructors call it.
GameplayManager::~GameplayManager() = default;

void GameplayManager::Initialize(GameplayDirector* director)
{
    m_GameplayDirector.Reset(director);
    OnInitialize(director);
    m_IsInitialized = true;
}

void GameplayManager::Run() { OnRun(); }

void GameplayManager::ResetGameplay() { OnResetGameplay(); }

void GameplayManager::Deinitialize() { OnDeinitialize(); }

} // namespace Game::Gameplay
