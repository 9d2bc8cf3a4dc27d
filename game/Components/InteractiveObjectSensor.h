#pragma once
// Finds the usable object under the player's view (announcing each change) and keeps the set of nearby
// usable objects marked on the HUD radar: within 3 m horizontally, roughly ahead and in clear sight.
#include <vector>

#include "engine/core/Object.h"
#include "game/Components/ComponentSensor.h"

namespace Game::Gameplay
{

class IInteractiveObject;
class InteractiveObject;
class Player;

class InteractiveObjectSensor : public RayCastSensor
{
public:
    static constexpr float NEARBY_DISTANCE = 3;

    InteractiveObjectSensor();

    IInteractiveObject* ActiveInteraction() const { return m_Interaction.Get(); }
    const std::vector<Engine::Ref<InteractiveObject>>& NearbyInteractions() const
    {
        return m_NearbyInteractions;
    }
    int Mask() const override { return m_LayerMask; }
    float MaxDistance() const override { return m_ScanDistance; }

protected:
    void OnInitialize(Agent* agent) override;
    void OnSpawn(Agent* agent) override;
    bool GetIsActive() const override;
    void Scan() override;
    void OnScanTime() override;
    void OnDeactivated() override { SetInteraction(nullptr); }
    bool GetIsValid(Engine::Component* candidate, const Engine::RaycastHit& hit) const override;

private:
    void SetInteraction(IInteractiveObject* interaction);
    void InvalidateNearbyInteraction(InteractiveObject* object);

    float m_ScanDistance = 3;
    int m_LayerMask = 0;
    Engine::Ref<Player> m_Player;
    Engine::Ref<IInteractiveObject> m_Interaction;
    std::vector<Engine::Ref<InteractiveObject>> m_NearbyInteractions;
};

} // namespace Game::Gameplay
