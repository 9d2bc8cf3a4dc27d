#pragma once
// The scan gadget: reveals enemies around its owner; the radar reads the targets it found when the
// scan ends ("radar.disabled"). The scan itself comes with the gadget kinds.
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

class GadgetScan : public Gadget<Game::Settings::SimpleGadgetSettings>
{
public:
    /// The agents found by the running or last scan, in the order found.
    const std::vector<Engine::Ref<Agent>>& Targets() const { return m_Targets; }

protected:
    std::vector<Engine::Ref<Agent>>& MutableTargets() { return m_Targets; }

private:
    std::vector<Engine::Ref<Agent>> m_Targets;
};

} // namespace Game::Gameplay
