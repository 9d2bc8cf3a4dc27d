/*
 * Loads scenes and templates from JSON fixtures and checks the objects, components, references and
 * hooks that come out of them. Two sample components, Door and Handle, refer to each other's
 * objects, and Door records what it can see in Awake, which shows whether references were bound
 * before hooks ran. The fixture installs the scene files into a Runtime, ticks it until a load
 * ends, and gathers log lines so that fault reports can be searched. Further tests cover
 * instancing, cloning, damaged files, added object keys and button bindings.
 */
#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/SceneFile.h"

using namespace Engine;

namespace
{

class Handle : public Component
{
public:
    int32_t m_Turns = 0;
    void Reflect(FieldVisitor& v) override { NJ_FIELD(v, m_Turns); }
};

// Puts an object reference inside a record inside a list, so that binding has to reach nested
// fields and not just those of the component.
struct Link
{
    ObjectRef<SceneObject> m_To;
    void Reflect(FieldVisitor& v) { NJ_FIELD(v, m_To); }
};

class Door : public Component
{
public:
    ObjectRef<Handle> m_Handle;
    ObjectRef<SceneObject> m_Frame;
    AssetRef<Material> m_Material;
    int32_t m_Code = 0;
    std::vector<Link> m_Links;

    // What the created hook saw: fields and references are in place before it runs.
    int32_t CodeAtAwake = -1;
    Handle* HandleAtAwake = nullptr;
    void Awake() override
    {
        CodeAtAwake = m_Code;
        HandleAtAwake = m_Handle.Get();
    }
    void Reflect(FieldVisitor& v) override
    {
        NJ_FIELD(v, m_Handle);
        NJ_FIELD(v, m_Frame);
        NJ_FIELD(v, m_Material);
        NJ_FIELD(v, m_Code);
        NJ_FIELD(v, m_Links);
    }
};

// These names are what the "type" entries in scene JSON refer to.
NJ_REGISTER_TYPE(Handle, "Test.Scene.Handle", Component);
NJ_REGISTER_TYPE(Door, "Test.Scene.Door", Component);

class SceneFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldRoot = Resources::ContentRoot();
        Resources::SetContentRoot(std::string(NIGHTJAR_FIXTURES) + "/content");
        Log::SetSink([this](ELogLevel, std::string_view m) { m_Log.emplace_back(m); });
        // From here on LoadSceneAsync and HasScene on this runtime know the scene files by name.
        SceneFiles::Install(m_Runtime.Scenes());
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it has to go before the fixture does.
        Log::SetSink({});
        Resources::SetContentRoot(m_OldRoot);
    }
    Scene* Load(const std::string& name)
    {
        auto op = m_Runtime.Scenes().LoadSceneAsync(name);
        // Loading is spread over frames and needs ticks to advance. The limit of 10 turns a load
        // that never ends into a failed check instead of a hang.
        for (int i = 0; i < 10 && !op->IsDone(); ++i) m_Runtime.Tick(1.0f / 60.0f);
        EXPECT_TRUE(op->IsDone());
        return op->Failed() ? nullptr : op->GetScene();
    }
    // Both texts must appear in the same log line, in either order. With b left out, a alone
    // decides.
    bool Logged(const std::string& a, const std::string& b = {}) const
    {
        return std::any_of(m_Log.begin(), m_Log.end(), [&](const std::string& line) {
            return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        });
    }

    std::string m_OldRoot;
    std::vector<std::string> m_Log;
    Runtime m_Runtime;
};

} // namespace

