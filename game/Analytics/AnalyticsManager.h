#pragma once
// The process-wide analytics hub: hands every event to its providers and sums shop purchases until
// the shop closes. The consent preference is read once, when the hub is made.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/Analytics/AnalyticsEvents.h"
#include "game/Analytics/AnalyticsProvider.h"
#include "game/Marketing/AdsTypes.h"

namespace Game::Settings
{
class MissionSettings;
class VendorItem;
} // namespace Game::Settings

namespace Game::Analytics
{

class MissionStatistics;

class AnalyticsManager
{
public:
    /// The hub, made on first use.
    static AnalyticsManager& Instance();
    /// Drops the hub; the next use makes a new one (a new process, for tests).
    static void Shutdown();

    void MissionEvent(EMissionEvent type, const Settings::MissionSettings* settings,
                      const MissionStatistics* statistics);
    void TutorialEvent(ETutorialEvent type);
    void PlayerEvent(EPlayerEvent type, const std::string& missionID, const MissionStatistics* statistics);
    void AdsEvent(EAdsEvent type, Marketing::ERewardedVideoReason reason);
    /// Adds a purchase to the item's count; sent by SendVendorEvents.
    void RecordVendorEvent(EVendorEvent type, const Settings::VendorItem& item, int amount);
    void SendVendorEvents();
    void ClearMissionData();

    const std::vector<std::unique_ptr<AnalyticsProvider>>& Providers() const { return m_Providers; }
    /// Purchase counts by item identifier, in the order the items were first bought.
    const std::vector<std::pair<std::string, int>>& RecordedVendorEvents() const
    {
        return m_RecordedVendorEvents;
    }

    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

private:
    AnalyticsManager();
    static std::unique_ptr<AnalyticsManager>& Slot();

    std::vector<std::unique_ptr<AnalyticsProvider>> m_Providers;
    std::vector<std::pair<std::string, int>> m_RecordedVendorEvents;
};

} // namespace Game::Analytics
