#pragma once
// Base of the back-ends the analytics hub hands events to. Every reporting call does nothing until
// the provider has been started, and the progress quarters pass at most once per scene.
#include <string>
#include <vector>

#include "game/Analytics/AnalyticsEvents.h"
#include "game/Marketing/AdsTypes.h"

namespace Game::Settings
{
class MissionSettings;
}

namespace Game::Analytics
{

class MissionStatistics;

class AnalyticsProvider
{
public:
    static constexpr EMissionEvent OneTimeMissionEvents[] = {
        EMissionEvent::Progress_25, EMissionEvent::Progress_50, EMissionEvent::Progress_75,
        EMissionEvent::Progress_100};

    AnalyticsProvider();
    virtual ~AnalyticsProvider() = default;
    AnalyticsProvider(const AnalyticsProvider&) = delete;
    AnalyticsProvider& operator=(const AnalyticsProvider&) = delete;

    bool IsInitialized() const { return m_IsInitialized; }
    /// Starts the provider when the player allowed usage analytics.
    void Initialize();

    void MissionEvent(EMissionEvent type, const Settings::MissionSettings* settings,
                      const MissionStatistics* statistics);
    void TutorialEvent(ETutorialEvent type);
    void PlayerEvent(EPlayerEvent type, const std::string& missionID, const MissionStatistics* statistics);
    void AdsEvent(EAdsEvent type, Marketing::ERewardedVideoReason reason);
    void VendorEvent(EVendorEvent type, const std::string& productID, int amount);
    /// Forgets the one-time events reported in the scene that is left.
    void ClearMissionData();

    const std::vector<EMissionEvent>& ReportedMissionEvents() const { return m_ReportedMissionEvents; }

protected:
    virtual void OnInitialize() {}
    virtual void OnMissionEvent(EMissionEvent, const Settings::MissionSettings*, const MissionStatistics*) {}
    virtual void OnTutorialEvent(ETutorialEvent) {}
    virtual void OnPlayerEvent(EPlayerEvent, const std::string&, const MissionStatistics*) {}
    virtual void OnAdsEvent(EAdsEvent, Marketing::ERewardedVideoReason) {}
    virtual void OnVendorEvent(EVendorEvent, const std::string&, int) {}

private:
    bool m_IsInitialized = false;
    std::vector<EMissionEvent> m_ReportedMissionEvents;
};

} // namespace Game::Analytics
