#pragma once
// Standing idle, the default state of every kind: the enemy stops where it is for a random idle
// duration, shows the idle (or, when alerted, the alerted idle) animation and now and then says an idle
// line. With an integer idle parameter it alternates a random variant, for its clip's length, with 2 s
// of plain idle. A reachable valid target ends it; the dog's idle ends only for the player.
#include "game/AI/StateMachines/AIState.h"

namespace Game::Gameplay
{

class AnimParamInfo;

class IdleState : public AIState
{
public:
    explicit IdleState(IAIEntity* entity);

    int IdleParam() const { return m_IdleParam; }
    float StateEndTimer() const { return m_StateEndTimer; }

protected:
    float ReactivationDuration() override { return 0; }
    void OnEnterState() override;
    void OnExitState() override;
    void OnUpdate(float frameTime) override;
    bool GetIsValid() override;

    /// The idle parameter for now: the alerted one when alerted and usable, else the plain one.
    const AnimParamInfo* CurrentIdleParam() const;
    void SetIdleParam(const AnimParamInfo* param);

    float m_StateEndTimer = 0;
    int m_IdleParam = 0;
    float m_IdleParamTimer = 0;
};

class DogIdleState : public IdleState
{
public:
    using IdleState::IdleState;

protected:
    bool GetIsValid() override;
};

} // namespace Game::Gameplay
