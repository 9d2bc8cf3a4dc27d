#pragma once
// A scripted non-player character, and the command list its spawn point hands it. The commands
// themselves come with the scripted-character work; here the list is carried only.
#include <vector>

#include "engine/core/Reflection.h"
#include "game/Agents/Agent.h"

namespace Game::Gameplay
{

/// One scripted command.
class AIScriptData
{
public:
    void Reflect(Engine::FieldVisitor& v) { (void)v; }
};

class AIScriptDataList
{
public:
    std::vector<AIScriptData> Data;

    void Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, Data); }
};

class NPC : public Agent
{
};

} // namespace Game::Gameplay