TEST_F(SceneFileTest, LoadsObjectsComponentsReferencesAndAssets)
{
    EXPECT_TRUE(m_Runtime.Scenes().HasScene("House"));
    Scene* scene = Load("House");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(m_Runtime.Scenes().GetSceneByName("House"), scene);
    // The message is evaluated only if the check fails, and then the log has a first line to show.
    EXPECT_TRUE(m_Log.empty()) << m_Log.front();

    SceneObject* house = scene->FindByPath("House");
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->Tag(), "Building");
    EXPECT_EQ(house->Layer(), 3);
    Door* door = scene->FindByPath("House/Door")->GetComponent<Door>();
    Handle* handle = scene->FindByPath("House/Door/Handle")->GetComponent<Handle>();
    ASSERT_NE(door, nullptr);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(door->m_Handle.Get(), handle);
    EXPECT_EQ(door->m_Frame.Get(), house);
    // Awake already saw the loaded code and the bound handle, though the handle belongs to a child
    // object.
    EXPECT_EQ(door->CodeAtAwake, 1234);
    EXPECT_EQ(door->HandleAtAwake, handle);
    ASSERT_EQ(door->m_Links.size(), 2u);
    EXPECT_EQ(door->m_Links[0].m_To.Get(), scene->FindByPath("Garden"));
    // A reference may point to the object that carries it.
    EXPECT_EQ(door->m_Links[1].m_To.Get(), door->GetSceneObject());
    ASSERT_NE(door->m_Material.Get(), nullptr);
    EXPECT_EQ(door->m_Material->Name(), "Wood");
    EXPECT_FLOAT_EQ(door->m_Material->GetFloat("_Roughness"), 0.8f);
    // A component that the file disables is still created, filled and found by references.
    EXPECT_FALSE(handle->Enabled());
    EXPECT_EQ(handle->m_Turns, 2);

    SceneObject* garden = scene->FindByPath("Garden");
    EXPECT_FALSE(garden->ActiveSelf());
    EXPECT_EQ(garden->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(garden->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(garden->GetTransform().LocalScale(), Vector3(2, 2, 2));

    // A destroyed target reads as null.
    DestroyImmediate(scene->FindByPath("House/Door/Handle"));
    EXPECT_EQ(door->m_Handle.Get(), nullptr);
}

TEST_F(SceneFileTest, TemplateInstancesBindTheirOwnObjectsAndTakeOverrides)
{
    Scene* scene = Load("House");
    ASSERT_NE(scene, nullptr);
    // Both roots are made from a template with the same inner layout; the instances differ in
    // their names and in what each one overrides.
    SceneObject* first = scene->FindRoot("Crate1");
    SceneObject* second = scene->FindRoot("Crate");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetTransform().LocalPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(second->Layer(), 4);
    Door* a = first->GetComponent<Door>();
    Door* b = second->GetComponent<Door>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_Code, 7);
    // References inside the template bind to the Lid of their own instance, so the two doors do
    // not share a handle.
    EXPECT_EQ(a->m_Handle.Get(), first->FindChild("Lid")->GetComponent<Handle>());
    EXPECT_EQ(b->m_Handle.Get(), second->FindChild("Lid")->GetComponent<Handle>());
    // An override can also point outside the instance, here to an object of the scene around it.
    EXPECT_EQ(a->m_Frame.Get(), scene->FindByPath("Garden"));
    // This Handle sits on the crate root, apart from the one on Lid, and shows that an instance
    // can carry its own component and child.
    EXPECT_EQ(second->GetComponents<Handle>().size(), 1u);
    EXPECT_EQ(second->GetComponent<Handle>()->m_Turns, 9);
    EXPECT_NE(second->FindChild("Extra"), nullptr);
}

TEST_F(SceneFileTest, InstantiatingIntoARunningSceneRunsHooksAfterTheBuild)
{
    Scene* scene = Load("House");
    ASSERT_NE(scene, nullptr);
    AssetRef<SceneTemplate> shelf("Templates/Shelf");
    SceneObject* parent = scene->FindByPath("House");
    SceneObject* made = Templates::Instantiate(shelf, parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), parent);
    EXPECT_TRUE(made->ActiveInHierarchy());
    SceneObject* box = made->FindChild("Box");
    ASSERT_NE(box, nullptr);
    Door* door = box->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    // No tick happens between Instantiate and this check, so Awake ran inside the call, after
    // fields and references were set.
    EXPECT_EQ(door->CodeAtAwake, 7);
    EXPECT_EQ(door->HandleAtAwake, box->FindChild("Lid")->GetComponent<Handle>());
    // The template asset is shared; a second instance is a separate tree.
    SceneObject* again = Templates::Instantiate(shelf, nullptr, scene);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->FindChild("Box")->GetComponent<Door>()->m_Handle.Get(), door->m_Handle.Get());
}

