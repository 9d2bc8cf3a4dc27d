#pragma once
// Mission progress as the share of wanted items collected over the mission's collect-items objectives.
#include "game/Analytics/MissionAnalytics.h"

namespace Assets::Scripts::Analytics
{

class CollectItemsMissionAnalytics : public ::Game::MissionAnalytics
{
public:
    /// A change of the collect-items objectives: the collected amounts and the wanted amounts summed
    /// over them. Objectives never activated want 0 but their collected items still count.
    void OnCollectChanged(int collected, int toCollect);
};

} // namespace Assets::Scripts::Analytics
