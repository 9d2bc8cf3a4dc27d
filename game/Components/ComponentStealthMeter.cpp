/*
 * Every update decides afresh whether the meter applies, and a countdown limits how often the
 * enemies are asked. A scan starts from Hidden and raises the result enemy by enemy. The awareness
 * keeps its last value while the meter is inactive, so a reader needs IsActive() as well.
 */
#include "game/Components/ComponentStealthMeter.h"

#include "engine/core/TypeRegistry.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentStealthMeter, "Game.Gameplay.ComponentStealthMeter", AgentComponent);

void ComponentStealthMeter::OnInitialize(Agent* agent)
{
    m_Player.Reset(dynamic_cast<Player*>(agent));
    m_Director.Reset(agent ? agent->GameplayDirector() : nullptr);
}

void ComponentStealthMeter::OnUpdate(float dt)
{
    m_IsActive = false;
    Player* player = m_Player.Get();
    if (!player || !player->IsCrouching() || player->InObject()) return;
    m_IsActive = true;
    // The countdown stands still while inactive; on crouching again the old awareness can show for
    // up to 0.2 s before the next scan.
    m_ScanTimer -= dt;
    if (m_ScanTimer > 0) return;
    m_ScanTimer = SCAN_TIME;
    Scan();
}

void ComponentStealthMeter::Scan()
{
    m_Awareness = SensorEyes::EAwareness::Hidden;
    Gameplay::GameplayDirector* director = m_Director.Get();
    if (!director) return;
    // A snapshot: an answer must not be able to change the list under the walk.
    const std::vector<Enemy*> enemies = director->Enemies();
    for (Enemy* enemy : enemies)
    {
        if (m_Awareness == SensorEyes::EAwareness::Danger) break;
        if (!Engine::IsAlive(enemy) || !enemy->IsAlive()) continue;
        // Charmed, dizzy or frightened enemies are left out, while an enemy without a blackboard
        // still counts.
        if (const Blackboard* b = enemy->Blackboard(); b && (b->IsCharmed() || b->IsDizzy() || b->IsFear()))
            continue;
        ComponentSensors* sensors = enemy->Sensors();
        SensorEyes* eyes = sensors ? sensors->Eyes() : nullptr;
        if (!eyes) continue;
        const SensorEyes::EAwareness a = eyes->GetAwarnessState(m_Player.Get());
        // Comparing as integers relies on the enumerators rising with the threat, and the early
        // break relies on Danger being the highest.
        if (static_cast<int>(a) > static_cast<int>(m_Awareness)) m_Awareness = a;
    }
}

} // namespace Game::Gameplay
