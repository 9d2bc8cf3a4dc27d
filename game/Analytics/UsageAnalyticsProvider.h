#pragma once
// Turns the game's events into the analytics service's progression and design events. Events are
// dropped while the service is missing or the player's consent preference reads false.
#include <string>
#include <string_view>

#include "engine/services/Analytics.h"
#include "game/Analytics/AnalyticsProvider.h"

namespace Game::Analytics
{

class UsageAnalyticsProvider : public AnalyticsProvider
{
public:
    static constexpr const char* MissionProgress = "MissionProgress";
    static constexpr const char* MissionAbandoned = "Abandoned";
    static constexpr const char* GameOver = "GameOver";
    static constexpr const char* ShopItemBought = "ShopItemBought";

protected:
    void OnInitialize() override;
    void OnMissionEvent(EMissionEvent type, const Settings::MissionSettings* settings,
                        const MissionStatistics* statistics) override;
    void OnTutorialEvent(ETutorialEvent type) override;
    void OnPlayerEvent(EPlayerEvent type, const std::string& missionID,
                       const MissionStatistics* statistics) override;
    void OnAdsEvent(EAdsEvent type, Marketing::ERewardedVideoReason reason) override;
    void OnVendorEvent(EVendorEvent type, const std::string& productID, int amount) override;

private:
    /// The service when events may be sent now, else null.
    static Engine::IAnalyticsService* Service();
    static void Design(std::string_view eventId);
    static void Progression(Engine::EProgressionStatus status, std::string_view part1, std::string_view part2,
                            const Engine::AnalyticsFields& fields);
};

} // namespace Game::Analytics
