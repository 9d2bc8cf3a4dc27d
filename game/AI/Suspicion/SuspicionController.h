#pragma once
// Raises an enemy's suspicion while the player is in view and lets it drain when he is not, shows and
// hides the suspicion marker over the enemy, and tells the eyes when the enemy is aware of the player.
#include "engine/core/Object.h"

namespace Game::Gameplay
{

class Agent;
class Blackboard;
class IAIEntity;

enum class ETargetState : int
{
    Unaware = 0,
    Suspicion = 1,
    Aware = 2,
};

class SuspicionController
{
public:
    /// range: distance of the slowest charge; the times fill (crouched, at range) and empty suspicion.
    SuspicionController(IAIEntity* entity, float range, float chargeTime, float dischargeTime);

    bool IsAware() const { return m_TargetState == ETargetState::Aware; }
    ETargetState TargetState() const { return m_TargetState; }
    bool IsMarkerActive() const { return m_IsMarkerActive; }
    /// Every frame, with whether the last sight scan saw the player.
    void Update(float frameTime, bool seeTarget);
    /// At every sight scan, after the sight test.
    void ConfirmTargetState();
    void Clean();
    void AddSuspicion(float amount);
    void DecreaseSuspicion(float frameTime);

private:
    void RaiseSuspicion(float frameTime);
    void ShowMarker();
    void HideMarker();
    float Suspicion() const;
    void SetSuspicion(float value);

    ETargetState m_TargetState = ETargetState::Unaware;
    Engine::Ref<Agent> m_Owner;
    IAIEntity* m_Entity = nullptr;
    Gameplay::Blackboard* m_Blackboard = nullptr;
    float m_Range = 0;
    float m_ChargeTime = 0;
    float m_DischhargeTime = 0;
    bool m_IsMarkerActive = false;
};

} // namespace Game::Gameplay
