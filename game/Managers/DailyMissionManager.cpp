/*
 * Offers one daily mission per UTC day and pays its rewards after a success. The user's history is
 * the shared state: it says what was offered today, whether it is finished and which missions the
 * current cycle has used. Initialize first settles the mission just played, then sets up today's.
 * The setup runs again when user data is imported or when the countdown is asked for after
 * midnight.
 */
#include "game/Managers/DailyMissionManager.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Random.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/SceneData.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/HistoryUserData.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"

namespace Game::Gameplay
{

namespace
{
Settings::DailyMissionSettings* DailySettings(const std::string& id)
{
    return Settings::SettingsManager::GetSettings<Settings::DailyMissionSettings>(id);
}

// Passes null through, so a history record whose settings no longer exist simply gives no mission.
Settings::MissionSettings* MissionOf(const Settings::DailyMissionSettings* daily)
{
    return daily ? Settings::SettingsManager::GetSettings<Settings::MissionSettings>(daily->MissionID())
                 : nullptr;
}
} // namespace

DailyMissionManager::~DailyMissionManager() { Deinitialize(); }

void DailyMissionManager::Initialize(User::User* user, const SceneData* sceneData)
{
    m_User = user;
    m_SceneData = sceneData;
    // Must come before the setup: finishing the mission marks today's record, and the setup then
    // offers nothing more for the day.
    ClaimRewards(sceneData);
    SetupDailyMission();
    // Initialize may run again for another scene; the flag keeps the handler from being subscribed
    // twice.
    if (!m_IsSubscribed)
    {
        Messages::Subscribe(MessageID::User::DataImported, this, &DailyMissionManager::OnCloudDataLoaded);
        m_IsSubscribed = true;
    }
}

void DailyMissionManager::Deinitialize()
{
    if (!m_IsSubscribed) return;
    Messages::Unsubscribe(MessageID::User::DataImported, this, &DailyMissionManager::OnCloudDataLoaded);
    m_IsSubscribed = false;
}

// Imported data can bring another history, so today's mission is determined again from it.
void DailyMissionManager::OnCloudDataLoaded(Engine::Object*, const std::any&) { SetupDailyMission(); }

void DailyMissionManager::ClaimRewards(const SceneData* sceneData)
{
    // Cleared first, so a claim from an earlier scene does not remain when nothing is claimed this
    // time.
    m_ClaimedDailyMission = nullptr;
    if (!m_User || !sceneData || !sceneData->PreviousMissionSuccess()) return;
    Settings::DailyMissionSettings* daily = sceneData->DailyMissionSettings();
    const Settings::MissionSettings* previous = sceneData->PreviousMissionSettings();
    // A success counts only when the mission played is the one the daily mission points to.
    if (!daily || !previous || daily->MissionID() != previous->ID()) return;
    m_User->History().FinishDailyMission(daily->ID());
    for (const Reward& reward : daily->Rewards())
        m_User->Inventory().Add(reward.ID(), reward.Amount(), true);
    m_ClaimedDailyMission = daily;
}

void DailyMissionManager::SetupDailyMission()
{
    const Engine::DateTime now = Engine::Clock::UtcNow();
    m_LastSetUp = now;
    if (!m_User)
    {
        m_DailyMission = nullptr;
        return;
    }
    const User::HistoryUserData::DailyMissionRecord* today = nullptr;
    // Days are compared by UTC day number, so a mission offered at 23:59 no longer counts as
    // today's one minute later.
    for (const auto& record : m_User->History().DailyMissions())
        if (record.DateTime.DayNumber() == now.DayNumber())
        {
            today = &record;
            break;
        }
    if (today)
        if (Settings::DailyMissionSettings* settings = DailySettings(today->ID))
        {
            // A finished mission gives null for the rest of the day instead of a new pick. A
            // record without settings falls through to a new pick.
            m_DailyMission = today->IsFinished ? nullptr : settings;
            return;
        }
    m_DailyMission = GenerateDailyMission();
}

Settings::DailyMissionSettings* DailyMissionManager::GenerateDailyMission()
{
    std::vector<Settings::DailyMissionSettings*> candidates;
    Settings::SettingsManager::GetCategory("DailyMission", candidates);
    if (candidates.empty()) return nullptr;

    User::HistoryUserData& history = m_User->History();
    // Looked up before the history may be cleared below, since the last record is needed to avoid
    // the same scene twice in a row.
    const Settings::MissionSettings* previousMission = nullptr;
    if (!history.DailyMissions().empty())
        previousMission = MissionOf(DailySettings(history.DailyMissions().back().ID));

    // Holds views into the history's records, so it must not be used after ClearDailyMissions.
    std::unordered_set<std::string_view> offered;
    for (const auto& record : history.DailyMissions())
        offered.insert(record.ID);
    std::erase_if(candidates,
                  [&offered](const Settings::DailyMissionSettings* d) { return offered.count(d->ID()) > 0; });
    if (candidates.empty())
    {
        // Every daily mission was offered: a new cycle begins.
        history.ClearDailyMissions();
        Settings::SettingsManager::GetCategory("DailyMission", candidates);
    }

    if (previousMission)
    {
        // Prefers missions in another scene than the last one, but keeps the full list when there
        // are none, so a pick is still possible.
        std::vector<Settings::DailyMissionSettings*> otherScene;
        for (Settings::DailyMissionSettings* d : candidates)
            if (const Settings::MissionSettings* mission = MissionOf(d);
                mission && mission->Scene != previousMission->Scene)
                otherScene.push_back(d);
        if (!otherScene.empty()) candidates = std::move(otherScene);
    }

    Settings::DailyMissionSettings* picked =
        candidates.size() == 1
            ? candidates.front()
            : candidates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))];
    // Recorded when offered, not when finished: a later setup on the same day finds this record
    // and returns the same mission.
    history.AddDailyMissionRecord(picked->ID(), Engine::Clock::UtcNow());
    return picked;
}

// Gives TimeSpan::min() while a mission is open, else the time to the next UTC midnight: at 18:00
// with today's mission finished, six hours.
DailyMissionManager::TimeSpan DailyMissionManager::GetTimeToNextDailyMission()
{
    const Engine::DateTime now = Engine::Clock::UtcNow();
    // Must precede the mission test. If the last setup was at 23:50 and it is now 00:05, midnight
    // has passed and the stored mission belongs to the day before.
    if (now >= m_LastSetUp.Date().AddDays(1)) SetupDailyMission();
    if (m_DailyMission) return TimeSpan::min();
    const Engine::DateTime midnight = now.Date().AddDays(1);
    return TimeSpan(midnight.Ticks - now.Ticks);
}

} // namespace Game::Gameplay
