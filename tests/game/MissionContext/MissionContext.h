#pragma once
// A mission test whose director knows its scene, mission and frontend: a stand-in root that hands over
// a scene record, the way a mission root does, for the director's managers and components.
#include <memory>
#include <string>

#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"
#include "game/Settings/MissionSettings.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"
#include "tests/game/SceneStub.h"

namespace TestSupport
{

class MissionContextTest : public MissionTest
{
protected:
    explicit MissionContextTest(const std::string& missionID = "Mission.Docks")
    {
        Mission.m_ID = missionID.substr(missionID.find('.') + 1);
        Mission.m_FullID = missionID;
        Mission.Scene = Mission.m_ID;
        Root.Record.SetSettings(&Mission);
        Director->SetScene(&Root);
        Director->SetMissionID(missionID);
    }

    Game::Settings::MissionSettings Mission;
    SceneStub Root;
};

} // namespace TestSupport
