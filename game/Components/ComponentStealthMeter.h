#pragma once
// While the player crouches in the open, tells how near the enemy closest to noticing him is: the highest
// awareness the spawned enemies' eyes report, rescanned every 0.2 s.
#include "engine/core/Object.h"
#include "game/AI/Sensors/SensorEyes.h"
#include "game/Components/AgentComponent.h"

namespace Game::Gameplay
{

class GameplayDirector;
class Player;

class ComponentStealthMeter : public AgentComponent
{
public:
    static constexpr float SCAN_TIME = 0.2f;

    SensorEyes::EAwareness Awareness() const { return m_Awareness; }
    bool IsActive() const { return m_IsActive; }

protected:
    void OnInitialize(Agent* agent) override;
    void OnUpdate(float dt) override;

private:
    void Scan();

    Engine::Ref<Gameplay::GameplayDirector> m_Director;
    Engine::Ref<Player> m_Player;
    SensorEyes::EAwareness m_Awareness = SensorEyes::EAwareness::Hidden;
    float m_ScanTimer = 0;
    bool m_IsActive = false;
};

} // namespace Game::Gameplay
