// The fighting states through the enemy kinds' machines on a baked floor: chasing, the hand-over from
// chase to strike at the weapon's reach, the catch, the shooter's timing and aim, the ranged attacks'
// grace, and an enemy without a weapon.
#include <gtest/gtest.h>

#include <any>
#include <cmath>

#include "game/AI/States/LookingForTarget.h"
#include "game/AI/States/PursuitStates.h"
#include "game/AI/States/ReactionStates.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Gameplay/Objects/DecoyObject.h"
#include "tests/game/AI/EnemyTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

/// A noise source that counts its inspections.
class CountedNoise : public Engine::Object, public IAttractiveObject
{
public:
    Vector3 At{0, 0, 0};
    int Inspections = 0;
    // Holds the last inspector only, while the count above keeps growing, so a second inspection
    // by another agent would overwrite it.
    Agent* InspectedBy = nullptr;
    Vector3 Position() const override { return At; }
    float MaxDistance() const override { return 0; }
    void Inspect(Agent* agent) override
    {
        ++Inspections;
        InspectedBy = agent;
    }
};

// Subscribes for exactly its own lifetime. The destructor passes the same id, object and method as
// the constructor, so no message is delivered to a log that has gone out of scope at the end of a
// test.
class CatchLog : public Engine::Object
{
public:
    CatchLog() { Game::Messages::Subscribe(Game::MessageID::Player::Catched, this, &CatchLog::OnCatched); }
    ~CatchLog() override
    {
        Game::Messages::Unsubscribe(Game::MessageID::Player::Catched, this, &CatchLog::OnCatched);
    }
    void OnCatched(Engine::Object*, const std::any& param)
    {
        // The pointer form of any_cast gives null when the payload has another type, so such a
        // message is skipped instead of throwing. The match is exact: a payload stored as Enemy*
        // would not be logged, only one stored as Engine::Object*.
        if (const auto* by = std::any_cast<Engine::Object*>(&param)) Catchers.push_back(*by);
    }
    std::vector<Engine::Object*> Catchers;
};

class FightTest : public TestSupport::EnemyArena
{
protected:
    /// The player becomes the enemy's target without being seen.
    static void Tell(Enemy* e, Agent* player)
    {
        // Writes the sighting straight into the enemy's facts, so a test can start a fight at once
        // and does not depend on which way the enemy faces.
        Fact* f = NewFact(e, EFactType::TargetVisual);
        f->TargetVisual.Reset(player);
        e->Facts()->AddFact(f, false);
    }
    static float Flat(Vector3 a, Vector3 b)
    {
        // Both vectors are copies, so the callers' positions stay as they are. Dropping the height
        // keeps a difference between the two pivots out of the measured distance.
        a.y = b.y = 0;
        return Vector3::Distance(a, b);
    }
};

TEST_F(FightTest, AGuardChasesThePlayerAndStrikesOnceHeIsWithinTheWeaponsReach)
{
    Enemy* guard = MakeEnemy<GuardAIStateMachine>({0, 0, 0}, {0, 0, 1}, 2);
    auto* player = MakePlayer({0, 0, 7});
    ASSERT_TRUE(RunUntil([&] { return IsIn<PursuitState>(guard); }, 1));
    EXPECT_TRUE(guard->IsPursuit());
    ASSERT_TRUE(RunUntil([&] { return IsIn<MeleeAttackState>(guard); }, 8));
    // The extra 0.05 m allows for the guard's movement around the frame in which the hand-over is
    // noticed; the reach itself is 2 m.
    EXPECT_LE(Flat(guard->Position(), player->Position()), 2.05f) << "the strike starts within its reach";
    EXPECT_TRUE(guard->IsPursuit()) << "a melee attack counts as pursuit";
}

