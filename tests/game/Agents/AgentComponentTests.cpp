/*
 * Checks how an agent drives the components attached to it, both the order of their lifecycle
 * hooks and the lookup by type. The test components append their label and hook name to one
 * journal owned by the fixture, and the agent can write into the same vector, so one list shows
 * how their calls interleave. The tests put the parts in place first and then call Initialize,
 * Spawn and Tick. Where a test goes step by step, Take empties the journal so that the next
 * expectation sees the new lines alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Components/SimpleAgentComponent.h"
#include "tests/game/Agents/AgentTestSupport.h"

using namespace Game::Gameplay;

namespace
{

/// Writes every lifecycle call into the journal with its own label.
template <class Base>
class Journaled : public Base
{
public:
    std::string Label;
    // Borrowed from the fixture. While it is null, Write drops the line, so hooks that run before
    // it is set leave no trace.
    std::vector<std::string>* Journal = nullptr;
    Agent* SeenOwner = nullptr;

protected:
    void Write(const char* what)
    {
        if (Journal) Journal->push_back(Label + "." + what);
    }
    void OnUpdate(float) override { Write("Update"); }
    void OnInitialize(Agent* a) override
    {
        // Reads the stored owner instead of the argument, which lets the test prove that it was
        // set before this call. The this-> is required because Owner comes from a dependent base
        // class.
        SeenOwner = this->Owner();
        (void)a;
        Write("Initialize");
    }
    void OnSpawn(Agent*) override { Write("Spawn"); }
    void OnSpawned(Agent*) override { Write("Spawned"); }
    void OnDespawn(Agent*) override { Write("Despawn"); }
    void OnRespawn(Agent*) override { Write("Respawn"); }
    void OnRespawned(Agent*) override { Write("Respawned"); }
    void OnDeinitialize(Agent*) override { Write("Deinitialize"); }
};

class PartA : public Journaled<AgentComponent>
{
};
class WeaponsOfPlayer : public Journaled<ComponentWeapons>
{
public:
    Engine::Vector3 GetAttackPosition() override { return {}; }
    Engine::Vector3 GetAttackDirection() override { return {}; }
};
class CodePart : public Journaled<SimpleAgentComponent>
{
};

/// An agent that adds a part made in code.
class AgentWithCodePart : public TestSupport::JournalAgent
{
public:
    CodePart Part;

protected:
    void GetCustomAgentComponents(std::vector<Engine::Ref<IAgentComponent>>& list) override
    {
        // The part is a member of the agent, so it lives as long as the agent and sits on no scene
        // object. The cast hands the list the interface base of the part.
        list.emplace_back(static_cast<IAgentComponent*>(&Part));
    }
};

class AgentComponents : public TestSupport::AgentTest
{
protected:
    template <class C>
    C* Add(Engine::SceneObject* on, const std::string& label)
    {
        // Label and journal are set after AddComponent returns, so only later hooks are recorded.
        C* c = on->AddComponent<C>();
        c->Label = label;
        c->Journal = &Journal;
        return c;
    }
    std::vector<std::string> Take()
    {
        // Swapping with an empty vector hands over the lines and leaves Journal at the same
        // address, so the pointers held by the components stay valid.
        std::vector<std::string> out;
        out.swap(Journal);
        return out;
    }
    std::vector<std::string> Journal;
};

using Lines = std::vector<std::string>;

// The four parts cover four places: A on the root, B two levels down, C on an inactive child and D
// as a member of the agent. D comes last in the list, after the parts found in the scene.
TEST_F(AgentComponents, LifecycleRunsInListOrderAndUpdatesInReverse)
{
    auto* agent = MakeAgent<AgentWithCodePart>();
    agent->Journal = &Journal;
    agent->Part.Label = "D";
    agent->Part.Journal = &Journal;
    Engine::SceneObject* root = agent->GetSceneObject();
    PartA* a = Add<PartA>(root, "A");
    Engine::SceneObject* body = root->CreateChild("Body");
    Add<PartA>(body->CreateChild("Arm"), "B");
    Engine::SceneObject* hidden = root->CreateChild("Hidden");
    hidden->SetActive(false);
    Add<PartA>(hidden, "C");

    agent->Initialize(Director, Settings.get());
    // The agent's two hooks enclose the components' hooks, so OnInitialized can count on each part
    // being initialised.
    EXPECT_EQ(Take(), (Lines{"agent.OnInitialize", "A.Initialize", "B.Initialize", "C.Initialize",
                             "D.Initialize", "agent.OnInitialized"}));
    EXPECT_EQ(a->SeenOwner, agent) << "the owner is set before the hook runs";
    EXPECT_FALSE(root->ActiveSelf()) << "initialised agents wait inactive";
    ASSERT_EQ(agent->Components().size(), 4u);

    agent->Spawn(Point);
    // Spawning makes two passes over the list with the agent's own hook between them. When
    // A.Spawned runs, D.Spawn has already happened.
    EXPECT_EQ(Take(), (Lines{"A.Spawn", "B.Spawn", "C.Spawn", "D.Spawn", "agent.OnSpawn", "A.Spawned",
                             "B.Spawned", "C.Spawned", "D.Spawned"}));
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_TRUE(agent->IsSpawned());
    EXPECT_EQ(agent->SpawnPoint(), Point);
    EXPECT_EQ(agent->Position(), Engine::Vector3(3, 0, 4));

    Runtime.Tick(1.0f / 32);
    EXPECT_EQ(Take(), (Lines{"D.Update", "C.Update", "B.Update", "A.Update", "agent.OnUpdate"}))
        << "the inactive child's component is updated too";

    agent->Respawn(Point);
    EXPECT_EQ(Take(), (Lines{"A.Respawn", "B.Respawn", "C.Respawn", "D.Respawn", "agent.OnRespawn",
                             "A.Respawned", "B.Respawned", "C.Respawned", "D.Respawned"}));

    agent->Despawn();
    EXPECT_EQ(Take(), (Lines{"A.Despawn", "B.Despawn", "C.Despawn", "D.Despawn", "agent.OnDespawn"}));
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_FALSE(agent->IsSpawned());
    EXPECT_EQ(agent->SpawnPoint(), nullptr);
    Runtime.Tick(1.0f / 32);
    EXPECT_TRUE(Take().empty()) << "an inactive agent does not run";

    agent->Initialize(Director, Settings.get());
    EXPECT_TRUE(Take().empty()) << "initialised once only";

    agent->Deinitialize();
    EXPECT_EQ(Take(), (Lines{"A.Deinitialize", "B.Deinitialize", "C.Deinitialize", "D.Deinitialize"}));
    EXPECT_EQ(a->Owner(), nullptr);
    EXPECT_EQ(agent->Part.Owner(), nullptr);
}

TEST_F(AgentComponents, AnAgentWithoutComponentsRunsOnlyItsOwnHooks)
{
    auto* agent = MakeAgent();
    agent->Journal = &Journal;
    agent->Initialize(Director, Settings.get());
    agent->Spawn(Point);
    Runtime.Tick(1.0f / 32);
    EXPECT_TRUE(agent->Components().empty());
    EXPECT_EQ(Take(),
              (Lines{"agent.OnInitialize", "agent.OnInitialized", "agent.OnSpawn", "agent.OnUpdate"}));
}

TEST_F(AgentComponents, ComponentsAreFoundByKindFirstMatchFirst)
{
    auto* agent = MakeAgent();
    Engine::SceneObject* root = agent->GetSceneObject();
    PartA* part = Add<PartA>(root, "A");
    Engine::SceneObject* hands = root->CreateChild("Hands");
    WeaponsOfPlayer* first = Add<WeaponsOfPlayer>(hands, "W1");
    // The list order is A, W1, W2, following the order in which the children were created.
    WeaponsOfPlayer* second = Add<WeaponsOfPlayer>(root->CreateChild("Back"), "W2");
    agent->Initialize(Director, Settings.get());

    EXPECT_EQ(agent->GetAgentComponent<ComponentWeapons>(), first)
        << "a subclass counts, the first in the list";
    EXPECT_EQ(agent->GetAgentComponent<WeaponsOfPlayer>(), first);
    EXPECT_EQ(agent->WeaponComponent(), first);
    // PartA is also an AgentComponent and stands before the weapons, so asking for the base type
    // returns it.
    EXPECT_EQ(agent->GetAgentComponent<AgentComponent>(), part);
    EXPECT_EQ(agent->GetAgentComponent<SimpleAgentComponent>(), nullptr);
    EXPECT_EQ(agent->Ragdoll(), nullptr);

    // A component destroyed with its object drops out of the list's answers.
    Engine::Destroy(hands);
    Runtime.Tick(1.0f / 32);
    EXPECT_EQ(agent->GetAgentComponent<ComponentWeapons>(), second);
    agent->Spawn(Point);
    Runtime.Tick(1.0f / 32);
    // The agent's own journal is not set here, so the vector holds component lines only. W1 was
    // gone before Spawn. W2 updates once although two ticks ran, because the agent was still
    // inactive during the first.
    EXPECT_EQ(std::count(Journal.begin(), Journal.end(), "W1.Spawn"), 0);
    EXPECT_EQ(std::count(Journal.begin(), Journal.end(), "W2.Update"), 1);
}

} // namespace
