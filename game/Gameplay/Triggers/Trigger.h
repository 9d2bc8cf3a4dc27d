#pragma once
// A trigger volume of the level that notices agents entering and leaving it. Declared here so that
// waypoints can find theirs; its behaviour comes with the level's triggers.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class Trigger : public BaseBehaviour
{
};

} // namespace Game::Gameplay
