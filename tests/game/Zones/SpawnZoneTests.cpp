// Spawn zones in a fixture level with the game's guards: budgets, delayed respawns checked once a
// second, bodies swept 2 to 3 seconds after death, pausing, and the events objectives listen to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/Agents/Enemy.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Spawn/SpawnZone.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;

namespace
{

// Uses Load and not LoadAndSpawn, so Player stays null and WalkTo must not be called in these
// tests. SetUp spawns the enemies itself, which fills the non-manual zones before a test body
// starts.
class SpawnZones : public TestSupport::ZoneLevel
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Load("SpawnZones.json"));
        Spawn = Director->GetSpawnManager();
        Spawn->SpawnEnemies();
    }
    SpawnZone* Zone(const std::string& name) { return Get<SpawnZone>("Director/" + name); }
    // A zone keeps its dead in SpawnedAgents until the sweep, so the size of that list does not
    // tell who is alive. The result is a snapshot and does not follow later kills or respawns.
    static std::vector<Agent*> Living(SpawnZone* zone)
    {
        std::vector<Agent*> alive;
        for (Agent* a : zone->SpawnedAgents())
            if (a->IsAlive()) alive.push_back(a);
        return alive;
    }
    /// Runs until the zone has a living enemy again, at most `limit` seconds; the level time then.
    float RunUntilAlive(SpawnZone* zone, float limit)
    {
        // The limit keeps a respawn that never comes from looping forever. The return value is the
        // level time in both cases, so a caller has to check Living to tell a respawn from a
        // timeout.
        const float end = Engine::Time::TimeSinceLevelLoad() + limit;
        while (Living(zone).empty() && Engine::Time::TimeSinceLevelLoad() < end)
            Runtime.Tick(DT);
        return Engine::Time::TimeSinceLevelLoad();
    }
    // Counts instead of searching, so an agent put into the cache twice shows up as 2.
    int InCache(const Agent* agent) const
    {
        return static_cast<int>(std::count(Spawn->AgentCache().begin(), Spawn->AgentCache().end(), agent));
    }

    SpawnManager* Spawn = nullptr;
};

TEST_F(SpawnZones, ABudgetOfTwoRespawnsTwoDeathsAboutFiveSecondsLaterAndNotTheThird)
{
    SpawnZone* patrol = Zone("Patrol");
    ASSERT_EQ(Living(patrol).size(), 1u) << "a non-manual zone is spawned at game start";
    for (int death = 1; death <= 3; ++death)
    {
        Agent* guard = Living(patrol).at(0);
        const float diedAt = Engine::Time::TimeSinceLevelLoad();
        guard->Kill();
        // The budget starts at two. The first death leaves 1 and the second 0, each with a respawn
        // to follow, so the third finds nothing left to spend.
        if (death == 3)
        {
            EXPECT_EQ(patrol->PendingRespawns(), 0u) << "the third death schedules nothing";
            EXPECT_EQ(patrol->AmountToSpawn(), 0);
            // Ten seconds outlast the longest wait of about six, so an empty zone afterwards means
            // that no respawn is coming.
            Run(10, DT);
            EXPECT_TRUE(Living(patrol).empty());
            EXPECT_EQ(patrol->SpawnedCount(), 0) << "its body is swept all the same";
            break;
        }
        EXPECT_EQ(patrol->AmountToSpawn(), 2 - death);
        const float back = RunUntilAlive(patrol, 8);
        ASSERT_FALSE(Living(patrol).empty()) << "death " << death;
        // A respawn falls due five seconds after the death but waits for the next check. With
        // checks on whole seconds, a death at 4.9 is due at 9.9 and comes at 10, after 5.1 s; a
        // death at 5.1 is due at 10.1 and comes at 11, after 5.9 s.
        EXPECT_GE(back - diedAt, 5.0f) << "death " << death;
        EXPECT_LE(back - diedAt, 6.0f + DT) << "the check runs once a second";
    }
}

TEST_F(SpawnZones, WithoutARespawnRangeNothingComesBackThoughTheBudgetShrinks)
{
    SpawnZone* still = Zone("Still");
    ASSERT_EQ(Living(still).size(), 1u);
    Living(still)[0]->Kill();
    // The budget is charged at the moment of death, whether or not a respawn can follow.
    EXPECT_EQ(still->AmountToSpawn(), 2);
    Run(10, DT);
    EXPECT_TRUE(Living(still).empty());
}

