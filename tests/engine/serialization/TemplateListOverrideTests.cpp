/*
 * Checks how a scene entry's component fields combine with those of the template it is based on.
 * The fixture points the content root at the test fixtures, collects log messages and loads a
 * scene by ticking the runtime. The test then compares single fields of the loaded Speaker
 * components, as JSON text, with what the template and the entry should give together. Nested
 * structs merge member by member, while a list given by the entry replaces the template's list
 * whole.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/SceneFile.h"

using namespace Engine;

namespace
{

struct Step
{
    std::string ItemID;
    int32_t Amount = 0;
    // The expected JSON in the test names the members in the same order as these calls, so
    // reordering them may change the compared text.
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, ItemID);
        NJ_FIELD(v, Amount);
    }
};

struct VoiceLines
{
    float Chance = 0;
    std::vector<std::string> Clips;
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, Chance);
        NJ_FIELD(v, Clips);
    }
};

class Speaker : public Component
{
public:
    std::string m_Name;
    VoiceLines m_Voice;
    std::vector<Step> m_Steps;
    std::vector<int32_t> m_Numbers;
    void Reflect(FieldVisitor& v) override
    {
        NJ_FIELD(v, m_Name);
        NJ_FIELD(v, m_Voice);
        NJ_FIELD(v, m_Steps);
        NJ_FIELD(v, m_Numbers);
    }
};

NJ_REGISTER_TYPE(Speaker, "Test.Lists.Speaker", Component);

class TemplateListOverrideTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The content root is global state, so the old value is kept for TearDown to restore.
        m_OldRoot = Resources::ContentRoot();
        Resources::SetContentRoot(std::string(NIGHTJAR_FIXTURES) + "/content");
        Log::SetSink([this](ELogLevel, std::string_view m) { m_Log.emplace_back(m); });
        SceneFiles::Install(m_Runtime.Scenes());
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        Log::SetSink({});
        Resources::SetContentRoot(m_OldRoot);
    }
    // Loading is asynchronous and advances with the runtime's ticks. Ten frames are the limit, so
    // a load that never finishes fails the test instead of hanging it; a failed load gives null.
    Scene* Load(const std::string& name)
    {
        auto op = m_Runtime.Scenes().LoadSceneAsync(name);
        for (int i = 0; i < 10 && !op->IsDone(); ++i) m_Runtime.Tick(1.0f / 60.0f);
        EXPECT_TRUE(op->IsDone());
        return op->Failed() ? nullptr : op->GetScene();
    }

    std::string m_OldRoot;
    std::vector<std::string> m_Log;
    Runtime m_Runtime;
};

} // namespace

TEST_F(TemplateListOverrideTest, ASceneEntryOverridesTheTemplatesListsWhole)
{
    Scene* scene = Load("ListOverrides");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(m_Log.empty()) << m_Log.front();

    const std::string voice = R"({"Chance":0.3,"Clips":["Pickup1","Pickup2"]})";
    const std::string steps = R"([{"ItemID":"a","Amount":1},{"ItemID":"b","Amount":2},{"ItemID":"c","Amount":3}])";
    struct Case
    {
        const char* Object;
        const char* Field;
        std::string Expected;
    };
    // Emptied clears Clips yet keeps the template's Chance of 0.3. Shorter gives one step with
    // only its Amount visible: ItemID is "", not the template's "a", because new list elements
    // start from their defaults. Equal shows the same with three elements, whose amounts are 0
    // rather than 1, 2 and 3.
    const Case cases[] = {
        {"Plain", "m_Voice", voice},
        {"Plain", "m_Steps", steps},
        {"Emptied", "m_Voice", R"({"Chance":0.3,"Clips":[]})"},
        {"Emptied", "m_Steps", steps},
        {"Emptied", "m_Name", R"("template")"},
        {"Shorter", "m_Steps", R"([{"ItemID":"","Amount":9}])"},
        {"Shorter", "m_Numbers", "[7]"},
        {"Shorter", "m_Voice", voice},
        {"Longer", "m_Numbers", "[1,2,3,4]"},
        {"Longer", "m_Steps", steps},
        {"Equal", "m_Steps", R"([{"ItemID":"x","Amount":0},{"ItemID":"y","Amount":0},{"ItemID":"z","Amount":0}])"},
        {"Equal", "m_Numbers", "[1,2,3]"},
    };
    for (const Case& c : cases)
    {
        SceneObject* obj = scene->FindRoot(c.Object);
        ASSERT_NE(obj, nullptr) << c.Object;
        const std::vector<Speaker*> speakers = obj->GetComponents<Speaker>();
        ASSERT_EQ(speakers.size(), 1u) << c.Object << ": the entry fills the template's component";
        // Comparing the dumped text checks a whole struct or list at once, including its length
        // and element order.
        EXPECT_EQ(Json::Snapshot(MakeRecordRef(*speakers[0])).Get(c.Field).Dump(), c.Expected)
            << c.Object << "." << c.Field;
    }

    // The first entry of a type takes the template's component; a second one of the same type adds one.
    const std::vector<Speaker*> twice = scene->FindRoot("Twice")->GetComponents<Speaker>();
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0]->m_Name, "first");
    EXPECT_FALSE(twice[0]->Enabled());
    // Three steps come from the template, as this component is the template's own with the entry
    // applied on top.
    EXPECT_EQ(twice[0]->m_Steps.size(), 3u);
    EXPECT_EQ(twice[1]->m_Name, "second");
    // The added component starts from the type's defaults and takes nothing from the template,
    // hence no steps.
    EXPECT_TRUE(twice[1]->m_Steps.empty());
}
