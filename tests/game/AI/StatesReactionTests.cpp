// The reaction states through the kinds' machines: the flinch and its 0.5 s without a new one, the stun
// and the alert after it, fear measured from the player, the charm's watch point at the decoy's height,
// and the dog's meal.
#include <gtest/gtest.h>

#include <any>

#include "game/AI/States/IdleState.h"
#include "game/AI/States/PursuitStates.h"
#include "game/AI/States/ReactionStates.h"
#include "game/Gameplay/Objects/DecoyObject.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "tests/game/AI/EnemyTestSupport.h"
#include "tests/game/MissionContext/MissionContext.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

/// A decoy of a chosen watch distance at a scene object's place.
class StandInDecoy : public Engine::Component, public IDecoyObject
{
public:
    // Hands out the scene object's own transform, so moving the object moves the decoy. The watch
    // point test relies on this when it shifts the decoy under a charmed guard.
    Engine::Transform* Transform() const override { return &GetSceneObject()->GetTransform(); }
    const Game::Utils::FloatRange& Distance() const override { return Range; }
    // Equal ends make the distance fixed at 1.5 m, which lets tests put an exact bound on the
    // watch point.
    Game::Utils::FloatRange Range{1.5f, 1.5f};
};

class DizzinessLog : public Engine::Object
{
public:
    DizzinessLog()
    {
        Game::Messages::Subscribe(Game::MessageID::Enemy::DizzinessStarted, this, &DizzinessLog::OnStarted);
    }
    ~DizzinessLog() override
    {
        Game::Messages::Unsubscribe(Game::MessageID::Enemy::DizzinessStarted, this, &DizzinessLog::OnStarted);
    }
    // The value form of any_cast throws when the payload is not a float, so a stun message of
    // another type fails the test instead of going unnoticed.
    void OnStarted(Engine::Object*, const std::any& param) { Seconds.push_back(std::any_cast<float>(param)); }
    std::vector<float> Seconds;
};

class ReactionTest : public TestSupport::EnemyArena
{
protected:
    // Runs a quarter of a second before returning, so the tests act on a guard whose machine has
    // already been updating and not on one in its first frame.
    Enemy* Guard(Vector3 at = {0, 0, 0})
    {
        Enemy* guard = MakeEnemy<GuardAIStateMachine>(at);
        Run(0.25f);
        return guard;
    }
    static float Flat(Vector3 a, Vector3 b)
    {
        a.y = b.y = 0;
        return Vector3::Distance(a, b);
    }
};

TEST_F(ReactionTest, AFlinchRunsItsDrawnTimeAndAHitWithinHalfASecondAfterItCausesNone)
{
    Enemy* guard = Guard();
    // Equal ends take the chance out of the drawn duration, so the times below can be compared
    // with 0.4 s.
    guard->AIConfig()->InjuryState.Duration = {0.4f, 0.4f};
    guard->TakeDamage(Record(1));
    ASSERT_TRUE(RunUntil([&] { return IsIn<InjuryState>(guard); }, 0.21f));
    Run(0.2f);
    guard->TakeDamage(Record(1)); // during the flinch: it runs on
    // About 0.2 s of the 0.4 s are left here. A hit that restarted the flinch would put the timer
    // back to 0.4 s and fail this check.
    EXPECT_LT(StateOf<InjuryState>(guard)->Timer(), 0.25f);
    ASSERT_TRUE(RunUntil([&] { return !IsIn<InjuryState>(guard); }, 0.5f));
    EXPECT_FALSE(guard->Blackboard()->IsInjured());

    guard->TakeDamage(Record(1)); // right after the flinch
    // The hit raises the flag at once even inside the half second; it is the state's validity test
    // that later refuses the flinch and clears the flag again.
    EXPECT_TRUE(guard->Blackboard()->IsInjured());
    Run(0.3f);
    EXPECT_FALSE(IsIn<InjuryState>(guard)) << "no new flinch";
    EXPECT_FALSE(guard->Blackboard()->IsInjured()) << "the test cleared the flag";

    // Adds up to 0.8 s since the flinch ended, which is past the half second, so the next hit
    // counts as a new one.
    Run(0.5f);
    guard->TakeDamage(Record(1));
    EXPECT_TRUE(RunUntil([&] { return IsIn<InjuryState>(guard); }, 0.21f)) << "later hits flinch again";
}

