#include "game/User/MissionsUserData.h"

namespace Game::User
{

const MissionsUserData::MissionData* MissionsUserData::Find(std::string_view missionID) const
{
    for (const MissionData& m : m_Missions)
        if (m.MissionID == missionID) return &m;
    return nullptr;
}

void MissionsUserData::FinishMission(std::string_view missionID, bool success)
{
    if (const MissionData* found = Find(missionID))
    {
        auto& record = const_cast<MissionData&>(*found);
        if (!record.Success) record.Success = success;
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
