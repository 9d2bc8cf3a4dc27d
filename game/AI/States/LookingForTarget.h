#pragma once
// Searching where the player vanished: once the enemy has inspected a lost-target (or noise) fact, it
// walks legs of 3 to 5 m around the point where the search began, the first along the direction the
// player was last facing, and looks around between legs, for as long as it stays alerted and the fact
// stays its own and valid. The fact is invalidated at exit so that it is not searched again.
#include <cstdint>

#include "game/AI/StateMachines/AIState.h"

namespace Game::Gameplay
{

class Fact;

class LookingForTarget : public AIState
{
public:
    using AIState::AIState;

    Fact* SearchedFact() const { return m_Fact; }
    Engine::Vector3 AlertPosition() const { return m_AlertPosition; }
    Engine::Vector3 GoToPosition() const { return m_GoToPosition; }
    bool IsLooking() const { return m_IsLooking; }

protected:
    void OnEnterState() override;
    void OnExitState() override;
    void OnUpdate(float frameTime) override;
    void OnDestinationReached() override;
    bool GetIsValid() override;

    /// The newest valid lost-target fact, else noise fact, when the enemy has inspected it; else null.
    Fact* GetFactToInspect() const;

private:
    /// The fact is still the one the search began with and one of the enemy's (an expired one went back
    /// to the shared pool and may have been handed out again, even to this enemy).
    bool HoldsFact() const;
    void PickSearchPoint();
    void PickLookDirection();

    Fact* m_Fact = nullptr;
    uint32_t m_FactGeneration = 0;
    float m_LookAtTimer = 0;
    float m_GoToTimer = 0;
    Engine::Vector3 m_LookAtPosition = Engine::Vector3::Zero();
    Engine::Vector3 m_GoToPosition = Engine::Vector3::Zero();
    Engine::Vector3 m_AlertPosition = Engine::Vector3::Zero();
    bool m_IsLooking = false;
    Engine::Vector3 m_InitialDir = Engine::Vector3::Zero();
};

} // namespace Game::Gameplay