TEST_F(SpawnZones, ABodyLiesTwoToThreeSecondsAndGoesBackToTheCache)
{
    SpawnZone* still = Zone("Still");
    // How long a body lies depends on where the death falls between two sweeps. Killing at a level
    // time of about ten seconds keeps that place the same from run to run.
    Run(10.0f - Engine::Time::TimeSinceLevelLoad(), DT);
    Agent* guard = Living(still).at(0);
    const float diedAt = Engine::Time::TimeSinceLevelLoad();
    guard->Kill();
    // -1 stands for "not swept yet", so just the first empty reading is kept. The loop still runs
    // its full four seconds, which lets the cache count at the end also catch a body returned
    // again by a later sweep.
    float sweptAt = -1;
    while (Engine::Time::TimeSinceLevelLoad() < diedAt + 4)
    {
        Runtime.Tick(DT);
        if (sweptAt < 0 && still->SpawnedCount() == 0) sweptAt = Engine::Time::TimeSinceLevelLoad();
    }
    ASSERT_GE(sweptAt, 0.0f);
    EXPECT_GE(sweptAt - diedAt, 2.0f) << "the first sweep at or after two seconds";
    EXPECT_LT(sweptAt - diedAt, 3.0f + DT);
    EXPECT_EQ(InCache(guard), 1);
}

TEST_F(SpawnZones, SpawningWithoutAnAmountTakesOneEnemyPerAgentKind)
{
    SpawnZone* triplets = Zone("Triplets");
    EXPECT_EQ(triplets->SpawnedCount(), 0) << "a manual zone waits";
    // No frame runs between the calls and the counts, so Spawn has to fill the zone before it
    // returns.
    triplets->Spawn();
    EXPECT_EQ(triplets->SpawnedCount(), 1) << "three points of one kind give one guard";
    triplets->Spawn();
    EXPECT_EQ(triplets->SpawnedCount(), 1) << "the kind is present already";
}

TEST_F(SpawnZones, SpawningThreeOnTwoPointsLeavesABudgetOfOneForALaterDeath)
{
    SpawnZone* pair = Zone("Pair");
    // Two of the three find a point, and the remaining 3 - 2 = 1 becomes the budget for respawns.
    // The first death turns that one into a pending respawn.
    pair->Spawn(3);
    EXPECT_EQ(pair->SpawnedCount(), 2);
    EXPECT_EQ(pair->AmountToSpawn(), 1);
    pair->SpawnedAgents()[0]->Kill();
    EXPECT_EQ(pair->PendingRespawns(), 1u);
    EXPECT_EQ(pair->AmountToSpawn(), 0);
    // Index 1 is still the second guard, because the first one's body stays in the list until a
    // sweep and no frame has run.
    pair->SpawnedAgents()[1]->Kill();
    EXPECT_EQ(pair->PendingRespawns(), 1u) << "the budget is spent";
}

TEST_F(SpawnZones, TheLastDeathRaisesAllEliminatedAfterEliminated)
{
    SpawnZone* pair = Zone("Pair");
    std::vector<std::string> events;
    pair->AgentEliminated().AddListener([&] { events.push_back("eliminated"); });
    pair->AllAgentsEliminated().AddListener([&] { events.push_back("all"); });
    pair->Spawn(2);
    // A copy, so the two guards can be named whatever happens to the zone's own list. The events
    // are compared right after each Kill with no frame between, so they are raised inside the
    // call.
    const std::vector<Agent*> guards = pair->SpawnedAgents();
    guards[0]->Kill();
    EXPECT_EQ(events, (std::vector<std::string>{"eliminated"}));
    guards[1]->Kill();
    EXPECT_EQ(events, (std::vector<std::string>{"eliminated", "eliminated", "all"}));
    Zone("Patrol")->SpawnedAgents()[0]->Kill();
    EXPECT_EQ(events.size(), 3u) << "another zone's death is not this zone's";
}

