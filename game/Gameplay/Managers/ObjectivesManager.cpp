/*
 * Collects the mission's objectives from the manager's children and answers queries about them.
 * The list holds references rather than owning the objectives, so both queries skip entries whose
 * objective is gone.
 */
#include "game/Gameplay/Managers/ObjectivesManager.h"

#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ObjectivesManager, "Game.Gameplay.ObjectivesManager", GameplayManager);

std::vector<Objectives::GameplayObjective*> ObjectivesManager::Objectives() const
{
    std::vector<Objectives::GameplayObjective*> result;
    for (const auto& o : m_Objectives)
        if (o.Get()) result.push_back(o.Get());
    return result;
}

void ObjectivesManager::GetActiveObjectives(std::vector<Objectives::GameplayObjective*>& result) const
{
    for (const auto& o : m_Objectives)
        if (o.Get() && o->State() == Objectives::GameplayObjective::EState::Active) result.push_back(o.Get());
}

void ObjectivesManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    // Cleared first so that a repeated initialisation does not list an objective twice.
    m_Objectives.clear();
    std::vector<Objectives::GameplayObjective*> found;
    GetSceneObject()->GetComponentsInChildren(found, false);
    for (Objectives::GameplayObjective* o : found)
        m_Objectives.emplace_back(o);
    // A second pass, so that an objective which looks at the manager while initialising finds the
    // complete list.
    for (Objectives::GameplayObjective* o : found)
        o->Initialize(director);
}

} // namespace Game::Gameplay
