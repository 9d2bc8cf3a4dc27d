#pragma once
// Holds the mission's objectives: at initialisation it takes every active objective under it, in
// hierarchy order, and initialises each with the director. Objectives keep their state when the
// player loses a life, so the manager has no run, reset or teardown work.
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Game::Gameplay
{

namespace Objectives
{
class GameplayObjective;
}

class ObjectivesManager : public GameplayManager
{
public:
    ObjectivesManager() { m_Objectives.reserve(8); }

    /// The objectives that still exist, in hierarchy order.
    std::vector<Objectives::GameplayObjective*> Objectives() const;
    /// Appends the active objectives, in list order, to the caller's list without clearing it.
    void GetActiveObjectives(std::vector<Objectives::GameplayObjective*>& result) const;

protected:
    void OnInitialize(GameplayDirector* director) override;

private:
    std::vector<Engine::Ref<Objectives::GameplayObjective>> m_Objectives;
};

} // namespace Game::Gameplay
