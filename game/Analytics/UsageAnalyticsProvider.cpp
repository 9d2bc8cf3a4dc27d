/*
 * Translates mission, tutorial, player, ads and vendor events into calls on the analytics service.
 * The handlers build either a colon-separated id or a progression with a status, and send it
 * through Design or Progression, which both ask Service() first and drop the event on null. Start,
 * failure, abandonment and completion of a normal mission become progressions, while its
 * milestones and the practice runs become design events. No state is kept between calls.
 */
#include "game/Analytics/UsageAnalyticsProvider.h"

#include "engine/services/ServiceRegistry.h"
#include "game/Analytics/MissionStatistics.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/UserSettings.h"

namespace Game::Analytics
{

Engine::IAnalyticsService* UsageAnalyticsProvider::Service()
{
    // Read again for each event, so a changed setting takes effect with the next one.
    if (!UserSettings::IsAnalyticsEnabled()) return nullptr;
    return Engine::ServiceRegistry::Analytics();
}

void UsageAnalyticsProvider::Design(std::string_view eventId)
{
    if (Engine::IAnalyticsService* service = Service()) service->DesignEvent(eventId);
}

void UsageAnalyticsProvider::Progression(Engine::EProgressionStatus status, std::string_view part1,
                                         std::string_view part2, const Engine::AnalyticsFields& fields)
{
    if (Engine::IAnalyticsService* service = Service())
        service->ProgressionEvent(status, part1, part2, fields);
}

void UsageAnalyticsProvider::OnInitialize()
{
    // Asks the registry directly instead of Service(), so initialisation does not depend on the
    // consent setting. The inner check keeps a service that was already asked to initialise from
    // being asked twice.
    if (Engine::IAnalyticsService* service = Engine::ServiceRegistry::Analytics())
        if (!service->IsInitializationRequested()) service->Initialize();
}

void UsageAnalyticsProvider::OnMissionEvent(EMissionEvent type, const Settings::MissionSettings* settings,
                                            const MissionStatistics* statistics)
{
    const std::string missionID = settings ? settings->GetFullID() : std::string();
    // Practice runs send only their start and completion, and the return below keeps them out of
    // the normal mission's events. Without statistics a run is treated as a normal mission.
    if (statistics && statistics->IsPractice)
    {
        if (type == EMissionEvent::Started)
            Design("Practice:Started:" + missionID);
        else if (type == EMissionEvent::Completed)
            Design("Practice:Completed:" + missionID);
        return;
    }
    // Built on demand, so the cases that send no report skip the work. Without statistics the
    // field list is empty.
    auto report = [statistics]
    { return statistics ? statistics->GenerateReport() : Engine::AnalyticsFields(); };
    switch (type)
    {
    case EMissionEvent::Started:
        Progression(Engine::EProgressionStatus::Start, missionID, {}, {});
        break;
    case EMissionEvent::Failed:
        Progression(Engine::EProgressionStatus::Fail, missionID, GameOver, report());
        break;
    case EMissionEvent::Abandoned:
        // Has the same Fail status as a lost mission, and only the second part tells the two
        // apart.
        Progression(Engine::EProgressionStatus::Fail, missionID, MissionAbandoned, report());
        break;
    case EMissionEvent::Completed:
        Progression(Engine::EProgressionStatus::Complete, missionID, {}, report());
        break;
    case EMissionEvent::Progress_25:
        // The constant is wrapped in a std::string because two char pointers cannot be joined with
        // +. A mission id of M1 gives MissionProgress:M1:25.
        Design(std::string(MissionProgress) + ":" + missionID + ":25");
        break;
    case EMissionEvent::Progress_50:
        Design(std::string(MissionProgress) + ":" + missionID + ":50");
        break;
    case EMissionEvent::Progress_75:
        Design(std::string(MissionProgress) + ":" + missionID + ":75");
        break;
    case EMissionEvent::Progress_100:
        Design(std::string(MissionProgress) + ":" + missionID + ":100");
        break;
    case EMissionEvent::Unknown:
        break;
    }
}

void UsageAnalyticsProvider::OnTutorialEvent(ETutorialEvent type)
{
    Design("Tutorial:" + TutorialEventName(type));
}

void UsageAnalyticsProvider::OnPlayerEvent(EPlayerEvent type, const std::string& missionID,
                                           const MissionStatistics* statistics)
{
    // Only a death carries the attempt count: mission M1 with 3 attempts gives Died:M1:3, and 0
    // stands in when there are no statistics.
    if (type == EPlayerEvent::Died)
        Design("Died:" + missionID + ":" + std::to_string(statistics ? statistics->Attempts : 0));
    else
        Design(PlayerEventName(type) + ":" + missionID);
}

void UsageAnalyticsProvider::OnAdsEvent(EAdsEvent type, Marketing::ERewardedVideoReason reason)
{
    if (type == EAdsEvent::RewardedVideo) Design("RV:" + Marketing::RewardedVideoReasonName(reason));
}

void UsageAnalyticsProvider::OnVendorEvent(EVendorEvent type, const std::string& productID, int amount)
{
    // Other vendor events are dropped. Two of product P give ShopItemBought:P:2.
    if (type == EVendorEvent::ItemBought)
        Design(std::string(ShopItemBought) + ":" + productID + ":" + std::to_string(amount));
}

} // namespace Game::Analytics
