/*
 * Drives scene loading through a Runtime one frame at a time and checks what is created, destroyed
 * and reported on the way. Building a registered scene creates a root object whose hook writes its
 * creation and destruction into a shared event list. A test requests a load or unload, ticks
 * frames so that the request can take effect, then looks at that list, the scene count or the
 * level time. Two tests clear the list after their preparation, so that it holds just the step
 * under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace
{
std::vector<std::string> g_Events;

struct RootHook : Component
{
    void Awake() override { g_Events.push_back(Name() + ".created"); }
    void OnDestroyed() override { g_Events.push_back(Name() + ".destroyed"); }
};

class SceneLoadFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Events.clear();
        // The builder runs later, during a load, so it keeps its own copy of the pointer; the
        // literals it points to live as long as the program.
        for (const char* name : {"Start", "Map", "HUD"})
            runtime.Scenes().RegisterScene(name, [name](Scene& s) {
                s.CreateObject(std::string(name) + "Root")->AddComponent<RootHook>();
            });
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) runtime.Tick(1 / 60.0f);
    }
    Runtime runtime;
};
} // namespace

TEST_F(SceneLoadFixture, ProgressIsHeldAtNinetyPercentUntilActivationIsAllowed)
{
    auto op = runtime.Scenes().LoadSceneAsync("Start");
    op->SetAllowSceneActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i)
    {
        Frames(1);
        progress.push_back(op->Progress());
    }
    EXPECT_EQ(progress.back(), 0.9f) << "exactly, so a caller can wait for 0.9";
    // Equal neighbours count as sorted, so progress may stand still but must not fall.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(g_Events.empty()) << "nothing of the scene exists before activation";
    op->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(runtime.Scenes().ActiveScene(), op->GetScene());
    EXPECT_EQ(g_Events, (std::vector<std::string>{"StartRoot.created"}));
}

TEST_F(SceneLoadFixture, SingleLoadDestroysOldScenesBeforeTheNewRootIsCreated)
{
    runtime.Scenes().LoadSceneAsync("Start");
    Frames(5);
    runtime.Scenes().LoadSceneAsync("HUD", ELoadSceneMode::Additive);
    Frames(5);
    ASSERT_EQ(runtime.Scenes().SceneCount(), 2u);
    EXPECT_EQ(runtime.Scenes().ActiveScene()->Name(), "Start") << "an additive load leaves the active scene";

    SceneObject* kept = runtime.Scenes().GetSceneByName("Start")->CreateObject("Manager");
    kept->AddComponent<RootHook>();
    runtime.Scenes().KeepAcrossLoads(kept);

    // Thirty ticks make 0.5 s of level time, which clears 0.4. After the next load five ticks add
    // at most 0.083 s, so a reading under 0.1 proves the reset.
    for (int i = 0; i < 30; ++i) runtime.Tick(1 / 60.0f);
    EXPECT_GT(Time::TimeSinceLevelLoad(), 0.4f);
    g_Events.clear();
    bool done = false;
    auto op = runtime.Scenes().LoadSceneAsync("Map");
    op->Completed = [&](SceneLoadOperation& o) {
        done = true;
        EXPECT_FALSE(o.Failed());
    };
    Frames(5);
    EXPECT_TRUE(done);
    // Manager carries a RootHook too, so its absence from this list shows that it outlived the
    // load.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"StartRoot.destroyed", "HUDRoot.destroyed", "MapRoot.created"}));
    ASSERT_EQ(runtime.Scenes().SceneCount(), 1u);
    EXPECT_EQ(runtime.Scenes().ActiveScene()->Name(), "Map");
    EXPECT_EQ(runtime.Scenes().ActiveScene()->Roots().front()->Name(), "MapRoot");
    EXPECT_EQ(runtime.Scenes().PersistentScene().FindRoot("Manager"), kept);
    EXPECT_LT(Time::TimeSinceLevelLoad(), 0.1f) << "a single load resets the level time";
}

TEST_F(SceneLoadFixture, AdditiveLoadKeepsLevelTimeAndUnknownSceneFails)
{
    runtime.Scenes().LoadSceneAsync("Start");
    Frames(10);
    float before = Time::TimeSinceLevelLoad();
    runtime.Scenes().LoadSceneAsync("HUD", ELoadSceneMode::Additive);
    Frames(4);
    EXPECT_GT(Time::TimeSinceLevelLoad(), before);

    // No mode is given, which means a single load. An unregistered name has to fail before the old
    // scenes are destroyed.
    auto bad = runtime.Scenes().LoadSceneAsync("Nowhere");
    Frames(5);
    EXPECT_TRUE(bad->IsDone());
    EXPECT_TRUE(bad->Failed());
    EXPECT_EQ(runtime.Scenes().SceneCount(), 2u) << "a failed single load keeps the loaded scenes";
}

TEST_F(SceneLoadFixture, UnloadDestroysOneScene)
{
    // Both loads are requested before a frame runs; ten frames are enough for the two of them.
    runtime.Scenes().LoadSceneAsync("Start");
    runtime.Scenes().LoadSceneAsync("HUD", ELoadSceneMode::Additive);
    Frames(10);
    g_Events.clear();
    runtime.Scenes().UnloadSceneAsync(runtime.Scenes().GetSceneByName("HUD"));
    Frames(1);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"HUDRoot.destroyed"}));
    EXPECT_EQ(runtime.Scenes().SceneCount(), 1u);
}
