#pragma once
// A sense that smells the player within a range of the owner; no enemy carries one.
#include "engine/core/Object.h"
#include "game/AI/Sensors/SensorBase.h"

namespace Game::Gameplay
{

class SensorNose : public SensorBase
{
public:
    explicit SensorNose(Agent* owner);
    Agent* Target() const { return m_Target.Get(); }

protected:
    void OnUpdate(float frameTime) override;
    void OnClean() override;

private:
    Engine::Ref<Agent> m_Target;
    float m_Range = 60;
};

} // namespace Game::Gameplay
