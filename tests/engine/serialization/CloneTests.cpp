/*
 * Checks that cloning a scene object copies its component fields and wiring, with references
 * pointing to the right places. Targets inside the cloned tree must become the copy's own objects,
 * while a target outside it stays the same object. The test builds an original with a child,
 * clones it into the same scene, then raises clicks on the copy and counts which lamp reacts.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/ObjectRef.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/SceneFile.h"
#include "engine/wiring/Wiring.h"

using namespace Engine;

namespace
{
struct Lamp : Component
{
    float m_Range = 1;
    ObjectRef<SceneObject> m_Outside;
    ObjectRef<SceneObject> m_Inside;
    int32_t m_After = 0;
    // Left out of Reflect, so it is not copied as a field; it counts calls of Light on this one
    // lamp.
    int m_Lit = 0;
    void Light() { ++m_Lit; }
    void Reflect(FieldVisitor& v) override
    {
        NJ_FIELD(v, m_Range);
        NJ_FIELD(v, m_Outside);
        NJ_FIELD(v, m_Inside);
        // Visited last, so it shows whether copying went on past the infinite m_Range.
        NJ_FIELD(v, m_After);
    }
};
NJ_REGISTER_TYPE(Lamp, "Test.Clone.Lamp", Component);
NJ_REGISTER_OPERATION(Lamp, "Light", &Lamp::Light);
} // namespace

TEST(Clone, IsAnEquivalentCopy)
{
    Runtime runtime;
    Scene* level = runtime.Scenes().CreateScene("Level");
    Scene* other = runtime.Scenes().CreateScene("Other");
    // Two roots share the name, so the path of the outside target names another object in the copy's scene.
    level->CreateObject("Post");
    SceneObject* post = other->CreateObject("Post");
    SceneObject* original = level->CreateObject("Lamp");
    SceneObject* bulb = original->CreateChild("Bulb");
    auto* lamp = original->AddComponent<Lamp>();
    lamp->m_Range = std::numeric_limits<float>::infinity();
    lamp->m_Outside.Set(post);
    lamp->m_Inside.Set(bulb);
    lamp->m_After = 7;
    ASSERT_TRUE(Wiring::Bind(*original, WireEvents::CLICK, "", "Test.Clone.Lamp", "Light"));
    // The child's wiring finds its target by the path "Lamp", which is also the copy's source. In
    // the clone it must lead to the cloned lamp.
    ASSERT_TRUE(Wiring::Bind(*bulb, WireEvents::CLICK, "Lamp", "Test.Clone.Lamp", "Light"));

    SceneObject* copy = Templates::Clone(*original, nullptr, level);
    ASSERT_NE(copy, nullptr);
    auto* lampCopy = copy->GetComponent<Lamp>();
    ASSERT_NE(lampCopy, nullptr);
    EXPECT_EQ(lampCopy->m_Range, std::numeric_limits<float>::infinity());
    EXPECT_EQ(lampCopy->m_After, 7) << "fields after an infinite value are copied";
    EXPECT_EQ(lampCopy->m_Outside.Get(), post)
        << "a target outside the copy is kept, not found again by path";
    EXPECT_EQ(lampCopy->m_Inside.Get(), copy->FindChild("Bulb"));

    // Raise returns how many wired calls were made; 2 would mean the original's wiring had been
    // triggered or duplicated as well.
    EXPECT_EQ(Wiring::Raise(copy, WireEvents::CLICK), 1u) << "the copy's own wiring";
    EXPECT_EQ(lampCopy->m_Lit, 1);
    EXPECT_EQ(Wiring::Raise(copy->FindChild("Bulb"), WireEvents::CLICK), 1u);
    EXPECT_EQ(lampCopy->m_Lit, 2) << "a wired target inside the copy is the copy's";
    // Both clicks had to land on the copy; one reaching the original would show up here.
    EXPECT_EQ(lamp->m_Lit, 0);
}
