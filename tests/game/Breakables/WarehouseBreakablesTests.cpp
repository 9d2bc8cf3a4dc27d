/*
 * Opens the Warehouse level by itself and checks, through hits on real hit zones, how breakables,
 * their group, the navigation obstacle and the pool of fragment sets act together. The fixture's
 * constructor builds the runtime and services and starts the load, and SetUpDirector then runs
 * frames until the mission's director is initialised, which has to come before any lookup by path.
 * Crates and vase take their fragment sets from the one pool the director holds.
 */
#include <gtest/gtest.h>

#include "engine/navigation/NavMeshAgent.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Managers/FragmentableObjectManager.h"
#include "game/Gameplay/Objects/BreakableGroup.h"
#include "game/Gameplay/Objects/BreakableObject.h"
#include "game/Gameplay/Objects/FragmentableObject.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::Gameplay;

namespace
{

/// The ordinary mission's level opened on its own, as `nightjar Warehouse` does.
class WarehouseBreakables : public TestSupport::TutorialBoot
{
protected:
    WarehouseBreakables()
    {
        DismissBriefing = true;
        Runtime = std::make_unique<Engine::Runtime>();
        Services = std::make_unique<Engine::LocalServices>(*Runtime, Data.Path, Data.Path / "cloud");
        Services->SetLatency(0.05f);
        Engine::SceneFiles::Install(Runtime->Scenes());
        Runtime->Scenes().LoadSceneAsync("Warehouse");
    }
    /// The mission's director once it has set the level up (the start view may still be open).
    GameplayDirector* SetUpDirector()
    {
        GameplayDirector* director = nullptr;
        // Scene, root object and mission can each still be missing while the load runs, so every
        // link is checked and the search starts again from the active scene.
        RunUntil([&] {
            Engine::Scene* active = Runtime->Scenes().ActiveScene();
            Engine::SceneObject* root = active ? active->FindRoot("Warehouse") : nullptr;
            Game::GameScene* mission = root ? root->GetComponent<Game::GameScene>() : nullptr;
            director = mission ? mission->GameplayDirector() : nullptr;
            return director && director->IsInitialized();
        });
        // Asked once more, so a wait that ended without success gives null and not a half set-up
        // director.
        return director && director->IsInitialized() ? director : nullptr;
    }
    static BreakableObject* Breakable(GameplayDirector* director, const char* path)
    {
        Engine::SceneObject* o = director->GetSceneObject()->FindChild(path);
        return o ? o->GetComponent<BreakableObject>() : nullptr;
    }
    static void Hit(BreakableObject* b)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        DamageData record;
        ASSERT_NE(b->GetHitZone(), nullptr);
        EXPECT_TRUE(b->GetHitZone()->RegisterHit(record));
    }
};

} // namespace

TEST_F(WarehouseBreakables, AShotCrateTakesItsGroupDownAndTheVaseSetGoesBackOnceThePlayerIsFarAndTurned)
{
    GameplayDirector* director = SetUpDirector();
    ASSERT_NE(director, nullptr);
    FragmentableObjectManager* pool = director->GetFragmentableObjects();
    ASSERT_NE(pool, nullptr);

    BreakableObject* crates[] = {Breakable(director, "Interactive/CrateGroup/Crate1"),
                                 Breakable(director, "Interactive/CrateGroup/Crate2"),
                                 Breakable(director, "Interactive/CrateGroup/Crate3")};
    for (BreakableObject* crate : crates)
    {
        ASSERT_NE(crate, nullptr);
        EXPECT_TRUE(crate->IsInitialized());
    }
    EXPECT_EQ(pool->CachedCount(crates[0]->FragmentableTemplate()), 2u) << "three crates, two sets";
    auto* obstacle = director->GetSceneObject()->FindChild("Interactive/CrateGroup")->GetComponent<Engine::NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_TRUE(obstacle->Enabled());
    Hit(crates[1]);
    // Only the middle crate was hit, so the other two must have broken through their group.
    for (BreakableObject* crate : crates)
        EXPECT_TRUE(crate->IsBroken());
    EXPECT_FALSE(obstacle->Enabled());
    EXPECT_EQ(pool->Used().size(), 3u) << "the third set made on the spot";

    BreakableObject* vase = Breakable(director, "Interactive/Vase");
    ASSERT_NE(vase, nullptr);
    Hit(vase);
    FragmentableObject* shards = vase->Fragments();
    ASSERT_NE(shards, nullptr);
    Frames(12);
    EXPECT_FALSE(shards->IsFalling()) << "loose within 0.1 s";
    // The view moves off to the far end of the hall, its back to the vase.
    Engine::SceneObject* eye = director->GetSceneObject()->CreateChild("Eye");
    eye->GetTransform().SetPosition({22, 1.6f, -2});
    eye->GetTransform().SetForward({1, 0, 0});
    director->SetPlayerCameraObject(eye);
    // After these 540 frames the set must still be out: distance and a turned back do not return
    // it at once. The wait below has its own, longer limit.
    Frames(60 * 9);
    EXPECT_TRUE(shards->IsSpawned());
    RunUntil([&] { return !shards->IsSpawned(); }, 120);
    EXPECT_FALSE(shards->IsSpawned());
    // The set is read after its return, so the pool has to take it back under its own object and
    // not destroy it.
    EXPECT_EQ(shards->GetSceneObject()->Parent(), pool->GetSceneObject());
}
