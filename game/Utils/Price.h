#pragma once
// An amount of one resource, paid or received.
#include <string>

#include "engine/core/Reflection.h"

namespace Game::Utils
{

class Price
{
public:
    /// Full settings identifier of the resource ("Resource.Money", "Resource.Gems").
    std::string ResourceID;
    int Amount = 0;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, ResourceID);
        NJ_FIELD(v, Amount);
    }
};

namespace PriceExtensions
{
/// True for a missing price or one without a resource.
inline bool IsEmpty(const Price* price) { return !price || price->ResourceID.empty(); }
inline bool IsEmpty(const Price& price) { return IsEmpty(&price); }
} // namespace PriceExtensions

} // namespace Game::Utils
