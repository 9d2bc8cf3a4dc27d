#pragma once
// A mission built from a fixture scene: the fixture's "Mission" root holds the managers and points,
// which move under the director before it sets the mission up, as a mission scene would place them.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/serialization/SceneFile.h"
#include "tests/game/Spawn/MissionSetup.h"

namespace TestSupport
{

class FixtureMission : public MissionSetup
{
protected:
    static std::string ReadFixture(const std::string& name)
    {
        std::ifstream in(std::string(NIGHTJAR_FIXTURES) + "/scenes/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    /// Builds the fixture and moves the children of its "Mission" root under the director.
    void BuildFixture(const std::string& name)
    {
        std::vector<std::string> problems;
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(ReadFixture(name), name, *Scene, &problems));
        EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
        Engine::SceneObject* mission = Scene->FindRoot("Mission");
        ASSERT_NE(mission, nullptr);
        while (mission->ChildCount() > 0)
            mission->Child(0)->SetParent(DirectorObject);
        mission->SetActive(false);
    }
    /// The director sets the mission up and starts it; the player spawns a second later.
    void StartMission()
    {
        InitializeDirector();
        Director->Start(&Root);
        Run(1.05f, DT);
    }
    static constexpr float DT = 1.0f / 100;
};

} // namespace TestSupport
