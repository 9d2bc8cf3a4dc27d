#pragma once
// Earn-money objectives: complete once the player's loot value reaches the mission's minimum, tested
// after every loot or chest collection. The tutorial's kind also marks the nearest pickups while it
// runs.
#include <string>

#include "engine/core/Object.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"

namespace Game::Gameplay::Objectives
{

class ObjectiveEarnMoney : public GameplayObjective
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    std::string GetShortDescription() override;
    void SetResourceID(std::string id) { resourceID = std::move(id); }

protected:
    void OnActivated() override;
    void OnDeactivated() override;

private:
    void OnCollected(Engine::Object* sender, const std::any& param);

    std::string resourceID;
};

class ObjectiveEarnMoneyTutorial : public ObjectiveEarnMoney
{
public:
    /// Pickups marked at most, with no time limit and no scan sphere.
    static constexpr int MARKED_PICKUPS = 99;

protected:
    void OnActivated() override;
    void OnDeactivated() override;
};

} // namespace Game::Gameplay::Objectives
