// Trigger volumes as a level meets them: the game's player (and stand-in enemies) walk into small
// fixture levels and the kinds answer with damage, kills, secrets, spawns, teleports and rides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/wiring/Wiring.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/NPC.h"
#include "game/Gameplay/Objects/HangingBody.h"
#include "game/Gameplay/Triggers/LevelTriggers.h"
#include "game/Gameplay/Triggers/TeleportZone.h"
#include "game/Gameplay/Zones/DungeonAnimatedZone.h"
#include "game/Settings/MissionSettings.h"
#include "tests/game/Player/PlayerTestSupport.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;

namespace
{

using Triggers = TestSupport::ZoneLevel;

/// Every event of a trigger, in the order raised.
struct EventLog
{
    // The handlers hold a pointer to this log, so it must stay in place and alive for as long as
    // the trigger can raise events to it. Stay events are not recorded, as they repeat on every
    // physics step and would bury the order of entries and exits.
    explicit EventLog(Trigger* t)
    {
        t->AgentEnter().AddListener([this](Agent*) { Lines.push_back("AgentEnter"); });
        t->AgentExit().AddListener([this](Agent*) { Lines.push_back("AgentExit"); });
        t->PlayerEnter().AddListener([this](Player*) { Lines.push_back("PlayerEnter"); });
        t->PlayerExit().AddListener([this](Player*) { Lines.push_back("PlayerExit"); });
        t->EnemyEnter().AddListener([this](Enemy*) { Lines.push_back("EnemyEnter"); });
        t->EnemyExit().AddListener([this](Enemy*) { Lines.push_back("EnemyExit"); });
    }
    std::vector<std::string> Lines;
};

TEST_F(Triggers, ATrapHitsOnEntryAndEveryHalfSecondAndAgainAtOnceOnReentry)
{
    ASSERT_TRUE(LoadAndSpawn("Trap.json"));
    const float full = Player->Health();
    auto* trap = Get<Trap>("Director/Trap");
    WalkTo({0, 0, 5}, DT);
    EXPECT_TRUE(trap->IsPlayerIn());
    EXPECT_FLOAT_EQ(Player->Health(), full - 10) << "one hit at entry";
    // The entry frame counts down too: a second after it the third hit lands, not a frame earlier.
    Run(1.0f - 2 * DT, DT);
    // 31 of the 32 frames in a second have passed since the move, which covers the hits at 0 s and
    // 0.5 s: 2 x 10. The next frame completes the second and brings the third.
    EXPECT_FLOAT_EQ(Player->Health(), full - 20) << "the second hit 0.5 s in, not yet the third";
    Run(DT, DT);
    EXPECT_FLOAT_EQ(Player->Health(), full - 30) << "one every 0.5 s";
    // The absence is shorter than the 0.5 s interval on purpose. A countdown that survived the
    // exit would hold back the hit on re-entry, so leaving has to clear it.
    WalkTo({0, 0, 0}, 0.2f);
    EXPECT_FALSE(trap->IsPlayerIn());
    EXPECT_EQ(trap->Target(), nullptr);
    WalkTo({0, 0, 5}, DT);
    EXPECT_FLOAT_EQ(Player->Health(), full - 40) << "re-entry after 0.2 s hits again at once";
}

TEST_F(Triggers, ADamageZoneWithoutIntervalHitsOncePerEntryWithItsOwnDamage)
{
    ASSERT_TRUE(LoadAndSpawn("Trap.json"));
    const float full = Player->Health();
    // Two seconds inside would bring several more hits at the 0.5 s pace of the other trap, so a
    // loss of 7 shows that nothing repeats.
    WalkTo({0, 0, -5}, 2.0f);
    EXPECT_FLOAT_EQ(Player->Health(), full - 7) << "the entry hit only";
    WalkTo({0, 0, 0}, 0.2f);
    WalkTo({0, 0, -5}, 1.0f);
    EXPECT_FLOAT_EQ(Player->Health(), full - 14);
}

/// The kill zone's target bits against who walks in.
struct KillCase
{
    // A mask: 1 names enemies, 2 the player, 3 both and 0 nobody.
    int Bits;
    bool KillsPlayer;
    bool KillsEnemy;
};

class KillZones : public TestSupport::ZoneLevel, public ::testing::WithParamInterface<KillCase>
{
protected:
    // Held by the fixture so that the address handed to the enemy stays valid through the whole
    // test.
    Game::Settings::EnemyAgentSettings Settings;
};

TEST_P(KillZones, KillWhatTheBitsName)
{
    ASSERT_TRUE(LoadAndSpawn("KillZone.json"));
    // All cases share one level file, so the bits are set here before anyone enters.
    Get<KillZone>("Director/Pit")->SetTargetBits(GetParam().Bits);
    Settings.Health = 100;
    auto* enemy = Get<Enemy>("Intruder");
    enemy->Initialize(Director, &Settings);
    enemy->Spawn(nullptr);
    // One frame at his starting place, so that the move which follows is an entry and not a spawn
    // inside the pit.
    Run(DT, DT);
    // The enemy goes in and is judged before the player moves, which ties each death to the
    // victim's own entry.
    enemy->SetPosition({0, 0, 5});
    Run(0.1f, DT);
    EXPECT_EQ(!enemy->IsAlive(), GetParam().KillsEnemy) << "bits " << GetParam().Bits;
    WalkTo({0, 0, 5});
    EXPECT_EQ(!Player->IsAlive(), GetParam().KillsPlayer) << "bits " << GetParam().Bits;
}

INSTANTIATE_TEST_SUITE_P(Bits, KillZones,
                         ::testing::Values(KillCase{0, false, false}, KillCase{1, false, true},
                                           KillCase{2, true, false}, KillCase{3, true, true}));

TEST_F(Triggers, AnEnemyTaggedAgentThatIsNoEnemyRaisesOnlyTheAgentEvents)
{
    ASSERT_TRUE(LoadAndSpawn("KillZone.json"));
    auto* pit = Get<KillZone>("Director/Pit");
    // With 3 both the player and enemies are targets, so the visitor survives because of what he
    // is and not because the mask spares him.
    pit->SetTargetBits(3);
    EventLog log(pit);
    Game::Settings::NPCSettings settings;
    settings.Health = 100;
    auto* visitor = Get<NPC>("Visitor");
    visitor->Initialize(Director, &settings);
    visitor->Spawn(nullptr);
    Run(DT, DT);
    visitor->SetPosition({0, 0, 5});
    Run(0.1f, DT);
    // Walking out again checks the exit side too: an agent who raised no EnemyEnter must raise no
    // EnemyExit either.
    visitor->SetPosition({-10, 0, 0});
    Run(0.1f, DT);
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"AgentEnter", "AgentExit"}));
    EXPECT_TRUE(visitor->IsAlive()) << "the enemy bit kills enemies only";
}