// Asks both states for their validity at fixed distances instead of watching a chase. At exactly 2
// m both must answer yes, so there is no distance at which neither the chase nor the strike is
// available.
TEST_F(FightTest, PursuitHandsOverToTheMeleeAttackAtTheWeaponRangeInclusive)
{
    struct Case
    {
        const char* name;
        float playerAt, weaponRange;
        bool pursuit, melee;
    } cases[] = {
        {"2.5 m, reach 2", 2.5f, 2, true, false},
        {"exactly 2 m, reach 2", 2.0f, 2, true, true},
        {"1.9 m, reach 2", 1.9f, 2, false, true},
        {"1 m, no weapon: the chase goes on", 1.0f, NO_WEAPON, true, false},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases stand at x = -15, -7, 1 and 9. Guards of earlier cases are not removed, so the
        // 8 m between them keeps each pair well outside the 2 m reach of the others.
        const Vector3 at{-15.0f + 8 * static_cast<float>(i++), 0, -10};
        Enemy* guard = MakeEnemy<GuardAIStateMachine>(at, {0, 0, 1}, c.weaponRange);
        Director->SetIsGameRunning(false); // the states are asked, not run
        auto* player = MakePlayer(at + Vector3{0, 0, c.playerAt});
        Tell(guard, player);
        Runtime.Tick(0.01f);
        EXPECT_EQ(StateOf<PursuitState>(guard)->IsValid(), c.pursuit);
        EXPECT_EQ(StateOf<MeleeAttackState>(guard)->IsValid(), c.melee);
        // Undoes the pause above, so the next case creates its guard in a running game just as the
        // first one did.
        Director->SetIsGameRunning(true);
    }
}

TEST_F(FightTest, WithoutAWeaponTheGuardRunsToItsStopDistanceAndNeverStrikes)
{
    Enemy* guard = MakeEnemy<GuardAIStateMachine>({0, 0, 0}, {0, 0, 1}, NO_WEAPON);
    auto* player = MakePlayer({0, 0, 8});
    ASSERT_TRUE(RunUntil([&] { return IsIn<PursuitState>(guard); }, 1));
    bool struck = false;
    // Six seconds in steps of 1/32 s. The state is looked at after every step, because a short
    // strike in the middle would be missed by a check at the end.
    for (int i = 0; i < 32 * 6; ++i)
    {
        Runtime.Tick(1.0f / 32);
        struck = struck || IsIn<MeleeAttackState>(guard);
    }
    EXPECT_FALSE(struck);
    // Accepts a final distance from 1.2 m to 1.8 m around the 1.5 m stop distance.
    EXPECT_NEAR(Flat(guard->Position(), player->Position()), 1.5f, 0.3f);
}

TEST_F(FightTest, ADeadPlayerEndsTheStrikeAndLeavesTheGuardAlertedForTwoSeconds)
{
    Enemy* guard = MakeEnemy<GuardAIStateMachine>({0, 0, 0}, {0, 0, 1}, 2);
    auto* player = MakePlayer({0, 0, 1.5f});
    ASSERT_TRUE(RunUntil([&] { return IsIn<MeleeAttackState>(guard); }, 2));
    player->Kill();
    Runtime.Tick(1.0f / 32);
    // Read one frame after the death, so the alert must already be set by then. The tolerance of
    // 1/16 s is two such frames, enough for a countdown that has already begun.
    EXPECT_NEAR(guard->Blackboard()->AlertTime(), 2, 1.0f / 16);
    EXPECT_TRUE(RunUntil([&] { return !IsIn<MeleeAttackState>(guard); }, 0.25f));
}

TEST_F(FightTest, TheCatcherTakesAllThePlayersHealthAndStandsStillForOneAndAHalfSeconds)
{
    CatchLog log;
    Enemy* catcher = MakeEnemy<CatcherAIStateMachine>({0, 0, 0}, {0, 0, 1}, NO_WEAPON);
    auto* player = MakePlayer({0, 0, 1.8f});
    ASSERT_TRUE(RunUntil([&] { return IsIn<CatchState>(catcher); }, 1));
    EXPECT_EQ(player->Health(), 0);
    ASSERT_EQ(log.Catchers.size(), 1u);
    EXPECT_EQ(log.Catchers[0], static_cast<Engine::Object*>(catcher));
    EXPECT_FALSE(catcher->IsPursuit()) << "a catch is no pursuit";
    const Vector3 at = catcher->Position();
    // Together with the wait below this brackets the 1.5 s: the catch must still hold after 1.4 s
    // and must be over by 1.75 s. Moving the player 12 m away in between keeps the catcher from
    // simply catching him again.
    Run(1.4f);
    EXPECT_TRUE(IsIn<CatchState>(catcher));
    EXPECT_LT(Vector3::Distance(catcher->Position(), at), 1e-3f);
    player->Place({0, 0, 12}, {0, 0, 1}); // where the director would respawn him
    EXPECT_TRUE(RunUntil([&] { return !IsIn<CatchState>(catcher); }, 0.35f));
    EXPECT_EQ(log.Catchers.size(), 1u) << "one catch";
}

