#pragma once
// A point the player can be teleported to: its position and the way the player then faces.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class TeleportPoint : public BaseBehaviour
{
};

} // namespace Game::Gameplay