TEST_F(Triggers, ASecretIsDiscoveredOnceAndItsTriggerGoesOnTheNextEntry)
{
    ASSERT_TRUE(LoadAndSpawn("SecretRoom.json"));
    TestSupport::OrderLog bus({"secret.discovered"});
    Engine::SceneObject* vault = Find("Director/Vault");
    EXPECT_EQ(Director->GetNumberOfDiscoveredSecrets(), 0);
    // The first visit makes the discovery and leaves the trigger active. It takes the second
    // entry, after a walk outside, to switch the object off.
    WalkTo({0, 0, 5});
    WalkTo({0, 0, 0});
    EXPECT_EQ(bus.Count("secret.discovered"), 1);
    EXPECT_EQ(Director->GetNumberOfDiscoveredSecrets(), 1);
    EXPECT_TRUE(vault->ActiveSelf());
    WalkTo({0, 0, 5});
    EXPECT_EQ(bus.Count("secret.discovered"), 1) << "said once";
    EXPECT_FALSE(vault->ActiveSelf()) << "the second entry removes the trigger";
    // The object is inactive by now, but its component can still be fetched and reset. The count
    // belongs to the director and stays at 1.
    vault->GetComponent<SecretRoomTrigger>()->Reset();
    EXPECT_EQ(Director->GetNumberOfDiscoveredSecrets(), 1) << "a failure reset keeps the discovery";
}