TEST_F(FightTest, AShooterWithoutBehaviourFiresFromHalfASecondOnceFacingThePlayerWithinAbout26Degrees)
{
    struct Case
    {
        const char* name;
        float facingAwayDegrees;
        bool ready;
        // Bounds in seconds for the first shot, counted from the moment the attack state is seen,
        // not from the start of the case. They are not used when the weapon is not ready.
        float earliest, latest;
    } cases[] = {
        {"facing him", 0, true, 0.5f, 0.56f},
        // 170 - 25.8 degrees at 270 degrees a second
        {"turned 170 degrees away", 170, true, 0.52f, 0.6f},
        {"weapon not ready", 0, false, 0, 0},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector3 at{-12.0f + 10 * static_cast<float>(i++), 0, -12};
        // Turns the angle into radians for a forward vector measured from +z, where the player
        // stands. 0 degrees gives (0, 0, 1) and 170 degrees gives about (0.17, 0, -0.98), almost
        // straight away from him.
        const float a = c.facingAwayDegrees * 3.14159265f / 180;
        Enemy* shooter =
            MakeEnemy<GuardShooterAIStateMachine>(at, {std::sin(a), 0, std::cos(a)}, 20, "Shooter");
        WeaponOf(shooter)->Ready = c.ready;
        shooter->Blackboard()->WeaponRange = 10;
        auto* player = MakePlayer(at + Vector3{0, 0, 5});
        Tell(shooter, player);
        ASSERT_TRUE(RunUntil([&] { return IsIn<RangeAttackState>(shooter); }, 0.5f, 1.0f / 64));
        const float entered = Engine::Time::TimeSinceLevelLoad();
        // Runs well past the latest allowed shot of 0.6 s, so an empty list means that the weapon
        // was held back and not that the test stopped too early.
        Run(1.2f, 1.0f / 64);
        const std::vector<float>& shots = WeaponOf(shooter)->Times;
        if (!c.ready)
        {
            EXPECT_TRUE(shots.empty());
            continue;
        }
        ASSERT_FALSE(shots.empty());
        // One frame of 1/64 s is granted because the entry is only noticed between frames; facing
        // him, the earliest accepted shot is therefore at about 0.484 s.
        EXPECT_GE(shots.front() - entered, c.earliest - 1.0f / 64);
        EXPECT_LE(shots.front() - entered, c.latest);
        Vector3 facing = WeaponOf(shooter)->Facings.front();
        facing.y = 0;
        // The player is straight along +z, so the dot product is the cosine of the aiming error. A
        // value of 0.9 corresponds to about 25.8 degrees, the angle used in the table above.
        EXPECT_GT(Vector3::Dot(facing.Normalized(), Vector3{0, 0, 1}), 0.9f);
        Director->SetIsGameRunning(true);
    }
}

TEST_F(FightTest, TheRangedAttacksKeepTheirGraceForTwoSecondsThenMeasureTheWeaponRangeAgain)
{
    Enemy* shooter = MakeEnemy<GuardShooterAIStateMachine>({-6, 0, -10}, {0, 0, 1}, 20, "Shooter");
    Enemy* mage = MakeEnemy<MageAIStateMachine>({6, 0, -10}, {0, 0, 1}, 20, "Mage");
    for (Enemy* e : {shooter, mage})
    {
        WeaponOf(e)->Ready = false;
        e->Blackboard()->WeaponRange = 10;
    }
    // He is about 8.5 m from each of them, inside the 10 m range. The later move to z = 12 makes
    // it about 22.8 m for both, so the same step puts both attacks out of range.
    auto* player = MakePlayer({0, 0, -4});
    Tell(shooter, player);
    Tell(mage, player);
    ASSERT_TRUE(RunUntil(
        [&] { return IsIn<RangeAttackState>(shooter) && IsIn<AnimatedRangeAttackState>(mage); }, 0.5f));
    player->Place({0, 0, 12}, {0, 0, 1}); // out of the 10 m range for both
    // 1.7 s lies inside the two seconds of grace and the 0.6 s that follow bring it to 2.3 s,
    // which leaves 0.3 s of slack on either side of the limit.
    Run(1.7f);
    EXPECT_TRUE(IsIn<RangeAttackState>(shooter));
    EXPECT_TRUE(IsIn<AnimatedRangeAttackState>(mage));
    Run(0.6f);
    EXPECT_FALSE(IsIn<RangeAttackState>(shooter)) << "the grace has run out";
    EXPECT_FALSE(IsIn<AnimatedRangeAttackState>(mage)) << "the animated attack counts it down too";
}

