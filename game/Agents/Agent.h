#pragma once
// Base of every character of a mission: the player, the enemies and the scripted characters.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class Agent : public BaseBehaviour
{
public:
    ~Agent() override = 0;

protected:
    Agent() = default;
};

} // namespace Game::Gameplay