TEST_F(Triggers, ASpawnTriggerForcesItsOnDemandEnemyOnceAndSwitchesOff)
{
    ASSERT_TRUE(LoadAndSpawn("AgentSpawnTrigger.json"));
    SpawnManager* spawn = Director->GetSpawnManager();
    // The ordinary spawn round is run first to show that it passes over the on-demand point. The
    // enemy found later can then come from the tripwire alone.
    spawn->SpawnEnemies();
    EXPECT_TRUE(spawn->SpawnedEnemies().empty()) << "an on-demand point waits";
    WalkTo({0, 0, 5});
    ASSERT_EQ(spawn->SpawnedEnemies().size(), 1u);
    EXPECT_EQ(spawn->SpawnedEnemies()[0]->SpawnPoint(), Get<EnemySpawnPoint>("Director/Ambush"));
    // Being inactive is what makes it work once: the second walk to the same place meets no
    // trigger, and the count stays at 1.
    EXPECT_FALSE(Find("Director/Tripwire")->ActiveSelf());
    WalkTo({0, 0, 0});
    WalkTo({0, 0, 5});
    EXPECT_EQ(spawn->SpawnedEnemies().size(), 1u);
}

TEST_F(Triggers, ATeleportRaisesPlayerEnterThenOnePlayerExitOneFrameLater)
{
    ASSERT_TRUE(LoadAndSpawn("Teleport.json"));
    auto* portal = Get<TeleportZone>("Director/Portal");
    // Six of these frames last 0.1 s, the same as five physics steps of 0.02 s. The pattern of
    // frames with and without a step repeats after that, so six starting phases cover it.
    constexpr float FRAME = 1.0f / 60;
    // At 60 frames a second some frames run no physics step, so depending on the phase the zone's own
    // report or the physics step's exit comes first; either way one exit is raised.
    for (int phase = 0; phase < 6; ++phase)
    {
        // Brings the player back from the destination of the previous round, so that each phase
        // begins outside the portal.
        WalkTo({0, 0, 0}, 0.2f);
        for (int i = 0; i < phase; ++i)
            Runtime.Tick(FRAME);
        EventLog log(portal);
        Player->GetTransform().SetPosition({0, 0, 5});
        // Two lines in the log mean that the entry pair is complete, four that the exit pair is.
        // The first frame to show each is kept, and -1 means not seen yet.
        int enterFrame = -1, exitFrame = -1;
        for (int frame = 0; frame < 12; ++frame)
        {
            Runtime.Tick(FRAME);
            if (enterFrame < 0 && log.Lines.size() >= 2) enterFrame = frame;
            if (exitFrame < 0 && log.Lines.size() >= 4) exitFrame = frame;
        }
        EXPECT_EQ(log.Lines,
                  (std::vector<std::string>{"AgentEnter", "PlayerEnter", "AgentExit", "PlayerExit"}))
            << "phase " << phase;
        // If neither pair ever came, both values would still be -1 and this would fail as well.
        EXPECT_EQ(exitFrame, enterFrame + 1) << "phase " << phase;
        EXPECT_FALSE(portal->IsPlayerIn());
        EXPECT_NEAR(Engine::Vector3::Distance(Player->Position(), {20, 0, 0}), 0, 0.1f);
        // Drops the handlers of this round's log before the log goes out of scope. The portal
        // itself goes on teleporting, which the next phase relies on.
        portal->Deinitialize();
    }
}

TEST_F(Triggers, AGadgetOnlyTeleportZoneWaitsOnEntryButTeleportsWhenAsked)
{
    ASSERT_TRUE(LoadAndSpawn("Teleport.json"));
    auto* pad = Get<TeleportZone>("Director/GadgetPad");
    EventLog log(pad);
    // The 0.3 s inside give the zone time to act by itself, so finding the player still at the pad
    // shows that entry alone does not move him.
    WalkTo({0, 0, -5}, 0.3f);
    EXPECT_TRUE(pad->IsPlayerIn());
    EXPECT_NEAR(Engine::Vector3::Distance(Player->Position(), {0, 0, -5}), 0, 0.1f);
    pad->TeleportToRandomDestination();
    Run(0.3f, DT);
    EXPECT_NEAR(Engine::Vector3::Distance(Player->Position(), {-20, 0, 0}), 0, 0.1f);
    // The log covers the whole visit: the entry pair comes from the walk, the exit pair from the
    // requested teleport, in the same order as at the portal.
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"AgentEnter", "PlayerEnter", "AgentExit", "PlayerExit"}));
}

