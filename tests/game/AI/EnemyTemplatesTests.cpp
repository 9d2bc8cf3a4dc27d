// The enemies' templates of the game's content: each builds an enemy of its kind with senses, memory,
// animation map, speaker, emotes, a dissolving body and a capsule on the enemy layer, and its machine
// starts in the default idle once spawned.
#include <gtest/gtest.h>

#include <typeindex>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "game/AI/Scripts/AIScriptCommandManager.h"
#include "game/AI/States/IdleState.h"
#include "game/Agents/NPC.h"
#include "game/Components/ComponentEmotes.h"
#include "game/Components/ComponentSpeaker.h"
#include "tests/game/AI/EnemyTestSupport.h"

using namespace Game::Gameplay;

namespace
{

// Instantiates agent templates from the game's content and checks that their parts are wired
// together. The fixture adds nothing to its base, whose constructor has already baked a floor and
// set the game running. Both tests place the template under the Director root and call Initialize
// before they look at the parts it should have set up. Spawn comes after that, and only a spawned
// agent is expected to have a running state or an active command.
class EnemyTemplates : public TestSupport::EnemyArena
{
};

TEST_F(EnemyTemplates, EachEnemyTemplateBuildsItsKindReadyToRun)
{
    struct Case
    {
        const char* path;
        std::type_index machine;
        std::type_index enemy;
    } cases[] = {
        {"Templates/Agents/Guard", typeid(GuardAIStateMachine), typeid(Enemy)},
        {"Templates/Agents/Catcher", typeid(CatcherAIStateMachine), typeid(Enemy)},
        {"Templates/Agents/Dog", typeid(DogAIStateMachine), typeid(EnemyDog)},
    };
    // The enemies are spawned at x = -10, 0 and 10. That keeps them apart and on the floor, which
    // reaches from -20 to 20.
    float x = -10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Engine::SceneObject* o = Instantiate(c.path, Scene->FindRoot("Director"));
        ASSERT_NE(o, nullptr);
        auto* enemy = o->GetComponent<Enemy>();
        ASSERT_NE(enemy, nullptr);
        // The exact dynamic type is compared, so an EnemyDog found through the Enemy base does not
        // pass for a plain Enemy, nor the other way round.
        EXPECT_EQ(std::type_index(typeid(*enemy)), c.enemy);
        enemy->Initialize(Director, Settings.get());
        ASSERT_NE(enemy->StateMachine(), nullptr);
        EXPECT_EQ(std::type_index(typeid(*enemy->StateMachine())), c.machine);
        ASSERT_NE(enemy->Sensors(), nullptr);
        EXPECT_NE(enemy->Sensors()->EyesPosition(), &o->GetTransform()) << "eyes of their own";
        EXPECT_NE(enemy->Speaker(), nullptr);
        EXPECT_NE(enemy->Emotes(), nullptr);
        EXPECT_EQ(enemy->DissolveMaterials().size(), 1u);
        EXPECT_EQ(o->Tag(), "Enemy");
        EXPECT_EQ(o->Layer(), Game::Gameplay::Utils::Layers::Enemy);
        EXPECT_NE(o->GetComponent<Engine::CapsuleCollider>(), nullptr);
        // Every parameter of the map names one of the animator's.
        const AnimParamMap& map = enemy->AIConfig()->AnimMapping;
        const Engine::Animator* animator = enemy->Animator();
        ASSERT_NE(animator, nullptr);
        for (const AnimParamInfo* p :
             {&map.Idle, &map.Attack, &map.Move, &map.Dead, &map.IdleAlerted, &map.MoveAlerted, &map.Taunt,
              &map.Charmed, &map.Eat, &map.Sleep, &map.Aiming, &map.Hit, &map.Dizzy})
        {
            SCOPED_TRACE(p->Name);
            EXPECT_EQ(p->NameHash, Engine::Animator::StringToHash(p->Name));
            bool found = false;
            // Hash and type must both agree. A controller parameter with the right name but
            // another type does not count as found.
            for (const Engine::AnimatorControllerParameter& q : animator->Parameters())
                found = found || (q.NameHash() == p->NameHash && static_cast<int>(q.m_Type) == p->Type);
            EXPECT_TRUE(found);
        }
        EXPECT_FALSE(enemy->AIConfig()->AlertState.Duration.IsEmpty()) << "an alert lasts";
        enemy->Spawn(MakePoint({x, 0, 0}, {0, 0, 1}));
        x += 10;
        Run(0.1f);
        EXPECT_TRUE(IsIn<IdleState>(enemy));
    }
}

} // namespace

namespace
{

TEST_F(EnemyTemplates, TheJanitorTemplateRunsItsScriptsIdleOnItsAnimator)
{
    Engine::SceneObject* o = Instantiate("Templates/Agents/Janitor", Scene->FindRoot("Director"));
    ASSERT_NE(o, nullptr);
    auto* npc = o->GetComponent<NPC>();
    ASSERT_NE(npc, nullptr);
    npc->Initialize(Director, Settings.get());
    ASSERT_NE(npc->CommandManager(), nullptr);
    // A null step must be turned down without an error, even before the spawn.
    AIScriptCommand* idle = npc->CommandManager()->ActivateCommand(nullptr);
    EXPECT_EQ(idle, nullptr) << "no step, no command";
    AIScriptCommandData step;
    step.Type = ECommandType::Idle;
    step.Duration = 1;
    npc->Spawn(MakePoint({2, 0, 2}, {0, 0, 1}));
    ASSERT_NE(npc->CommandManager()->ActivateCommand(&step), nullptr);
    // No frame has run since the activation, so the flag must already be set when ActivateCommand
    // returns.
    EXPECT_TRUE(npc->Animator()->GetBool("Idle"));
}

} // namespace
