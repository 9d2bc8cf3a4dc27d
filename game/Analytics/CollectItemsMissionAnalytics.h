#pragma once
// Mission progress as the share of wanted items collected over the mission's collect-items objectives.
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/Analytics/MissionAnalytics.h"

namespace Game::Gameplay::Objectives
{
class ObjectiveCollectItemsGroup;
}

namespace Assets::Scripts::Analytics
{

class CollectItemsMissionAnalytics : public ::Game::MissionAnalytics
{
public:
    CollectItemsMissionAnalytics() { m_CollectObjectives.reserve(16); }

    /// A change of the collect-items objectives: the collected amounts and the wanted amounts summed
    /// over them. Objectives never activated want 0 but their collected items still count.
    void OnCollectChanged(int collected, int toCollect);
    /// How many collect-items objectives are listened to.
    size_t ListenedObjectives() const { return m_CollectObjectives.size(); }
    void OnDestroyed() override;

protected:
    /// Listens to every collect-items objective of the mission.
    void OnRun() override;
    void OnDeinitialize() override;

private:
    using Group = ::Game::Gameplay::Objectives::ObjectiveCollectItemsGroup;

    void OnObjectiveChanged();
    void StopListening();

    /// Each objective with the id of the listener added to its change event.
    std::vector<std::pair<Engine::Ref<Group>, int>> m_CollectObjectives;
};

} // namespace Assets::Scripts::Analytics
