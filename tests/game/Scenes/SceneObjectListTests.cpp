/*
 * Checks the protocol by which a scene root takes its objects through set-up, readiness, start and
 * take-down. A small root passes its calls on to a SceneObjectList, and parts placed below it
 * answer with values the test has set. Every step a part goes through is added to one global list
 * of strings, which the tests compare with the expected order. The last test stands apart and
 * covers the transform and activity shortcuts of BaseBehaviour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/ISceneObject.h"
#include "game/Scenes/SceneObjectList.h"

using namespace Game;

namespace
{

// Shared by all parts, so that the order between different objects is kept. SetUp clears it, and
// tests clear it again to look at a later phase alone.
std::vector<std::string> g_Steps;

// A scene object that records every step the root takes on it.
struct Part : BaseBehaviour, ISceneObject
{
    // Lower values come first: 0 is initialised before 2, and 2 before 3.
    int m_Priority = 0;
    bool m_Available = true;
    bool m_Ready = true;
    // When false, Initialize still runs and is logged but IsInitialized stays false, which
    // imitates an object that has not finished its set-up.
    bool m_InitializeMarks = true;
    bool m_Initialized = false;

    int Priority() const override { return m_Priority; }
    bool IsInitialized() const override { return m_Initialized; }
    bool IsReadyForActivation() const override { return m_Ready; }
    bool IsAvailable(IScene*) const override { return m_Available; }
    void Initialize(IScene*) override
    {
        g_Steps.push_back("init " + Name());
        m_Initialized = m_InitializeMarks;
    }
    void Deinitialize() override { g_Steps.push_back("deinit " + Name()); }
    void Start(IScene*) override { g_Steps.push_back("start " + Name()); }
    void Destroy() override
    {
        g_Steps.push_back("destroy " + Name());
        // Destroys the whole scene object and not just this component. The tests run a frame
        // before they look for the object again.
        Engine::Destroy(GetSceneObject());
    }
};

// A mission-style root: gathers, filters, orders, initialises, waits for every object and starts the
// initialised ones.
struct MissionRoot : BaseBehaviour, IScene
{
    SceneObjectList m_Objects{32};
    bool IsReady() const override { return m_Objects.AllReadyForActivation(); }
    const SceneData* Data() const override { return nullptr; }
    InputModule::InputController* InputController() const override { return nullptr; }
    // The order matters: unavailable objects are filtered out before anything is initialised, and
    // sorting comes before InitializeAll so that priority decides the sequence. Calling it again
    // gathers afresh, which the empty list test uses.
    void Initialize(const SceneData*) override
    {
        m_Objects.Gather(GetSceneObject());
        m_Objects.Filter(this);
        m_Objects.Order();
        m_Objects.InitializeAll(this);
    }
    void Deinitialize() override { m_Objects.DeinitializeAll(); }
    // The true limits the start to objects that report themselves as initialised.
    void Start() override { m_Objects.StartAll(this, true); }
};

class SceneProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Steps.clear();
        scene = runtime.Scenes().CreateScene("Mission");
        rootObject = scene->CreateObject("Root");
        root = rootObject->AddComponent<MissionRoot>();
    }
    // Puts the part on a new child object, directly below the root unless a parent is given. Parts
    // must be added before the root's Initialize, because the list is filled there.
    Part* AddPart(const std::string& name, int priority, Engine::SceneObject* parent = nullptr)
    {
        Engine::SceneObject* o = (parent ? parent : rootObject)->CreateChild(name);
        Part* p = o->AddComponent<Part>();
        p->m_Priority = priority;
        return p;
    }
    void Frame() { runtime.Tick(1 / 60.0f); }

    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    Engine::SceneObject* rootObject = nullptr;
    MissionRoot* root = nullptr;
};

} // namespace

TEST_F(SceneProtocolTest, ObjectsAreInitialisedByPriorityWhateverTheirPlaceUnderTheRoot)
{
    // The parts are created in the order 3, 2, 0 and at different depths, so neither creation
    // order nor hierarchy order would give the expected 0, 2, 3.
    AddPart("Frontend", 3);
    Engine::SceneObject* group = rootObject->CreateChild("Group");
    AddPart("Input", 2, group);
    AddPart("Director", 0, group);
    group->SetActive(false); // inactive objects take part too

    root->Initialize(nullptr);
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"init Director", "init Input", "init Frontend"}));
    ASSERT_TRUE(root->IsReady());
    g_Steps.clear();
    root->Start();
    root->Deinitialize();
    // Start follows the priority order and Deinitialize reverses it, so an object is taken down
    // before those that were set up ahead of it.
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"start Director", "start Input", "start Frontend",
                                                 "deinit Frontend", "deinit Input", "deinit Director"}));
}

TEST_F(SceneProtocolTest, UnavailableObjectIsDestroyedBeforeInitialisationAndNeverStarted)
{
    AddPart("DirectorA", 0);
    // Both directors have priority 0, so only availability decides which one remains.
    Part* other = AddPart("DirectorB", 0);
    other->m_Available = false;
    AddPart("Benchmark", 2)->m_Available = false;

    root->Initialize(nullptr);
    // Both removals come before the first initialisation. They are logged from the last part added
    // to the first, so Benchmark goes ahead of DirectorB.
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"destroy Benchmark", "destroy DirectorB", "init DirectorA"}));
    EXPECT_EQ(root->m_Objects.Count(), 1u);
    root->Start();
    Frame();
    EXPECT_EQ(rootObject->FindChild("DirectorB"), nullptr);
    EXPECT_EQ(g_Steps.back(), "start DirectorA");
}

TEST_F(SceneProtocolTest, DestroyedObjectIsDroppedFromTheReadinessCheck)
{
    Part* ready = AddPart("Ready", 0);
    Part* waiting = AddPart("Waiting", 1);
    waiting->m_Ready = false;
    root->Initialize(nullptr);
    EXPECT_FALSE(root->IsReady());

    // Destroyed behind the list's back, after it was gathered. The list has to notice the dead
    // entry itself, or the root would wait for it for ever.
    Engine::Destroy(waiting->GetSceneObject());
    Frame();
    EXPECT_TRUE(root->IsReady()) << "the destroyed entry is not waited for";
    EXPECT_EQ(root->m_Objects.Count(), 1u);
    EXPECT_EQ(root->m_Objects.At(0), ready);

    g_Steps.clear();
    root->Deinitialize();
    // The destroyed part gets no Deinitialize call, since its entry is gone from the list.
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"deinit Ready"}));
}

// "All objects are ready" would hold trivially for an empty list, so emptiness must count as not
// ready. It is checked both for a root without parts and for a list whose one part was destroyed.
TEST_F(SceneProtocolTest, AnEmptyListIsNeverReady)
{
    root->Initialize(nullptr);
    EXPECT_FALSE(root->IsReady());

    Part* only = AddPart("Only", 0);
    root->Initialize(nullptr);
    EXPECT_TRUE(root->IsReady());
    Engine::Destroy(only->GetSceneObject());
    Frame();
    EXPECT_FALSE(root->IsReady()) << "a list emptied by destruction is not ready either";
}

TEST_F(SceneProtocolTest, MissionStartSkipsObjectsThatAreNotInitialised)
{
    AddPart("Good", 0);
    AddPart("Lazy", 1)->m_InitializeMarks = false;
    root->Initialize(nullptr);
    g_Steps.clear();
    root->Start();
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"start Good"}));

    g_Steps.clear();
    // With false the initialised check is left out, so Lazy is started as well, still in priority
    // order.
    root->m_Objects.StartAll(root, false);
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"start Good", "start Lazy"}));
}

TEST(BaseBehaviour, TransformShortcutsWorkOnTheOwnTransform)
{
    struct Probe : BaseBehaviour
    {
    };
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("S");
    Engine::SceneObject* parent = scene->CreateObject("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    // The child inherits this quarter turn about the y axis, which carries the forward direction
    // from (0, 0, 1) to (1, 0, 0). That is why x is expected near 1 and z near 0 below.
    parent->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    Probe* p = parent->CreateChild("Child")->AddComponent<Probe>();

    p->SetPosition({1, 2, 3});
    EXPECT_NEAR(Engine::Vector3::Distance(p->Position(), {1, 2, 3}), 0.0f, 1e-5f);
    EXPECT_NEAR(p->Forward().x, 1.0f, 1e-5f);
    EXPECT_NEAR(p->Forward().z, 0.0f, 1e-5f);
    EXPECT_NEAR(Engine::Quaternion::Angle(p->Rotation(), Engine::Quaternion::Euler(0, 90, 0)), 0.0f, 1e-3f);
    p->SetActive(false);
    EXPECT_FALSE(p->GetSceneObject()->ActiveSelf());
    // Switching the child off must leave the parent's own state alone.
    EXPECT_TRUE(parent->ActiveSelf());
}