TEST_F(FightTest, PursuitOfANoiseStopsWithinAFifthOfAMetreAndInspectsIt)
{
    Enemy* guard = MakeEnemy<GuardAIStateMachine>({0, 0, 0}, {0, 0, 1}, 2);
    guard->NavMeshAgent()->SetRadius(0.1f); // a stop distance of its own below 0.2 m
    CountedNoise noise;
    noise.At = {4, 0, 6};
    Fact* f = NewFact(guard, EFactType::TargetObject);
    f->TargetObject.Reset(&noise);
    f->Position = noise.At;
    guard->Facts()->AddFact(f, false);
    // Looked up before the chase starts, so that the same fact can be checked for its inspected
    // flag once the guard has reached the noise.
    const Fact* stored = guard->Facts()->GetFact(EFactType::TargetObject);
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(RunUntil([&] { return IsIn<PursuitState>(guard); }, 0.5f));
    ASSERT_TRUE(RunUntil([&] { return noise.Inspections > 0; }, 8));
    EXPECT_EQ(noise.InspectedBy, guard);
    EXPECT_LT(Flat(guard->Position(), noise.At), 0.2f + 0.05f);
    EXPECT_TRUE(stored->IsInspected) << "which hands the place over to the search";
}

TEST_F(FightTest, AShooterWalksOnWhileAWallBlocksItsLineAndStopsToShootOnceTheLineIsClear)
{
    struct Case
    {
        const char* name;
        bool wall;
    } cases[] = {{"clear line", false}, {"a wall between", true}};
    int i = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector3 at{-10.0f + 20 * static_cast<float>(i++), 0, -14};
        if (c.wall)
        {
            // The wall is centred halfway along the 14 m between the two and is 3 m high with its
            // middle at 1.5 m, so it stands on the floor. The surface is baked again so that paths
            // lead around it.
            Wall(at + Vector3{0, 1.5f, 7}, {6, 3, 0.4f});
            ASSERT_TRUE(Surface->Bake());
        }
        Enemy* shooter = MakeEnemy<GuardShooterAIStateMachine>(at, {0, 0, 1}, 20, "Shooter");
        WeaponOf(shooter)->Ready = false;
        shooter->Blackboard()->WeaponRange = 10;
        auto* player = MakePlayer(at + Vector3{0, 0, 14});
        Tell(shooter, player);
        ASSERT_TRUE(RunUntil([&] { return IsIn<GoToWeaponRangeState>(shooter); }, 0.5f));
        // At less than 9 m the 10 m weapon range is already satisfied, so whether the shooter
        // still walks or has stopped to attack depends on the line alone.
        ASSERT_TRUE(RunUntil([&] { return Flat(shooter->Position(), player->Position()) < 9; }, 8));
        EXPECT_EQ(IsIn<GoToWeaponRangeState>(shooter), c.wall);
        EXPECT_EQ(IsIn<RangeAttackState>(shooter), !c.wall);
        // Both are removed before the next case, so its shooter is alone with its own player.
        Engine::DestroyImmediate(player->GetSceneObject());
        Engine::DestroyImmediate(shooter->GetSceneObject());
    }
}

