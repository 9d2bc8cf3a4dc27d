/*
 * Routes the director's lifecycle calls to the hooks that derived classes override.
 */
#include "game/BaseBehaviour/GameplayObject.h"

#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(GameplayObject, "Game.Gameplay.GameplayObject", BaseBehaviour);

GameplayObject::~GameplayObject() = default;

void GameplayObject::Initialize(GameplayDirector* director)
{
    m_GameplayDirector.Reset(director);
    OnInitialize();
    // Set after the hook, so IsInitialized() still returns false while OnInitialize runs.
    m_IsInitialized = true;
}

void GameplayObject::Deinitialize() { OnDeinitialize(); }

void GameplayObject::Reset() { OnReset(); }

} // namespace Game::Gameplay
