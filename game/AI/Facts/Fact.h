#pragma once
// One thing an enemy remembers: an agent it sees, an object to inspect, or where it lost an agent.
// Records come from one pool shared by every enemy; the agents and objects are held weakly, so a gone
// one reads as none.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Game::Gameplay
{

class Agent;
class IAIEntity;
class IAttractiveObject;

enum class EFactType : int
{
    TargetVisual = 0,
    TargetObject = 1,
    TargetLost = 2,
};

class Fact
{
public:
    EFactType Type = EFactType::TargetVisual;
    /// How far the fact is shared, metres.
    float MaxDistance = 0;
    /// Remaining life, seconds.
    float Lifetime = 0;
    /// The enemy that first reported it; kept when shared.
    Engine::Ref<IAIEntity> Sender;
    Engine::Ref<Agent> TargetVisual;
    Engine::Ref<IAttractiveObject> TargetObject;
    Engine::Vector3 Position = Engine::Vector3::Zero();
    Engine::Vector3 Direction = Engine::Vector3::Zero();
    /// False once a newer sighting or loss made it obsolete.
    bool IsValid = true;
    bool IsInspected = false;

    /// Clears every field; the record's place in the pool and its generation stay.
    void Reset()
    {
        const Pooling pooling = m_Pooling;
        *this = Fact();
        m_Pooling = pooling;
    }
    /// Copies every field of the other fact; the record's place in the pool and its generation stay.
    void Update(const Fact& other)
    {
        const Pooling pooling = m_Pooling;
        *this = other;
        m_Pooling = pooling;
    }
    /// One fact per sender and kind: per seen agent, per object, and one loss.
    bool IsSameType(const Fact& other) const;
    /// Changes each time the record is handed out of the pool: a holder that kept the generation it saw
    /// knows whether the record is still the fact it took.
    uint32_t Generation() const { return m_Pooling.Generation; }

private:
    friend class FactsManager;
    struct Pooling
    {
        uint32_t Generation = 0;
        /// Index in the pool's records; none for a fact that is not a pool record.
        uint32_t Slot = UINT32_MAX;
        bool InUse = false;
    };
    Pooling m_Pooling;
};

} // namespace Game::Gameplay
