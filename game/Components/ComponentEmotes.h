#pragma once
// The character part for emotes. Declared here so that agents can find it; its behaviour comes with the
// emotes.
#include "game/Components/AgentComponent.h"
#include "game/Components/ComponentSpeaker.h"

namespace Game::Gameplay
{

class ComponentEmotes : public AgentComponent
{
};

} // namespace Game::Gameplay
