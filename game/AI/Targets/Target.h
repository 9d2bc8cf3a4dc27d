#pragma once
// An enemy's current target, made from the newest fact it still has to deal with: an agent to chase,
// an object to inspect or a position to search.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Game::Gameplay
{

class Agent;
class Fact;
class IAttractiveObject;

enum class ETargetType : int
{
    None = 0,
    Agent = 1,
    Object = 2,
    Position = 3,
};

class Target
{
public:
    ETargetType Type() const { return m_Type; }
    Agent* TargetAgent() const { return m_TargetAgent.Get(); }
    IAttractiveObject* TargetObject() const { return m_TargetObject.Get(); }
    Engine::Vector3 TargetPosition() const { return m_TargetPosition; }
    Fact* RelatedFact() const { return m_RelatedFact; }
    /// Where the target is now; zero for none.
    Engine::Vector3 Position() const;

    void SetTarget(Fact* fact);
    void Clear();
    void SetAgentTarget(Fact* fact);
    void SetObjectTarget(Fact* fact);
    void SetPositionTarget(Fact* fact);
    void SetTargetType(ETargetType type) { m_Type = type; }
    /// The AI dealt with it: a target other than an agent marks its fact inspected.
    void Verified();

private:
    ETargetType m_Type = ETargetType::None;
    Engine::Ref<Agent> m_TargetAgent;
    Engine::Ref<IAttractiveObject> m_TargetObject;
    Engine::Vector3 m_TargetPosition = Engine::Vector3::Zero();
    // A stored fact of the owner's list; the list outlives the target's use of it and Update re-derives
    // the target every frame after expiry.
    Fact* m_RelatedFact = nullptr;
};

} // namespace Game::Gameplay
