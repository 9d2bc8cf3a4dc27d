#include "game/Analytics/EarnMoneyMissionAnalytics.h"

#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Assets::Scripts::Analytics
{

NJ_REGISTER_TYPE(EarnMoneyMissionAnalytics, "Assets.Scripts.Analytics.EarnMoneyMissionAnalytics",
                 ::Game::MissionAnalytics);

void EarnMoneyMissionAnalytics::OnLootChanged(int lootValue)
{
    const ::Game::Gameplay::GameplayDirector* director = Director();
    const int target = director ? director->MinLootPrice() : 0;
    if (lootValue <= 0 || target <= 0) return;
    ReportProgress(static_cast<float>(lootValue) / static_cast<float>(target));
}

} // namespace Assets::Scripts::Analytics
