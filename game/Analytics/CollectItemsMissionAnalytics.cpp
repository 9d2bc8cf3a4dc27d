#include "game/Analytics/CollectItemsMissionAnalytics.h"

#include "engine/core/TypeRegistry.h"

namespace Assets::Scripts::Analytics
{

NJ_REGISTER_TYPE(CollectItemsMissionAnalytics, "Assets.Scripts.Analytics.CollectItemsMissionAnalytics",
                 ::Game::MissionAnalytics);

void CollectItemsMissionAnalytics::OnCollectChanged(int collected, int toCollect)
{
    const float progress = collected == 0 || toCollect == 0
                               ? 0.0f
                               : static_cast<float>(collected) / static_cast<float>(toCollect);
    ReportProgress(progress);
}

} // namespace Assets::Scripts::Analytics