TEST_F(Triggers, AnAttachZoneCarriesThePlayerAndLetsHimGoWhereHeStands)
{
    ASSERT_TRUE(LoadAndSpawn("AttachZone.json"));
    Engine::SceneObject* platform = Find("Director/Platform");
    WalkTo({0.5f, 0, 5});
    ASSERT_EQ(Player->GetSceneObject()->Parent(), platform);
    EXPECT_NEAR(Engine::Vector3::Distance(Player->Position(), {0.5f, 0, 5}), 0, 0.05f)
        << "re-parenting keeps the world placement";
    // The player entered at x = 0.5, off the middle, so that his offset can be told from the
    // platform's own place: 4 + 0.5 = 4.5.
    platform->GetTransform().SetPosition({4, 1, 5});
    Run(0.1f, DT);
    EXPECT_NEAR(Player->Position().x, 4.5f, 0.05f) << "the player rides along";
    // He is still the platform's child when he is moved, so the zone has to detach him on exit
    // without shifting him from (10, 0, 0).
    WalkTo({10, 0, 0});
    EXPECT_EQ(Player->GetSceneObject()->Parent(), nullptr) << "back at the scene root";
    EXPECT_NEAR(Engine::Vector3::Distance(Player->Position(), {10, 0, 0}), 0, 0.05f);
}

TEST_F(Triggers, AScriptActivatorCountsOnlyEntriesFacingItsWayUpToItsMaximum)
{
    ASSERT_TRUE(LoadAndSpawn("ScriptActivator.json"));
    auto* activator = Get<ScriptActivator>("Director/Doorway");
    // Activations is a running total. Facing 180 adds nothing, 50 and 0 add one each, and the last
    // entry faces the right way but finds the maximum of 2 reached.
    const struct
    {
        float Yaw;
        int Activations;
    } entries[] = {{180, 0}, {50, 1}, {0, 2}, {0, 2}};
    for (const auto& e : entries)
    {
        // Turned before the walk, because the facing matters at the moment of entry and WalkTo
        // changes the position alone.
        Player->GetTransform().SetRotation(Engine::Quaternion::Euler(0, e.Yaw, 0));
        WalkTo({0, 0, 5});
        WalkTo({0, 0, 0});
        EXPECT_EQ(activator->Activations(), e.Activations) << "facing " << e.Yaw;
    }
}

TEST_F(Triggers, HangingBodiesIdleWhileThePlayerIsInTheCrypt)
{
    ASSERT_TRUE(LoadAndSpawn("Dungeon.json"));
    auto* a = Get<HangingBody>("Director/Crypt/BodyA");
    auto* b = Get<HangingBody>("Director/Crypt/BodyB");
    // Makes sure that the zone has collected both bodies, since it is the zone that passes the
    // player's entry and exit on to them.
    EXPECT_EQ(Get<DungeonAnimatedZone>("Director/Crypt")->Bodies().size(), 2u);
    WalkTo({0, 0, 5});
    EXPECT_EQ(a->State(), 1);
    EXPECT_EQ(b->State(), 1);
    WalkTo({0, 0, -5});
    EXPECT_EQ(a->State(), 0);
    EXPECT_EQ(b->State(), 0);
}

TEST_F(Triggers, DeinitialisingATriggerDropsItsHandlers)
{
    ASSERT_TRUE(LoadAndSpawn("Trap.json"));
    auto* trap = Get<Trap>("Director/Trap");
    EventLog log(trap);
    // Drops the listeners but leaves the trigger initialised and still tracking who is inside, as
    // the checks after the walk show.
    trap->Deinitialize();
    WalkTo({0, 0, 5});
    EXPECT_TRUE(log.Lines.empty());
    EXPECT_TRUE(trap->IsInitialized());
    EXPECT_TRUE(trap->IsPlayerIn());
    // The player has not moved, so it is Reset and not an exit that makes the trigger forget him.
    trap->Reset();
    EXPECT_FALSE(trap->IsPlayerIn());
}

} // namespace

namespace
{

TEST_F(Triggers, ATeleportZoneDestroyedBeforeItsOwnExitReportLeavesNothingBehind)
{
    ASSERT_TRUE(LoadAndSpawn("Teleport.json"));
    auto* portal = Get<TeleportZone>("Director/Portal");
    int exits = 0;
    portal->PlayerExit().AddListener([&](Game::Gameplay::Player*) { ++exits; });
    Player->GetTransform().SetPosition({0, 0, 5});
    // Stops at the first sign of the entry. The exit count is checked too, because entry and exit
    // may both be over by the time a frame returns. The bound of 40 frames ends the wait if
    // neither shows.
    for (int i = 0; i < 40 && !(portal->IsPlayerIn() || exits > 0); ++i)
        Runtime.Tick(1.0f / 60);
    // Destroyed at once, possibly with the zone's exit report for the next frame still to come.
    // The frames after it would run into that report if it outlived the zone, while the teleport
    // itself must still hold.
    Engine::DestroyImmediate(Find("Director/Portal"));
    Run(0.2f, DT);
    EXPECT_NEAR(Engine::Vector3::Distance(Player->Position(), {20, 0, 0}), 0, 0.1f);
}

} // namespace