TEST_F(SceneFileTest, CloneCopiesFieldsAndRebindsReferencesIntoTheCopy)
{
    Scene* scene = Load("House");
    ASSERT_NE(scene, nullptr);
    SceneObject* original = scene->FindByPath("House/Door");
    Door* source = original->GetComponent<Door>();
    SceneObject* copy = Templates::Clone(*original, scene->FindByPath("Garden"));
    ASSERT_NE(copy, nullptr);
    Door* door = copy->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_NE(door, source);
    EXPECT_EQ(door->m_Code, 1234);
    // A reference to something inside the copied tree moves to the matching object in the copy.
    // One that points outside it, such as m_Frame to House, keeps its target.
    EXPECT_EQ(door->m_Handle.Get(), copy->FindChild("Handle")->GetComponent<Handle>());
    EXPECT_EQ(door->m_Frame.Get(), scene->FindByPath("House"));
    EXPECT_EQ(door->m_Links[1].m_To.Get(), copy);
    EXPECT_FALSE(copy->FindChild("Handle")->GetComponent<Handle>()->Enabled());
    // Assets are shared, not copied: both doors hold the same Material.
    EXPECT_EQ(door->m_Material.Get(), source->m_Material.Get());
}

TEST_F(SceneFileTest, CloneUnderItsOwnOriginalCopiesTheOriginalTreeOnce)
{
    // Parent paths inside the original: the copy must not copy itself.
    for (const char* parentPath : {"House/Door", "House/Door/Handle"})
    {
        SCOPED_TRACE(parentPath);
        // Each pass loads House again, so the copy made under the first parent does not disturb
        // the second.
        Scene* scene = Load("House");
        ASSERT_NE(scene, nullptr);
        SceneObject* original = scene->FindByPath("House/Door");
        SceneObject* parent = scene->FindByPath(parentPath);
        // Taken before cloning, because a copy placed under House/Door adds a child to the
        // original itself.
        const size_t children = original->ChildCount();
        SceneObject* copy = Templates::Clone(*original, parent);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Parent(), parent);
        EXPECT_EQ(copy->ChildCount(), children);
        ASSERT_NE(copy->FindChild("Handle"), nullptr);
        // With the original Handle as parent, a walk over the live tree could meet the new copy;
        // an empty Handle in the copy shows that it did not.
        EXPECT_EQ(copy->FindChild("Handle")->ChildCount(), 0u);
        EXPECT_EQ(copy->GetComponent<Door>()->m_Handle.Get(),
                  copy->FindChild("Handle")->GetComponent<Handle>());
    }
}

TEST_F(SceneFileTest, FaultsAreReportedWithFileAndObjectPathAndTheRestLoads)
{
    Scene* scene = Load("Broken");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(Logged("Broken.json: object 'Ghost'", "unknown type 'Test.Scene.Nope'"));
    // The unknown component is left out while the other one on the same object is built and
    // filled.
    EXPECT_EQ(scene->FindRoot("Ghost")->GetComponent<Handle>()->m_Turns, 5);
    EXPECT_TRUE(Logged("object 'Typo'", "unknown field 'm_Cod'"));
    // A misspelt field is reported and skipped; the fields that are known still take their values.
    EXPECT_EQ(scene->FindRoot("Typo")->GetComponent<Door>()->m_Code, 3);
    EXPECT_TRUE(Logged("object 'Wrong'", "field 'm_Code'"));
    // A value that does not fit its field does not cost the object its component.
    EXPECT_NE(scene->FindRoot("Wrong")->GetComponent<Door>(), nullptr);
    EXPECT_TRUE(Logged("object 'Dangling'", "no object at 'Nowhere'"));
    // One reference of this Door fails to resolve, and the other still binds.
    EXPECT_EQ(scene->FindRoot("Dangling")->GetComponent<Door>()->m_Frame.Get(), scene->FindRoot("Fine"));
    EXPECT_TRUE(Logged("object 'NoHandle'", "has no component"));
    EXPECT_TRUE(Logged("object 'Odd'", "unknown key \"colour\""));
    EXPECT_TRUE(Logged("object 'Odd'", "\"layer\""));
    EXPECT_TRUE(Logged("includes itself"));
    // The object itself stays in the scene even though its template is refused.
    EXPECT_NE(scene->FindRoot("Loop"), nullptr);
    EXPECT_NE(scene->FindRoot("Fine"), nullptr);
}

