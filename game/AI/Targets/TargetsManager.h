#pragma once
// Keeps an enemy's target on the newest valid fact it has not dealt with yet.
#include <memory>

#include "game/AI/Targets/Target.h"

namespace Game::Gameplay
{

class IAIEntity;

class TargetsManager
{
public:
    explicit TargetsManager(IAIEntity* entity)
        : m_AIEntity(entity), m_Target(std::make_unique<Gameplay::Target>())
    {
    }

    Gameplay::Target* Target() const { return m_Target.get(); }
    bool HasTarget() const { return m_Target->Type() != ETargetType::None; }
    /// Whether the target is still worth acting on (a living agent, a reachable place, an object).
    bool HasValidTarget() const;
    void Update(float frameTime);
    void Clean() { m_Target->Clear(); }

private:
    IAIEntity* m_AIEntity = nullptr;
    std::unique_ptr<Gameplay::Target> m_Target;
};

} // namespace Game::Gameplay
