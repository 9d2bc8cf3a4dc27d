#pragma once
// A pad that throws an agent along a curve; the jumping switch above it calls Activate. The throw
// itself comes with the moving props; until then Activate does nothing.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class Agent;

class JumpingPad : public BaseBehaviour
{
public:
    void Activate(Agent* agent) { (void)agent; }
};

} // namespace Game::Gameplay
