/*
 * Checks objectives that depend on enemies from spawn zones: eliminating a zone's guards and
 * disabling one with the crowbar. The constructor makes two manual zones, so guards appear when an
 * objective activates or when a test calls Spawn(). Each test adds its objectives first, then
 * calls InitializeDirector(), then activates them and drives them by kills or by messages. The
 * second zone shows that the enemies of one objective do not count for another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Agents/Enemy.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/ObjectiveEliminateEnemies.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Spawn/SpawnPoints.h"
#include "game/Spawn/SpawnZone.h"
#include "tests/game/Spawn/MissionSetup.h"

using namespace Game::Gameplay;
using EState = Game::Gameplay::Objectives::GameplayObjective::EState;

namespace
{

/// A mission with a manual zone of guards and the objectives that use it.
class ObjectiveZonesTest : public TestSupport::MissionSetup
{
protected:
    ObjectiveZonesTest()
    {
        AddSpawnManager();
        Objectives = Manager<ObjectivesManager>("Objectives");
        Zone = MakeZone("Zone", 3);
        Other = MakeZone("Other", 1);
    }
    // Builds a manual zone as a child of the director's object, with its spawn points as children
    // of the zone. The points stand 3 units apart along x: for three points that is x 0, 3 and 6,
    // at z 5.
    SpawnZone* MakeZone(const std::string& name, int points)
    {
        auto* zone = DirectorObject->CreateChild(name)->AddComponent<SpawnZone>();
        zone->SetIsManual(true);
        for (int i = 0; i < points; ++i)
        {
            // The index makes the point names distinct, such as Zone0, Zone1 and Zone2.
            auto* p = Point<EnemySpawnPoint>(name + std::to_string(i), {static_cast<float>(3 * i), 0, 5},
                                             zone->GetSceneObject());
            p->SetAgentID("Agent.Guard");
        }
        return zone;
    }
    template <class T> T* Objective(const std::string& name)
    {
        return Objectives->GetSceneObject()->CreateChild(name)->AddComponent<T>();
    }
    // Deals ten times the agent's maximum health, so one hit is enough. The damage record is
    // borrowed from the shared cache and goes back once the hit has been dealt.
    static void Kill(Agent* agent)
    {
        DamageData* record = DamageData::GetCachedDamageData();
        record->Damage = agent->MaxHealth() * 10;
        agent->TakeDamage(*record);
        DamageData::ReturnToCache(record);
    }

    ObjectivesManager* Objectives = nullptr;
    SpawnZone* Zone = nullptr;
    SpawnZone* Other = nullptr;
};

} // namespace

TEST_F(ObjectiveZonesTest, EliminatingEveryEnemySpawnedCompletesAndEndingDespawnsThem)
{
    auto* hunt = Objective<ObjectiveEliminateEnemies>("Hunt");
    hunt->AddSpawnData(Zone, 2);
    // Uses the other zone, so its spawning and despawning leave the counts of Zone alone.
    auto* abandoned = Objective<ObjectiveEliminateEnemies>("Abandoned");
    abandoned->AddSpawnData(Other, 1);
    InitializeDirector();
    ASSERT_EQ(Zone->SpawnedCount(), 0) << "a manual zone waits";

    abandoned->Activate();
    ASSERT_EQ(Other->SpawnedCount(), 1);
    abandoned->Deactivate();
    EXPECT_EQ(Other->SpawnedCount(), 0) << "ending the objective despawns what it spawned";

    hunt->Activate();
    ASSERT_EQ(Zone->SpawnedCount(), 2);
    EXPECT_EQ(hunt->RemainingToEliminate(), 2);
    int changes = 0;
    // Added after activation, so the count below covers the two kills and nothing earlier.
    hunt->Changed().AddListener([&] { ++changes; });
    // A copy, so guards[1] still means the second guard whatever the first kill does to the zone's
    // own list.
    const std::vector<Agent*> guards = Zone->SpawnedAgents();
    Kill(guards[0]);
    EXPECT_EQ(hunt->RemainingToEliminate(), 1);
    EXPECT_EQ(hunt->State(), EState::Active);
    Kill(guards[1]);
    EXPECT_TRUE(hunt->IsCompleted());
    // One change for each kill, as the remainder goes from 2 to 1 to 0; completing adds no third.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Zone->SpawnedCount(), 0);
}

TEST_F(ObjectiveZonesTest, EliminatingFailsWhenThePlayerDies)
{
    auto* hunt = Objective<ObjectiveEliminateEnemies>("Hunt");
    hunt->AddSpawnData(Zone, 1);
    InitializeDirector();
    hunt->Activate();
    // The player's death ends the objective without completing it, and the guard it spawned goes
    // as well.
    Game::Messages::Send(Game::MessageID::Player::Died);
    EXPECT_EQ(hunt->State(), EState::Inactive);
    EXPECT_FALSE(hunt->IsCompleted());
    EXPECT_EQ(Zone->SpawnedCount(), 0);
}

TEST_F(ObjectiveZonesTest, TheCrowbarObjectiveHearsOnlyItsZone)
{
    auto* crowbar = Objective<ObjectiveDisableEnemyByCrowbar>("Crowbar");
    crowbar->SetSpawnZone(Zone);
    InitializeDirector();
    // Spawned by hand before activation, so the objective has a guard to point to when its
    // navigation target is read.
    Zone->Spawn(1);
    Other->Spawn(1);
    auto* own = dynamic_cast<Enemy*>(Zone->SpawnedAgents().front());
    auto* stranger = dynamic_cast<Enemy*>(Other->SpawnedAgents().front());
    ASSERT_NE(own, nullptr);
    ASSERT_NE(stranger, nullptr);

    crowbar->Activate();
    // The target is the guard's own target transform where it has one, otherwise the transform of
    // its object.
    EXPECT_EQ(crowbar->GetNavigationTarget(),
              own->TargetTransform() ? own->TargetTransform() : &own->GetSceneObject()->GetTransform());
    // The two messages carry the enemy in different places: the alert has it as the sender, the
    // crowbar message as the argument with a null sender. The stranger in either place must change
    // nothing.
    Game::Messages::Send(Game::MessageID::Enemy::Alerted, stranger, std::any(5.0f));
    Game::Messages::Send(Game::MessageID::Player::CrowbarDisabledEnemy, nullptr, stranger);
    EXPECT_EQ(crowbar->State(), EState::Active);
    Game::Messages::Send(Game::MessageID::Player::CrowbarDisabledEnemy, nullptr, own);
    EXPECT_TRUE(crowbar->IsCompleted());

    int failed = 0;
    // Added after the first completion, so it counts failures of the second run alone.
    crowbar->Failed().AddListener([&] { ++failed; });
    crowbar->Activate(); // again: activation does not look at IsCompleted
    Game::Messages::Send(Game::MessageID::Enemy::Alerted, own, std::any(5.0f));
    EXPECT_EQ(crowbar->State(), EState::Inactive);
    EXPECT_EQ(failed, 1) << "an alert of its own zone fails it";
}