TEST_F(SceneFileTest, UnreadableSceneFileBuildsNothing)
{
    struct Case
    {
        const char* Name;
        std::string Text;
    };
    // Two of the cases are well-formed JSON of the wrong shape: one has the key "object" instead
    // of "objects", the other an array at the top. The binary text is given its length of 3, since
    // it would otherwise end at the null byte.
    const Case cases[] = {{"empty", ""},         {"truncated", "{\"objects\":[{\"name\":\"A\""},
                          {"binary", std::string("\x01\x00\xff", 3)}, {"no objects", "{\"object\":[]}"},
                          {"array", "[]"}};
    for (const Case& c : cases)
    {
        Scene scene("Bad");
        std::vector<std::string> problems;
        EXPECT_FALSE(SceneFiles::BuildFromText(c.Text, "Scenes/Bad.json", scene, &problems)) << c.Name;
        EXPECT_EQ(scene.RootCount(), 0u) << c.Name;
        ASSERT_FALSE(problems.empty()) << c.Name;
        // The name passed in with the text is used for reports, so it need not be a real file.
        EXPECT_NE(problems[0].find("Scenes/Bad.json"), std::string::npos) << c.Name;
    }
    auto op = m_Runtime.Scenes().LoadSceneAsync("Truncated");
    for (int i = 0; i < 10 && !op->IsDone(); ++i) m_Runtime.Tick(1.0f / 60.0f);
    EXPECT_TRUE(op->Failed());
    // A syntax fault is reported with the file and the line where parsing stopped.
    EXPECT_TRUE(Logged("Truncated.json:1:"));
}

TEST_F(SceneFileTest, TemplatesThatIncludeThemselvesAreRefused)
{
    for (const char* path : {"Templates/SelfA", "Templates/LoopA", "Templates/LoopB"})
    {
        EXPECT_EQ(LoadAsset<SceneTemplate>(path), nullptr) << path;
        // The refusal is remembered as a miss, so the cache knows the path as missing from then
        // on.
        EXPECT_TRUE(AssetCache::Instance().IsMissing<SceneTemplate>(path)) << path;
    }
    EXPECT_NE(LoadAsset<SceneTemplate>("Templates/Shelf"), nullptr);
}

TEST_F(SceneFileTest, ExtraObjectKeysGoToTheirHandlerOnceTheSceneIsBuilt)
{
    struct Seen
    {
        std::string Object, File, Event;
        bool TargetFound = false;
    };
    std::vector<Seen> seen;
    // The handler refers to the local seen and writes to it during the load below.
    SceneFiles::RegisterObjectKey("inspect", [&](const SceneObjectContext& ctx, const JsonValue& value) {
        // ASSERT_TRUE returns from the function it stands in, which works here because the lambda
        // returns nothing.
        ASSERT_TRUE(value.IsArray());
        Seen s;
        s.Object = ctx.Object->Path();
        s.File = ctx.File;
        s.Event = value.At(0).Get("event").AsString();
        // The lookup succeeds because handlers run after the whole scene is built, whatever the
        // order of objects in the file.
        s.TargetFound = ctx.TargetScene->FindByPath(value.At(0).Get("target").AsString()) != nullptr;
        seen.push_back(s);
        // Report adds the file and the object path to the message, as the last check of this test
        // shows.
        ctx.Report("binding checked");
    });
    Scene* scene = Load("Wired");
    // Comes before the first ASSERT, which could leave the test early and keep a handler that
    // refers to a dead local.
    SceneFiles::UnregisterObjectKey("inspect");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Object, "Button");
    EXPECT_EQ(seen[0].Event, "Click");
    EXPECT_TRUE(seen[0].TargetFound);
    EXPECT_NE(seen[0].File.find("Wired.json"), std::string::npos);
    EXPECT_TRUE(Logged("Wired.json: object 'Button'", "binding checked"));
}

