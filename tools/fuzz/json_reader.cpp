// Fuzzes the JSON reader: any text either fills the record or is refused, and a filled record writes
// text that reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Log.h"
#include "engine/serialization/Json.h"

namespace
{
using namespace Engine;

// Reads arbitrary text into a record that mixes scalars, engine value types, nested records, lists
// and owned polymorphic objects. The Reflect methods name the fields for the reader and the writer
// alike, so one list serves both directions. Input that fills a Root is written, read into a fresh
// Root and written again, and any difference aborts, which the fuzzer reports as a crash.
struct Entry
{
    std::string ItemID;
    int32_t Amount = 0;
    std::vector<Entry> Children;
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, ItemID);
        NJ_FIELD(v, Amount);
        // Nesting of the record type itself, bounded by the text's own depth.
        NJ_FIELD(v, Children);
    }
};

class Base : public Object
{
public:
    int64_t m_Value = 0;
    void Reflect(FieldVisitor& v) override { NJ_FIELD(v, m_Value); }
};
class Derived : public Base
{
public:
    Vector3 m_Where;
    void Reflect(FieldVisitor& v) override
    {
        // The base part goes first; without this call m_Value would be neither read nor written
        // for a Derived.
        Base::Reflect(v);
        NJ_FIELD(v, m_Where);
    }
};
NJ_REGISTER_TYPE(Base, "Fuzz.Base", Object);
NJ_REGISTER_TYPE(Derived, "Fuzz.Derived", Base);

enum class EMode : int
{
    A = 0,
    B = 1
};

// Gathers the field kinds under test; a new kind needs both a member and its line in Reflect, or
// it is not exercised.
struct Root
{
    bool m_Flag = false;
    int32_t m_Count = 0;
    int64_t m_Big = 0;
    float m_Speed = 0;
    double m_Precise = 0;
    std::string m_Text;
    EMode m_Mode = EMode::A;
    Vector2 m_V2;
    Quaternion m_Rot;
    Color m_Tint;
    DateTime m_When;
    Entry m_Entry;
    std::vector<Entry> m_Entries;
    std::vector<std::string> m_Texts;
    std::vector<float> m_Floats;
    AssetRef<Root> m_Asset;
    // Declared as Base but may own a Derived, hence the type registrations above.
    std::unique_ptr<Base> m_One;
    std::vector<std::unique_ptr<Base>> m_Many;
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Flag);
        NJ_FIELD(v, m_Count);
        NJ_FIELD(v, m_Big);
        NJ_FIELD(v, m_Speed);
        NJ_FIELD(v, m_Precise);
        NJ_FIELD(v, m_Text);
        NJ_FIELD(v, m_Mode);
        NJ_FIELD(v, m_V2);
        NJ_FIELD(v, m_Rot);
        NJ_FIELD(v, m_Tint);
        NJ_FIELD(v, m_When);
        NJ_FIELD(v, m_Entry);
        NJ_FIELD(v, m_Entries);
        NJ_FIELD(v, m_Texts);
        NJ_FIELD(v, m_Floats);
        NJ_FIELD(v, m_Asset);
        NJ_FIELD(v, m_One);
        NJ_FIELD(v, m_Many);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::Log::SetLevel(Engine::ELogLevel::Off);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Root root;
    JsonError error;
    if (!Json::ReadRecord(text, MakeRecordRef(root), &error, "fuzz.json")) return 0;
    std::string written = Json::Write(root);
    Root again;
    if (!Json::Read(written, again)) std::abort();
    // Compares the two written texts, not the input, which may differ in spacing or leave fields
    // out.
    if (Json::Write(again) != written) std::abort();
    return 0;
}
