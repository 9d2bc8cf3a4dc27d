#pragma once
// A group of lights switched together with its object (the lock-picking game darkens the level).
#include <vector>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class Light;
}

namespace Game::Gameplay
{

class LightsController : public BaseBehaviour
{
public:
    LightsController() { m_Lights.reserve(2); }

    /// Collects the active lights of its object and everything below it.
    void Initialize();
    /// Activates its object, and with it every light below.
    void TurnOn();
    void TurnOff();
    /// The first directional light of the group, or null.
    Engine::Light* GetDirectionalLight() const;

    const std::vector<Engine::Ref<Engine::Light>>& Lights() const { return m_Lights; }

private:
    std::vector<Engine::Ref<Engine::Light>> m_Lights;
};

} // namespace Game::Gameplay
