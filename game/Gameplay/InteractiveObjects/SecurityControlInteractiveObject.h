#pragma once
// A control panel: its use switches every security device of the level off for the security
// settings' deactivation time, through the director, whatever the security manager's reuse timers say.
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

namespace Game::Gameplay
{

class SecurityControlInteractiveObject : public InteractiveObject
{
protected:
    void OnInteraction(Agent* agent) override;
};

} // namespace Game::Gameplay
