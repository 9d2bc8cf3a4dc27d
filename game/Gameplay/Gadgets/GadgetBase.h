#pragma once
// Base of gadgets. Declared with what damage records read from it; the gadgets come with their items.
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Settings
{
class GadgetSettings;
}

namespace Game::Gameplay
{

class Agent;

class GadgetBase : public BaseBehaviour
{
public:
    const Game::Settings::GadgetSettings* Settings() const { return m_Settings; }
    Agent* Owner() const { return m_Owner.Get(); }

    /// Binds the gadget to its record and its user.
    void Setup(const Game::Settings::GadgetSettings* settings, Agent* owner);

private:
    const Game::Settings::GadgetSettings* m_Settings = nullptr;
    Engine::Ref<Agent> m_Owner;
};

} // namespace Game::Gameplay
