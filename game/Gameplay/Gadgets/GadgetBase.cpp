#include "game/Gameplay/Gadgets/GadgetBase.h"

#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(GadgetBase, "Game.Gameplay.GadgetBase", BaseBehaviour);

void GadgetBase::Setup(const Game::Settings::GadgetSettings* settings, Agent* owner)
{
    m_Settings = settings;
    m_Owner.Reset(owner);
}

} // namespace Game::Gameplay
