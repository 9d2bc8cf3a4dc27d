// The tutorial level as the game loads it, for the mission's noise, hint, guide and floor-map managers:
// each builds what it needs from the game's templates, the scan marks the tutorial's loot, and a noise
// placed in the guards' hall is announced on the hall's mesh.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Hints/NavigationAgent.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Managers/HintManager.h"
#include "game/Gameplay/Managers/NavigationManager.h"
#include "game/Gameplay/Managers/PlayerMapManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Noise/AttractiveObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/StartScene.h"
#include "tests/game/Player/PlayerTestSupport.h"
#include "tests/game/Spawn/MissionSetup.h"

using namespace Game::Gameplay;

namespace
{

class TutorialHints : public TestSupport::MissionSetup
{
protected:
    ~TutorialHints() override { Game::StartScene::ReleaseProfile(); }

    /// Loads the tutorial through the scene loader until its player is spawned; its director.
    GameplayDirector* LoadTutorial()
    {
        Engine::SceneFiles::Install(Runtime.Scenes());
        auto load = Runtime.Scenes().LoadSceneAsync("Tutorial");
        for (int i = 0; i < 300; ++i)
        {
            Runtime.Tick(1.0f / 60);
            Engine::Scene* active = Runtime.Scenes().ActiveScene();
            Engine::SceneObject* root =
                active && active->Name() == "Tutorial" ? active->FindRoot("Tutorial") : nullptr;
            auto* mission = root ? root->GetComponent<Game::GameScene>() : nullptr;
            GameplayDirector* director = mission ? mission->GameplayDirector() : nullptr;
            if (director && director->GetPlayer() && director->GetPlayer()->IsSpawned() &&
                director->IsGameRunning())
                return director;
        }
        EXPECT_FALSE(load->Failed());
        return nullptr;
    }
};

TEST_F(TutorialHints, TheManagersBuildTheirObjectsAndServeTheLevel)
{
    GameplayDirector* director = LoadTutorial();
    ASSERT_NE(director, nullptr);

    auto* noise = director->GetGameplayManager<AttractiveObjectManager>();
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->CachedCount(), 10u);
    auto* guide = director->GetGameplayManager<NavigationManager>();
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(guide->Guide(), nullptr) << "made from the path-guide template";
    EXPECT_NE(guide->Guide()->Agent(), nullptr);
    EXPECT_NE(guide->Guide()->Trail(), nullptr);
    auto* map = director->GetPlayerMapManager();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->IsMapAvailable()) << "the tutorial has no floors: the unknown one is shown";
    EXPECT_EQ(map->ActiveLayer()->Config.Floor, PlayerMapManager::UNKNOWN_FLOOR);
    EXPECT_NE(map->ActiveLayer()->MapSetTemplate, nullptr) << "MissionMaps/MapSet_Unknown";

    auto* hints = director->GetGameplayManager<HintManager>();
    ASSERT_NE(hints, nullptr);
    ASSERT_NE(hints->Effect(), nullptr) << "made from the scan-sphere template";
    const int available = hints->GetNearbyItemsCount();
    ASSERT_GT(available, 0);
    TestSupport::BusLog shown({"hud.radar.show.item"});
    hints->ShowNearbyPickups(3, 0, true);
    EXPECT_TRUE(hints->IsScanning());
    for (int i = 0; i < 120 && hints->IsScanning(); ++i)
        Runtime.Tick(1.0f / 60);
    EXPECT_FALSE(hints->IsScanning());
    // The tutorial's first lesson shows its own radar item meanwhile; only the pickups count here.
    const auto pickups = std::count_if(shown.Senders.begin(), shown.Senders.end(), [](const auto* s)
                                       { return dynamic_cast<const Game::Gameplay::Pickup*>(s) != nullptr; });
    EXPECT_EQ(static_cast<int>(pickups), std::min(3, available));
    EXPECT_EQ(hints->GetNearbyItemsCount(), available - std::min(3, available));

    // A noise beside a guard of the hall is announced where the guard could walk to it.
    const std::vector<Enemy*>& guards = director->Enemies();
    ASSERT_FALSE(guards.empty());
    TestSupport::BusLog noises({"noise.appeared"});
    const Engine::Vector3 beside = guards.front()->Position() + Engine::Vector3{1, 1, 0};
    AttractiveObject* marker = noise->PlaceAttractiveObject(beside, 30, 0);
    ASSERT_EQ(noises.Senders.size(), 1u);
    EXPECT_EQ(noises.Senders[0], marker);
    EXPECT_LT(marker->Position().y, beside.y - 0.5f) << "moved down onto the hall's mesh";
}

} // namespace