TEST_F(ReactionTest, AStunnedGuardStandsForTheDizzyTimeAndIsAlertedAfterwards)
{
    DizzinessLog log;
    Enemy* guard = Guard();
    guard->AIConfig()->AlertState.Duration = {4, 4};
    guard->Dizzy(1);
    ASSERT_TRUE(RunUntil([&] { return IsIn<DizzyState>(guard); }, 0.21f));
    const Vector3 at = guard->Position();
    // The alert must not run alongside the stun: it is still zero here and close to its full four
    // seconds once the stun ends.
    EXPECT_EQ(guard->Blackboard()->AlertTime(), 0);
    ASSERT_TRUE(RunUntil([&] { return !IsIn<DizzyState>(guard); }, 1.3f));
    EXPECT_NEAR(guard->Blackboard()->AlertTime(), 4, 0.1f);
    EXPECT_LT(Vector3::Distance(guard->Position(), at), 1e-3f);
    // This second stun only serves the log. Both durations are exact in binary, so the list can be
    // compared without a tolerance.
    guard->Dizzy(2.5f);
    EXPECT_EQ(log.Seconds, (std::vector<float>{1, 2.5f})) << "every stun is told with its seconds";
}

TEST_F(ReactionTest, DizzinessWinsOverFearAndAVampireIgnoresStuns)
{
    Enemy* guard = Guard();
    Enemy* vampire = MakeEnemy<VampireAIStateMachine>({8, 0, 0});
    Run(0.25f);
    guard->Blackboard()->SetFearTime(5);
    guard->Dizzy(1);
    vampire->Dizzy(1);
    EXPECT_TRUE(RunUntil([&] { return IsIn<DizzyState>(guard); }, 0.21f));
    // Fear still has most of its five seconds left, so it is the dizziness that makes the state
    // invalid and not an expired timer.
    EXPECT_FALSE(StateOf<FearState>(guard)->IsValid());
    EXPECT_EQ(vampire->Blackboard()->DizzyTime(), 0);
}

class FearTest : public ReactionTest
{
protected:
    FearTest()
    {
        // The waypoints have to hang under the director before it is initialised, because that is
        // when it lists them; one added later would not be among the places a frightened guard can
        // choose.
        Director->SetScene(&Root);
        for (Vector3 at : {Vector3{0, 0, 16}, Vector3{0, 0, -8}})
        {
            Engine::SceneObject* o = DirectorObject->CreateChild("Waypoint");
            o->GetTransform().SetPosition(at);
            o->AddComponent<Waypoint>();
        }
        Director->Initialize(&Root);
        Director->SetIsGameRunning(true);
    }
    // Root is a member of this class and is destroyed right after this body, while the director
    // belongs to the base fixture and lives longer. Clearing the scene here keeps it from holding
    // a pointer to a dead stub.
    ~FearTest() override { Director->SetScene(nullptr); }
    TestSupport::SceneStub Root;
};

TEST_F(FearTest, AFrightenedGuardRunsToAWaypointFifteenMetresFromThePlayerAndCalmsOnArrival)
{
    Enemy* guard = Guard();
    MakePlayer({0, 0, 10});
    // 16 m from the guard but 6 m from the player; 8 m from the guard and 18 m from the player.
    for (int i = 0; i < 8; ++i)
        EXPECT_LT(Flat(StateOf<FearState>(guard)->FindDestination({0, 0, 10}, 15), {0, 0, -8}), 0.1f);
    guard->Blackboard()->SetFearTime(20);
    ASSERT_TRUE(RunUntil([&] { return IsIn<FearState>(guard); }, 0.21f));
    EXPECT_LT(Flat(StateOf<FearState>(guard)->GoToDestination(), {0, 0, -8}), 0.1f);
    ASSERT_TRUE(RunUntil([&] { return !IsIn<FearState>(guard); }, 8));
    // At most about 8 s of the 20 s can have passed, so a zero means that the arrival cleared the
    // fear.
    EXPECT_EQ(guard->Blackboard()->FearTime(), 0) << "calm on arrival, long before the time ran out";
    EXPECT_LT(Flat(guard->Position(), {0, 0, -8}), 2.5f);
}

