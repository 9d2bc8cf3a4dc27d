// The enemy kinds' state lists and what follows from them: the reactions each kind accepts, the default
// idle it falls back on, and the pursuit flag the director polls.
#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

#include "game/AI/States/EmoteState.h"
#include "game/AI/States/IdleState.h"
#include "game/AI/States/LookingForTarget.h"
#include "game/AI/States/PatrolState.h"
#include "game/AI/States/PursuitStates.h"
#include "game/AI/States/ReactionStates.h"
#include "tests/game/AI/EnemyTestSupport.h"

using namespace Game::Gameplay;
using TI = std::type_index;

namespace
{

class EnemyKinds : public TestSupport::EnemyArena
{
protected:
    // Gives the exact type of each state in list order. The states are dereferenced for typeid,
    // which then yields the dynamic type; applied to the pointers it would give the same type for
    // all of them.
    static std::vector<TI> Kinds(Enemy* e)
    {
        std::vector<TI> kinds;
        for (const std::shared_ptr<AIState>& s : e->StateMachine()->States())
            kinds.emplace_back(typeid(*s));
        return kinds;
    }
};

TEST_F(EnemyKinds, EachKindBuildsItsListAndTheReactionsFollowFromIt)
{
    struct Case
    {
        const char* name;
        // The enemies are made while the array is initialised, so all seven share the arena, 5 m
        // apart along x. No frame runs in this test: everything checked is in place once an enemy
        // is made.
        Enemy* enemy;
        std::vector<TI> states;
        // Each flag stands for one state in the list: FearState, CharmedState and DizzyState. The
        // catcher has only CharmedState of these, hence false, true, false. The dog's
        // DogCharmedByMealState does not count as CharmedState, so its charm is false.
        bool fear, charm, dizzy;
    } cases[] = {
        {"guard",
         MakeEnemy<GuardAIStateMachine>({-15, 0, -15}),
         {TI(typeid(IdleState)), TI(typeid(PatrolState)), TI(typeid(EmoteState)),
          TI(typeid(LookingForTarget)), TI(typeid(PursuitState)), TI(typeid(MeleeAttackState)),
          TI(typeid(CharmedState)), TI(typeid(InjuryState)), TI(typeid(FearState)), TI(typeid(DizzyState)),
          TI(typeid(DisabledState))},
         true,
         true,
         true},
        {"guard shooter",
         MakeEnemy<GuardShooterAIStateMachine>({-10, 0, -15}),
         {TI(typeid(IdleState)), TI(typeid(PatrolState)), TI(typeid(EmoteState)),
          TI(typeid(LookingForTarget)), TI(typeid(GoToWeaponRangeState)), TI(typeid(RangeAttackState)),
          TI(typeid(CharmedState)), TI(typeid(InjuryState)), TI(typeid(FearState)), TI(typeid(DizzyState)),
          TI(typeid(DisabledState))},
         true,
         true,
         true},
        {"mage",
         MakeEnemy<MageAIStateMachine>({-5, 0, -15}),
         {TI(typeid(IdleState)), TI(typeid(PatrolState)), TI(typeid(EmoteState)),
          TI(typeid(LookingForTarget)), TI(typeid(GoToWeaponRangeState)),
          TI(typeid(AnimatedRangeAttackState)), TI(typeid(CharmedState)), TI(typeid(InjuryState)),
          TI(typeid(FearState)), TI(typeid(DizzyState)), TI(typeid(DisabledState))},
         true,
         true,
         true},
        {"catcher",
         MakeEnemy<CatcherAIStateMachine>({0, 0, -15}),
         {TI(typeid(IdleState)), TI(typeid(PatrolState)), TI(typeid(EmoteState)),
          TI(typeid(LookingForTarget)), TI(typeid(PursuitState)), TI(typeid(CatchState)),
          TI(typeid(CharmedState)), TI(typeid(InjuryState)), TI(typeid(DisabledState))},
         false,
         true,
         false},
        {"dog",
         MakeEnemy<DogAIStateMachine, EnemyDog>({5, 0, -15}),
         {TI(typeid(DogIdleState)), TI(typeid(PatrolState)), TI(typeid(DogEmoteState)),
          TI(typeid(LookingForTarget)), TI(typeid(PursuitState)), TI(typeid(TauntState)),
          TI(typeid(GuardState)), TI(typeid(MeleeAttackState)), TI(typeid(InjuryState)),
          TI(typeid(DizzyState)), TI(typeid(DogCharmedByMealState))},
         false,
         false,
         true},
        {"vampire",
         MakeEnemy<VampireAIStateMachine>({10, 0, -15}),
         {TI(typeid(IdleState)), TI(typeid(PatrolState)), TI(typeid(LookingForTarget)),
          TI(typeid(PursuitState)), TI(typeid(MeleeAttackState)), TI(typeid(CharmedState)),
          TI(typeid(InjuryState)), TI(typeid(FearState)), TI(typeid(DisabledState))},
         true,
         true,
         false},
        {"zombie",
         MakeEnemy<ZombieAIStateMachine>({15, 0, -15}),
         {TI(typeid(IdleState)), TI(typeid(PatrolState)), TI(typeid(LookingForTarget)),
          TI(typeid(PursuitState)), TI(typeid(MeleeAttackState)), TI(typeid(CharmedState)),
          TI(typeid(FearState)), TI(typeid(DizzyState)), TI(typeid(ZombieDeadState))},
         true,
         true,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Vectors compare element by element, so a state that is added, dropped, moved or replaced
        // by a derived one fails here. Changing a kind's list means changing its row above.
        EXPECT_EQ(Kinds(c.enemy), c.states);
        EXPECT_EQ(c.enemy->CanFear(), c.fear);
        EXPECT_EQ(c.enemy->CanCharm(), c.charm);
        EXPECT_EQ(c.enemy->CanDizzy(), c.dizzy);
        // The blackboard takes only the timers the kind has a state for.
        c.enemy->Blackboard()->SetFearTime(3);
        c.enemy->Blackboard()->SetCharmTime(3);
        c.enemy->Blackboard()->SetDizzyTime(3);
        // A timer the kind has no state for stays at zero although 3 s were asked for. For the
        // dog, only the dizzy time is above zero.
        EXPECT_EQ(c.enemy->Blackboard()->FearTime() > 0, c.fear);
        EXPECT_EQ(c.enemy->Blackboard()->CharmTime() > 0, c.charm);
        EXPECT_EQ(c.enemy->Blackboard()->DizzyTime() > 0, c.dizzy);
    }
}

TEST_F(EnemyKinds, ADeadDogFallsBackOnItsIdleAndADeadZombieLiesInItsOwnDeathState)
{
    // The dog and the zombie have no DisabledState in their lists, so each must end somewhere else
    // when killed; the guard has one and serves as the comparison.
    auto* dog = MakeEnemy<DogAIStateMachine, EnemyDog>({0, 0, 0});
    auto* zombie = MakeEnemy<ZombieAIStateMachine>({6, 0, 0});
    auto* guard = MakeEnemy<GuardAIStateMachine>({-6, 0, 0});
    // Lets the machines settle in a living state first, so that the states checked below are
    // reached through the death.
    Run(0.3f);
    // The cast gives the braced list a single element type. EnemyDog* beside Enemy* would leave it
    // without one and the loop would not compile.
    for (Enemy* e : {static_cast<Enemy*>(dog), zombie, guard})
        e->Kill();
    Run(0.5f);
    EXPECT_TRUE(IsIn<DogIdleState>(dog));
    EXPECT_TRUE(IsIn<ZombieDeadState>(zombie));
    EXPECT_TRUE(IsIn<DisabledState>(guard));
}

TEST_F(EnemyKinds, TheDogGuardsItsSpawnPointAfterEverySpawnAndRespawn)
{
    auto* dog = MakeEnemy<DogAIStateMachine, EnemyDog>({4, 0, 2});
    EXPECT_EQ(dog->Blackboard()->GuardPosition, (Engine::Vector3{4, 0, 2}));
    // The respawn point differs from the spawn point on purpose: a guard position taken anew at
    // each respawn would read {-3, 0, 1}.
    dog->Respawn(MakePoint({-3, 0, 1}, {0, 0, 1}));
    EXPECT_EQ(dog->Blackboard()->GuardPosition, (Engine::Vector3{4, 0, 2})) << "its spawn point is kept";
    auto* guard = MakeEnemy<GuardAIStateMachine>({-4, 0, 2});
    // The guard was given a spawn point in the same way, so guarding comes with the dog's kind and
    // not with being spawned.
    EXPECT_FALSE(guard->Blackboard()->IsGuarding());
}

TEST_F(EnemyKinds, AZombieHitKeepsItsInjuredFlagUntilTheNextCleanUp)
{
    auto* zombie = MakeEnemy<ZombieAIStateMachine>({0, 0, 0});
    Run(0.3f);
    // The hit has to leave the zombie alive, or ZombieDeadState would run instead of the idle
    // expected below.
    zombie->TakeDamage(Record(1));
    // A full second gives the machine several looks, so the flag is seen to last and is not merely
    // read before anything could clear it.
    Run(1);
    EXPECT_TRUE(zombie->Blackboard()->IsInjured());
    EXPECT_TRUE(IsIn<IdleState>(zombie)) << "no injury state: the default idle runs";
    // The respawn is the clean-up: with no InjuryState in the zombie's list, the flag was still up
    // a second after the hit, and it is down right after this call, with no frame in between.
    zombie->Respawn(MakePoint({0, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(zombie->Blackboard()->IsInjured());
}

} // namespace
