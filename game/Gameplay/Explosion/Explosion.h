#pragma once
// A pooled explosion; damage records may name the one that caused them. Declared here; the blast comes
// with the explosion manager.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class Explosion : public BaseBehaviour
{
};

} // namespace Game::Gameplay