TEST_F(SceneFileTest, BindingsWireAButtonClickToAnOperation)
{
    Scene* scene = Load("WiredButton");
    ASSERT_NE(scene, nullptr);
    auto* button = scene->FindRoot("Button")->GetComponent<UI::Button>();
    auto* lamp = scene->FindRoot("Lamp")->GetComponent<Light>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(Logged("WiredButton.json", "Explode")) << "an unknown operation is refused with the file";
    EXPECT_TRUE(Logged("WiredButton.json", "binding 2")) << "an entry without its texts is reported";
    // The file also holds two bindings that were refused; the good one must still work and switch
    // the lamp off.
    button->Press();
    EXPECT_FALSE(lamp->Enabled());
}

TEST_F(SceneFileTest, ListsSceneFilesAndAddedFiles)
{
    std::vector<std::string> names = SceneFiles::List();
    // Looks for four known names instead of comparing the whole list, so new fixture scenes do not
    // break the test.
    for (const char* n : {"Broken", "House", "Truncated", "Wired"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    EXPECT_FALSE(SceneFiles::Has("../Scenes/House"));
    EXPECT_FALSE(SceneFiles::Has("Missing"));
    // Adds a file by its full path under a name of its own, after Install, and the runtime finds
    // it at once.
    SceneFiles::AddFile("Outside", std::string(NIGHTJAR_FIXTURES) + "/content/Scenes/Wired.json");
    EXPECT_TRUE(m_Runtime.Scenes().HasScene("Outside"));
    Scene* scene = Load("Outside");
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->FindRoot("Lamp"), nullptr);
}

// Runs without the fixture, so it saves and restores the content root and log level itself. It
// uses EXPECT throughout, so no failed check can skip the restoring lines at the end.
TEST(SceneSample, StartSceneOfTheContentFolderLoads)
{
    std::string old = Resources::ContentRoot();
    Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    std::vector<std::string> problems;
    const ELogLevel level = Log::Level();
    Log::SetLevel(ELogLevel::Off);
    {
        Scene scene("Start");
        // Build returns true even with unknown component types, as those are reported without
        // stopping the rest.
        EXPECT_TRUE(SceneFiles::Build("Start", scene, &problems));
        EXPECT_GT(scene.RootCount(), 0u);
    }
    // Its component types live in the host; here they are unknown, and only that is reported.
    for (auto& p : problems) EXPECT_NE(p.find("unknown type 'Host."), std::string::npos) << p;
    Log::SetLevel(level);
    Resources::SetContentRoot(old);
}

TEST_F(SceneFileTest, BuildingIntoALoadedSceneRunsHooksOnceReferencesAreBound)
{
    // This scene is live before anything is built into it, so hooks could run as soon as a
    // component is added.
    Scene* scene = m_Runtime.Scenes().CreateScene("Live");
    const char* text = R"({"objects":[
        {"name":"D","components":[{"type":"Test.Scene.Door","fields":{"m_Handle":"H","m_Code":5}}]},
        {"name":"H","components":[{"type":"Test.Scene.Handle"}]},
        {"name":"Off","active":false,"components":[{"type":"Test.Scene.Door"}]}]})";
    ASSERT_TRUE(SceneFiles::BuildFromText(text, "live.json", *scene));
    Door* door = scene->FindRoot("D")->GetComponent<Door>();
    EXPECT_EQ(door->CodeAtAwake, 5);
    EXPECT_EQ(door->HandleAtAwake, scene->FindRoot("H")->GetComponent<Handle>());
    EXPECT_FALSE(scene->FindRoot("Off")->ActiveSelf());
    // Awake does not run on an object that is built inactive, so the marker keeps its starting
    // value.
    EXPECT_EQ(scene->FindRoot("Off")->GetComponent<Door>()->CodeAtAwake, -1);
}
