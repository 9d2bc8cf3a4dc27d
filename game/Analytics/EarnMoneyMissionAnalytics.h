#pragma once
// Mission progress as the loot value the player carries against the mission's minimum.
#include "engine/core/Object.h"
#include "game/Analytics/MissionAnalytics.h"

namespace Game::Gameplay::Objectives
{
class ObjectiveEarnMoney;
}

namespace Assets::Scripts::Analytics
{

class EarnMoneyMissionAnalytics : public ::Game::MissionAnalytics
{
public:
    /// A change of the earn-money objective with the player's loot value; nothing when the value or
    /// the director's minimum is 0 or less.
    void OnLootChanged(int lootValue);

protected:
    /// Listens to the mission's first earn-money objective, the tutorial's included.
    void OnRun() override;
    void OnDeinitialize() override;

private:
    void OnObjectiveChanged();
    void StopListening();

    Engine::Ref<::Game::Gameplay::Objectives::ObjectiveEarnMoney> m_Objective;
    int m_Listener = 0;
};

} // namespace Assets::Scripts::Analytics
