// The enemy as an agent: what a hit writes on its blackboard, its movement type from its speed, and its
// body's dissolve after death, stopped by the clean-up of a respawn.
#include <gtest/gtest.h>

#include <memory>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/AI/Blackboard.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "tests/game/Agents/AgentTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

class EnemyTest : public TestSupport::AgentTest
{
protected:
    /// An enemy whose body has one dissolving material and one other.
    Enemy* MakeEnemy(const Game::Settings::EnemyAgentSettings* settings = nullptr)
    {
        Enemy* e = MakeAgent<Enemy>("Enemy");
        e->GetSceneObject()->AddComponent<Engine::NavMeshAgent>();
        auto* body = e->GetSceneObject()->CreateChild("Body")->AddComponent<Engine::MeshRenderer>();
        auto dissolving = std::make_shared<Engine::Material>("Skin");
        // Having this property is what makes a material count as dissolving. "Eyes" lacks it and
        // is left out of DissolveMaterials.
        dissolving->SetFloat("_Progress", 0);
        body->SetSharedMaterials({dissolving, std::make_shared<Engine::Material>("Eyes")});
        // Null selects the fixture's own settings.
        e->Initialize(Director, settings ? settings : Settings.get());
        e->Spawn(Point);
        return e;
    }
    static float Progress(Enemy* e)
    {
        const std::vector<Engine::Material*> m = e->DissolveMaterials();
        // -1 lies outside the range of 0 to 1, so an enemy without dissolving materials cannot
        // pass for one at the start of its dissolve.
        return m.empty() ? -1 : m.front()->GetFloat("_Progress");
    }
};

TEST_F(EnemyTest, AHitMarksTheEnemyInjuredAndRemembersWhereTheWeaponStood)
{
    Game::Settings::EnemyAgentSettings stoic;
    stoic.Health = 100;
    stoic.IgnoreInjury = true;
    Engine::SceneObject* holder = Scene->CreateObject("Weapon");
    holder->GetTransform().SetPosition({5, 1, 2});
    auto* weapon = holder->AddComponent<Weapon>();
    struct Case
    {
        const char* name;
        bool ignoresInjury;
        Weapon* weapon;
        bool injured;
        Vector3 attackPosition;
    } cases[] = {
        {"a weapon's hit", false, weapon, true, {5, 1, 2}},
        {"a hit without a weapon (a trap)", false, nullptr, true, {0, 0, 0}},
        {"an enemy that ignores injury", true, weapon, false, {5, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enemy* e = MakeEnemy(c.ignoresInjury ? &stoic : nullptr);
        // A marker that no case expects, so the position must really be written by the hit. A trap
        // overwrites it with zero, and an enemy that ignores injury still remembers the weapon's
        // place.
        e->Blackboard()->AttackPosition = {9, 9, 9};
        DamageData& record = Record(1);
        record.Weapon.Reset(c.weapon);
        e->TakeDamage(record);
        EXPECT_EQ(e->Blackboard()->IsInjured(), c.injured);
        EXPECT_EQ(e->Blackboard()->AttackPosition, c.attackPosition);
    }
}

TEST_F(EnemyTest, TheMovementTypeFollowsTheNavigationAgentsSpeed)
{
    Enemy* e = MakeEnemy(); // walks at 2, runs at 4
    struct Case
    {
        float speed;
        EMovementType type;
    } cases[] = {{0, EMovementType::None},
                 {1, EMovementType::Walk},
                 {2, EMovementType::Walk},
                 {2.01f, EMovementType::Run},
                 {4, EMovementType::Run}};
    // The walking speed itself still counts as walking: 2 gives Walk, 2.01 gives Run, and only 0
    // gives None.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        e->NavMeshAgent()->SetVelocity({0, 0, c.speed});
        EXPECT_EQ(e->MovementType(), c.type);
    }
    // The velocity is still 4 from the last case, so IsMoving goes by the speed the navigation
    // agent is allowed, not by its present velocity.
    e->NavMeshAgent()->SetSpeed(0);
    EXPECT_FALSE(e->IsMoving()) << "a halted enemy";
    e->NavMeshAgent()->SetSpeed(2);
    EXPECT_TRUE(e->IsMoving());
}

TEST_F(EnemyTest, TheBodyDissolvesOverThreeSecondsAfterATwoSecondPause)
{
    Enemy* e = MakeEnemy();
    ASSERT_EQ(e->DissolveMaterials().size(), 1u) << "only the material with a progress property";
    // Values outside 0 to 1 are clamped: 1.4 ends as 1 and -1 as 0.
    e->SetDissolve(1.4f);
    EXPECT_EQ(Progress(e), 1);
    e->SetDissolve(-1);
    EXPECT_EQ(Progress(e), 0);
    e->Kill();
    Run(1.9f);
    EXPECT_EQ(Progress(e), 0);
    // 3.5 s after death: less the pause of 2 s that is 1.5 s of 3, so the progress is 0.5. The
    // tolerance of 0.05 allows for 0.15 s of frame rounding.
    Run(1.6f);
    EXPECT_NEAR(Progress(e), 0.5f, 0.05f);
    // 5.1 s in all, just past the 2 + 3 s at which the dissolve is complete.
    Run(1.6f);
    EXPECT_EQ(Progress(e), 1);
    EXPECT_FALSE(e->IsDissolving());
}

TEST_F(EnemyTest, AnEnemyRespawnedWhileItsBodyDissolvesIsNotDissolvedAgain)
{
    Enemy* e = MakeEnemy();
    e->Kill();
    // One second into the dissolve, about a third of the way, so the respawn interrupts a running
    // routine and not the pause.
    Run(3);
    ASSERT_GT(Progress(e), 0);
    e->Respawn(Point);
    EXPECT_EQ(Progress(e), 0);
    EXPECT_FALSE(e->IsDissolving());
    // As long as a whole pause and dissolve: a routine that survived the respawn would have raised
    // the progress by now.
    Run(5);
    EXPECT_EQ(Progress(e), 0);
    e->Kill();
    Run(5.2f);
    EXPECT_EQ(Progress(e), 1) << "a later death dissolves again";
}

TEST_F(EnemyTest, TheDissolveRoutineEndsWithTheEnemyDestroyedFirst)
{
    Enemy* e = MakeEnemy();
    e->Kill();
    // Half a second past the pause, so the routine is writing to the materials when the enemy
    // goes.
    Run(2.5f);
    Engine::DestroyImmediate(e->GetSceneObject());
    Run(3); // the routine ran on the destroyed enemy's object and must not resume
    // Getting here without a crash is the result; there is no enemy left to inspect.
    SUCCEED();
}

} // namespace
