/*
 * Holds the part of the profile that remembers what has already happened, as three lists that
 * Reflect exposes to the serializer. Missions and rewards are added through methods that look for
 * duplicates first, while the setters and the mutable fixes list change data silently and leave
 * the saving to the caller. Clear is not a full reset: the claimed rewards have to be emptied in a
 * second step.
 */
#pragma once
// Daily-mission records, data repairs already applied and one-time rewards already claimed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/User/UserData.h"

namespace Game::User
{

class HistoryUserData : public UserData
{
public:
    class DailyMissionRecord
    {
    public:
        std::string ID;
        Engine::DateTime DateTime;
        bool IsFinished = false;

        void Reflect(Engine::FieldVisitor& v)
        {
            NJ_FIELD(v, ID);
            NJ_FIELD(v, DateTime);
            NJ_FIELD(v, IsFinished);
        }
    };

    explicit HistoryUserData(ChangedCallback dataChanged) : UserData(std::move(dataChanged)) {}

    const std::vector<DailyMissionRecord>& DailyMissions() const { return m_DailyMissions; }
    // Replaces the whole list as given, duplicates included, without reporting a change.
    void SetDailyMissions(std::vector<DailyMissionRecord> value) { m_DailyMissions = std::move(value); }
    const std::vector<std::string>& Fixes() const { return m_Fixes; }
    // Gives the list itself for editing; a caller that appends, as the mission-lock repair does,
    // asks for the save itself.
    std::vector<std::string>& Fixes() { return m_Fixes; }
    void SetFixes(std::vector<std::string> value) { m_Fixes = std::move(value); }
    const std::vector<std::string>& OneTimeRewards() const { return m_OneTimeRewards; }
    void SetOneTimeRewards(std::vector<std::string> value) { m_OneTimeRewards = std::move(value); }

    DailyMissionRecord* GetDailyMission(std::string_view id);
    bool HasDailyMissionRecord(std::string_view id) const;
    void AddDailyMissionRecord(std::string_view id, Engine::DateTime dateTime);
    /// Marks the record's reward as claimed; the rewards that follow it report the change.
    void FinishDailyMission(std::string_view id);
    void ClearDailyMissions();
    void ClaimOneTimeReward(std::string_view rewardID);
    bool IsOneTimeRewardClaimed(std::string_view rewardID) const;

    /// Empties the daily-mission records and the fixes; claimed one-time rewards stay.
    void Clear() override
    {
        // Dropping the fixes lets a repair run again, unless the data read in next lists it as
        // applied.
        m_DailyMissions.clear();
        m_Fixes.clear();
    }

    void Reflect(Engine::FieldVisitor& v) override
    {
        NJ_FIELD(v, m_DailyMissions);
        NJ_FIELD(v, m_Fixes);
        NJ_FIELD(v, m_OneTimeRewards);
    }

private:
    std::vector<DailyMissionRecord> m_DailyMissions;
    std::vector<std::string> m_Fixes;
    std::vector<std::string> m_OneTimeRewards;
};

} // namespace Game::User
