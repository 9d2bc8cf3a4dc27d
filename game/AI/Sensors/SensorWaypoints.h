#pragma once
// The sense that plans an enemy's patrol over the level's waypoints; its planning comes with the patrol.
#include "game/AI/Sensors/SensorBase.h"

namespace Game::Gameplay
{

class SensorWaypoints : public SensorBase
{
public:
    explicit SensorWaypoints(Agent* owner) : SensorBase(owner, nullptr) {}
};

} // namespace Game::Gameplay
