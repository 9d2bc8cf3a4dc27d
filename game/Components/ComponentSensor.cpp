/*
 * Spaces the scans of a sensor by its own interval and runs the transition hooks when the owner's
 * state changes.
 */
#include "game/Components/ComponentSensor.h"

#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentSensor, "Game.Gameplay.ComponentSensor", AgentComponent);
NJ_REGISTER_TYPE(RayCastSensor, "Game.Gameplay.RayCastSensor", ComponentSensor);

void ComponentSensor::SetIsActive(bool active)
{
    // The hook runs before the flag is written, so IsActive() called inside it still gives the old
    // state.
    if (active == m_IsActive) return;
    if (active)
        OnActivated();
    else
        OnDeactivated();
    m_IsActive = active;
}

bool ComponentSensor::GetIsActive() const
{
    Agent* owner = Owner();
    return owner && owner->IsAlive();
}

void ComponentSensor::OnUpdate(float dt)
{
    AgentComponent::OnUpdate(dt);
    if (m_ScanTime > 0)
    {
        m_ScanTime -= dt;
        if (m_ScanTime > 0) return;
    }
    OnScanTime();
    const bool active = GetIsActive();
    SetIsActive(active);
    // Leaving here keeps the timer spent, so an inactive sensor checks its owner again on every
    // update and scans in the very update that finds him alive.
    if (!active) return;
    Scan();
    m_ScanTime = ScanInterval();
}

} // namespace Game::Gameplay
