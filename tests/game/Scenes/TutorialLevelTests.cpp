// The tutorial's first level as the game loads it: the mission comes up on its own, spawns its player,
// holds every manager and view the director uses, and its navmesh joins the start and the exit.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/navigation/NavMesh.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "game/Gameplay/Managers/TrapsManager.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/StartScene.h"
#include "tests/game/Spawn/MissionSetup.h"

using namespace Game::Gameplay;

namespace
{

// Loads the scene named Tutorial directly, with no start scene before it, and ticks the runtime by
// hand until the mission has a spawned player. The test then walks from the scene's root object to
// its GameScene, on to the director with its managers, and to the frontend with its views. It ends
// by asking the navmesh for a path from one end of the level to the other. Pointers are asserted
// before they are followed, so a missing piece stops the test instead of crashing it.
class TutorialLevel : public TestSupport::MissionSetup
{
protected:
    // A derived destructor runs before its base is torn down, so the profile is released while the
    // fixture's runtime still exists.
    ~TutorialLevel() override { Game::StartScene::ReleaseProfile(); }
};

TEST_F(TutorialLevel, OpenedAloneItComesUpSpawnsThePlayerAndJoinsStartAndExit)
{
    Engine::SceneFiles::Install(Runtime.Scenes());
    auto load = Runtime.Scenes().LoadSceneAsync("Tutorial");
    // 300 ticks of 1/60 s give the load and the spawn 5 s of game time. Running out of ticks is
    // not reported here; the assertions below then name what did not come up.
    for (int i = 0; i < 300; ++i)
    {
        Runtime.Tick(1.0f / 60);
        Engine::Scene* active = Runtime.Scenes().ActiveScene();
        // While the load runs, the active scene can be null or another one, so the name is checked
        // before the root is looked up.
        Engine::SceneObject* root =
            active && active->Name() == "Tutorial" ? active->FindRoot("Tutorial") : nullptr;
        auto* mission = root ? root->GetComponent<Game::GameScene>() : nullptr;
        if (mission && mission->GameplayDirector() && mission->GameplayDirector()->GetPlayer() &&
            mission->GameplayDirector()->GetPlayer()->IsSpawned())
            break;
    }
    // Checked first, so that a failed load is reported as such before the active scene is
    // dereferenced.
    ASSERT_FALSE(load->Failed());
    Engine::SceneObject* root = Runtime.Scenes().ActiveScene()->FindRoot("Tutorial");
    ASSERT_NE(root, nullptr);
    auto* mission = root->GetComponent<Game::GameScene>();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->IsMissionRunning());
    GameplayDirector* director = mission->GameplayDirector();
    ASSERT_NE(director, nullptr);
    ASSERT_NE(director->GetPlayer(), nullptr);
    EXPECT_TRUE(director->GetPlayer()->IsSpawned());
    ASSERT_NE(mission->Data(), nullptr) << "the record it built for itself";
    EXPECT_EQ(mission->Data()->Settings()->ID(), "Mission.Tutorial");
    EXPECT_TRUE(director->IsTutorial());

    EXPECT_NE(director->GetEffectManager(), nullptr);
    EXPECT_NE(director->GetAudioManager(), nullptr);
    EXPECT_NE(director->GetSpawnManager(), nullptr);
    EXPECT_NE(director->GetTutorialManager(), nullptr);
    EXPECT_NE(director->GetGameplayManager<HintManager>(), nullptr);
    EXPECT_NE(director->GetGameplayManager<TrapsManager>(), nullptr);
    // An exact count: a manager added to the level or dropped from it shows here even when the
    // ones named above are present.
    EXPECT_EQ(director->GameplayManagers().size(), 20u);
    EXPECT_EQ(director->GetSpawnManager()->PlayerSpawnPoints().size(), 3u);
    EXPECT_EQ(director->GetSpawnManager()->SpawnedEnemies().size(), 2u) << "the zone's guard waits";
    EXPECT_FALSE(director->Pickups().empty()) << "loot and the forced keycard";
    EXPECT_EQ(director->GetSpawnManager()->SpawnedChests().size(), 2u) << "the small chest and the safe";

    Game::GUI::Frontend* frontend = mission->Frontend();
    ASSERT_NE(frontend, nullptr) << "the in-game screen's frontend, adopted under the root";
    EXPECT_NE(frontend->GetView<Game::GUI::GameplayStartView>(), nullptr);
    EXPECT_NE(frontend->GetView<Game::GUI::DefeatedView>(), nullptr);
    EXPECT_NE(frontend->GetView<Game::GUI::MissionCompletedView>(), nullptr);
    EXPECT_NE(frontend->GetView<Game::GUI::TutorialCompletedView>(), nullptr);
    EXPECT_NE(frontend->GetView<Game::GUI::GameOverView>(), nullptr);
    EXPECT_NE(frontend->GetView<Game::GUI::TutorialHintView>(), nullptr);
    EXPECT_NE(frontend->GetView<Game::GUI::FadingView>(), nullptr);

    Engine::NavMeshPath path;
    // A path can be returned and still stop short of the exit, so the status is checked as well,
    // and a failure prints the last corner reached.
    ASSERT_TRUE(
        Engine::Navigation::CalculatePath({0, 0, 4}, {54, 0, 4}, Engine::Navigation::ALL_AREAS, path));
    EXPECT_EQ(path.Status(), Engine::ENavMeshPathStatus::PathComplete)
        << "ends at " << path.Corners().back().x << " " << path.Corners().back().y << " "
        << path.Corners().back().z;
}

} // namespace
