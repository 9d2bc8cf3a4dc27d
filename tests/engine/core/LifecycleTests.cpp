/*
 * Drives a Runtime frame by frame and checks the contract scripts rely on: hook order, delayed
 * destruction, component queries, transform watching, time and application events. Recorder
 * components write their hooks to one shared log, which the fixture clears before each test, while
 * other small components count calls or misbehave on purpose. Each test builds objects in the
 * fixture's scene, ticks, then compares. Destruction takes effect at the end of a tick, so checks
 * made before and after that tick expect different answers. Time and the transform watcher are
 * static, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

using namespace Engine;

namespace
{
std::vector<std::string> g_Log;

struct Recorder : Component
{
    // On an active object Awake and OnEnable run inside AddComponent, before a caller can set
    // this. Tests that need another tag therefore add the component to an inactive object.
    std::string tag = "r";
    void Awake() override { g_Log.push_back(tag + ".Awake"); }
    void OnEnable() override { g_Log.push_back(tag + ".OnEnable"); }
    void OnDisable() override { g_Log.push_back(tag + ".OnDisable"); }
    void OnFirstRun() override { g_Log.push_back(tag + ".OnFirstRun"); }
    void OnFrame(float) override { g_Log.push_back(tag + ".OnFrame"); }
    void OnLateFrame(float) override { g_Log.push_back(tag + ".OnLateFrame"); }
    void OnDestroyed() override { g_Log.push_back(tag + ".OnDestroyed"); }
};

struct FixedCounter : Component
{
    int fixed = 0;
    void OnFixedStep(float dt) override
    {
        // The step handed over stays the fixed one at any time scale; scaling changes how many
        // steps run, not their size.
        EXPECT_FLOAT_EQ(dt, Time::FixedDeltaTime);
        ++fixed;
    }
};

struct SelfDestroyer : Component
{
    int frames = 0;
    void OnFrame(float) override
    {
        ++frames;
        // Asks for destruction from inside its own hook, while the runtime is still walking the
        // components.
        Destroy(GetSceneObject());
    }
};

struct Thrower : Component
{
    void OnFrame(float) override { throw std::runtime_error("boom"); }
};

struct Counter : Component
{
    int frames = 0;
    void OnFrame(float) override { ++frames; }
};

struct ILoot
{
    virtual ~ILoot() = default;
    virtual int Value() const = 0;
};
// ILoot is a second base unrelated to Component, so a pointer to it refers to another part of the
// object. Queries and references by interface have to allow for that shift.
struct Coin : Component, ILoot
{
    int Value() const override { return 5; }
};

// Frame hooks reached through a base, a protected override, and a type added by its registered name.
struct InheritedCounter : Counter
{
};
// Code outside the class cannot name these overrides, so the runtime has to find and call them
// without access to them.
class ProtectedCounter : public Component
{
public:
    int frames = 0, late = 0;

protected:
    void OnFrame(float) override { ++frames; }
    void OnLateFrame(float) override { ++late; }
};
struct RegisteredCounter : Counter
{
};
// Gives the type the name under which AddComponent can create it from a string.
NJ_REGISTER_TYPE(RegisteredCounter, "Tests.Core.RegisteredCounter", Component);

class CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override { g_Log.clear(); }
    Runtime runtime;
    // Must stay below runtime: members are initialised in the order they are declared, and this
    // one is made by it.
    Scene* scene = runtime.Scenes().CreateScene("Test");
};
} // namespace

TEST_F(CoreFixture, HookOrderFromCreationToDestruction)
{
    SceneObject* o = scene->CreateObject("Guard");
    o->AddComponent<Recorder>();
    // Created and enabled hooks run before AddComponent returns.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    runtime.Tick(1 / 60.0f);
    runtime.Tick(1 / 60.0f);
    // OnFirstRun comes just before the first OnFrame and is absent from the second tick.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnFirstRun", "r.OnFrame", "r.OnLateFrame",
                                               "r.OnFrame", "r.OnLateFrame"}));
    g_Log.clear();
    o->SetActive(false);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"r.OnDisable"}));
    runtime.Tick(1 / 60.0f);
    EXPECT_TRUE(g_Log.size() == 1) << "an inactive object gets no updates";
    o->SetActive(true);
    // Discards what switching back on recorded, so the last comparison covers the destruction
    // alone.
    g_Log.clear();
    Destroy(o);
    EXPECT_TRUE(g_Log.empty()) << "destruction waits for the end of the frame";
    runtime.Tick(1 / 60.0f);
    // The doomed object still gets a whole frame, then is disabled before it is destroyed.
    // OnFirstRun is missing because switching an object off and on does not run it again.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"r.OnFrame", "r.OnLateFrame", "r.OnDisable", "r.OnDestroyed"}));
    EXPECT_EQ(scene->RootCount(), 0u);
}

TEST_F(CoreFixture, InactiveObjectAwakesOnFirstActivation)
{
    SceneObject* parent = scene->CreateObject("Parent");
    parent->SetActive(false);
    SceneObject* child = parent->CreateChild("Child");
    // The child is active itself but its parent is not, so no hook runs and the tag is in place
    // before Awake reads it.
    child->AddComponent<Recorder>()->tag = "c";
    EXPECT_TRUE(g_Log.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // A destroyed object that never woke gets no destroyed hook.
    g_Log.clear();
    parent->SetActive(false);
    SceneObject* sleeper = parent->CreateChild("Sleeper");
    sleeper->AddComponent<Recorder>()->tag = "s";
    Destroy(parent);
    runtime.Tick(0.016f);
    // OnDisable came from switching the parent off and is not repeated on destruction. Nothing
    // from the sleeper appears, since it never ran Awake.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"c.OnDisable", "c.OnDestroyed"}));
}

TEST_F(CoreFixture, RefReadsNullOnceTargetIsDestroyed)
{
    SceneObject* o = scene->CreateObject("Chest");
    Coin* coin = o->AddComponent<Coin>();
    Ref<SceneObject> objRef = o;
    Ref<Coin> compRef = coin;
    // Made from an interface pointer, so the reference must trace an ILoot back to the object
    // whose life it follows.
    Ref<ILoot> lootRef = static_cast<ILoot*>(coin);
    ASSERT_TRUE(lootRef);
    EXPECT_EQ(lootRef->Value(), 5);
    Destroy(o);
    EXPECT_TRUE(objRef) << "still there until the end of the frame";
    // Two separate states: the object is marked at once, while references keep reading it until
    // the tick ends. After that tick the raw pointers must not be used again, only the references.
    EXPECT_TRUE(o->IsDestroyed());
    runtime.Tick(0.016f);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(lootRef);
    EXPECT_TRUE(objRef == nullptr);
}

TEST_F(CoreFixture, DestroyingAComponentKeepsItsObject)
{
    SceneObject* o = scene->CreateObject("Door");
    auto* r = o->AddComponent<Recorder>();
    Ref<Recorder> ref = r;
    g_Log.clear();
    Destroy(r);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr) << "queries skip components awaiting destruction";
    runtime.Tick(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->ComponentCount(), 0u);
    // It still runs the frame in which its destruction was asked for.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"r.OnFirstRun", "r.OnFrame", "r.OnLateFrame", "r.OnDisable",
                                               "r.OnDestroyed"}));
}

TEST_F(CoreFixture, ComponentQueries)
{
    SceneObject* root = scene->CreateObject("Level");
    SceneObject* a = root->CreateChild("A");
    SceneObject* b = a->CreateChild("B");
    SceneObject* hidden = root->CreateChild("Hidden");
    hidden->SetActive(false);
    Coin* onB = b->AddComponent<Coin>();
    Coin* onHidden = hidden->AddComponent<Coin>();
    Counter* onRoot = root->AddComponent<Counter>();

    EXPECT_EQ(root->GetComponentInChildren<ILoot>(), onB);
    // The object a search starts from counts too: being inactive hides its own components unless
    // inactive ones are asked for.
    EXPECT_EQ(hidden->GetComponentInChildren<Coin>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<Coin>(true), onHidden);
    EXPECT_EQ(root->GetComponentsInChildren<Coin>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Coin>(true).size(), 2u);
    EXPECT_EQ(b->GetComponentInParent<Counter>(), onRoot);
    // The argument is a path of child names, one level for each part, so a bare name does not
    // reach grandchildren. FindComponentInDescendant takes a bare name and finds it at depth.
    EXPECT_EQ(root->FindChild("A/B"), b);
    EXPECT_EQ(root->FindChild("B"), nullptr) << "a child, not a descendant";
    EXPECT_EQ(root->FindComponentInDescendant<Coin>("B"), onB);
    EXPECT_EQ(b->Path(), "Level/A/B");
    EXPECT_EQ(scene->FindByPath("Level/A/B"), b);

    // Marks the whole branch, so the Coin on B is skipped although only A was named. The other
    // Coin stays out of the answer because its object is inactive.
    Destroy(a);
    EXPECT_EQ(root->GetComponentInChildren<Coin>(), nullptr) << "a query on a destroyed branch finds nothing";
    runtime.Tick(0.016f);
    EXPECT_EQ(root->ChildCount(), 1u);
}

TEST_F(CoreFixture, KeptQueryAnswersFollowTheListOfComponents)
{
    SceneObject* o = scene->CreateObject("Chest");
    o->AddComponent<Counter>();
    Coin* first = o->AddComponent<Coin>();
    Coin* second = o->AddComponent<Coin>();
    // Asked twice: the same answer, through the interface as well (another part of the object).
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(o->GetComponent<Coin>(), first);
        ASSERT_EQ(o->GetComponent<ILoot>(), static_cast<ILoot*>(first));
        EXPECT_EQ(o->GetComponent<ILoot>()->Value(), 5);
    }
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    // Asks again on each call, so every comparison sees the current list and not a copy taken
    // earlier.
    auto kept = [o] { return o->KeptComponents<ILoot>(); };
    // Cast to ILoot before becoming void, because the list holds interface addresses. A Coin
    // pointer turned straight into void would give the address of the whole object and compare
    // unequal.
    const std::vector<void*> both{static_cast<ILoot*>(first), static_cast<ILoot*>(second)};
    EXPECT_EQ(kept(), both);
    Destroy(first);
    EXPECT_EQ(o->GetComponent<ILoot>(), static_cast<ILoot*>(second)) << "the next one once the first goes";
    EXPECT_EQ(kept(), both) << "the whole list holds it until it is gone";
    runtime.Tick(0.016f);
    EXPECT_EQ(o->GetComponent<Coin>(), second);
    EXPECT_EQ(kept(), std::vector<void*>{static_cast<ILoot*>(second)});
    // The earlier search for a Recorder found nothing, and that empty answer must not outlive this
    // addition.
    Recorder* added = o->AddComponent<Recorder>();
    EXPECT_EQ(o->GetComponent<Recorder>(), added) << "a component added later is found";
    EXPECT_EQ(o->GetComponents<Coin>().size(), 1u);
    Coin* third = o->AddComponent<Coin>();
    EXPECT_EQ(kept(), (std::vector<void*>{static_cast<ILoot*>(second), static_cast<ILoot*>(third)}));
    EXPECT_TRUE(o->KeptComponents<FixedCounter>().empty());
}

namespace
{
std::vector<std::string> g_Heard;
// A plain function, whose address is handed to SetWatcher. It notes names in call order, so the
// cases can also check that a parent is reported before its child.
void Hear(Transform& t) { g_Heard.push_back(t.GetSceneObject()->Name()); }
} // namespace

TEST_F(CoreFixture, WatchersHearOfChangesButNotOfRewritesOfTheSameValues)
{
    // Takes the highest channel. The watcher is static and would stay set for later tests, so it
    // is cleared at the end.
    constexpr int CHANNEL = Transform::WATCH_CHANNELS - 1;
    Transform::SetWatcher(&Hear, CHANNEL);
    SceneObject* parent = scene->CreateObject("Parent");
    SceneObject* child = parent->CreateChild("Child");
    parent->GetTransform().SetPosition({1, 2, 3});
    parent->GetTransform().SetRotation(Quaternion(0, 1, 0, 0)); // half a turn, of unit length exactly
    child->GetTransform().SetLocalPosition({0, 1, 0});
    // Watching starts after the poses are set up, so the setup itself is not reported.
    parent->GetTransform().SetWatched(true, CHANNEL);
    child->GetTransform().SetWatched(true, CHANNEL);
    struct Case
    {
        const char* what;
        void (*write)(Transform& parent, Transform& child);
        std::vector<std::string> heard;
    };
    // The cases run in order on the same pair, so each starts from the pose the last one left. The
    // final one writes -0.0 over 0.0: the two compare equal as floats, yet the change has to be
    // reported, so an ordinary float comparison would not do.
    const Case cases[] = {
        {"the same position", [](Transform& p, Transform&) { p.SetPosition(p.Position()); }, {}},
        {"the same rotation", [](Transform& p, Transform&) { p.SetRotation(p.Rotation()); }, {}},
        {"the same scale", [](Transform& p, Transform&) { p.SetLocalScale(p.LocalScale()); }, {}},
        {"the same pose", [](Transform& p, Transform&) { p.SetPositionAndRotation(p.Position(), p.Rotation()); },
         {}},
        {"the child's same place", [](Transform&, Transform& c) { c.SetLocalPosition(c.LocalPosition()); }, {}},
        {"a moved parent", [](Transform& p, Transform&) { p.SetPosition(p.Position() + Vector3{0, 0, 1}); },
         {"Parent", "Child"}},
        {"a turned child", [](Transform&, Transform& c) { c.SetLocalRotation(Quaternion::Euler(0, 10, 0)); },
         {"Child"}},
        {"a zero of the other sign", [](Transform&, Transform& c) { c.SetLocalPosition({-0.0f, 1, 0}); },
         {"Child"}},
    };
    for (const Case& c : cases)
    {
        // Read first, as a watcher does before it expects to hear of the next change.
        (void)child->GetTransform().Position();
        // Cleared after the read and right before the write, so only what the write causes is
        // compared.
        g_Heard.clear();
        c.write(parent->GetTransform(), child->GetTransform());
        EXPECT_EQ(g_Heard, c.heard) << c.what;
    }
    Transform::SetWatcher(nullptr, CHANNEL);
}

TEST_F(CoreFixture, FrameHooksReachEveryClassThatOverridesThem)
{
    SceneObject* o = scene->CreateObject("Counters");
    auto* plain = o->AddComponent<Counter>();
    auto* inherited = o->AddComponent<InheritedCounter>();
    auto* hidden = o->AddComponent<ProtectedCounter>();
    // Creation by name returns the base type; the cast shows that the registered class itself was
    // built, and a null stops the test before its counter is read.
    auto* named = dynamic_cast<RegisteredCounter*>(o->AddComponent("Tests.Core.RegisteredCounter"));
    ASSERT_NE(named, nullptr);
    o->AddComponent<Coin>(); // no hooks at all
    for (int i = 0; i < 3; ++i)
        runtime.Tick(0.016f);
    EXPECT_EQ(plain->frames, 3);
    EXPECT_EQ(inherited->frames, 3);
    EXPECT_EQ(hidden->frames, 3);
    EXPECT_EQ(hidden->late, 3);
    EXPECT_EQ(named->frames, 3);
}

TEST_F(CoreFixture, SelfDestructionAndThrowingScriptsLeaveTheFrameRunning)
{
    // The two troublemakers are created before the survivor, so a frame cut short by either of
    // them could cost it a count.
    scene->CreateObject("Bomb")->AddComponent<SelfDestroyer>();
    scene->CreateObject("Bad")->AddComponent<Thrower>();
    Counter* survivor = scene->CreateObject("Survivor")->AddComponent<Counter>();
    for (int i = 0; i < 3; ++i) runtime.Tick(0.016f);
    EXPECT_EQ(survivor->frames, 3);
    // Bad and Survivor remain: throwing does not remove an object, while Bomb went in the first
    // frame.
    EXPECT_EQ(scene->RootCount(), 2u);
}

TEST_F(CoreFixture, FixedStepsFollowScaledTime)
{
    struct Case
    {
        float timeScale;
        int frames;
        int expectedFixed;
    };
    // Sixty frames of 1/60 s make one second and 50 steps, so a step is 0.02 s. At half scale that
    // second counts as 0.5 s and gives 25 steps; 30 frames at double scale make one second again,
    // so 50.
    for (Case c : {Case{1.0f, 60, 50}, Case{0.5f, 60, 25}, Case{0.0f, 60, 0}, Case{2.0f, 30, 50}})
    {
        // A new runtime for each case, so time left over from one cannot add a step to the next.
        Runtime rt;
        Scene* s = rt.Scenes().CreateScene("Fixed");
        auto* counter = s->CreateObject("C")->AddComponent<FixedCounter>();
        Time::SetTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) rt.Tick(1 / 60.0f);
        EXPECT_EQ(counter->fixed, c.expectedFixed) << "time scale " << c.timeScale;
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(CoreFixture, TimeAccounting)
{
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 120; ++i) runtime.Tick(1 / 60.0f);
    // Other tests in this process tick as well, so an exact 120 needs the count to start afresh
    // with the fixture's runtime.
    EXPECT_EQ(Time::FrameCount(), 120);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 2.0, 1e-4);
    // 120 frames of 1/60 s are two real seconds; at half scale the game clock has moved one.
    EXPECT_NEAR(Time::TimeSinceStartup(), 1.0, 1e-4);
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f / 60.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1 / 60.0f);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.5f / 60.0f, 1e-6f);
    Time::SetTimeScale(1.0f);
}

TEST_F(CoreFixture, ReparentingKeepsWorldPose)
{
    SceneObject* a = scene->CreateObject("A");
    a->GetTransform().SetPosition({10, 0, 0});
    a->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    SceneObject* b = scene->CreateObject("B");
    b->GetTransform().SetPosition({10, 0, 5});
    // Keeps the world position by working out a new local one. The offset from A is 5 along world
    // +z; with A turned by 90 degrees, its own +x points along world -z, so that offset becomes
    // local x = -5.
    b->SetParent(a);
    Vector3 p = b->GetTransform().Position();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    Vector3 local = b->GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, -5, 1e-4f) << "90 degrees of yaw turn +z into +x";
    // Now the parent moves after the attachment, so the child follows: its world offset of 5 along
    // z is measured from the origin.
    a->GetTransform().SetPosition({0, 0, 0});
    EXPECT_NEAR(b->GetTransform().Position().z, 5, 1e-4f);
    EXPECT_NEAR(b->GetTransform().Position().x, 0, 1e-4f);
    // Accepting this would close a loop in which each is the other's ancestor.
    a->SetParent(b); // refused: its own descendant
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(CoreFixture, AppEventsReachActiveComponentsAndListeners)
{
    struct Pausable : Component
    {
        std::vector<std::string> seen;
        void OnAppPaused(bool p) override { seen.push_back(p ? "paused" : "resumed"); }
        void OnAppFocus(bool f) override { seen.push_back(f ? "focus" : "nofocus"); }
        void OnAppQuitting() override { seen.push_back("quit"); }
    };
    auto* p = scene->CreateObject("P")->AddComponent<Pausable>();
    SceneObject* off = scene->CreateObject("Off");
    auto* q = off->AddComponent<Pausable>();
    off->SetActive(false);
    std::vector<EAppEvent> heard;
    int id = runtime.AddAppListener([&](EAppEvent e) { heard.push_back(e); });
    runtime.RaiseAppEvent(EAppEvent::Paused);
    runtime.RaiseAppEvent(EAppEvent::Resumed);
    runtime.RaiseAppEvent(EAppEvent::FocusLost);
    // Removed before the last event, so the listener hears three of the four while the component
    // hears all of them.
    runtime.RemoveAppListener(id);
    runtime.RaiseAppEvent(EAppEvent::Quitting);
    EXPECT_EQ(p->seen, (std::vector<std::string>{"paused", "resumed", "nofocus", "quit"}));
    EXPECT_TRUE(q->seen.empty());
    EXPECT_EQ(heard.size(), 3u);
    // Raising the quitting event only informs; the request is a separate flag that
    // Application::Quit sets.
    EXPECT_FALSE(runtime.QuitRequested());
    Application::Quit();
    EXPECT_TRUE(runtime.QuitRequested());
}

TEST_F(CoreFixture, SystemsAndListenersRemovedDuringAPassAreNotCalledInIt)
{
    // What is removed in a pass may be deleted at once by its owner, so it must not be called later in it.
    struct Counting : ISystem
    {
        int frames = 0;
        void OnFrame(float) override { ++frames; }
    };
    struct Remover : ISystem
    {
        Runtime* rt = nullptr;
        ISystem* victim = nullptr;
        void OnFrame(float) override { rt->RemoveSystem(victim); }
    };
    // These live in the test while the runtime is given their addresses, so they have to be taken
    // out again before the test ends.
    Counting victim, kept;
    Remover remover;
    remover.rt = &runtime;
    remover.victim = &victim;
    runtime.AddSystem(&remover);
    runtime.AddSystem(&victim);
    // Stands behind the removed one, so it would miss its call if the removal shifted the list
    // under the running pass.
    runtime.AddSystem(&kept);
    runtime.Tick(0.016f);
    EXPECT_EQ(victim.frames, 0);
    EXPECT_EQ(kept.frames, 1);
    runtime.RemoveSystem(&remover);
    runtime.RemoveSystem(&kept);

    int second = 0;
    int secondId = 0;
    // Captures the id by reference because the second listener, registered next, does not have one
    // yet. The event comes after both are in place.
    runtime.AddAppListener([&](EAppEvent) { runtime.RemoveAppListener(secondId); });
    secondId = runtime.AddAppListener([&](EAppEvent) { ++second; });
    runtime.RaiseAppEvent(EAppEvent::Paused);
    EXPECT_EQ(second, 0);
}
