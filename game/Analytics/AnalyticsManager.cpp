/*
 * Keeps one lazily made hub that fans each event out to a list of providers. Mission, tutorial,
 * player and ad events go straight through, while purchases are first added up per item and leave
 * together when SendVendorEvents is called. Providers are started in the constructor, and one that
 * did not start stays in the list but receives nothing it would report.
 */
#include "game/Analytics/AnalyticsManager.h"

#include "game/Analytics/UsageAnalyticsProvider.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Analytics
{

std::unique_ptr<AnalyticsManager>& AnalyticsManager::Slot()
{
    static std::unique_ptr<AnalyticsManager> instance;
    return instance;
}

AnalyticsManager& AnalyticsManager::Instance()
{
    auto& slot = Slot();
    // The constructor is private, so make_unique could not call it; new inside a member function
    // can.
    if (!slot) slot.reset(new AnalyticsManager());
    return *slot;
}

// References obtained from Instance dangle after this, and purchases recorded but not yet sent are
// lost with the hub.
void AnalyticsManager::Shutdown() { Slot().reset(); }

AnalyticsManager::AnalyticsManager()
{
    m_Providers.reserve(4);
    m_RecordedVendorEvents.reserve(32);
    m_Providers.push_back(std::make_unique<UsageAnalyticsProvider>());
    for (auto& provider : m_Providers)
        provider->Initialize();
}

void AnalyticsManager::MissionEvent(EMissionEvent type, const Settings::MissionSettings* settings,
                                    const MissionStatistics* statistics)
{
    for (auto& provider : m_Providers)
        provider->MissionEvent(type, settings, statistics);
}

void AnalyticsManager::TutorialEvent(ETutorialEvent type)
{
    for (auto& provider : m_Providers)
        if (provider->IsInitialized()) provider->TutorialEvent(type);
}

void AnalyticsManager::PlayerEvent(EPlayerEvent type, const std::string& missionID,
                                   const MissionStatistics* statistics)
{
    for (auto& provider : m_Providers)
        if (provider->IsInitialized()) provider->PlayerEvent(type, missionID, statistics);
}

void AnalyticsManager::AdsEvent(EAdsEvent type, Marketing::ERewardedVideoReason reason)
{
    for (auto& provider : m_Providers)
        if (provider->IsInitialized()) provider->AdsEvent(type, reason);
}

// Buying 2 and later 3 of the same item leaves one entry with 5. The linear search keeps the
// entries in order of first purchase.
void AnalyticsManager::RecordVendorEvent(EVendorEvent type, const Settings::VendorItem& item, int amount)
{
    if (type != EVendorEvent::ItemBought) return;
    for (auto& entry : m_RecordedVendorEvents)
        if (entry.first == item.ID)
        {
            entry.second += amount;
            return;
        }
    m_RecordedVendorEvents.emplace_back(item.ID, amount);
}

void AnalyticsManager::SendVendorEvents()
{
    // The batch is taken out before anything is sent, so a purchase recorded during sending would
    // land in the next batch. A moved-from vector has no guaranteed content, hence the clear. With
    // no started provider the batch is simply dropped.
    const auto events = std::move(m_RecordedVendorEvents);
    m_RecordedVendorEvents.clear();
    for (const auto& [id, count] : events)
        for (auto& provider : m_Providers)
            if (provider->IsInitialized()) provider->VendorEvent(EVendorEvent::ItemBought, id, count);
}

void AnalyticsManager::ClearMissionData()
{
    for (auto& provider : m_Providers)
        if (provider->IsInitialized()) provider->ClearMissionData();
}

} // namespace Game::Analytics