namespace
{

/// The zone level with its guard "Intruder" walked into the pit at (0, 0, 5) and out again.
class IntruderTriggers : public Triggers
{
protected:
    // Expects a level with an "Intruder" to be loaded already. He spends a frame at his start,
    // then 0.1 s inside and 0.1 s outside, long enough for physics steps of 0.02 s to notice both
    // moves.
    void PassIntruderThrough()
    {
        Game::Settings::EnemyAgentSettings settings;
        settings.Health = 100;
        auto* enemy = Get<Enemy>("Intruder");
        enemy->Initialize(Director, &settings);
        enemy->Spawn(nullptr);
        Run(DT, DT);
        enemy->SetPosition({0, 0, 5});
        Run(0.1f, DT);
        enemy->SetPosition({10, 0, 0});
        Run(0.1f, DT);
    }
};

TEST_F(IntruderTriggers, AnEnemyRaisesAgentThenEnemyEventsAndThePlayerStaysEveryStep)
{
    ASSERT_TRUE(LoadAndSpawn("KillZone.json"));
    auto* pit = Get<KillZone>("Director/Pit");
    EventLog log(pit);
    int agentStays = 0, playerStays = 0;
    pit->AgentStay().AddListener([&](Agent*) { ++agentStays; });
    pit->PlayerStay().AddListener([&](Game::Gameplay::Player*) { ++playerStays; });
    PassIntruderThrough();
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"AgentEnter", "EnemyEnter", "AgentExit", "EnemyExit"}));
    EXPECT_GT(agentStays, 0);
    EXPECT_EQ(playerStays, 0) << "an enemy's stay is no player's";
    // Clears the guard's stays, so that from here both counters follow the player alone and can be
    // compared with each other.
    agentStays = 0;
    WalkTo({0, 0, 5}, 0.2f);
    // 0.2 s hold about ten physics steps; asking for five leaves room for the step that registers
    // the entry.
    EXPECT_GE(playerStays, 5) << "one per physics step inside (0.02 s)";
    EXPECT_EQ(agentStays, playerStays);
    WalkTo({0, 0, 0}, 0.1f);
    // Taken after 0.1 s outside, when the last step inside is over, so that any later increase
    // would be a stay raised without the player.
    const int after = playerStays;
    Run(0.2f, DT);
    EXPECT_EQ(playerStays, after) << "none once outside";
}

TEST_F(IntruderTriggers, OnlyThePlayersEntryRaisesTheWiringEventPlayerEnter)
{
    ASSERT_TRUE(LoadAndSpawn("KillZone.json"));
    auto* pit = Get<KillZone>("Director/Pit");
    // Created in code below the director, which gives the lamp a scene path for the binding to
    // name.
    Engine::SceneObject* lampObject = Director->GetSceneObject()->CreateChild("Lamp");
    auto* lamp = lampObject->AddComponent<Engine::Light>();
    lamp->SetIntensity(1);
    // The target is named by object path, component type and method, and 3.0 is the argument
    // passed when the event fires. It differs from the starting intensity of 1, so the lamp shows
    // whether the event was raised.
    ASSERT_TRUE(Engine::Wiring::Bind(*pit->GetSceneObject(), Trigger::PLAYER_ENTER_EVENT, lampObject->Path(),
                                     "Engine.Light", "SetIntensity", 3.0f));
    // The guard has to go first: once the player has raised the event the lamp stays at 3, and an
    // enemy's entry could no longer be told apart.
    PassIntruderThrough();
    EXPECT_FLOAT_EQ(lamp->Intensity(), 1) << "an enemy's entry is no player's";
    WalkTo({0, 0, 5}, 0.2f);
    EXPECT_FLOAT_EQ(lamp->Intensity(), 3);
}

} // namespace
