#pragma once
// An enemy's eyes. They answer the player's stealth meter with how near this enemy is to noticing an
// agent; the sight scan, suspicion and facts come with the enemy's perception.
#include "game/AI/Sensors/SensorBase.h"

namespace Game::Gameplay
{

class SensorEyes : public SensorBase
{
public:
    enum class EAwareness : int
    {
        Hidden = 0,
        Warning = 1,
        Danger = 2,
    };

    SensorEyes(Agent* owner, Engine::Transform* eyesPosition) : SensorBase(owner, eyesPosition) {}

    /// The agent the eyes hold as seen, or null.
    Agent* Target() const { return m_Target.Get(); }
    /// How near the enemy is to noticing the agent; Hidden until the sight zones exist.
    virtual EAwareness GetAwarnessState(Agent* agent) const
    {
        (void)agent;
        return EAwareness::Hidden;
    }

protected:
    Engine::Ref<Agent> m_Target;
};

} // namespace Game::Gameplay