TEST_F(FightTest, ACharmedGuardLeavesItsPursuitWithinAFifthOfASecond)
{
    Enemy* guard = MakeEnemy<GuardAIStateMachine>({0, 0, 0}, {0, 0, 1}, 2);
    MakePlayer({0, 0, 12});
    ASSERT_TRUE(RunUntil([&] { return IsIn<PursuitState>(guard); }, 1));
    Engine::SceneObject* o = Scene->CreateObject("Decoy");
    o->GetTransform().SetPosition({-4, 0, 0});
    auto* decoy = o->AddComponent<Game::Gameplay::DecoyObject>();
    guard->Blackboard()->Decoy = decoy;
    guard->Blackboard()->SetCharmTime(10);
    EXPECT_TRUE(RunUntil([&] { return IsIn<CharmedState>(guard); }, 0.21f));
    EXPECT_FALSE(guard->IsPursuit());
}

TEST_F(FightTest, ADogGivesUpAChaseBeyondItsPursuitZoneAndRunsBackToItsComfortZone)
{
    Enemy* dog = MakeEnemy<DogAIStateMachine, EnemyDog>({1, 0, 1}, {0, 0, 1}, 1, "Dog");
    // Both ends are 8, which leaves the maximum distance no other value. The player starts 7.5 m
    // from the guarded point, just inside, so the chase can begin.
    dog->AIConfig()->GuardState.PursuitZone = {8, 8};
    auto* player = MakePlayer({1, 0, 8.5f});
    ASSERT_TRUE(RunUntil([&] { return IsIn<PursuitState>(dog); }, 1));
    EXPECT_FLOAT_EQ(StateOf<PursuitState>(dog)->MaxDistance(), 8);
    // Lets the dog get further out than the 5.05 m accepted at the end. Without this the last
    // check could pass for a dog that had never left its comfort zone.
    ASSERT_TRUE(RunUntil([&] { return Flat(dog->Position(), {1, 0, 1}) > 5.5f; }, 6));
    player->Place({1, 0, 13}, {0, 0, 1}); // 12 m from the guarded point
    ASSERT_TRUE(RunUntil([&] { return IsIn<GuardState>(dog); }, 0.45f));
    ASSERT_TRUE(RunUntil([&] { return !IsIn<GuardState>(dog); }, 6));
    EXPECT_LE(Flat(dog->Position(), {1, 0, 1}), 5.05f);
}

TEST_F(FightTest, AnAnimatedStrikeLandsOnTheAttackTimingOncePerClipAndStopsWithTheMachineGone)
{
    Enemy* guard = MakeEnemy<GuardAIStateMachine>({0, 0, 0}, {0, 0, 1}, 2, "Guard", true);
    AIConfig* config = guard->AIConfig();
    config->AnimMapping.Attack = {"Attack", Engine::Animator::StringToHash("Attack"), 3};
    config->AttackState.Params = {{1, 1}};
    ASSERT_NE(StateOf<MeleeAttackState>(guard)->Behaviour(), nullptr) << "found at spawn";
    MakePlayer({0, 0, 1.5f});
    ASSERT_TRUE(RunUntil([&] { return IsIn<MeleeAttackState>(guard); }, 1));
    const float entered = Engine::Time::TimeSinceLevelLoad();
    // With a first hit near 0.4 s and a clip of one second, hits are due at about 0.4, 1.4 and 2.4
    // s. Only the first two are required, since the third falls close to the end of the run.
    Run(2.5f);
    const std::vector<float>& hits = WeaponOf(guard)->Times;
    ASSERT_GE(hits.size(), 2u);
    EXPECT_NEAR(hits[0] - entered, 0.4f, 0.1f) << "the clip's timing";
    EXPECT_NEAR(hits[1] - hits[0], 1.0f, 0.1f) << "once per clip length";

    // The behaviour outlives the machine: its registered moments must not reach the gone states.
    const size_t before = hits.size();
    Engine::Destroy(guard->StateMachine());
    // With the machine gone nothing else asks for the attack, so the test sets the parameter by
    // hand. Two seconds then cover two clip lengths in which a leftover callback would show up as
    // another hit.
    guard->GetSceneObject()->GetComponent<Engine::Animator>()->SetInteger("Attack", 1);
    Run(2);
    EXPECT_EQ(WeaponOf(guard)->Times.size(), before);
}

} // namespace
