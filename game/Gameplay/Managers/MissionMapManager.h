#pragma once
// Marks a mission scene that has a floor map; it adds nothing to a mission manager.
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Game::Gameplay
{

class MissionMapManager : public GameplayManager
{
};

} // namespace Game::Gameplay
