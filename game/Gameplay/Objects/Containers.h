#pragma once
// Empty markers that group objects of a level.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

/// Marks the level objects that the director takes under itself when it sets the mission up.
class SharedContainer : public BaseBehaviour
{
};

/// Only groups helper objects of a level.
class HelpersContainer : public BaseBehaviour
{
};

} // namespace Game::Gameplay