TEST_F(SpawnZones, APausedZoneNeitherRespawnsNorSweepsUntilReset)
{
    SpawnZone* patrol = Zone("Patrol");
    Living(patrol).at(0)->Kill();
    patrol->Pause();
    // Eight seconds outlast both the sweep, due within about three, and the respawn, due within
    // about six. Both are overdue by now and held back by the pause.
    Run(8, DT);
    EXPECT_EQ(patrol->SpawnedCount(), 1) << "the body stays";
    EXPECT_TRUE(Living(patrol).empty());
    patrol->ResetGameplay();
    // One check interval and a little more. The respawn comes this soon because its due time was
    // kept through the pause; a delay started anew would take another five seconds.
    Run(1.1f, DT);
    EXPECT_EQ(Living(patrol).size(), 1u) << "once running again the due respawn comes";
}

TEST_F(SpawnZones, DespawningTheDeadTakesThemOutOfTheZoneSoTheSweepCannotReturnThemTwice)
{
    SpawnZone* pair = Zone("Pair");
    pair->Spawn(2);
    // Copied while the zone still lists the guards, since the list is empty by the time the cache
    // is checked.
    const std::vector<Agent*> guards = pair->SpawnedAgents();
    pair->KillAllSpawned();
    EXPECT_TRUE(Living(pair).empty());
    pair->DespawnAllDead();
    EXPECT_EQ(pair->SpawnedCount(), 0);
    pair->DespawnAll();
    EXPECT_EQ(pair->PendingRespawns(), 0u) << "DespawnAll also drops the pending respawns";
    // Runs past the latest sweep time of three seconds. A sweep that still knew these bodies would
    // return them again and make the count 2.
    Run(4, DT);
    for (Agent* guard : guards)
        EXPECT_EQ(InCache(guard), 1);
}

TEST_F(SpawnZones, AlertsAndStunsCountOnlyForTheZonesOwnEnemies)
{
    SpawnZone* patrol = Zone("Patrol");
    int alerted = 0, disabled = 0;
    patrol->EnemyAlerted().AddListener([&] { ++alerted; });
    patrol->EnemyDisabled().AddListener([&] { ++disabled; });
    Agent* own = patrol->SpawnedAgents().at(0);
    Agent* loner = nullptr;
    // Looks for an enemy whose spawn point belongs to no zone. SpawnPoint is used unchecked, so
    // each spawned enemy in this level must have one.
    for (Enemy* e : Spawn->SpawnedEnemies())
        if (!e->SpawnPoint()->SpawnZone()) loner = e;
    ASSERT_NE(loner, nullptr);
    // The messages are sent by hand and differ in the sender alone, so the zone has to recognise
    // its own enemies by the sender.
    Game::Messages::Send(Game::MessageID::Enemy::Alerted, loner, std::any(5.0f));
    Game::Messages::Send(Game::MessageID::Enemy::DizzinessStarted, loner);
    EXPECT_EQ(alerted + disabled, 0);
    Game::Messages::Send(Game::MessageID::Enemy::Alerted, own, std::any(5.0f));
    Game::Messages::Send(Game::MessageID::Enemy::DizzinessStarted, own);
    EXPECT_EQ(alerted, 1);
    EXPECT_EQ(disabled, 1);
    EXPECT_TRUE(patrol->ContainsEnemy(dynamic_cast<Enemy*>(own)));
    EXPECT_FALSE(patrol->ContainsEnemy(dynamic_cast<Enemy*>(loner)));
    patrol->Deinitialize();
    Game::Messages::Send(Game::MessageID::Enemy::Alerted, own, std::any(5.0f));
    EXPECT_EQ(alerted, 1) << "a de-initialised zone no longer listens";
}

} // namespace

namespace
{

TEST_F(SpawnZones, AZoneEnemyDestroyedInPlayIsDroppedFromTheZone)
{
    SpawnZone* patrol = Zone("Patrol");
    Agent* guard = patrol->SpawnedAgents().at(0);
    guard->Kill();
    // The guard is destroyed while his body is still listed and his respawn is pending. The count
    // is read before any frame, so the zone must let go of him during the destruction, yet keep
    // the respawn.
    Engine::DestroyImmediate(guard->GetSceneObject());
    EXPECT_EQ(patrol->SpawnedCount(), 0);
    Run(8, DT);
    ASSERT_EQ(Living(patrol).size(), 1u) << "the respawn takes another guard of the kind from the cache";
    // Both calls go over the zone's agents once more, where a leftover pointer to the destroyed
    // guard would be used.
    patrol->DespawnAll();
    patrol->KillAllSpawned();
}

} // namespace
