// Bounds zones of a fixture level, polled for the game's player each frame: faces count as inside,
// level objects and ambience follow the crossings, actions run last added first, an enemy zone swaps
// its spawn zones and a game zone its rooms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Zones/Zone.h"
#include "game/Spawn/SpawnZone.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;

namespace
{

class BoundsZones : public TestSupport::ZoneLevel
{
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on a
    // level that didn't load.
    void SetUp() override { ASSERT_TRUE(LoadAndSpawn("BoundsZones.json")); }
    Engine::AudioSource* Ambience() const { return Director->GetAudioManager()->Ambience(); }
};

TEST_F(BoundsZones, ThePlayerOnAFaceOfTheBoxIsInside)
{
    auto* room = Get<Zone>("Director/Room");
    Engine::SceneObject* lamp = Find("Lamp");
    Engine::SceneObject* dark = Find("Dark");
    EXPECT_FALSE(lamp->ActiveSelf()) << "initialised in the exit state";
    EXPECT_TRUE(dark->ActiveSelf());
    // The box spans x 8 to 12 and z -2 to 2. The first four points lie exactly on its faces and
    // count as inside; the other four are 0.01 beyond a face and count as outside.
    const struct
    {
        Engine::Vector3 At;
        bool Inside;
    } cases[] = {{{8, 0, 0}, true},       {{12, 0, 0}, true},      {{10, 0, -2}, true},
                 {{10, 0, 2}, true},      {{7.99f, 0, 0}, false},  {{12.01f, 0, 0}, false},
                 {{10, 0, 2.01f}, false}, {{10, 0, -2.01f}, false}};
    for (const auto& c : cases)
    {
        // Two frames at each point give the polling a chance to see the new position before the
        // checks.
        WalkTo(c.At, 2 * DT);
        EXPECT_EQ(room->IsPlayerInside(), c.Inside) << c.At.x << ", " << c.At.z;
        EXPECT_EQ(lamp->ActiveSelf(), c.Inside);
        EXPECT_EQ(dark->ActiveSelf(), !c.Inside);
    }
}

TEST_F(BoundsZones, OnlyAZoneWithASoundTouchesTheAmbience)
{
    WalkTo({10, 0, 0});
    EXPECT_FALSE(Ambience()->IsPlaying()) << "the room has no sound";
    // The zone on this side has a sound, unlike the room at x 10.
    WalkTo({-10, 0, 0});
    ASSERT_TRUE(Ambience()->IsPlaying());
    EXPECT_EQ(Ambience()->Clip(), Clip("Audio/Player/Teleport"));
    // The fade takes time, so a full second passes before silence is expected.
    WalkTo({0, 0, 0}, 1.0f);
    EXPECT_FALSE(Ambience()->IsPlaying()) << "faded out on leaving";
    // Going in and out of the silent room must not bring back the sound that has just faded.
    WalkTo({10, 0, 0}, 1.0f);
    WalkTo({0, 0, 0}, 1.0f);
    EXPECT_FALSE(Ambience()->IsPlaying());
}

TEST_F(BoundsZones, EnterActionsRunLastAddedFirst)
{
    auto* room = Get<Zone>("Director/Room");
    std::vector<std::string> ran;
    room->AddEnter([&] { ran.push_back("first"); });
    room->AddEnter([&] { ran.push_back("second"); });
    // AddEnter returns a handle that RemoveEnter takes. Removing the newest action leaves the
    // other two in their reversed order, second and then first.
    const int dropped = room->AddEnter([&] { ran.push_back("dropped"); });
    room->RemoveEnter(dropped);
    room->AddExit([&] { ran.push_back("exit"); });
    WalkTo({10, 0, 0});
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
    WalkTo({0, 0, 0});
    // The enter entries are still in the list, so only its last element is compared.
    EXPECT_EQ(ran.back(), "exit");
    room->Deinitialize();
    // The player is outside again at this point, so the next walk would be a real entry and would
    // run any action still registered.
    ran.clear();
    WalkTo({10, 0, 0});
    EXPECT_TRUE(ran.empty()) << "de-initialisation empties both lists";
}

TEST_F(BoundsZones, AnEnemyZoneFillsOneSetOfSpawnZonesInsideAndTheOtherOutside)
{
    // Fills both sets at first, one enemy each, before the player has crossed into the enemy zone.
    Director->GetSpawnManager()->SpawnEnemies();
    auto* inside = Get<SpawnZone>("Director/Inside");
    auto* outside = Get<SpawnZone>("Director/Outside");
    ASSERT_EQ(inside->SpawnedCount(), 1);
    ASSERT_EQ(outside->SpawnedCount(), 1);
    // Entering empties and pauses the outside set while the inside one keeps its enemy. Walking
    // back swaps the roles, so the outside set resumes and is filled again.
    WalkTo({0, 0, -20});
    EXPECT_EQ(outside->SpawnedCount(), 0);
    EXPECT_TRUE(outside->IsPaused());
    EXPECT_EQ(inside->SpawnedCount(), 1);
    EXPECT_FALSE(inside->IsPaused());
    WalkTo({0, 0, 0});
    EXPECT_EQ(inside->SpawnedCount(), 0);
    EXPECT_TRUE(inside->IsPaused());
    EXPECT_EQ(outside->SpawnedCount(), 1);
    EXPECT_FALSE(outside->IsPaused());
}

TEST_F(BoundsZones, MovingAZoneAfterInitialisationLeavesItsBoxWhereItWas)
{
    auto* room = Get<Zone>("Director/Room");
    // The zone was initialised during SetUp, so only its transform moves here. The box around x 10
    // keeps detecting the player, and the new place at x 60 doesn't.
    Find("Director/Room")->GetTransform().SetPosition({60, 0, 0});
    WalkTo({10, 0, 0});
    EXPECT_TRUE(room->IsPlayerInside());
    WalkTo({60, 0, 0});
    EXPECT_FALSE(room->IsPlayerInside());
}

TEST_F(BoundsZones, AfterAResetInsideTheAmbienceWaitsForTheNextEntry)
{
    auto* hall = Get<Zone>("Director/Hall");
    WalkTo({-10, 0, 0});
    ASSERT_TRUE(Ambience()->IsPlaying());
    // Silences the ambience but keeps the inside flag. The sound starts on the change from outside
    // to inside, so a player who stays put gets none.
    hall->Reset();
    Run(1.0f, DT);
    EXPECT_FALSE(Ambience()->IsPlaying());
    EXPECT_TRUE(hall->IsPlayerInside()) << "the reset keeps the inside state";
    WalkTo({-10.5f, 0, 0}, 1.0f);
    EXPECT_FALSE(Ambience()->IsPlaying()) << "still inside: no new entry";
    // Leaving clears the inside flag, which makes the following walk a fresh entry that starts the
    // sound again.
    WalkTo({0, 0, 0});
    WalkTo({-10, 0, 0});
    EXPECT_TRUE(Ambience()->IsPlaying());
}

TEST_F(BoundsZones, AGameZoneHasItsRoomsOnlyWhileThePlayerIsInside)
{
    auto* house = Get<GameZone>("Director/House");
    Engine::SceneObject* kitchen = Find("Director/House/Kitchen");
    Engine::SceneObject* attic = Find("Director/House/Attic");
    Engine::SceneObject* porch = Find("Director/House/Porch");
    // The player starts outside the house, so its rooms are already off before any crossing.
    EXPECT_FALSE(kitchen->ActiveSelf());
    EXPECT_FALSE(attic->ActiveSelf());
    EXPECT_TRUE(porch->ActiveSelf()) << "ignored children are never switched";
    WalkTo({0, 0, 20});
    EXPECT_TRUE(kitchen->ActiveSelf());
    EXPECT_TRUE(attic->ActiveSelf());
    // The player is still inside, so this switches the rooms off without a crossing; leaving
    // afterwards must not turn them back on.
    house->Reset();
    EXPECT_FALSE(kitchen->ActiveSelf()) << "a reset switches the rooms off";
    WalkTo({0, 0, 0});
    EXPECT_FALSE(attic->ActiveSelf());
    EXPECT_TRUE(porch->ActiveSelf());
}

} // namespace
