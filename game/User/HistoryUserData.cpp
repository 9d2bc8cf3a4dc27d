/*
 * Keeps two lists, daily-mission records and claimed one-time rewards, and searches them linearly
 * by identifier. Adding looks for the identifier first, so a repeated call neither duplicates an
 * entry nor reports a change.
 */
#include "game/User/HistoryUserData.h"

#include <algorithm>

namespace Game::User
{

// Gives a pointer into the vector: adding, clearing or replacing records can leave it dangling, so
// use it at once, as FinishDailyMission does.
HistoryUserData::DailyMissionRecord* HistoryUserData::GetDailyMission(std::string_view id)
{
    for (DailyMissionRecord& r : m_DailyMissions)
        if (r.ID == id) return &r;
    return nullptr;
}

bool HistoryUserData::HasDailyMissionRecord(std::string_view id) const
{
    return std::any_of(m_DailyMissions.begin(), m_DailyMissions.end(),
                       [id](const DailyMissionRecord& r) { return r.ID == id; });
}

void HistoryUserData::AddDailyMissionRecord(std::string_view id, Engine::DateTime dateTime)
{
    // A repeated id keeps its first record, with that date and its finished flag.
    if (HasDailyMissionRecord(id)) return;
    m_DailyMissions.push_back({std::string(id), dateTime, false});
    OnDataChanged();
}

void HistoryUserData::FinishDailyMission(std::string_view id)
{
    if (DailyMissionRecord* r = GetDailyMission(id)) r->IsFinished = true;
}

void HistoryUserData::ClearDailyMissions()
{
    m_DailyMissions.clear();
    OnDataChanged();
}

void HistoryUserData::ClaimOneTimeReward(std::string_view rewardID)
{
    if (IsOneTimeRewardClaimed(rewardID)) return;
    m_OneTimeRewards.emplace_back(rewardID);
    OnDataChanged();
}

bool HistoryUserData::IsOneTimeRewardClaimed(std::string_view rewardID) const
{
    return std::find(m_OneTimeRewards.begin(), m_OneTimeRewards.end(), rewardID) != m_OneTimeRewards.end();
}

} // namespace Game::User
