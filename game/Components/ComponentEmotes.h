#pragma once
// The character parts for emotes and voice lines. Declared here so that agents can find them; their
// behaviour comes with the emotes.
#include "game/Components/AgentComponent.h"

namespace Game::Gameplay
{

class ComponentEmotes : public AgentComponent
{
};

class ComponentSpeaker : public AgentComponent
{
};

} // namespace Game::Gameplay
