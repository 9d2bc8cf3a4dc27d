#pragma once
// What a mission or a daily mission grants: an amount of an item or resource by full identifier.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace Game
{

class Reward
{
public:
    std::string m_ID;
    int m_Amount = 0;

    Reward() = default;
    Reward(std::string id, int amount) : m_ID(std::move(id)), m_Amount(amount) {}

    const std::string& ID() const { return m_ID; }
    int Amount() const { return m_Amount; }

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, m_ID);
        NJ_FIELD(v, m_Amount);
    }
};

class IRewardProvider
{
public:
    virtual ~IRewardProvider() = default;
    virtual const std::vector<Reward>& Rewards() const = 0;
};

} // namespace Game
