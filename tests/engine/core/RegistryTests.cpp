/*
 * Exercises type registration and field reflection on a small family of sample types, which
 * register under string names at namespace scope through NJ_REGISTER_TYPE. One group of tests asks
 * the shared TypeRegistry about ancestry and has it make objects from names. The other runs
 * Reflect on an object with a visitor that turns its callbacks into lines of text, so that
 * dispatch and order can be compared as plain strings, and fills a polymorphic slot by type name.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Sample
{
// Has no pure virtual functions and does not derive from Engine::Object, yet the registry reports
// it as abstract and Create returns null for its name.
struct IItem
{
    virtual ~IItem() = default;
};
struct Settings : Engine::Object
{
    std::string m_ID = "none";
    int m_Price = 0;
    void Reflect(Engine::FieldVisitor& v) override
    {
        NJ_FIELD(v, m_ID);
        NJ_FIELD(v, m_Price);
    }
};
enum class ERarity : int
{
    // The values skip 1, so a visitor that reported the position of Rare instead of its number
    // would give 1 and fail the test.
    Common = 0,
    Rare = 2
};
struct Range
{
    float m_Min = 0, m_Max = 1;
    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, m_Min);
        NJ_FIELD(v, m_Max);
    }
};
struct GadgetSettings : Settings, IItem
{
    ERarity m_Rarity = ERarity::Common;
    Range m_Range;
    std::vector<int> m_Levels{1, 2};
    std::vector<std::unique_ptr<Settings>> m_Children;
    void Reflect(Engine::FieldVisitor& v) override
    {
        // Base fields go first, which puts m_ID and m_Price ahead of m_Rarity in the visiting
        // order.
        Settings::Reflect(v);
        NJ_FIELD(v, m_Rarity);
        NJ_FIELD(v, m_Range);
        NJ_FIELD(v, m_Levels);
        NJ_FIELD(v, m_Children);
    }
};
struct Beacon : Engine::Component
{
};
NJ_REGISTER_TYPE(IItem, "Sample.IItem");
NJ_REGISTER_TYPE(Settings, "Sample.Settings");
NJ_REGISTER_TYPE(GadgetSettings, "Sample.GadgetSettings", Settings, IItem);
NJ_REGISTER_TYPE(Beacon, "Sample.Beacon");
} // namespace Sample

using namespace Engine;

namespace
{
// Flattens a record into "path=value" lines, enough to see every field kind dispatch.
struct Flattener : FieldVisitor
{
    std::vector<std::string> out;
    std::string prefix;
    // List elements arrive with a null name and show as "[]".
    std::string Key(const char* n) { return prefix + (n ? n : "[]"); }
    void Visit(const char* n, int32_t& v) override { out.push_back(Key(n) + "=" + std::to_string(v)); }
    void Visit(const char* n, float& v) override { out.push_back(Key(n) + "=" + std::to_string(v)); }
    void Visit(const char* n, std::string& v) override { out.push_back(Key(n) + "=" + v); }
    void VisitEnum(const char* n, EnumAdapter& e) override { out.push_back(Key(n) + "=#" + std::to_string(e.Get())); }
    void VisitRecord(const char* n, const RecordRef& r) override
    {
        // The longer prefix holds just for the fields of this record: m_Range gives "m_Range." and
        // so "m_Range.m_Min". Restoring it keeps the next sibling from being filed under the
        // record.
        std::string saved = prefix;
        prefix = Key(n) + ".";
        r.Reflect(*this);
        prefix = saved;
    }
    void VisitList(const char* n, ListAdapter& l) override
    {
        out.push_back(Key(n) + " size " + std::to_string(l.Size()));
        // The prefix stays as it is here, so elements read "[]=1" without the name of their list.
        for (size_t i = 0; i < l.Size(); ++i) l.VisitElement(i, *this);
    }
    void VisitPolymorphic(const char* n, PolymorphicAdapter& p) override
    {
        out.push_back(Key(n) + " type " + (p.CurrentType() ? p.CurrentType()->Name : "null"));
        // A null slot has no target to reflect and gives just its type line.
        if (p.Get().Target) VisitRecord(n, p.Get());
    }
};
} // namespace

TEST(TypeRegistry, IsATestsByNameThroughBases)
{
    auto& reg = TypeRegistry::Instance();
    const TypeInfo* g = reg.Find("Sample.GadgetSettings");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->IsA("Sample.GadgetSettings"));
    EXPECT_TRUE(g->IsA("Sample.Settings"));
    EXPECT_TRUE(g->IsA("Sample.IItem"));
    EXPECT_FALSE(g->IsA("Sample.Beacon"));
    EXPECT_FALSE(reg.Find("Sample.Settings")->IsA("Sample.GadgetSettings"));
    EXPECT_TRUE(reg.Find("Sample.IItem")->IsAbstract());
    // The count of 2 takes in Sample.Settings itself beside Sample.GadgetSettings.
    EXPECT_EQ(reg.DerivedFrom("Sample.Settings").size(), 2u);
    EXPECT_EQ(reg.Find("Nope"), nullptr);
    EXPECT_FALSE(reg.Add(TypeInfo{"Sample.Settings", typeid(int), {}, {}})) << "a name registers once";
}

TEST(TypeRegistry, FactoriesMakeTheDynamicType)
{
    std::unique_ptr<Object> o = TypeRegistry::Instance().Create("Sample.GadgetSettings");
    ASSERT_NE(o, nullptr);
    EXPECT_NE(dynamic_cast<Sample::GadgetSettings*>(o.get()), nullptr);
    EXPECT_EQ(o->GetTypeInfo()->Name, "Sample.GadgetSettings");
    EXPECT_EQ(TypeRegistry::Instance().Create("Sample.IItem"), nullptr);

    Runtime rt;
    SceneObject* obj = rt.Scenes().CreateScene("S")->CreateObject("O");
    EXPECT_NE(obj->AddComponent("Sample.Beacon"), nullptr);
    EXPECT_EQ(obj->AddComponent("Sample.Settings"), nullptr) << "not a component";
    EXPECT_EQ(obj->AddComponent("Sample.Missing"), nullptr);
}

TEST(Reflection, VisitorSeesEveryFieldKindInDeclarationOrder)
{
    Sample::GadgetSettings g;
    g.m_ID = "Gadget.Decoy";
    g.m_Rarity = Sample::ERarity::Rare;
    g.m_Children.push_back(std::make_unique<Sample::GadgetSettings>());
    g.m_Children.push_back(nullptr);
    Flattener f;
    g.Reflect(f);
    std::vector<std::string> expected{"m_ID=Gadget.Decoy",
                                      "m_Price=0",
                                      "m_Rarity=#2",
                                      "m_Range.m_Min=0.000000",
                                      "m_Range.m_Max=1.000000",
                                      "m_Levels size 2",
                                      "[]=1",
                                      "[]=2",
                                      "m_Children size 2",
                                      "[] type Sample.GadgetSettings"};
    // Guards the iterator range below, since begin() plus 10 must not pass the end. Just the first
    // 10 lines are compared; the fields of the first child follow them, and the null child gives
    // the last line.
    ASSERT_GE(f.out.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(f.out.begin(), f.out.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(f.out.back(), "[] type null");
}

TEST(Reflection, PolymorphicCreateChecksTheBase)
{
    std::unique_ptr<Sample::Settings> slot;
    // The adapter works on slot itself, so a successful Create shows through slot.get().
    PolymorphicAdapterT<Sample::Settings> a(slot);
    EXPECT_FALSE(a.Create("Sample.Beacon")) << "not derived from the base";
    EXPECT_FALSE(a.Create("Sample.Unknown"));
    EXPECT_TRUE(a.Create("Sample.GadgetSettings"));
    EXPECT_NE(dynamic_cast<Sample::GadgetSettings*>(slot.get()), nullptr);
}