TEST_F(FearTest, WithoutAPlayerFearIsMeasuredFromTheGuardAndWithoutAWaypointItRunsToItsSpawnPoint)
{
    Enemy* guard = Guard();
    // Without a player the distances count from the guard at the origin: 16 m and 8 m. Now only
    // the waypoint at z = 16 passes the 15 m limit, the opposite of the choice made with a player.
    Director->SetPlayer(nullptr);
    guard->Blackboard()->SetFearTime(20);
    ASSERT_TRUE(RunUntil([&] { return IsIn<FearState>(guard); }, 0.21f));
    EXPECT_LT(Flat(StateOf<FearState>(guard)->GoToDestination(), {0, 0, 16}), 0.1f);
    // Neither waypoint is 30 m away, so the search finds nothing and falls back to the spawn
    // point.
    EXPECT_EQ(StateOf<FearState>(guard)->FindDestination({0, 0, 0}, 30), guard->SpawnPoint()->Position());
}

TEST_F(ReactionTest, TheCharmWatchPointKeepsTheDecoysHeightOnARaisedFloor)
{
    Wall({30, 1.5f, 0}, {12, 3, 12}); // its top at 3 m
    ASSERT_TRUE(Surface->Bake());
    Enemy* guard = MakeEnemy<GuardAIStateMachine>({30, 3, -3});
    Run(0.25f);
    Engine::SceneObject* o = Scene->CreateObject("Decoy");
    o->GetTransform().SetPosition({30, 3, 2});
    auto* decoy = o->AddComponent<StandInDecoy>();
    guard->Blackboard()->Decoy = decoy;
    guard->Blackboard()->SetCharmTime(30);
    ASSERT_TRUE(RunUntil([&] { return IsIn<CharmedState>(guard); }, 0.21f));
    auto* charm = StateOf<CharmedState>(guard);
    for (int i = 0; i < 8; ++i)
    {
        const Vector3 watch = charm->FindWatchPosition();
        EXPECT_NEAR(watch.y, 3, 0.3f);
        // The 1.5 m watch distance plus 1.05 m of allowance for where the point ends up on the
        // navigation surface.
        EXPECT_LE(Flat(watch, {30, 3, 2}), 1.5f + 1.05f);
        EXPECT_GT(Flat(watch, guard->Position()), 0.5f) << "not the guard's own place";
    }
    ASSERT_TRUE(RunUntil([&] { return charm->IsPositionReached(); }, 6));

    o->GetTransform().SetPosition({27, 3, 2}); // a moved decoy: a new watch point, walked to
    Run(0.1f);
    EXPECT_FALSE(charm->IsPositionReached());
    EXPECT_LE(Flat(charm->WatchPosition(), {27, 3, 2}), 2.6f);

    guard->Blackboard()->Decoy.Reset();
    Run(0.25f);
    EXPECT_FALSE(IsIn<CharmedState>(guard)) << "a removed decoy ends the charm";
}

TEST_F(ReactionTest, ACharmedGuardThatIsHitFlinchesThenReturnsToTheCharm)
{
    Enemy* guard = Guard();
    Engine::SceneObject* o = Scene->CreateObject("Decoy");
    o->GetTransform().SetPosition({0, 0, 4});
    guard->Blackboard()->Decoy = o->AddComponent<StandInDecoy>();
    guard->Blackboard()->SetCharmTime(30);
    guard->AIConfig()->InjuryState.Duration = {0.3f, 0.3f};
    ASSERT_TRUE(RunUntil([&] { return IsIn<CharmedState>(guard); }, 0.21f));
    guard->TakeDamage(Record(1));
    EXPECT_TRUE(RunUntil([&] { return IsIn<InjuryState>(guard); }, 0.21f));
    EXPECT_TRUE(RunUntil([&] { return IsIn<CharmedState>(guard); }, 1));
}

