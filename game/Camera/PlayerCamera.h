#pragma once
// The player's first-person camera. Its position and view direction decide which spawn and despawn
// effects are worth showing; the camera's own behaviour comes with the player's camera work.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class PlayerCamera : public BaseBehaviour
{
};

} // namespace Game::Gameplay
