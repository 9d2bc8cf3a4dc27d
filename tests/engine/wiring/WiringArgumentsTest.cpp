/*
 * Checks how arguments written in scene text, or carried by a raised event, reach the parameters
 * of registered operations. Small components record the calls they get; scene text built in memory
 * binds events of an object to their operations, and raising an event or moving a body into a
 * trigger runs the bindings. An argument is judged at several points: its form and fit while the
 * scene is built, the paths it names when the scene is resolved, and the object it takes from an
 * event when that event is raised. Direct calls by code go through the same parameter matching
 * without a binding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/SceneFile.h"
#include "engine/wiring/Wiring.h"
#include "tests/engine/animation/AnimTestUtil.h"

using namespace Engine;

namespace
{
// Holds no data: its presence on an object is what a reference to this type is matched against.
class WiredSpawnPoint : public Component
{
};
// Records the last spawn point it was given and how often it was called. The counter tells a call
// with null from no call at all, which the reference alone cannot, as it is null in both cases.
class WiredSpawnManager : public Component
{
public:
    Ref<WiredSpawnPoint> Custom;
    int Sets = 0;
    void SetCustomPlayerSpawnPoint(WiredSpawnPoint* point)
    {
        Custom.Reset(point);
        ++Sets;
    }
};
// Takes three ints and stores them as one text, so a single comparison shows their values, their
// order and the number of calls: 3, 7 and 1 become "3 7 1".
class WiredDirector : public Component
{
public:
    std::vector<std::string> Calls;
    void ShowMessage(int title, int content, int param)
    {
        Calls.push_back(std::to_string(title) + " " + std::to_string(content) + " " + std::to_string(param));
    }
};
// Another empty type, so that an object can be told apart by whether it carries this component.
class WiredEnemy : public Component
{
};
// Receives the object of an event in two forms: as a component, which the object must carry, and
// as the scene object itself, which needs no particular component. Both lists grow by one entry
// per call, in call order, so a repeated event shows as a duplicate.
class WiredMine : public Component
{
public:
    std::vector<Ref<WiredEnemy>> Enemies;
    std::vector<std::string> Left;
    void OnEnemyTriggerEnter(WiredEnemy* enemy) { Enemies.emplace_back(enemy); }
    // Stores the path and not the pointer, so the entry can still be read after the object is
    // gone. For an object at the root of the scene the path is just its name, such as "Guard".
    void MarkLeft(SceneObject* object) { Left.push_back(object ? object->Path() : "null"); }
};
// These names, not the C++ ones, are what the scene text must use and what the expected log
// messages quote. Changing one means changing the texts below as well.
NJ_REGISTER_TYPE(WiredSpawnPoint, "Tests.Wiring.SpawnPoint");
NJ_REGISTER_TYPE(WiredSpawnManager, "Tests.Wiring.SpawnManager");
NJ_REGISTER_TYPE(WiredDirector, "Tests.Wiring.Director");
NJ_REGISTER_TYPE(WiredEnemy, "Tests.Wiring.Enemy");
NJ_REGISTER_TYPE(WiredMine, "Tests.Wiring.Mine");
// Parameter types are taken from the method pointer, so a changed signature changes which
// arguments a binding accepts.
NJ_REGISTER_OPERATION(WiredSpawnManager, "SetCustomPlayerSpawnPoint",
                      &WiredSpawnManager::SetCustomPlayerSpawnPoint);
NJ_REGISTER_OPERATION(WiredDirector, "ShowMessage", &WiredDirector::ShowMessage);
NJ_REGISTER_OPERATION(WiredMine, "OnEnemyTriggerEnter", &WiredMine::OnEnemyTriggerEnter);
NJ_REGISTER_OPERATION(WiredMine, "MarkLeft", &WiredMine::MarkLeft);

// The scene text is built in memory; this name is handed over with it so that reports can say
// where a bad binding came from.
constexpr const char* FILE_NAME = "Scenes/Wired.json";

/// A binding entry of the script object, calling an operation of the director object.
std::string OnDirector(const std::string& event, const std::string& component, const std::string& operation,
                       const std::string& argument = {})
{
    // The argument is pasted in as raw JSON, so text needs its own quotes: "[3, 7, 1]" ends up as
    // "argument": [3, 7, 1]. An empty argument leaves the key out altogether, which is how the
    // tests write a binding without one.
    return R"({"event": ")" + event + R"(", "target": "Director", "component": ")" + component +
           R"(", "operation": ")" + operation + "\"" +
           (argument.empty() ? "" : ", \"argument\": " + argument) + "}";
}

class WiredScene : public ::testing::Test
{
protected:
    /// Builds a level of a director, three spawn points and a script object with the given bindings.
    void Build(const std::vector<std::string>& bindings)
    {
        // Entries are joined with commas between them and none after the last, as JSON requires;
        // no bindings give an empty list.
        std::string list;
        for (const auto& b : bindings)
            list += (list.empty() ? "" : ",\n") + b;
        const std::string text = R"({"objects": [
            {"name": "Director", "components": [{"type": "Tests.Wiring.Director"}, {"type": "Tests.Wiring.SpawnManager"}]},
            {"name": "Points", "children": [
                {"name": "Start", "components": [{"type": "Tests.Wiring.SpawnPoint"}]},
                {"name": "Custom", "components": [{"type": "Tests.Wiring.SpawnPoint"}]},
                {"name": "Empty"}]},
            {"name": "Script", "bindings": [)" +
                                 list + "]}]}";
        // The objects can be looked up only once the text is built. Everything is found by path in
        // m_Scene, so a second call needs a fresh scene to avoid meeting the objects of the first.
        ASSERT_TRUE(SceneFiles::BuildFromText(text, FILE_NAME, *m_Scene));
        m_Script = m_Scene->FindByPath("Script");
        m_Director = m_Scene->FindByPath("Director")->GetComponent<WiredDirector>();
        m_Spawns = m_Scene->FindByPath("Director")->GetComponent<WiredSpawnManager>();
    }
    // Counts the bindings that were accepted. An object whose bindings were refused may have no
    // EventBindings component at all, which counts as zero.
    size_t BindingCount() const
    {
        auto* b = m_Script->GetComponent<EventBindings>();
        return b ? b->Bindings().size() : 0;
    }

    Runtime m_Runtime;
    // Created by a member initializer from m_Runtime, which therefore has to stay declared before
    // it.
    Scene* m_Scene = m_Runtime.Scenes().CreateScene("Wired");
    SceneObject* m_Script = nullptr;
    WiredDirector* m_Director = nullptr;
    WiredSpawnManager* m_Spawns = nullptr;
};
} // namespace

TEST_F(WiredScene, SeveralBasicArgumentsReachTheOperationInOrder)
{
    // Three bindings of one event to the same operation are kept apart and run in the order
    // written. The last one carries a negative number and the largest 32-bit int, which must
    // arrive unchanged.
    Build({OnDirector("Hello", "Tests.Wiring.Director", "ShowMessage", "[3, 7, 1]"),
           OnDirector("Hello", "Tests.Wiring.Director", "ShowMessage"),
           OnDirector("Hello", "Tests.Wiring.Director", "ShowMessage", "[-2, 0, 2147483647]")});
    EXPECT_EQ(Wiring::Raise(m_Script, "Hello"), 3u);
    EXPECT_EQ(m_Director->Calls, (std::vector<std::string>{"3 7 1", "0 0 0", "-2 0 2147483647"}))
        << "no argument gives every parameter its zero value";
}

TEST_F(WiredScene, AComponentNamedByPathIsTheArgument)
{
    Build({OnDirector("UseCustom", "Tests.Wiring.SpawnManager", "SetCustomPlayerSpawnPoint",
                      R"({"object": "Points/Custom"})"),
           OnDirector("Clear", "Tests.Wiring.SpawnManager", "SetCustomPlayerSpawnPoint")});
    // The return value counts the bindings that could not be resolved. The one without an argument
    // is not among them: leaving a reference out is allowed, naming one that does not exist is
    // not.
    EXPECT_EQ(Wiring::ResolveScene(*m_Scene), 0u);
    EXPECT_EQ(Wiring::Raise(m_Script, "UseCustom"), 1u);
    EXPECT_EQ(m_Spawns->Custom.Get(), m_Scene->FindByPath("Points/Custom")->GetComponent<WiredSpawnPoint>());
    EXPECT_EQ(Wiring::Raise(m_Script, "Clear"), 1u);
    EXPECT_EQ(m_Spawns->Custom.Get(), nullptr) << "no argument passes null";
    // Two calls, so the raise without an argument did run the operation and passed null to it.
    EXPECT_EQ(m_Spawns->Sets, 2);
}

TEST_F(WiredScene, ANamedReferenceThatFindsNothingIsReportedOnceAndCallsNothing)
{
    AnimTest::LogCapture log;
    // Two ways to fail: "Points/Empty" exists but has no spawn point, while "Points/Gone" does not
    // exist. Each has its own message.
    Build({OnDirector("Use", "Tests.Wiring.SpawnManager", "SetCustomPlayerSpawnPoint",
                      R"({"object": "Points/Empty"})"),
           OnDirector("Use", "Tests.Wiring.SpawnManager", "SetCustomPlayerSpawnPoint",
                      R"({"object": "Points/Gone"})")});
    ASSERT_EQ(BindingCount(), 2u) << "paths are looked up once the scene is built";
    EXPECT_EQ(Wiring::ResolveScene(*m_Scene), 2u);
    EXPECT_TRUE(log.Contains("no Tests.Wiring.SpawnPoint on 'Points/Empty'"));
    EXPECT_TRUE(log.Contains("no object 'Points/Gone'"));
    EXPECT_TRUE(log.Contains(FILE_NAME));
    // Taken after resolving, so the check below shows that raising the event adds no second report
    // for the same bindings.
    const size_t reports = log.Lines.size();
    EXPECT_EQ(Wiring::Raise(m_Script, "Use"), 0u);
    EXPECT_EQ(m_Spawns->Sets, 0);
    EXPECT_EQ(log.Lines.size(), reports) << "each binding reports once";
}

// One argument that must be refused. The component is given without its "Tests.Wiring." prefix,
// the argument is raw JSON, and reported is a piece of the log message expected for it.
struct RefusedArgumentCase
{
    const char* name;
    const char* component;
    const char* operation;
    const char* argument;
    const char* reported;
};

TEST_F(WiredScene, ArgumentsThatDoNotFitAreRefusedWithTheFile)
{
    // The first seven are well formed but do not fit the operation's parameters, and the message
    // repeats the argument. The last four are wrong in themselves, whatever the operation: a path
    // that is no text, a false "fromEvent", two keys at once and a list within a list.
    const std::vector<RefusedArgumentCase> cases = {
        {"TooFew", "Director", "ShowMessage", "[3, 7]", "cannot take [3, 7]"},
        {"TooMany", "Director", "ShowMessage", "[3, 7, 1, 0]", "cannot take [3, 7, 1, 0]"},
        {"OneForThree", "Director", "ShowMessage", "3", "cannot take 3"},
        {"TextAmongInts", "Director", "ShowMessage", R"([3, "x", 1])", R"(cannot take [3, "x", 1])"},
        {"Fraction", "Director", "ShowMessage", "[3, 7, 1.5]", "cannot take [3, 7, 1.5]"},
        {"ReferenceForInt", "Director", "ShowMessage", R"([{"object": "Points/Custom"}, 7, 1])",
         "cannot take [object 'Points/Custom', 7, 1]"},
        {"NumberForReference", "SpawnManager", "SetCustomPlayerSpawnPoint", "5", "cannot take 5"},
        {"PathNotText", "SpawnManager", "SetCustomPlayerSpawnPoint", R"({"object": 5})",
         "a reference argument is"},
        {"EventNotTrue", "SpawnManager", "SetCustomPlayerSpawnPoint", R"({"fromEvent": false})",
         "a reference argument is"},
        {"TwoKeys", "SpawnManager", "SetCustomPlayerSpawnPoint",
         R"({"object": "Points/Custom", "fromEvent": true})", "a reference argument is"},
        {"NestedList", "Director", "ShowMessage", "[[3], 7, 1]", "a list argument holds no lists"},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        // A new capture for each case keeps a message of an earlier case from satisfying this one.
        AnimTest::LogCapture log;
        // Each case gets its own scene, since Build finds the director and the script by path and
        // would otherwise meet those of the case before.
        m_Scene = m_Runtime.Scenes().CreateScene(k.name);
        Build({OnDirector("Go", std::string("Tests.Wiring.") + k.component, k.operation, k.argument)});
        // The scene itself still builds; only the binding is dropped.
        EXPECT_EQ(BindingCount(), 0u);
        EXPECT_TRUE(log.Contains(k.reported)) << (log.Lines.empty() ? "" : log.Lines[0]);
        EXPECT_TRUE(log.Contains(FILE_NAME));
    }
}

/// A mine with a trigger volume and its wiring, a guard (an enemy) and a crate, in one scene file.
class MineScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trigger box is 2 wide around x = 0 and reaches from -1 to 1; the two spheres of
        // radius 0.3 start at -5 and 5, well outside. The bindings name no target, so they call
        // the mine that holds them. Only the guard carries the enemy component, while the crate
        // has the same collider and body without it.
        const char* text = R"({"objects": [
            {"name": "Mine", "transform": {"position": {"x": 0, "y": 1, "z": 0}},
             "components": [
                {"type": "Engine.Physics.BoxCollider", "fields": {"m_IsTrigger": true, "m_Size": {"x": 2, "y": 2, "z": 2}}},
                {"type": "Tests.Wiring.Mine"}],
             "bindings": [
                {"event": "TriggerEnter", "component": "Tests.Wiring.Mine", "operation": "OnEnemyTriggerEnter",
                 "argument": {"fromEvent": true}},
                {"event": "TriggerExit", "component": "Tests.Wiring.Mine", "operation": "MarkLeft",
                 "argument": {"fromEvent": true}},
                {"event": "EnemyEnter", "component": "Tests.Wiring.Mine", "operation": "OnEnemyTriggerEnter",
                 "argument": {"fromEvent": true}},
                {"event": "Click", "component": "Tests.Wiring.Mine", "operation": "OnEnemyTriggerEnter",
                 "argument": {"fromEvent": true}}]},
            {"name": "Guard", "transform": {"position": {"x": -5, "y": 1, "z": 0}},
             "components": [
                {"type": "Engine.Physics.SphereCollider", "fields": {"m_Radius": 0.3}},
                {"type": "Engine.Physics.Rigidbody", "fields": {"m_IsKinematic": true}},
                {"type": "Tests.Wiring.Enemy"}]},
            {"name": "Crate", "transform": {"position": {"x": 5, "y": 1, "z": 0}},
             "components": [
                {"type": "Engine.Physics.SphereCollider", "fields": {"m_Radius": 0.3}},
                {"type": "Engine.Physics.Rigidbody", "fields": {"m_IsKinematic": true}}]}]})";
        ASSERT_TRUE(SceneFiles::BuildFromText(text, "Templates/Mine.json", *m_Scene));
        m_Mine = m_Scene->FindByPath("Mine")->GetComponent<WiredMine>();
        m_Guard = m_Scene->FindByPath("Guard");
        m_Crate = m_Scene->FindByPath("Crate");
        // Runs a few frames with both spheres outside the box before a test moves one of them.
        Frames(3);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_Runtime.Tick(1.0f / 60.0f);
    }
    // Sets the position directly and runs six frames so that the physics can report the change.
    // Height and depth stay those of the mine, so x alone decides the overlap: at 0.5 the sphere
    // covers 0.2 to 0.8, inside the box.
    void MoveTo(SceneObject* o, float x)
    {
        o->GetTransform().SetPosition({x, 1, 0});
        Frames(6);
    }

    Runtime m_Runtime;
    Scene* m_Scene = m_Runtime.Scenes().CreateScene("Mine");
    WiredMine* m_Mine = nullptr;
    SceneObject* m_Guard = nullptr;
    SceneObject* m_Crate = nullptr;
};

TEST_F(MineScene, TheTriggerPassesTheEnemyThatEnteredAndIgnoresTheRest)
{
    ASSERT_NE(m_Mine, nullptr);
    MoveTo(m_Crate, 0);
    EXPECT_TRUE(m_Mine->Enemies.empty()) << "a crate carries no enemy: nothing is called";
    MoveTo(m_Guard, 0.5f);
    ASSERT_EQ(m_Mine->Enemies.size(), 1u);
    EXPECT_EQ(m_Mine->Enemies[0].Get(), m_Guard->GetComponent<WiredEnemy>());

    // A scene-object parameter gets the collider's object.
    MoveTo(m_Guard, -5);
    // The guard left one move earlier, so the expected order is fixed. The crate is listed too,
    // although its entry called nothing, because MarkLeft asks for no enemy.
    MoveTo(m_Crate, 5);
    EXPECT_EQ(m_Mine->Left, (std::vector<std::string>{"Guard", "Crate"}));
}

TEST_F(MineScene, AnEventCarriesTheComponentItNames)
{
    // As the game's trigger raises its enemy event: with the enemy component itself.
    auto* enemy = m_Guard->GetComponent<WiredEnemy>();
    EXPECT_EQ(Wiring::Raise(m_Mine->GetSceneObject(), "EnemyEnter", enemy), 1u);
    ASSERT_EQ(m_Mine->Enemies.size(), 1u);
    EXPECT_EQ(m_Mine->Enemies[0].Get(), enemy);

    // An enemy destroyed before the event is raised calls nothing.
    const WireValue stale(enemy);
    // The value was made while the enemy was alive; the frame after Destroy lets the removal take
    // effect before the event is raised.
    Destroy(m_Guard);
    Frames(1);
    EXPECT_EQ(Wiring::Raise(m_Mine->GetSceneObject(), "EnemyEnter", stale), 0u);

    // An event that carries no object cannot feed the binding: reported once, nothing called.
    AnimTest::LogCapture log;
    // Raised twice without a value: both calls return zero, but the log must hold a single line
    // afterwards.
    EXPECT_EQ(Wiring::Raise(m_Mine->GetSceneObject(), "Click"), 0u);
    EXPECT_EQ(Wiring::Raise(m_Mine->GetSceneObject(), "Click"), 0u);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_TRUE(log.Contains("Templates/Mine.json"));
    EXPECT_TRUE(log.Contains("the event carries no object"));
    // Still the one entry from the first raise; neither the stale enemy nor the empty clicks added
    // another.
    EXPECT_EQ(m_Mine->Enemies.size(), 1u);
}

// Calls operations directly, with no scene text or binding between. The director object has no
// spawn point, while the other object carries both an enemy and a spawn point, so one can lead to
// the other.
TEST(WiringInvoke, ReferencesAndListsByCode)
{
    Runtime rt;
    Scene* scene = rt.Scenes().CreateScene("S");
    SceneObject* holder = scene->CreateObject("Director");
    auto* spawns = holder->AddComponent<WiredSpawnManager>();
    auto* director = holder->AddComponent<WiredDirector>();
    SceneObject* point = scene->CreateObject("Point");
    point->AddComponent<WiredEnemy>();
    auto* spawnPoint = point->AddComponent<WiredSpawnPoint>();

    EXPECT_TRUE(Wiring::Invoke(*director, "ShowMessage", WireValue::List({1, 2, 3})));
    EXPECT_EQ(director->Calls, (std::vector<std::string>{"1 2 3"}));
    // Another component of the object leads to the parameter's component on it.
    EXPECT_TRUE(Wiring::Invoke(*spawns, "SetCustomPlayerSpawnPoint", point->GetComponent<WiredEnemy>()));
    EXPECT_EQ(spawns->Custom.Get(), spawnPoint);
    // A reference that holds nothing of the type, or one only a binding can resolve, is refused.
    EXPECT_FALSE(Wiring::Invoke(*spawns, "SetCustomPlayerSpawnPoint", holder));
    EXPECT_FALSE(Wiring::Invoke(*spawns, "SetCustomPlayerSpawnPoint", WireValue::ScenePath("Point")));
    EXPECT_FALSE(Wiring::Invoke(*spawns, "SetCustomPlayerSpawnPoint", WireValue::FromEvent()));
    // Only the accepted call counted: the three refused ones never reached the method, not even
    // with null.
    EXPECT_EQ(spawns->Sets, 1);
    const auto* op = OperationRegistry::Instance().Find(*spawns, "SetCustomPlayerSpawnPoint");
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->Params.size(), 1u);
    EXPECT_EQ(op->Param(), EOperationParam::Component);
    // The parameter knows its component by the registered name, the same one the log messages use.
    EXPECT_EQ(op->Params[0].TypeName(), "Tests.Wiring.SpawnPoint");
}