// The dog runs for a quarter of a second before it is given the meal, and no frame follows in the
// constructor, so each test sees the dog's first reaction or can still take the meal away
// unnoticed.
class MealTest : public ReactionTest
{
protected:
    MealTest()
    {
        Dog = MakeEnemy<DogAIStateMachine, EnemyDog>({0, 0, 0}, {0, 0, 1}, 1, "Dog");
        Run(0.25f);
        Meal = Scene->CreateObject("Meal");
        Meal->GetTransform().SetPosition({0, 0, 4});
        Dog->Blackboard()->Decoy = Meal->AddComponent<DecoyObject>();
    }
    Enemy* Dog = nullptr;
    Engine::SceneObject* Meal = nullptr;
};

TEST_F(MealTest, TheDogEatsItsMealForTenSecondsThenSleepsAndStaysAsleep)
{
    ASSERT_TRUE(RunUntil([&] { return IsIn<DogCharmedByMealState>(Dog); }, 0.21f));
    auto* meal = StateOf<DogCharmedByMealState>(Dog);
    ASSERT_TRUE(RunUntil([&] { return meal->IsEating(); }, 6));
    EXPECT_LT(Flat(Dog->Position(), {0, 0, 4}), 1.7f);
    // 9.8 s and then 10.1 s bracket the ten seconds of eating, counted from the frame in which
    // eating is first seen.
    Run(9.8f);
    EXPECT_TRUE(meal->IsEating());
    EXPECT_TRUE(Meal->ActiveSelf());
    Run(0.3f);
    EXPECT_TRUE(meal->IsSleeping());
    EXPECT_FALSE(Meal->ActiveSelf()) << "the meal is gone";
    Run(5);
    EXPECT_TRUE(IsIn<DogCharmedByMealState>(Dog));
    EXPECT_TRUE(meal->IsSleeping());

    const Vector3 at = Dog->Position();
    Dog->Respawn(MakePoint({-6, 0, -6}, {0, 0, 1}));
    EXPECT_EQ(Dog->Position(), at) << "a dog busy with a meal keeps its place across a lost life";
    EXPECT_TRUE(IsIn<DogCharmedByMealState>(Dog));
}

TEST_F(MealTest, ADogWhoseMealDisappearsOnTheWayGivesUp)
{
    ASSERT_TRUE(RunUntil([&] { return IsIn<DogCharmedByMealState>(Dog); }, 0.21f));
    // Far too short to cover the 4 m to the meal, so the decoy vanishes while the dog is still
    // walking.
    Run(0.1f);
    Dog->Blackboard()->Decoy.Reset();
    EXPECT_TRUE(RunUntil([&] { return !IsIn<DogCharmedByMealState>(Dog); }, 0.25f));
    Dog->Respawn(MakePoint({-6, 0, -6}, {0, 0, 1}));
    EXPECT_LT(Flat(Dog->Position(), {-6, 0, -6}), 0.01f) << "without a meal it respawns at the point";
}

TEST_F(MealTest, TheDecoyGadgetNeverCharmsTheDog)
{
    Dog->Blackboard()->Decoy.Reset();
    Engine::SceneObject* o = Scene->CreateObject("Gadget");
    Dog->Blackboard()->Decoy = o->AddComponent<StandInDecoy>();
    Dog->Blackboard()->SetCharmTime(5);
    Run(0.5f);
    // A charm that merely counted down would still have about 4.5 s left after this half second,
    // so zero shows that the dog's machine discards it.
    EXPECT_EQ(Dog->Blackboard()->CharmTime(), 0);
    EXPECT_FALSE(IsIn<DogCharmedByMealState>(Dog)) << "only a level decoy is a meal";
}

} // namespace
