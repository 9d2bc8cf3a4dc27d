/*
 * Checks that SceneFiles::WriteText and SceneFiles::BuildFromText are inverses. A scene is built
 * from JSON, written, built again from the written text and written once more; the two texts must
 * match byte for byte, and the second tree is then inspected for values, references and event
 * wiring. The last test covers scenes with nothing to write. The Beacon component supplies fields
 * of different kinds and an operation that an event can call.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/SceneFile.h"
#include "engine/wiring/Wiring.h"

using namespace Engine;

namespace
{
struct Beacon : Component
{
    float m_Range = 1;
    double m_Phase = 0;
    std::string m_Label;
    ObjectRef<SceneObject> m_Aim;
    std::vector<int32_t> m_Codes;
    // Not reflected, so it is not carried through the text: a count seen in the rebuilt scene
    // comes from calls made there.
    int m_Pings = 0;
    // The cast drops the fraction, so the scene's argument of 2.5 adds 2.
    void Ping(float n) { m_Pings += static_cast<int>(n); }
    void Reflect(FieldVisitor& v) override
    {
        NJ_FIELD(v, m_Range);
        NJ_FIELD(v, m_Phase);
        NJ_FIELD(v, m_Label);
        NJ_FIELD(v, m_Aim);
        NJ_FIELD(v, m_Codes);
    }
};
NJ_REGISTER_TYPE(Beacon, "Test.Writer.Beacon", Component);
NJ_REGISTER_OPERATION(Beacon, "Ping", &Beacon::Ping);

// In this raw string the backslashes belong to the JSON. Infinity is given as a string because
// JSON numbers cannot express it. Top aims at Ground, which is listed after it, so a reference may
// name an object that comes later in the text.
const char* SCENE = R"({"objects": [
  {"name": "Tower \"A\"", "tag": "Landmark", "layer": 5,
   "transform": {"position": {"x": 1.1, "y": -0.3, "z": 1e-7}, "euler": {"x": 0, "y": 33.3, "z": 0},
                 "scale": {"x": 2, "y": 2, "z": 0.5}},
   "components": [{"type": "Test.Writer.Beacon", "enabled": false,
                   "fields": {"m_Range": "Infinity", "m_Phase": 0.1, "m_Label": "ünïcode\n", "m_Aim": "Tower \"A\"/Top",
                              "m_Codes": [3, -1]}}],
   "children": [{"name": "Top", "active": false,
                 "components": [{"type": "Test.Writer.Beacon", "fields": {"m_Aim": "Ground"}}],
                 "bindings": [{"event": "Click", "target": "Tower \"A\"", "component": "Test.Writer.Beacon",
                               "operation": "Ping", "argument": 2.5}]}]},
  {"name": "Ground"}
]})";

class SceneWriterTest : public ::testing::Test
{
protected:
    // The scene must load without a single reported problem. The streamed front() is evaluated
    // only when the check fails, so it never runs on an empty list.
    Scene* Build(const std::string& text, const char* name)
    {
        Scene* s = runtime.Scenes().CreateScene(name);
        std::vector<std::string> problems;
        EXPECT_TRUE(SceneFiles::BuildFromText(text, std::string(name) + ".json", *s, &problems));
        EXPECT_TRUE(problems.empty()) << problems.front();
        return s;
    }
    Runtime runtime;
};
} // namespace

TEST_F(SceneWriterTest, WrittenSceneReadsBackToTheSameTreeAndTheSameBytes)
{
    Scene* first = Build(SCENE, "First");
    const std::string text = SceneFiles::WriteText(*first);
    EXPECT_EQ(SceneFiles::WriteText(*first), text) << "the same tree gives the same bytes";
    Scene* second = Build(text, "Second");
    EXPECT_EQ(SceneFiles::WriteText(*second), text) << text;

    SceneObject* tower = second->FindRoot("Tower \"A\"");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->Tag(), "Landmark");
    EXPECT_EQ(tower->Layer(), 5);
    // Exact comparison is intended: the writer must give enough digits for the same float to come
    // back.
    EXPECT_EQ(tower->GetTransform().LocalPosition().x, 1.1f);
    EXPECT_EQ(tower->GetTransform().LocalPosition().z, 1e-7f);
    // The text holds euler angles rather than this value, so the first scene serves as the
    // reference instead of a literal.
    EXPECT_EQ(tower->GetTransform().LocalRotation().y,
              first->FindRoot("Tower \"A\"")->GetTransform().LocalRotation().y);
    auto* beacon = tower->GetComponent<Beacon>();
    ASSERT_NE(beacon, nullptr);
    EXPECT_FALSE(beacon->Enabled());
    EXPECT_EQ(beacon->m_Range, std::numeric_limits<float>::infinity());
    EXPECT_EQ(beacon->m_Phase, 0.1);
    EXPECT_EQ(beacon->m_Label, "ünïcode\n");
    EXPECT_EQ(beacon->m_Codes, (std::vector<int32_t>{3, -1}));
    SceneObject* top = tower->FindChild("Top");
    ASSERT_NE(top, nullptr);
    // Both scenes are alive with equally named objects, so a reference has to resolve within its
    // own scene.
    EXPECT_EQ(beacon->m_Aim.Get(), top);
    EXPECT_FALSE(top->ActiveSelf());
    EXPECT_EQ(top->GetComponent<Beacon>()->m_Aim.Get(), second->FindRoot("Ground"));
    // Top was saved inactive, so it is activated before the event is raised on it.
    top->SetActive(true);
    EXPECT_EQ(Wiring::Raise(top, WireEvents::CLICK), 1u);
    EXPECT_EQ(beacon->m_Pings, 2) << "the wired event and its argument came back";
}

TEST_F(SceneWriterTest, AnEmptySceneAndObjectsBeingDestroyed)
{
    Scene* empty = runtime.Scenes().CreateScene("Empty");
    EXPECT_EQ(SceneFiles::WriteText(*empty), "{\"objects\": []}\n");
    empty->CreateObject("Gone");
    // No frame runs after this, so the writer has to leave out an object whose destruction has
    // only been requested.
    Destroy(empty->FindRoot("Gone"));
    EXPECT_EQ(SceneFiles::WriteText(*empty), "{\"objects\": []}\n");
    Scene* back = Build(SceneFiles::WriteText(*empty), "Back");
    EXPECT_EQ(back->RootCount(), 0u);
}
