/*
 * Keeps one record per ended mission, added at its first end. Lookups scan the list, so a mission
 * without a record is new, and one that was only lost is neither new nor finished.
 */
#include "game/User/MissionsUserData.h"

namespace Game::User
{

MissionsUserData::MissionData* MissionsUserData::Find(std::string_view missionID)
{
    for (MissionData& m : m_Missions)
        if (m.MissionID == missionID) return &m;
    return nullptr;
}

const MissionsUserData::MissionData* MissionsUserData::Find(std::string_view missionID) const
{
    return const_cast<MissionsUserData*>(this)->Find(missionID);
}

void MissionsUserData::FinishMission(std::string_view missionID, bool success)
{
    if (MissionData* record = Find(missionID))
    {
        // Lost then won becomes true; won then lost stays true, since only a false flag is
        // overwritten.
        if (!record->Success) record->Success = success;
    }
    else
        m_Missions.push_back({std::string(missionID), success});
    OnDataChanged();
}

bool MissionsUserData::IsMissionFinished(std::string_view missionID) const
{
    const MissionData* m = Find(missionID);
    return m && m->Success;
}

bool MissionsUserData::IsNewMission(std::string_view missionID) const { return Find(missionID) == nullptr; }

} // namespace Game::User
