/*
 * Puts a gate in front of the virtual hooks: callers use the public methods, which forward to the
 * matching On method only after a successful start. Mission events pass a second gate that
 * remembers which progress quarters were already reported. ClearMissionData empties that memory
 * but leaves the provider started.
 */
#include "game/Analytics/AnalyticsProvider.h"

#include <algorithm>

#include "game/Settings/UserSettings.h"

namespace Game::Analytics
{

AnalyticsProvider::AnalyticsProvider() { m_ReportedMissionEvents.reserve(16); }

void AnalyticsProvider::Initialize()
{
    // Without consent the flag stays false and later calls are ignored. Consent is not asked again
    // once the provider has started.
    if (!UserSettings::IsAnalyticsEnabled()) return;
    OnInitialize();
    m_IsInitialized = true;
}

void AnalyticsProvider::MissionEvent(EMissionEvent type, const Settings::MissionSettings* settings,
                                     const MissionStatistics* statistics)
{
    if (!m_IsInitialized) return;
    // Only the progress quarters are limited: a second Progress_50 returns before the hook, while
    // Started is forwarded every time. The event is stored before the hook runs, so a repeat
    // raised from inside the hook is stopped too.
    if (std::find(std::begin(OneTimeMissionEvents), std::end(OneTimeMissionEvents), type) !=
        std::end(OneTimeMissionEvents))
    {
        if (std::find(m_ReportedMissionEvents.begin(), m_ReportedMissionEvents.end(), type) !=
            m_ReportedMissionEvents.end())
            return;
        m_ReportedMissionEvents.push_back(type);
    }
    OnMissionEvent(type, settings, statistics);
}

void AnalyticsProvider::TutorialEvent(ETutorialEvent type)
{
    if (m_IsInitialized) OnTutorialEvent(type);
}

void AnalyticsProvider::PlayerEvent(EPlayerEvent type, const std::string& missionID,
                                    const MissionStatistics* statistics)
{
    if (m_IsInitialized) OnPlayerEvent(type, missionID, statistics);
}

void AnalyticsProvider::AdsEvent(EAdsEvent type, Marketing::ERewardedVideoReason reason)
{
    if (m_IsInitialized) OnAdsEvent(type, reason);
}

void AnalyticsProvider::VendorEvent(EVendorEvent type, const std::string& productID, int amount)
{
    if (m_IsInitialized) OnVendorEvent(type, productID, amount);
}

void AnalyticsProvider::ClearMissionData() { m_ReportedMissionEvents.clear(); }

} // namespace Game::Analytics
