#pragma once
// One thing an enemy remembers: an agent it sees, an object to inspect, or where it lost an agent.
// Records come from one pool shared by every enemy; the agents and objects are held weakly, so a gone
// one reads as none.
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

    void Reset() { *this = Fact(); }
    /// Copies every field of the other fact.
    void Update(const Fact& other) { *this = other; }
    /// One fact per sender and kind: per seen agent, per object, and one loss.
    bool IsSameType(const Fact& other) const;
};

} // namespace Game::Gameplay
