#pragma once
// Finds an enemy the crouching player can knock out from behind: one within reach that faces away, under
// the camera's view.
#include "engine/core/Object.h"
#include "game/Components/ComponentSensor.h"

namespace Game::Gameplay
{

class Player;

class SneakAttackSensor : public RayCastSensor
{
public:
    Agent* Target() const { return m_Target.Get(); }
    Engine::Vector3 HitPosition() const { return m_HitPosition; }
    int Mask() const override { return m_LayerMask; }
    float MaxDistance() const override { return m_Range; }

protected:
    void OnInitialize(Agent* agent) override;
    void OnSpawn(Agent* agent) override;
    bool GetIsActive() const override;
    void Scan() override;
    void OnDeactivated() override { SetTarget(nullptr); }

private:
    bool IsTargetInRange() const;
    void SetTarget(Agent* target);

    float m_Range = 2;
    Engine::Ref<Agent> m_Target;
    Engine::Vector3 m_HitPosition;
    int m_LayerMask = 0;
    Engine::Ref<Player> m_Player;
    Engine::RaycastHit m_Hit;
};

} // namespace Game::Gameplay
