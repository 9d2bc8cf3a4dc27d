#pragma once
// One leg of the patrol: the enemy walks to the next waypoint its waypoint sensor plans (and claims),
// then finishes; it patrols again only after a random 2 to 5 s, idling meanwhile. A leg that cannot be
// planned or walked finishes at once. The claim is released at every exit.
#include "game/AI/StateMachines/AIState.h"
#include "game/Utils/FloatRange.h"

namespace Game::Gameplay
{

class SensorWaypoints;

class PatrolState : public AIState
{
public:
    explicit PatrolState(IAIEntity* entity);

    /// Seconds between two legs, drawn at each exit.
    Game::Utils::FloatRange ReactivationDelay{2, 5};

protected:
    float ReactivationDuration() override { return ReactivationDelay.GetRandomValue(); }
    void OnEnterState() override;
    void OnExitState() override;
    void OnUpdate(float frameTime) override;
    void OnDestinationReached() override;
    bool GetIsValid() override;

private:
    SensorWaypoints* Sensor() const;
    void Finish();
};

} // namespace Game::Gameplay
