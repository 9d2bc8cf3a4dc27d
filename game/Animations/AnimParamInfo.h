#pragma once
// The description of one animator parameter, as the AI's animation mapping stores it.
#include <string>

#include "engine/core/Reflection.h"

namespace Game::Gameplay
{

class AnimParamInfo
{
public:
    std::string Name;
    /// The parameter's identifier in the animator; 0 means unset.
    int NameHash = 0;
    /// The parameter kind as the animator numbers it: 1 float, 3 integer, 4 bool.
    int Type = 0;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, Name);
        NJ_FIELD(v, NameHash);
        NJ_FIELD(v, Type);
    }
};

struct AnimParamInfoExtenstions
{
    /// The info exists and names a parameter.
    static bool IsValid(const AnimParamInfo* info) { return info && info->NameHash != 0; }
};

} // namespace Game::Gameplay
