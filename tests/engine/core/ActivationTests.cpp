/*
 * Runs small scenes through a Runtime and checks which lifecycle hooks fire, and in what order,
 * when objects are activated, moved or destroyed at awkward moments. Tracer components append
 * their hook names to one shared list and count their own frames, and the tests compare both with
 * what they expect. The fixture empties the list before each test. Loading and destruction
 * progress while frames run, so a test must call Frames before it looks at their results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

using namespace Engine;

namespace
{
std::vector<std::string> g_Hooks;

struct Tracer : Component
{
    int frames = 0;
    void Awake() override { g_Hooks.push_back(Name() + ".Awake"); }
    void OnEnable() override { g_Hooks.push_back(Name() + ".OnEnable"); }
    void OnFrame(float) override { ++frames; }
};

/// Keeps its object across scene loads when created, like the game's scene manager.
struct KeepsItself : Tracer
{
    void Awake() override
    {
        // Records the hook before the object moves, so Ran can find it whatever the move does.
        Tracer::Awake();
        Runtime::Current()->Scenes().KeepAcrossLoads(GetSceneObject());
    }
};

/// Moves its object up to the scene's roots when created.
struct LeavesItsParent : Tracer
{
    void Awake() override
    {
        Tracer::Awake();
        GetSceneObject()->SetParent(nullptr);
    }
};

class ActivationFixture : public ::testing::Test
{
protected:
    void SetUp() override { g_Hooks.clear(); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            runtime.Tick(1 / 60.0f);
    }
    bool Ran(const std::string& hook) const
    {
        return std::find(g_Hooks.begin(), g_Hooks.end(), hook) != g_Hooks.end();
    }
    Runtime runtime;
};
} // namespace

TEST_F(ActivationFixture, ObjectsThatMoveAwayInTheirCreatedHookDoNotHideTheNextOne)
{
    // Refs rather than raw pointers, so a component that got destroyed would read as null below
    // instead of dangling.
    std::vector<Ref<Tracer>> tracers;
    runtime.Scenes().RegisterScene(
        "Level",
        [&](Scene& s)
        {
            // Manager leaves the scene's roots and Loose leaves Group while hooks are still being
            // run. Player and Kept come right after them, and a walk by index would skip those two
            // once the list shrinks.
            tracers.emplace_back(s.CreateObject("Manager")->AddComponent<KeepsItself>());
            tracers.emplace_back(s.CreateObject("Player")->AddComponent<Tracer>());
            SceneObject* group = s.CreateObject("Group");
            tracers.emplace_back(group->CreateChild("Loose")->AddComponent<LeavesItsParent>());
            tracers.emplace_back(group->CreateChild("Kept")->AddComponent<Tracer>());
            tracers.emplace_back(s.CreateObject("Last")->AddComponent<Tracer>());
        });
    auto op = runtime.Scenes().LoadSceneAsync("Level");
    Frames(6);
    ASSERT_TRUE(op->IsDone());
    for (const char* name : {"Manager", "Player", "Loose", "Kept", "Last"})
    {
        EXPECT_TRUE(Ran(std::string(name) + ".Awake")) << name;
        EXPECT_TRUE(Ran(std::string(name) + ".OnEnable")) << name;
    }
    for (auto& t : tracers)
    {
        ASSERT_TRUE(t) << "nothing was destroyed";
        EXPECT_GT(t->frames, 0) << t->Name() << " runs its updates";
    }
    EXPECT_EQ(tracers[0]->GetSceneObject()->GetScene(), &runtime.Scenes().PersistentScene());
    EXPECT_EQ(tracers[2]->GetSceneObject()->Parent(), nullptr);
}

TEST_F(ActivationFixture, EnablingAddingAndActivatingRunOneSequence)
{
    Scene* scene = runtime.Scenes().CreateScene("Test");
    SceneObject* o = scene->CreateObject("A");
    // Switched off before the component arrives, so AddComponent runs no hook and each switch can
    // be tested alone.
    o->SetActive(false);
    auto* t = o->AddComponent<Tracer>();
    t->SetEnabled(false);
    EXPECT_TRUE(g_Hooks.empty()) << "nothing runs on an inactive object";
    o->SetActive(true);
    EXPECT_EQ(g_Hooks, (std::vector<std::string>{"A.Awake"})) << "created, but disabled";
    t->SetEnabled(true);
    EXPECT_EQ(g_Hooks, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    Frames(1);
    EXPECT_EQ(t->frames, 1);
}

TEST_F(ActivationFixture, DestroyingEveryChildInOneFrameKeepsTheParentAndItsOtherChildren)
{
    Scene* scene = runtime.Scenes().CreateScene("Test");
    SceneObject* parent = scene->CreateObject("Parent");
    std::vector<Ref<SceneObject>> kept;
    for (int i = 0; i < 100; ++i)
    {
        SceneObject* c = parent->CreateChild(std::to_string(i));
        c->AddComponent<Tracer>();
        // Keeps 0, 10, 20 and so on up to 90: ten survivors spread among ninety removals.
        if (i % 10 == 0)
            kept.emplace_back(c);
        else
            Destroy(c);
    }
    SceneObject* root = scene->CreateObject("Doomed");
    Destroy(root);
    Frames(1);
    // Must hold before the loop below, which indexes the children by the kept count. The loop then
    // checks that the survivors stay in creation order.
    ASSERT_EQ(parent->ChildCount(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(parent->Child(i), kept[i].Get());
    EXPECT_EQ(scene->FindRoot("Doomed"), nullptr);
    EXPECT_EQ(scene->RootCount(), 1u);
    EXPECT_EQ(runtime.ComponentCount(), kept.size());
}
