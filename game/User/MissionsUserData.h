#pragma once
// Which missions were ended and whether each was ever won.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "game/User/UserData.h"

namespace Game::User
{

class MissionsUserData : public UserData
{
public:
    class MissionData
    {
    public:
        std::string MissionID;
        bool Success = false;

        void Reflect(Engine::FieldVisitor& v)
        {
            NJ_FIELD(v, MissionID);
            NJ_FIELD(v, Success);
        }
    };

    explicit MissionsUserData(ChangedCallback dataChanged) : UserData(std::move(dataChanged)) {}

    const std::vector<MissionData>& Missions() const { return m_Missions; }

    /// Records the mission's end; a won mission stays won.
    void FinishMission(std::string_view missionID, bool success);
    /// A record exists and the mission was won.
    bool IsMissionFinished(std::string_view missionID) const;
    /// The mission was never ended.
    bool IsNewMission(std::string_view missionID) const;
    void Clear() override { m_Missions.clear(); }

    void Reflect(Engine::FieldVisitor& v) override { NJ_FIELD(v, m_Missions); }

private:
    MissionData* Find(std::string_view missionID);
    const MissionData* Find(std::string_view missionID) const;
    std::vector<MissionData> m_Missions;
};

} // namespace Game::User
