/*
 * Pins down how reflected records turn into JSON text and back. A record's Reflect hands its
 * fields to a visitor, and that one method serves both writing and filling, so its order sets the
 * order of keys and of errors. Text is first parsed as a whole and then filled into an existing
 * record: bad syntax changes nothing, while a value of the wrong type stops the fill partway. The
 * sample types at the top are shared by most of the tests; later ones add records for lists,
 * number limits and narrow integers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/render/Material.h"
#include "engine/serialization/Json.h"

using namespace Engine;

namespace
{

// The values have gaps, so a written 7 shows that an enum is stored by its number and not by its
// position.
enum class EKind : int
{
    None = 0,
    Small = 1,
    Large = 7
};

// A plain record without a registered type, so its text carries no "$type". Its defaults, an empty
// string and 0, are what a newly read list entry starts from.
struct Entry
{
    std::string ItemID;
    int32_t Amount = 0;
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, ItemID);
        NJ_FIELD(v, Amount);
    }
};

// Base of the records held by pointer. The derived classes call the base Reflect first, so m_Base
// comes before their own fields in the text.
class PolyBase : public Object
{
public:
    int32_t m_Base = 0;
    void Reflect(FieldVisitor& v) override { NJ_FIELD(v, m_Base); }
};
class PolyA : public PolyBase
{
public:
    float m_A = 0;
    void Reflect(FieldVisitor& v) override
    {
        PolyBase::Reflect(v);
        NJ_FIELD(v, m_A);
    }
};
class PolyB : public PolyBase
{
public:
    std::string m_B;
    void Reflect(FieldVisitor& v) override
    {
        PolyBase::Reflect(v);
        NJ_FIELD(v, m_B);
    }
};
// These names are what "$type" carries in the texts below; changing one here breaks the expected
// strings and the reads that use it.
NJ_REGISTER_TYPE(PolyBase, "Test.Json.PolyBase", Object);
NJ_REGISTER_TYPE(PolyA, "Test.Json.PolyA", PolyBase);
NJ_REGISTER_TYPE(PolyB, "Test.Json.PolyB", PolyBase);

// Holds one field of many supported kinds. Tests depend on m_Flag being visited first and
// m_Records last, to see how far a fill came before it failed, so a new field belongs between them
// and also in the expected text of the writing test.
struct Everything
{
    bool m_Flag = false;
    int32_t m_Count = 0;
    int64_t m_Big = 0;
    float m_Speed = 0;
    double m_Precise = 0;
    std::string m_Text;
    EKind m_Kind = EKind::None;
    Vector2 m_V2;
    Vector3 m_V3;
    Vector4 m_V4;
    Quaternion m_Rot;
    Color m_Tint;
    DateTime m_When;
    Entry m_Single;
    std::vector<Entry> m_Items;
    std::vector<std::string> m_Fixes;
    AssetRef<Material> m_Material;
    std::vector<std::unique_ptr<PolyBase>> m_Records;

    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Flag);
        NJ_FIELD(v, m_Count);
        NJ_FIELD(v, m_Big);
        NJ_FIELD(v, m_Speed);
        NJ_FIELD(v, m_Precise);
        NJ_FIELD(v, m_Text);
        NJ_FIELD(v, m_Kind);
        NJ_FIELD(v, m_V2);
        NJ_FIELD(v, m_V3);
        NJ_FIELD(v, m_V4);
        NJ_FIELD(v, m_Rot);
        NJ_FIELD(v, m_Tint);
        NJ_FIELD(v, m_When);
        NJ_FIELD(v, m_Single);
        NJ_FIELD(v, m_Items);
        NJ_FIELD(v, m_Fixes);
        NJ_FIELD(v, m_Material);
        NJ_FIELD(v, m_Records);
    }
};

// Gives the fields values that differ from their defaults, so that one lost on the way through the
// text shows up in a comparison.
Everything MakeFull()
{
    Everything e;
    e.m_Flag = true;
    e.m_Count = -42;
    // Too large for 32 bits, so a narrowing on the way would change it.
    e.m_Big = 5'000'000'000'000LL;
    e.m_Speed = 0.1f;
    e.m_Precise = 1.0 / 3.0;
    // Mixes characters that need an escape (quote, backslash, newline, tab, the control byte 1)
    // with some that must pass unchanged: the slash and a two-byte UTF-8 letter.
    e.m_Text = "quote\" back\\ nl\n tab\t ctl\x01 slash/ \xC3\xA9";
    e.m_Kind = EKind::Large;
    e.m_V2 = {1.5f, -2};
    e.m_V3 = {1, 2, 3};
    e.m_V4 = {4, 3, 2, 1};
    e.m_Rot = {0, 0.70710677f, 0, 0.70710677f};
    e.m_Tint = {1, 0.5f, 0.25f, 0.75f};
    e.m_When = DateTime::FromUtc(2024, 3, 1, 8, 5, 3);
    e.m_Single = {"Resource.Money", 3};
    e.m_Items = {{"Resource.Gems", 1}, {"Gear.Hat", 2}};
    e.m_Fixes = {"MissionLockFix_03_2024"};
    e.m_Material.SetPath("Materials/Glass");
    auto a = std::make_unique<PolyA>();
    a->m_Base = 1;
    a->m_A = 2.5f;
    auto b = std::make_unique<PolyB>();
    b->m_Base = 2;
    b->m_B = "bee";
    e.m_Records.push_back(std::move(a));
    e.m_Records.push_back(std::move(b));
    return e;
}

} // namespace

TEST(Json, WritesCompactKeysInDeclarationOrderWithTypeKeysOnlyForPolymorphicFields)
{
    Everything e = MakeFull();
    EXPECT_EQ(Json::Write(e),
              R"({"m_Flag":true,"m_Count":-42,"m_Big":5000000000000,"m_Speed":0.1,"m_Precise":0.3333333333333333,)"
              R"("m_Text":"quote\" back\\ nl\n tab\t ctl\u0001 slash/ )"
              "\xC3\xA9"
              R"(","m_Kind":7,"m_V2":{"x":1.5,"y":-2.0},"m_V3":{"x":1.0,"y":2.0,"z":3.0},)"
              R"("m_V4":{"x":4.0,"y":3.0,"z":2.0,"w":1.0},"m_Rot":{"x":0.0,"y":0.70710677,"z":0.0,"w":0.70710677},)"
              R"("m_Tint":{"r":1.0,"g":0.5,"b":0.25,"a":0.75},"m_When":"2024-03-01T08:05:03.0000000Z",)"
              R"("m_Single":{"ItemID":"Resource.Money","Amount":3},)"
              R"("m_Items":[{"ItemID":"Resource.Gems","Amount":1},{"ItemID":"Gear.Hat","Amount":2}],)"
              R"("m_Fixes":["MissionLockFix_03_2024"],"m_Material":"Materials/Glass",)"
              R"("m_Records":[{"$type":"Test.Json.PolyA","m_Base":1,"m_A":2.5},{"$type":"Test.Json.PolyB","m_Base":2,"m_B":"bee"}]})");
}

TEST(Json, RoundTripRestoresEveryValue)
{
    Everything original = MakeFull();
    std::string text = Json::Write(original);
    Everything copy;
    JsonError error;
    ASSERT_TRUE(Json::Read(text, copy, &error)) << error.ToString();
    // Comparing the written texts covers all reflected fields at once; the checks below add the
    // real types and exact values behind them.
    EXPECT_EQ(Json::Write(copy), text);
    EXPECT_EQ(copy.m_Text, original.m_Text);
    EXPECT_EQ(copy.m_Speed, 0.1f);
    EXPECT_EQ(copy.m_When, original.m_When);
    EXPECT_EQ(copy.m_Kind, EKind::Large);
    ASSERT_EQ(copy.m_Records.size(), 2u);
    EXPECT_NE(dynamic_cast<PolyA*>(copy.m_Records[0].get()), nullptr);
    EXPECT_EQ(dynamic_cast<PolyB*>(copy.m_Records[1].get())->m_B, "bee");
    EXPECT_EQ(copy.m_Material.Path(), "Materials/Glass");
}

TEST(Json, FillsInPlaceKeepingMissingKeysAndReplacingLists)
{
    Everything e;
    e.m_Count = 9;
    e.m_Text = "kept";
    e.m_V3 = {1, 2, 3};
    e.m_Items = {{"a", 1}, {"b", 2}, {"c", 3}};
    e.m_Fixes = {"x"};
    JsonError error;
    // The unknown key holds a nested value, which must be skipped as a whole for the fields after
    // it to be read.
    ASSERT_TRUE(Json::Read(R"({"m_Flag":true,"unknown":{"deep":[1,2]},"m_V3":{"y":7},)"
                           R"("m_Items":[{"Amount":10},{"ItemID":"B"}],"m_Fixes":["y","z","w"]})",
                           e, &error))
        << error.ToString();
    EXPECT_TRUE(e.m_Flag);
    EXPECT_EQ(e.m_Count, 9);
    EXPECT_EQ(e.m_Text, "kept");
    EXPECT_EQ(e.m_V3, Vector3(1, 7, 3)) << "a vector keeps its size and the parts not read";
    ASSERT_EQ(e.m_Items.size(), 2u) << "the old third entry is gone";
    // The old first entry was {"a", 1}; had it been filled in place, ItemID would still be "a"
    // here.
    EXPECT_EQ(e.m_Items[0].ItemID, "") << "a read entry starts from its defaults";
    EXPECT_EQ(e.m_Items[0].Amount, 10);
    EXPECT_EQ(e.m_Items[1].ItemID, "B");
    EXPECT_EQ(e.m_Items[1].Amount, 0);
    EXPECT_EQ(e.m_Fixes, (std::vector<std::string>{"y", "z", "w"}));
}

TEST(Json, PolymorphicFieldsMakeKeepOrClearTheirRecord)
{
    struct Holder
    {
        std::unique_ptr<PolyBase> m_Held;
        std::vector<std::unique_ptr<PolyBase>> m_Records;
        void Reflect(FieldVisitor& v)
        {
            NJ_FIELD(v, m_Held);
            NJ_FIELD(v, m_Records);
        }
    };
    Holder h;
    h.m_Held = std::make_unique<PolyA>();
    // Remembers the address, so the checks below can tell a record filled in place from a new one
    // of the same type.
    PolyBase* held = h.m_Held.get();
    JsonError error;
    // Same type: filled in place; no type on an existing record: filled; other type: replaced; null: cleared.
    ASSERT_TRUE(Json::Read(R"({"m_Held":{"$type":"Test.Json.PolyA","m_A":4}})", h, &error)) << error.ToString();
    EXPECT_EQ(h.m_Held.get(), held);
    EXPECT_EQ(static_cast<PolyA*>(held)->m_A, 4.0f);
    ASSERT_TRUE(Json::Read(R"({"m_Held":{"m_Base":5}})", h, &error)) << error.ToString();
    EXPECT_EQ(h.m_Held.get(), held);
    EXPECT_EQ(h.m_Held->m_Base, 5);
    ASSERT_TRUE(Json::Read(R"({"m_Held":{"$type":"Test.Json.PolyB","m_B":"q"}})", h, &error)) << error.ToString();
    ASSERT_NE(dynamic_cast<PolyB*>(h.m_Held.get()), nullptr);
    // m_Base was set to 5 just before; 0 shows that a fresh PolyB was made and nothing was carried
    // over from the PolyA.
    EXPECT_EQ(h.m_Held->m_Base, 0) << "a replaced record does not keep the old one's fields";
    ASSERT_TRUE(Json::Read(R"({"m_Held":null})", h, &error)) << error.ToString();
    EXPECT_EQ(h.m_Held, nullptr);

    // A list's elements are new records: each needs its type, null stays empty.
    ASSERT_TRUE(Json::Read(R"({"m_Records":[{"$type":"Test.Json.PolyA","m_A":4},null]})", h, &error))
        << error.ToString();
    ASSERT_EQ(h.m_Records.size(), 2u);
    EXPECT_EQ(static_cast<PolyA*>(h.m_Records[0].get())->m_A, 4.0f);
    EXPECT_EQ(h.m_Records[1], nullptr);
    // An unregistered type name fails the read, and the error path includes the index of the list
    // element.
    EXPECT_FALSE(Json::Read(R"({"m_Records":[{"$type":"Test.Json.Nope"}]})", h, &error));
    EXPECT_EQ(error.FieldPath, "m_Records[0]");
    // m_Held accepted a text without "$type" because a record was already there to fill. A list
    // element starts with none, so the missing type is a fault.
    EXPECT_FALSE(Json::Read(R"({"m_Records":[{"$type":"Test.Json.PolyA"},{"m_Base":1}]})", h, &error));
    EXPECT_EQ(error.FieldPath, "m_Records[1]");
    // The first element was read completely and stays; the second is the one taken out.
    EXPECT_EQ(h.m_Records.size(), 1u) << "the entry that failed is taken out again";
}

namespace
{

struct Sounds
{
    float Chance = 0;
    std::vector<std::string> Clips;
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, Chance);
        NJ_FIELD(v, Clips);
    }
};

struct Shelf
{
    std::string Name;
    std::vector<Entry> Items;
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, Name);
        NJ_FIELD(v, Items);
    }
};

// Collects the kinds of list a read may meet: numbers, bools, lists of lists, records with lists
// inside, typed records and a list within a nested record. Spot and Slots are the contrast, since
// they are filled in place.
struct Store
{
    std::vector<int32_t> Numbers;
    // std::vector<bool> packs its elements and cannot hand out a bool&, so it exercises a
    // different path from the other lists.
    std::vector<bool> Flags;
    std::vector<std::vector<int32_t>> Grid;
    std::vector<Shelf> Shelves;
    std::vector<std::unique_ptr<PolyBase>> Records;
    Sounds Voice;
    Vector3 Spot;
    /// Made by the program and only filled by a read, like generated slots.
    std::vector<Entry> Slots;
    void Reflect(FieldVisitor& v)
    {
        // Visited first although the starting text has "Slots" last: keys are found by name, so
        // their order in the text does not matter.
        FieldFilledInPlace(v, "Slots", Slots);
        NJ_FIELD(v, Numbers);
        NJ_FIELD(v, Flags);
        NJ_FIELD(v, Grid);
        NJ_FIELD(v, Shelves);
        NJ_FIELD(v, Records);
        NJ_FIELD(v, Voice);
        NJ_FIELD(v, Spot);
    }
};

} // namespace

TEST(Json, AReadListReplacesTheWholeListAndAnAbsentOneIsKept)
{
    // Each case fills a store from `Before`, reads `Read` over it and compares what the store writes.
    const std::string start =
        R"({"Numbers":[1,2,3],"Flags":[true,false,true],"Grid":[[1,2],[3]],)"
        R"("Shelves":[{"Name":"a","Items":[{"ItemID":"x","Amount":1},{"ItemID":"y","Amount":2}]},{"Name":"b"}],)"
        R"("Records":[{"$type":"Test.Json.PolyA","m_Base":1,"m_A":2.0},{"$type":"Test.Json.PolyB","m_Base":2,"m_B":"q"}],)"
        R"("Voice":{"Chance":0.3,"Clips":["Pickup1","Pickup2"]},"Spot":{"x":1.0,"y":2.0,"z":3.0},)"
        R"("Slots":[{"ItemID":"s","Amount":1},{"ItemID":"t","Amount":2}]})";
    struct Case
    {
        const char* Name;
        const char* Read;
        const char* Field;
        const char* Expected;
    };
    // In "nested records shorter" the old shelf "a" with its two items is gone, so Name is empty
    // and just the read item remains. The Slots rows differ: {"Amount":5} keeps the ItemID "s", an
    // empty list removes nothing, and a third entry is added from defaults after the two empty
    // objects leave theirs unchanged.
    const Case cases[] = {
        {"shorter", R"({"Numbers":[9]})", "Numbers", "[9]"},
        {"empty", R"({"Numbers":[]})", "Numbers", "[]"},
        {"longer", R"({"Numbers":[4,5,6,7]})", "Numbers", "[4,5,6,7]"},
        {"equal", R"({"Numbers":[7,8,9]})", "Numbers", "[7,8,9]"},
        {"absent", R"({"Flags":[]})", "Numbers", "[1,2,3]"},
        {"bools shorter", R"({"Flags":[false]})", "Flags", "[false]"},
        {"list of lists", R"({"Grid":[[7],[]]})", "Grid", "[[7],[]]"},
        {"inner list emptied", R"({"Grid":[[],[3,4,5]]})", "Grid", "[[],[3,4,5]]"},
        {"nested records shorter", R"({"Shelves":[{"Items":[{"Amount":5}]}]})", "Shelves",
         R"([{"Name":"","Items":[{"ItemID":"","Amount":5}]}])"},
        {"nested records longer", R"({"Shelves":[{"Name":"a"},{"Name":"b"},{"Name":"c","Items":[{"ItemID":"z"}]}]})",
         "Shelves", R"([{"Name":"a","Items":[]},{"Name":"b","Items":[]},{"Name":"c","Items":[{"ItemID":"z","Amount":0}]}])"},
        {"typed records shorter", R"({"Records":[{"$type":"Test.Json.PolyB","m_B":"r"}]})", "Records",
         R"([{"$type":"Test.Json.PolyB","m_Base":0,"m_B":"r"}])"},
        {"list inside a record", R"({"Voice":{"Clips":[]}})", "Voice", R"({"Chance":0.3,"Clips":[]})"},
        {"fixed-size vector", R"({"Spot":{"y":9}})", "Spot", R"({"x":1.0,"y":9.0,"z":3.0})"},
        {"filled in place, shorter", R"({"Slots":[{"Amount":5}]})", "Slots",
         R"([{"ItemID":"s","Amount":5},{"ItemID":"t","Amount":2}])"},
        {"filled in place, empty", R"({"Slots":[]})", "Slots", R"([{"ItemID":"s","Amount":1},{"ItemID":"t","Amount":2}])"},
        {"filled in place, longer", R"({"Slots":[{},{},{"ItemID":"u"}]})", "Slots",
         R"([{"ItemID":"s","Amount":1},{"ItemID":"t","Amount":2},{"ItemID":"u","Amount":0}])"},
    };
    for (const Case& c : cases)
    {
        // A new store for each case, so no case sees what the one before it read.
        Store s;
        JsonError error;
        ASSERT_TRUE(Json::Read(start, s, &error)) << error.ToString();
        ASSERT_TRUE(Json::Read(c.Read, s, &error)) << c.Name << ": " << error.ToString();
        // The store is written and parsed again so that a single field can be picked out by name
        // and compared as compact text.
        const std::optional<JsonValue> written = Json::Parse(Json::Write(s));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->Get(c.Field).Dump(), c.Expected) << c.Name;
    }
}

TEST(Json, EveryExtremeValueTheWriterWritesReadsBack)
{
    // The defaults are the limits themselves, so a default-made record is already the full test
    // data.
    struct Extremes
    {
        int32_t I32Min = std::numeric_limits<int32_t>::min();
        int32_t I32Max = std::numeric_limits<int32_t>::max();
        int64_t I64Min = std::numeric_limits<int64_t>::min();
        int64_t I64Max = std::numeric_limits<int64_t>::max();
        uint64_t U64Max = std::numeric_limits<uint64_t>::max();
        uint32_t U32Max = std::numeric_limits<uint32_t>::max();
        int8_t I8Min = std::numeric_limits<int8_t>::min();
        float FMax = std::numeric_limits<float>::max();
        float FLowest = std::numeric_limits<float>::lowest();
        // The smallest positive float, below the normal range; reading it must not round it to
        // zero or report it as out of range.
        float FTiny = std::numeric_limits<float>::denorm_min();
        float FMinNormal = std::numeric_limits<float>::min();
        float FNegZero = -0.0f;
        double DMax = std::numeric_limits<double>::max();
        double DTiny = std::numeric_limits<double>::denorm_min();
        Vector3 VMax{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                     std::numeric_limits<float>::denorm_min()};
        DateTime First{DateTime::MinTicks};
        DateTime Last{DateTime::MaxTicks};
        // The length 11 keeps the zero byte and the text after it. The second literal adds the DEL
        // character and one four-byte UTF-8 character.
        std::string Text = std::string("nul\0 inside", 11) + "\x7F\xF0\x9F\x98\x80";
        std::vector<float> Floats{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::epsilon()};
        std::vector<uint64_t> Wide{0, std::numeric_limits<uint64_t>::max()};
        void Reflect(FieldVisitor& v)
        {
            NJ_FIELD(v, I32Min);
            NJ_FIELD(v, I32Max);
            NJ_FIELD(v, I64Min);
            NJ_FIELD(v, I64Max);
            NJ_FIELD(v, U64Max);
            NJ_FIELD(v, U32Max);
            NJ_FIELD(v, I8Min);
            NJ_FIELD(v, FMax);
            NJ_FIELD(v, FLowest);
            NJ_FIELD(v, FTiny);
            NJ_FIELD(v, FMinNormal);
            NJ_FIELD(v, FNegZero);
            NJ_FIELD(v, DMax);
            NJ_FIELD(v, DTiny);
            NJ_FIELD(v, VMax);
            NJ_FIELD(v, First);
            NJ_FIELD(v, Last);
            NJ_FIELD(v, Text);
            NJ_FIELD(v, Floats);
            NJ_FIELD(v, Wide);
        }
    };
    Extremes original;
    const std::string text = Json::Write(original);
    Extremes back;
    // `back` starts with the same extremes as `original`, so its fields are overwritten first;
    // otherwise a read that did nothing would pass.
    back.I32Min = back.I32Max = 0;
    back.I64Min = back.I64Max = 0;
    back.U64Max = back.U32Max = 0;
    back.I8Min = 0;
    back.FMax = back.FLowest = back.FTiny = back.FMinNormal = back.FNegZero = 1;
    back.DMax = back.DTiny = 1;
    back.VMax = {};
    back.First = back.Last = DateTime{};
    back.Text.clear();
    back.Floats.clear();
    back.Wide.clear();
    JsonError error;
    ASSERT_TRUE(Json::Read(text, back, &error)) << error.ToString() << "\n" << text;
    EXPECT_EQ(Json::Write(back), text);
    EXPECT_EQ(back.U64Max, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(back.I64Min, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(back.FMax, std::numeric_limits<float>::max());
    EXPECT_EQ(back.FLowest, std::numeric_limits<float>::lowest());
    EXPECT_EQ(back.FTiny, std::numeric_limits<float>::denorm_min());
    // The sign bit is tested because -0.0 and 0.0 compare equal.
    EXPECT_TRUE(std::signbit(back.FNegZero));
    EXPECT_EQ(back.DMax, std::numeric_limits<double>::max());
    EXPECT_EQ(back.VMax.x, std::numeric_limits<float>::max());
    EXPECT_EQ(back.Text, original.Text);
    EXPECT_EQ(back.Floats, original.Floats);
    EXPECT_EQ(back.Wide, original.Wide);
    EXPECT_EQ(back.First, original.First);
    EXPECT_EQ(back.Last, original.Last);
    // Past the largest float by more than half a step is still refused, as is a negative unsigned.
    EXPECT_FALSE(Json::Read(R"({"FMax":3.4028236e38})", back));
    // The second number is 2^64, one more than a uint64_t can hold; it must be refused and not
    // wrap to 0.
    EXPECT_FALSE(Json::Read(R"({"U64Max":-1})", back));
    EXPECT_FALSE(Json::Read(R"({"U64Max":18446744073709551616})", back));
}

TEST(Json, TypeErrorStopsTheFillAndNamesTheField)
{
    // Fields are filled in declaration order: m_Flag first, m_Records last.
    struct Case
    {
        const char* Text;
        const char* Path;
    };
    // The number rows sit just outside their type: 2147483648 is one past the largest int32_t and
    // 9223372036854775808 one past the largest int64_t, while 1e39 is beyond the float range.
    // Paths join members with a dot and list positions in brackets, as in m_Items[1].Amount. Each
    // text ends with a one-element m_Records, which stays empty only if the fill stopped before
    // it.
    const Case cases[] = {
        {R"({"m_Flag":true,"m_Count":"three","m_Records":[null]})", "m_Count"},
        {R"({"m_Flag":true,"m_Count":2147483648,"m_Records":[null]})", "m_Count"},
        {R"({"m_Flag":true,"m_Count":1.5,"m_Records":[null]})", "m_Count"},
        {R"({"m_Flag":true,"m_Big":9223372036854775808,"m_Records":[null]})", "m_Big"},
        {R"({"m_Flag":true,"m_V3":{"x":1,"y":"up"},"m_Records":[null]})", "m_V3.y"},
        {R"({"m_Flag":true,"m_Speed":1e39,"m_Records":[null]})", "m_Speed"},
        {R"({"m_Flag":true,"m_V3":{"z":-1e39},"m_Records":[null]})", "m_V3.z"},
        {R"({"m_Flag":true,"m_When":"yesterday","m_Records":[null]})", "m_When"},
        {R"({"m_Flag":true,"m_Items":[{"Amount":1},{"Amount":true}],"m_Records":[null]})", "m_Items[1].Amount"},
        {R"({"m_Flag":true,"m_Single":[],"m_Records":[null]})", "m_Single"},
        {R"({"m_Flag":true,"m_Material":3,"m_Records":[null]})", "m_Material"},
    };
    for (const Case& c : cases)
    {
        Everything e;
        JsonError error;
        // The last argument is just a label for the error; the text itself comes from the table
        // and no file is opened.
        EXPECT_FALSE(Json::ReadRecord(c.Text, MakeRecordRef(e), &error, "user.json")) << c.Text;
        EXPECT_EQ(error.FieldPath, c.Path) << c.Text;
        EXPECT_EQ(error.File, "user.json");
        EXPECT_TRUE(e.m_Flag) << "fields before the fault stay filled: " << c.Text;
        EXPECT_TRUE(e.m_Records.empty()) << "fields after the fault are not filled: " << c.Text;
    }
    // A failing list element leaves no unfilled elements appended after it, and no half-filled one.
    Everything e;
    // The second entry had already taken its ItemID when Amount failed, and is still removed as a
    // whole. The third is not reached, so one entry is left.
    EXPECT_FALSE(
        Json::Read(R"({"m_Items":[{"Amount":1},{"ItemID":"Gear.Hat","Amount":"x"},{"Amount":3}]})", e));
    ASSERT_EQ(e.m_Items.size(), 1u);
    EXPECT_EQ(e.m_Items[0].Amount, 1);
}

TEST(Json, BadTextFillsNothingAndReportsFileAndPosition)
{
    struct Case
    {
        std::string Name;
        std::string Text;
        // The line expected in the error. The truncated text breaks off on its second line;
        // "[1,2]" is valid JSON and fails only because a record needs an object, so it has no text
        // position and reports 0.
        size_t Line;
    };
    // The length is given because the first byte is zero, which would otherwise end the string at
    // once.
    std::string binary("\x00\xFF\xFE{\x01", 5);
    // Ten levels past the limit and not closed, so the parser has to return an error for very deep
    // input instead of recursing on.
    std::string deep(Json::MAX_DEPTH + 10, '[');
    std::string deepObject;
    for (int i = 0; i < Json::MAX_DEPTH + 10; ++i) deepObject += "{\"a\":";
    const Case cases[] = {
        {"empty", "", 1},
        {"truncated", "{\"m_Flag\":true,\n\"m_Count\":", 2},
        {"binary", binary, 1},
        {"invalid utf-8", "{\"m_Text\":\"\xC3\x28\"}", 1},
        {"trailing garbage", "{\"m_Flag\":true} x", 1},
        {"deep arrays", "{\"m_Flag\":true,\"x\":" + deep, 1},
        {"deep objects", "{\"m_Flag\":true,\"x\":" + deepObject, 1},
        {"not an object", "[1,2]", 0},
    };
    for (const Case& c : cases)
    {
        Everything e;
        JsonError error;
        EXPECT_FALSE(Json::ReadRecord(c.Text, MakeRecordRef(e), &error, "save.json")) << c.Name;
        // Several of the texts set m_Flag to true before the fault. It stays false because filling
        // starts only after the whole text has been parsed.
        EXPECT_FALSE(e.m_Flag) << c.Name;
        EXPECT_EQ(error.File, "save.json") << c.Name;
        EXPECT_EQ(error.Line, c.Line) << c.Name;
        EXPECT_FALSE(error.Message.empty()) << c.Name;
        EXPECT_NE(error.ToString().find("save.json"), std::string::npos) << c.Name;
    }
}

TEST(Json, SnapshotFillCopiesOneRecordIntoAnother)
{
    Everything a = MakeFull();
    Everything b;
    // Snapshot produces the same kind of value tree that Parse returns, so a record can be copied
    // without going through text.
    ASSERT_TRUE(Json::Fill(Json::Snapshot(MakeRecordRef(a)), MakeRecordRef(b)));
    EXPECT_EQ(Json::Write(b), Json::Write(a));
}

TEST(Json, ReportsUnknownKeysWhenAsked)
{
    Everything e;
    std::vector<std::string> unknown;
    JsonFillOptions options;
    // The caller owns the vector and the options only point to it, so it has to outlive the Fill
    // call.
    options.UnknownKeys = &unknown;
    auto parsed = Json::Parse(R"({"m_Flag":true,"m_Flg":1,"m_Single":{"Amont":2}})");
    ASSERT_TRUE(parsed);
    ASSERT_TRUE(Json::Fill(*parsed, MakeRecordRef(e), nullptr, options));
    // Unknown keys do not make the fill fail. The nested one comes first although "m_Flg" stands
    // earlier in the text: a nested record reports its keys while its field is being filled, and
    // the outer record reports its own afterwards.
    EXPECT_EQ(unknown, (std::vector<std::string>{"m_Single.Amont", "m_Flg"}));
}

namespace
{
// One byte wide, with a value above 127, so treating the storage as signed would spoil B.
enum class ESmall : uint8_t
{
    A = 0,
    B = 200
};
// Fields narrower than the 64-bit numbers JSON text can carry, where an unchecked conversion would
// wrap without notice.
struct Narrow
{
    int8_t m_Tiny = 0;
    uint16_t m_Port = 0;
    uint32_t m_Mask = 0;
    ESmall m_Small = ESmall::A;
    EKind m_Kind = EKind::None;
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Tiny);
        NJ_FIELD(v, m_Port);
        NJ_FIELD(v, m_Mask);
        NJ_FIELD(v, m_Small);
        NJ_FIELD(v, m_Kind);
    }
};
} // namespace

TEST(Json, NarrowIntegerFieldsRefuseValuesTheirTypeCannotHold)
{
    struct Case
    {
        const char* Text;
        bool Accepted;
    };
    // The first row puts m_Tiny, m_Port and m_Mask exactly on a limit of their types. The others
    // lie outside: as an int8_t, 128 would wrap to -128, and 65536, 256 and 4294967296 would all
    // become 0 in their fields.
    const Case cases[] = {
        {R"({"m_Tiny":-128,"m_Port":65535,"m_Mask":4294967295,"m_Small":200,"m_Kind":7})", true},
        {R"({"m_Tiny":128})", false},
        {R"({"m_Tiny":-129})", false},
        {R"({"m_Port":65536})", false},
        {R"({"m_Port":-1})", false},
        {R"({"m_Mask":4294967296})", false},
        {R"({"m_Small":256})", false},
        {R"({"m_Kind":4294967296})", false},
    };
    for (const Case& c : cases)
    {
        Narrow n;
        // Starts at 5 and not 0, so a refused read that nevertheless stored a zero would be
        // noticed.
        n.m_Tiny = 5;
        JsonError error;
        EXPECT_EQ(Json::Read(c.Text, n, &error), c.Accepted) << c.Text;
        if (!c.Accepted)
        {
            EXPECT_NE(error.Message.find("range"), std::string::npos) << c.Text << ": " << error.Message;
            EXPECT_TRUE(n.m_Tiny == 5 && n.m_Port == 0 && n.m_Mask == 0 && n.m_Small == ESmall::A &&
                        n.m_Kind == EKind::None)
                << "nothing wrapped: " << c.Text;
        }
    }
}

TEST(Json, NonFiniteFloatsAndFarDatesReadBackAsWritten)
{
    Everything e;
    e.m_Speed = std::numeric_limits<float>::infinity();
    e.m_Precise = -std::numeric_limits<double>::infinity();
    e.m_V3 = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 1};
    // 400 days past the last representable date; the check below expects the read value to be
    // exactly MaxTicks.
    e.m_When = DateTime{DateTime::MaxTicks}.AddDays(400);
    // Reflect visits m_Text after m_Speed and m_Precise, so it is filled only if their infinities
    // did not stop the read.
    e.m_Text = "after";
    const std::string text = Json::Write(e);
    Everything back;
    JsonError error;
    ASSERT_TRUE(Json::Read(text, back, &error)) << error.ToString() << "\n" << text;
    EXPECT_EQ(back.m_Speed, std::numeric_limits<float>::infinity());
    EXPECT_EQ(back.m_Precise, -std::numeric_limits<double>::infinity());
    // NaN is unequal even to itself, so it needs isnan here; the comparison of written texts
    // further down covers it too.
    EXPECT_TRUE(std::isnan(back.m_V3.x));
    EXPECT_EQ(back.m_V3.y, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(back.m_When.Ticks, DateTime::MaxTicks) << "a date past the year 9999 is held to its end";
    EXPECT_EQ(back.m_Text, "after") << "fields after a non-finite value are read";
    EXPECT_EQ(Json::Write(back), text);
    // A finite number beyond the float range is a fault, and other texts are not numbers.
    EXPECT_FALSE(Json::Read(R"({"m_Speed":1e39})", back));
    // Strings are not accepted as numbers in general: this spelling is refused although the
    // writer's own text for infinity was read back above.
    EXPECT_FALSE(Json::Read(R"({"m_Speed":"inf"})", back));
}

TEST(Json, NestingIsRefusedExactlyOneLevelPastTheLimit)
{
    // Builds a text with exactly `levels` levels: the object is the first and levels - 1 arrays
    // follow, so `levels` must be at least 2 for "b" to have a value. The string under "a"
    // contains brackets and an escaped quote, which must neither count as nesting nor end the
    // string early.
    auto nested = [](int levels) {
        std::string s = "{\"a\":\"[{\\\"\",\"b\":";
        s.append(static_cast<size_t>(levels - 1), '[');
        s.append(static_cast<size_t>(levels - 1), ']');
        return s + "}";
    };
    JsonError error;
    EXPECT_TRUE(Json::Parse(nested(Json::MAX_DEPTH), &error)) << error.ToString();
    // A single level more than the accepted text, so a limit that is off by one fails either this
    // check or the one before.
    EXPECT_FALSE(Json::Parse(nested(Json::MAX_DEPTH + 1), &error));
    EXPECT_NE(error.Message.find("nesting deeper than"), std::string::npos) << error.Message;
    EXPECT_EQ(error.Line, 1u);
    EXPECT_GT(error.Column, 1u) << "the position of the bracket too deep";
}
