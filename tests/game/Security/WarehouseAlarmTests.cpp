// The ordinary mission's alarm zone on the hall guard's patrol (the player sets it off, the guard comes
// and switches it off) and its ammunition machine.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/VendingMachineInteractiveObject.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Gameplay/Zones/AttractiveZone.h"
#include "game/Scenes/GameScene.h"
#include "tests/game/Security/NoiseLog.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::Gameplay;

namespace
{

// Borrows the tutorial's boot for its frame and briefing helpers but makes its own runtime and
// services, and loads the Warehouse scene.
class WarehouseAlarm : public TestSupport::TutorialBoot
{
protected:
    WarehouseAlarm()
    {
        DismissBriefing = true;
        Runtime = std::make_unique<Engine::Runtime>();
        Services = std::make_unique<Engine::LocalServices>(*Runtime, Data.Path, Data.Path / "cloud");
        Services->SetLatency(0.05f);
        Engine::SceneFiles::Install(Runtime->Scenes());
        Runtime->Scenes().LoadSceneAsync("Warehouse");
    }
    /// The mission's director once its game runs (the start view closed by itself).
    GameplayDirector* SetUpDirector()
    {
        GameplayDirector* director = nullptr;
        // The scene is loaded while frames run, so the links from the active scene to the player
        // may still be null and are looked up afresh on each pass.
        RunUntil([&] {
            Engine::Scene* active = Runtime->Scenes().ActiveScene();
            Engine::SceneObject* root = active ? active->FindRoot("Warehouse") : nullptr;
            Game::GameScene* mission = root ? root->GetComponent<Game::GameScene>() : nullptr;
            director = mission ? mission->GameplayDirector() : nullptr;
            return director && director->IsGameRunning() && director->GetPlayer();
        });
        // RunUntil can also end because its passes are used up; the conditions are tested once
        // more so that a mission that has not started gives null.
        return director && director->IsGameRunning() && director->GetPlayer() ? director : nullptr;
    }
};

} // namespace

TEST_F(WarehouseAlarm, ThePlayerSetsTheZoneOffAndTheHallGuardSwitchesItOff)
{
    GameplayDirector* director = SetUpDirector();
    ASSERT_NE(director, nullptr);
    Engine::SceneObject* o = director->GetSceneObject()->FindChild("Interactive/AlarmZone");
    ASSERT_NE(o, nullptr);
    auto* zone = o->GetComponent<AttractiveZone>();
    ASSERT_NE(zone, nullptr);
    bool listed = false;
    for (SecurityObject* s : director->SecurityObjects())
        listed = listed || s == zone;
    EXPECT_TRUE(listed) << "a security object of the mission";
    ASSERT_NE(zone->Volume(), nullptr);

    TestSupport::NoiseLog noises;
    Player* player = director->GetPlayer();
    player->GetTransform().SetPosition({22, 0, 4});
    Frames(1);
    EXPECT_EQ(noises.Count("AlarmZone"), 2) << "at the entry and at the zone's step";
    EXPECT_TRUE(zone->IsAlarm());
    ASSERT_NE(zone->Audio(), nullptr);
    EXPECT_TRUE(zone->Audio()->IsPlaying());
    // The player leaves after one frame, so the alarm has to last on its own until a guard comes.
    player->GetTransform().SetPosition({0, 0, 4});

    // The wait also ends when the alarm stops without a guard, so that this does not use up the
    // whole limit; the next check tells the two endings apart.
    ASSERT_TRUE(RunUntil([&] { return zone->AIDeactivationTime() > 0 || !zone->IsAlarm(); }, 60 * 19))
        << "a guard reaches the zone";
    ASSERT_TRUE(zone->IsAlarm()) << "ended before a guard came";
    int frames = 0;
    // The comma counts each pass before the test. The limit of 300 lies above the 242 allowed
    // below, so a switch-off that takes somewhat too long is still measured. With the tolerance of
    // 2, anything from 118 to 242 passes is accepted, which is 2 to 4 seconds at 60 a second.
    RunUntil([&] { return ++frames, !zone->IsAlarm(); }, 60 * 5);
    EXPECT_FALSE(zone->IsAlarm());
    EXPECT_GE(frames, 2 * 60 - 2);
    EXPECT_LE(frames, 4 * 60 + 2);
}

TEST_F(WarehouseAlarm, TheLoadingBayHasAPistolAmmunitionMachine)
{
    GameplayDirector* director = SetUpDirector();
    ASSERT_NE(director, nullptr);
    Engine::SceneObject* o = director->GetSceneObject()->FindChild("Interactive/AmmoMachine");
    ASSERT_NE(o, nullptr);
    auto* machine = o->GetComponent<AmmoMachineInteractiveObject>();
    ASSERT_NE(machine, nullptr);
    // This check has to stop the test, because front() on an empty list is undefined.
    ASSERT_EQ(machine->AmmoSettings().size(), 1u);
    EXPECT_EQ(machine->AmmoSettings().front()->GetFullID(), "Ammunition.PistolAmmo");
    EXPECT_TRUE(machine->CanInteract(director->GetPlayer()));
}
