#pragma once
// One contribution to an attribute, listed by gear, boosters, tools and gadgets.
#include <string>

#include "engine/core/Reflection.h"

namespace Game::RPG
{

class AttributeData
{
public:
    static constexpr int NO_DURATION_TEXT_ID = 81001;
    static constexpr int DURATION_TEXT_ID = 81002;

    /// Full identifier of an AttributeSettings record.
    std::string AttributeID;
    float Value = 0;
    /// Seconds; 0 or less is permanent.
    float Duration = 0;

    /// The line shown for this record in item descriptions; empty when the attribute is unknown.
    std::string GetLocalizedDescription() const;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, AttributeID);
        NJ_FIELD(v, Value);
        NJ_FIELD(v, Duration);
    }
};

} // namespace Game::RPG
