/*
 * Turns reflected records into JSON text or trees and fills records back from them. A record's
 * Reflect call drives one of two visitors: WriteVisitor adds a node per field to a library tree,
 * and ReadVisitor looks each field up in a parsed tree and assigns it. Nested records and lists
 * start a further visitor on the child node, while one FillState carries the field path and the
 * first failure through the whole read. JsonValue is a read-only view: a node pointer plus shared
 * ownership of the tree it points into. Parse must succeed before Fill can run, and ReadRecord
 * chains the two.
 */
#include "engine/serialization/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

namespace Engine
{

using ojson = nlohmann::ordered_json;

// The tree that every JsonValue taken from it shares. Views hold raw pointers to nodes inside
// Root, so Root must not change once a view has been handed out.
struct JsonValue::Doc
{
    ojson Root;
    std::string File;
};

namespace
{

/// Joins texts by appending; sidesteps a false -Wrestrict of g++ 12 on `"literal" + std::string`.
template <class... A>
std::string Cat(const A&... parts)
{
    std::string s;
    (s.append(std::string_view(parts)), ...);
    return s;
}

// Stands in for a null node pointer, so the accessors of JsonValue need no check of their own and
// a missing value behaves like a JSON null.
const ojson& NullNode()
{
    static const ojson null;
    return null;
}

/// The offset of the first bracket that opens level MAX_DEPTH + 1, outside strings; npos when none does.
size_t TooDeepAt(std::string_view text)
{
    // Can drop below zero on unbalanced text. Only the limit matters here; bad syntax is left for
    // the parse to report.
    int depth = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p < end; ++p)
    {
        switch (*p)
        {
        case '"':
            // The character after a backslash is skipped, so the quote in \" does not end the
            // string, and brackets inside a string never count as nesting.
            for (++p; p < end && *p != '"'; ++p)
                if (*p == '\\') ++p;
            break;
        case '{':
        case '[':
            // Text nested exactly MAX_DEPTH levels passes; the offset returned is that of the
            // bracket one level deeper.
            if (++depth > Json::MAX_DEPTH) return static_cast<size_t>(p - begin);
            break;
        case '}':
        case ']': --depth; break;
        default: break;
        }
    }
    return std::string_view::npos;
}

void LineColumn(std::string_view text, size_t byte, size_t& line, size_t& column)
{
    line = 1;
    column = 1;
    // An offset past the end is reported as the position just after the last byte.
    if (byte > text.size()) byte = text.size();
    for (size_t i = 0; i < byte; ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
            ++column;
    }
}

/// The library's message without its "[json.exception...] parse error at line x, column y: " prefix.
std::string CleanParseMessage(const std::string& what)
{
    std::string msg = what;
    size_t close = msg.find("] ");
    if (close != std::string::npos) msg = msg.substr(close + 2);
    size_t colon = msg.find(": ");
    // Only a message that starts with "parse error" is cut at its first ": "; other texts may hold
    // a colon that belongs to them.
    if (msg.rfind("parse error", 0) == 0 && colon != std::string::npos) msg = msg.substr(colon + 2);
    return msg;
}

/// The texts that stand for non-finite numbers (JSON has none).
constexpr const char* POSITIVE_INFINITY = "Infinity";
// These texts are used by both the writing and the reading side. With a changed spelling, files
// already written would fail to read with "expected a number".
constexpr const char* NEGATIVE_INFINITY = "-Infinity";
constexpr const char* NOT_A_NUMBER = "NaN";

// Expects a non-finite value; a finite one would come out as one of the infinities.
ojson NonFiniteNode(double d)
{
    // NaN has to be tested first: it compares false with 0, so the next line would write it as
    // "-Infinity".
    if (std::isnan(d)) return ojson(NOT_A_NUMBER);
    return ojson(d > 0 ? POSITIVE_INFINITY : NEGATIVE_INFINITY);
}

/// The value of a non-finite number's text; false for any other node.
bool NonFiniteOf(const ojson& j, double& out)
{
    // The match is exact and case-sensitive, and `out` is left untouched when nothing matches.
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    if (s == POSITIVE_INFINITY)
        out = std::numeric_limits<double>::infinity();
    else if (s == NEGATIVE_INFINITY)
        out = -std::numeric_limits<double>::infinity();
    else if (s == NOT_A_NUMBER)
        out = std::numeric_limits<double>::quiet_NaN();
    else
        return false;
    return true;
}

// The library dumps a non-finite double as null, which the reader refuses for a number field,
// hence the detour through text.
ojson DoubleNode(double d) { return std::isfinite(d) ? ojson(d) : NonFiniteNode(d); }

/// Shortest decimal that reads back as the same float, stored as a double of that decimal.
ojson FloatNode(float f)
{
    if (!std::isfinite(f)) return NonFiniteNode(static_cast<double>(f));
    char buf[64];
    // Widening 0.1f directly would store 0.10000000149011612. Printing the float first gives
    // "0.1", and the double nearest to that is written as 0.1. The shortest form of a float is far
    // below 64 characters, so the buffer cannot run out.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return ojson(d);
}

// Adds one node per visited field to the object or array it was built on, in visit order, because
// ordered_json keeps insertion order. The target is held by reference and must outlive the
// visitor.
class WriteVisitor final : public FieldVisitor
{
public:
    explicit WriteVisitor(ojson& target) : m_Target(target) {}

    void Visit(const char* n, bool& v) override { Put(n, ojson(v)); }
    void Visit(const char* n, int32_t& v) override { Put(n, ojson(static_cast<int64_t>(v))); }
    void Visit(const char* n, int64_t& v) override { Put(n, ojson(v)); }
    void Visit(const char* n, float& v) override { Put(n, FloatNode(v)); }
    void Visit(const char* n, double& v) override { Put(n, DoubleNode(v)); }
    void Visit(const char* n, std::string& v) override { Put(n, ojson(v)); }
    // The library turns a brace list whose entries are all pairs starting with a string into an
    // object, so this makes {"x":...,"y":...} and not nested arrays. The other vector types rely
    // on the same rule.
    void Visit(const char* n, Vector2& v) override { Put(n, ojson{{"x", FloatNode(v.x)}, {"y", FloatNode(v.y)}}); }
    void Visit(const char* n, Vector3& v) override
    {
        Put(n, ojson{{"x", FloatNode(v.x)}, {"y", FloatNode(v.y)}, {"z", FloatNode(v.z)}});
    }
    void Visit(const char* n, Vector4& v) override
    {
        Put(n, ojson{{"x", FloatNode(v.x)}, {"y", FloatNode(v.y)}, {"z", FloatNode(v.z)}, {"w", FloatNode(v.w)}});
    }
    void Visit(const char* n, Quaternion& v) override
    {
        Put(n, ojson{{"x", FloatNode(v.x)}, {"y", FloatNode(v.y)}, {"z", FloatNode(v.z)}, {"w", FloatNode(v.w)}});
    }
    void Visit(const char* n, Color& v) override
    {
        Put(n, ojson{{"r", FloatNode(v.r)}, {"g", FloatNode(v.g)}, {"b", FloatNode(v.b)}, {"a", FloatNode(v.a)}});
    }
    void Visit(const char* n, DateTime& v) override
    {
        // Held to the years the reader accepts, so every written date reads back.
        const DateTime held{std::clamp(v.Ticks, DateTime::MinTicks, DateTime::MaxTicks)};
        Put(n, ojson(held.ToIsoString()));
    }
    // Kept as an unsigned node, so values above the int64 maximum are written whole.
    void VisitUnsigned64(const char* n, uint64_t& v) override { Put(n, ojson(v)); }
    void VisitEnum(const char* n, EnumAdapter& a) override { Put(n, ojson(a.Get())); }
    void VisitRecord(const char* n, const RecordRef& r) override
    {
        ojson obj = ojson::object();
        WriteVisitor sub(obj);
        r.Reflect(sub);
        Put(n, std::move(obj));
    }
    void VisitList(const char* n, ListAdapter& a) override
    {
        ojson arr = ojson::array();
        // Elements have to visit with a null name so that Put appends them. A named Put on an
        // array would make the library throw.
        WriteVisitor sub(arr);
        const size_t count = a.Size();
        for (size_t i = 0; i < count; ++i) a.VisitElement(i, sub);
        Put(n, std::move(arr));
    }
    void VisitPolymorphic(const char* n, PolymorphicAdapter& a) override
    {
        RecordRef r = a.Get();
        const TypeInfo* type = a.CurrentType();
        // An empty field is written as null, which the reader turns back into Clear.
        if (!r.Target)
        {
            Put(n, ojson(nullptr));
            return;
        }
        ojson obj = ojson::object();
        // Set before the fields, so it leads the object. A reflected field named like TYPE_KEY
        // would overwrite it, since Put assigns by key.
        obj[Json::TYPE_KEY] = type ? type->Name : std::string();
        WriteVisitor sub(obj);
        r.Reflect(sub);
        Put(n, std::move(obj));
    }
    void VisitReference(const char* n, std::string& path, const char*, const TypeInfo*) override
    {
        // Only the path text is stored; the target is neither looked up nor checked against the
        // type passed in.
        Put(n, ojson(path));
    }

private:
    // A null name means the target is an array and the value is appended. With a name, a second
    // visit of the same name replaces the first value but keeps its place in the object.
    void Put(const char* name, ojson value)
    {
        if (name)
            m_Target[name] = std::move(value);
        else
            m_Target.push_back(std::move(value));
    }
    ojson& m_Target;
};

// One instance serves a whole Fill and is shared by all nested visitors, which is how a failure
// deep in the tree stops the rest.
struct FillState
{
    bool Failed = false;
    JsonError Error;
    // Segments from the root to the node being read: field names and list indexes such as "[2]".
    // Each step that pushes one pops it again when it returns, also after a failure.
    std::vector<std::string> Path;
    const JsonFillOptions* Options = nullptr;

    std::string PathText() const
    {
        std::string out;
        for (const auto& seg : Path)
        {
            // An index joins its list without a dot: "items", "[2]", "name" become
            // "items[2].name".
            if (!out.empty() && seg[0] != '[') out += '.';
            out += seg;
        }
        return out;
    }
    void Fail(std::string message)
    {
        // The first failure wins. The path is turned to text right away, because the callers pop
        // their segments as they return.
        if (Failed) return;
        Failed = true;
        Error.FieldPath = PathText();
        Error.Message = std::move(message);
    }
};

// The phrases carry their article so they fit after "found" in a message. Integers and fractions
// are told apart, so 1.5 in an integer field reads "found a number".
const char* KindName(const ojson& j)
{
    switch (j.type())
    {
    case ojson::value_t::null: return "null";
    case ojson::value_t::object: return "an object";
    case ojson::value_t::array: return "an array";
    case ojson::value_t::string: return "a string";
    case ojson::value_t::boolean: return "a boolean";
    case ojson::value_t::number_float: return "a number";
    case ojson::value_t::number_integer:
    case ojson::value_t::number_unsigned: return "an integer";
    default: return "a value";
    }
}

// Fills one record, or one list element, from its node. A field whose member is absent keeps the
// value it had, and fields read before a failure stay changed.
class ReadVisitor final : public FieldVisitor
{
public:
    /// `node` is the object whose members are named fields, or the single element of a list visit.
    ReadVisitor(const ojson& node, FillState& state) : m_Node(node), m_State(state) {}

    /// Member names the fields of this record took.
    std::set<std::string> Taken;

    void Visit(const char* n, bool& v) override
    {
        Scalar(n, [&](const ojson& j) {
            if (!j.is_boolean()) return Expected("a boolean", j);
            v = j.get<bool>();
            return true;
        });
    }
    void Visit(const char* n, int32_t& v) override
    {
        Scalar(n, [&](const ojson& j) {
            int64_t w;
            // The range check comes before the narrowing cast: 3000000000 fails with "expected a
            // 32-bit integer, found an integer" and v keeps its old value.
            if (!Integer(j, w) || w < std::numeric_limits<int32_t>::min() || w > std::numeric_limits<int32_t>::max())
                return Expected("a 32-bit integer", j);
            v = static_cast<int32_t>(w);
            return true;
        });
    }
    void Visit(const char* n, int64_t& v) override
    {
        Scalar(n, [&](const ojson& j) {
            int64_t w;
            if (!Integer(j, w)) return Expected("a 64-bit integer", j);
            v = w;
            return true;
        });
    }
    // Both bounds are inclusive and come from the caller. With 0 to 255, the number 300 fails with
    // "integer 300 out of the range 0 to 255".
    void VisitInteger(const char* n, int64_t& v, int64_t min, int64_t max) override
    {
        Scalar(n, [&](const ojson& j) {
            int64_t w;
            if (!Integer(j, w)) return Expected("an integer", j);
            if (w < min || w > max)
            {
                m_State.Fail(Cat("integer ", std::to_string(w), " out of the range ", std::to_string(min), " to ",
                                 std::to_string(max)));
                return false;
            }
            v = w;
            return true;
        });
    }
    void VisitUnsigned64(const char* n, uint64_t& v) override
    {
        Scalar(n, [&](const ojson& j) {
            // Parsed non-negative integers are unsigned nodes, but a Snapshot stores an int64
            // field as a signed node even when it is positive, so both forms are accepted.
            if (j.is_number_unsigned())
                v = j.get<uint64_t>();
            else if (j.is_number_integer() && j.get<int64_t>() >= 0)
                v = static_cast<uint64_t>(j.get<int64_t>());
            else
                return Expected("an unsigned 64-bit integer", j);
            return true;
        });
    }
    void Visit(const char* n, float& v) override
    {
        Scalar(n, [&](const ojson& j) {
            // Strings are let through for the non-finite texts; ToFloat refuses any other string
            // with the same message.
            if (!j.is_number() && !j.is_string()) return Expected("a number", j);
            return ToFloat(j, v);
        });
    }
    void Visit(const char* n, double& v) override
    {
        Scalar(n, [&](const ojson& j) {
            double d = 0;
            if (NonFiniteOf(j, d))
            {
                v = d;
                return true;
            }
            // Integer nodes pass as well and are converted, so 3 reads as 3.0; integers beyond
            // 2^53 may be rounded.
            if (!j.is_number()) return Expected("a number", j);
            v = j.get<double>();
            return true;
        });
    }
    void Visit(const char* n, std::string& v) override
    {
        Scalar(n, [&](const ojson& j) {
            if (!j.is_string()) return Expected("a string", j);
            v = j.get<std::string>();
            return true;
        });
    }
    void Visit(const char* n, Vector2& v) override { Floats(n, {{"x", &v.x}, {"y", &v.y}}); }
    void Visit(const char* n, Vector3& v) override { Floats(n, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}}); }
    void Visit(const char* n, Vector4& v) override
    {
        Floats(n, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}});
    }
    void Visit(const char* n, Quaternion& v) override
    {
        Floats(n, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}});
    }
    void Visit(const char* n, Color& v) override { Floats(n, {{"r", &v.r}, {"g", &v.g}, {"b", &v.b}, {"a", &v.a}}); }
    void Visit(const char* n, DateTime& v) override
    {
        Scalar(n, [&](const ojson& j) {
            if (!j.is_string()) return Expected("a date-time string", j);
            auto parsed = DateTime::Parse(j.get_ref<const std::string&>());
            if (!parsed)
            {
                m_State.Fail(Cat("'", j.get_ref<const std::string&>(), "' is not a date-time"));
                return false;
            }
            v = *parsed;
            return true;
        });
    }
    void VisitEnum(const char* n, EnumAdapter& a) override
    {
        Scalar(n, [&](const ojson& j) {
            int64_t w;
            if (!Integer(j, w)) return Expected("an integer", j);
            // Checked before Set, so an integer the enumeration cannot hold leaves the field as it
            // was.
            if (!a.Fits(w))
            {
                m_State.Fail(Cat("value ", std::to_string(w), " out of the range of the enumeration"));
                return false;
            }
            a.Set(w);
            return true;
        });
    }
    void VisitReference(const char* n, std::string& path, const char*, const TypeInfo*) override
    {
        Scalar(n, [&](const ojson& j) {
            // The path is taken as it stands; whether it leads to anything of the wanted type is
            // not looked at here.
            if (!j.is_string()) return Expected("a path string", j);
            path = j.get<std::string>();
            return true;
        });
    }
    void VisitRecord(const char* n, const RecordRef& r) override
    {
        Scalar(n, [&](const ojson& j) {
            // A null is refused here as well. Only a polymorphic field accepts null, because only
            // that can be emptied.
            if (!j.is_object()) return Expected("an object", j);
            FillRecord(j, r, m_State);
            return !m_State.Failed;
        });
    }
    void VisitList(const char* n, ListAdapter& a) override
    {
        Scalar(n, [&](const ojson& j) {
            if (!j.is_array()) return Expected("an array", j);
            // A list read replaces the whole list: the old entries go and each new one starts from its
            // defaults, so neither a longer old tail nor fields of an old entry survive. A list filled in
            // place keeps its entries and only grows. Grown one element at a time, and a new element that
            // fails is taken out again, so a failure leaves no unfilled or half-filled new element.
            const bool inPlace = a.FillsInPlace();
            if (!inPlace) a.Resize(0);
            for (size_t i = 0; i < j.size() && !m_State.Failed; ++i)
            {
                // With two entries filled in place and an array of three, indexes 0 and 1 reuse
                // the old entries and index 2 grows the list; if index 2 fails, the size goes back
                // to 2. An array shorter than such a list leaves the tail alone.
                const bool grown = i >= a.Size();
                if (grown) a.Resize(i + 1);
                m_State.Path.push_back(Cat("[", std::to_string(i), "]"));
                ReadVisitor element(j[i], m_State);
                a.VisitElement(i, element);
                m_State.Path.pop_back();
                if (grown && m_State.Failed) a.Resize(i);
            }
            return !m_State.Failed;
        });
    }
    void VisitPolymorphic(const char* n, PolymorphicAdapter& a) override
    {
        Scalar(n, [&](const ojson& j) {
            if (j.is_null())
            {
                a.Clear();
                return true;
            }
            if (!j.is_object()) return Expected("an object or null", j);
            auto typeIt = j.find(Json::TYPE_KEY);
            if (typeIt != j.end())
            {
                if (!typeIt->is_string()) return Expected("a type name", *typeIt);
                const std::string& typeName = typeIt->get_ref<const std::string&>();
                const TypeInfo* current = a.CurrentType();
                // Create runs only when the type differs or there is no record yet. A record that
                // already has the named type is filled where it is, so its fields that are absent
                // from the JSON keep their values.
                if ((!current || current->Name != typeName) && !a.Create(typeName))
                {
                    const TypeInfo* base = a.BaseType();
                    m_State.Fail("type '" + typeName + "' is unknown or not a " +
                                 (base ? base->Name : std::string("record of this field")));
                    return false;
                }
            }
            else if (!a.Get().Target)
            {
                // Without a type name an existing record can still be filled, but there is nothing
                // to go by to make a new one.
                m_State.Fail(std::string("missing \"") + Json::TYPE_KEY + "\" to make the record");
                return false;
            }
            // The record is fetched again because Create may just have replaced it. The last
            // argument keeps the type key out of the unknown keys.
            FillRecord(j, a.Get(), m_State, true);
            return !m_State.Failed;
        });
    }

    // Lets the record pull its fields out of `obj`, then reports the members no field asked for.
    // The order matters: Taken is complete only after Reflect returns. Keys of nested records are
    // reported before those of the record around them, since nested fills run inside Reflect.
    static void FillRecord(const ojson& obj, const RecordRef& r, FillState& state, bool typed = false)
    {
        ReadVisitor sub(obj, state);
        r.Reflect(sub);
        // Unknown keys are collected only on request, and not for a record whose read failed,
        // where Taken would be incomplete.
        if (state.Failed || !state.Options || !state.Options->UnknownKeys) return;
        for (auto it = obj.begin(); it != obj.end(); ++it)
        {
            if (typed && it.key() == Json::TYPE_KEY) continue;
            if (sub.Taken.count(it.key())) continue;
            std::string path = state.PathText();
            // Inside a field "player" an unknown "hp2" is reported as "player.hp2"; at the root it
            // is just "hp2".
            state.Options->UnknownKeys->push_back(path.empty() ? it.key() : path + "." + it.key());
        }
    }

private:
    const ojson* Find(const char* name)
    {
        // List elements visit without a name, and the node is then the element itself.
        if (!name) return &m_Node;
        if (!m_Node.is_object()) return nullptr;
        auto it = m_Node.find(name);
        if (it == m_Node.end()) return nullptr;
        // Recorded as soon as the member is found, even if its value turns out to be of the wrong
        // kind.
        Taken.insert(name);
        return &*it;
    }
    template <class F>
    void Scalar(const char* name, F&& fill)
    {
        // Reflect cannot be interrupted and keeps visiting the remaining fields after a failure;
        // this makes those visits do nothing.
        if (m_State.Failed) return;
        const ojson* j = Find(name);
        if (!j) return;
        // For an unnamed element VisitList has already pushed the index.
        if (name) m_State.Path.emplace_back(name);
        // The returned bool is dropped. Failure travels only through m_State, so each `return
        // false` in a lambda has to go with a recorded failure.
        fill(*j);
        if (name) m_State.Path.pop_back();
    }
    // Gives back false so that a lambda can record the failure and leave in one statement.
    bool Expected(const char* what, const ojson& j)
    {
        m_State.Fail(std::string("expected ") + what + ", found " + KindName(j));
        return false;
    }
    static bool Integer(const ojson& j, int64_t& out)
    {
        // Must come before the next test: is_number_integer is also true for unsigned nodes, and
        // reading 9223372036854775808 as int64 would turn it negative. Fractional nodes are
        // refused, even 2.0.
        if (j.is_number_unsigned())
        {
            uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
            out = static_cast<int64_t>(u);
            return true;
        }
        if (j.is_number_integer())
        {
            out = j.get<int64_t>();
            return true;
        }
        return false;
    }
    /// A number that fits a float, or the text of a non-finite one; a finite number beyond the float
    /// range is refused rather than read as an infinity. The shortest decimal of the largest float lies
    /// a little above it and still rounds to it, so the bound is half a step past the largest float.
    bool ToFloat(const ojson& j, float& out)
    {
        double d = 0;
        if (NonFiniteOf(j, d))
        {
            out = static_cast<float>(d);
            return true;
        }
        if (!j.is_number()) return Expected("a number", j);
        d = j.get<double>();
        constexpr double largest = static_cast<double>(std::numeric_limits<float>::max());
        // 2^128 - 2^103: halfway from the largest float to the next power, which rounds to infinity.
        constexpr double bound = 340282356779733661637539395458142568448.0;
        if (!std::isfinite(d) || std::fabs(d) >= bound)
        {
            m_State.Fail("number out of the range of a float");
            return false;
        }
        // The largest float is written as 3.4028235e38, slightly above its exact value of about
        // 3.40282347e38. It lies below the bound, so it is brought back to exactly the largest
        // float, while 3.41e38 has already been refused.
        if (std::fabs(d) > largest)
            out = d > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
        else
            out = static_cast<float>(d);
        return true;
    }
    // Components missing from the object keep their values, and extra members are ignored without
    // being reported as unknown. Components are assigned one by one, so {"x":1,"y":true} sets x
    // before it fails at y.
    void Floats(const char* name, std::initializer_list<std::pair<const char*, float*>> parts)
    {
        Scalar(name, [&](const ojson& j) {
            if (!j.is_object()) return Expected("an object", j);
            for (auto& [key, target] : parts)
            {
                auto it = j.find(key);
                if (it == j.end()) continue;
                if (!it->is_number() && !it->is_string())
                {
                    m_State.Path.emplace_back(key);
                    Expected("a number", *it);
                    m_State.Path.pop_back();
                    return false;
                }
                m_State.Path.emplace_back(key);
                bool ok = ToFloat(*it, *target);
                m_State.Path.pop_back();
                if (!ok) return false;
            }
            return true;
        });
    }

    // A reference into the tree, so a visitor must not outlive the value it reads from.
    const ojson& m_Node;
    FillState& m_State;
};

// The header keeps the node as an untyped pointer, so whatever is passed here has to be the
// address of an ojson.
const ojson& NodeOf(const void* p) { return p ? *static_cast<const ojson*>(p) : NullNode(); }

} // namespace

// ---- JsonError

std::string JsonError::ToString() const
{
    // Parse errors carry a position, as in "save.json:2:5: ...". Errors from Fill carry a field
    // path in its place, as in "save.json: field 'items[2].name': expected a string, found null".
    // A Line of 0 means no position.
    std::string out = File.empty() ? std::string("<text>") : File;
    if (Line) out += Cat(":", std::to_string(Line), ":", std::to_string(Column));
    if (!FieldPath.empty()) out += Cat(": field '", FieldPath, "'");
    out += Cat(": ", Message);
    return out;
}

// ---- JsonValue

JsonValue::JsonValue() = default;
// `node` must be null or lie inside the tree of `doc`; holding the document is what keeps that
// pointer valid.
JsonValue::JsonValue(std::shared_ptr<const Doc> doc, const void* node) : m_Doc(std::move(doc)), m_Node(node) {}

bool JsonValue::IsNull() const { return NodeOf(m_Node).is_null(); }
bool JsonValue::IsObject() const { return NodeOf(m_Node).is_object(); }
bool JsonValue::IsArray() const { return NodeOf(m_Node).is_array(); }
bool JsonValue::IsString() const { return NodeOf(m_Node).is_string(); }
bool JsonValue::IsBool() const { return NodeOf(m_Node).is_boolean(); }
bool JsonValue::IsNumber() const { return NodeOf(m_Node).is_number(); }
// True for both signed and unsigned nodes, so AsInt can still give its fallback for a value above
// the int64 maximum.
bool JsonValue::IsInteger() const { return NodeOf(m_Node).is_number_integer(); }

size_t JsonValue::Size() const
{
    const ojson& j = NodeOf(m_Node);
    // The library itself gives scalars a size of 1; here they count as empty.
    return (j.is_array() || j.is_object()) ? j.size() : 0;
}

JsonValue JsonValue::At(size_t index) const
{
    const ojson& j = NodeOf(m_Node);
    // The null value still holds the document, so lookups can be chained through a missing entry
    // and File keeps working.
    if (!j.is_array() || index >= j.size()) return JsonValue(m_Doc, nullptr);
    return JsonValue(m_Doc, &j[index]);
}

bool JsonValue::Has(std::string_view key) const
{
    const ojson& j = NodeOf(m_Node);
    // Tells a member that is present but null from one that is missing; Get followed by IsNull
    // cannot.
    return j.is_object() && j.find(key) != j.end();
}

JsonValue JsonValue::Get(std::string_view key) const
{
    const ojson& j = NodeOf(m_Node);
    if (!j.is_object()) return JsonValue(m_Doc, nullptr);
    // ordered_json searches its members one after another, so each lookup costs time in proportion
    // to the size of the object.
    auto it = j.find(key);
    return it == j.end() ? JsonValue(m_Doc, nullptr) : JsonValue(m_Doc, &*it);
}

std::vector<std::string> JsonValue::Keys() const
{
    std::vector<std::string> out;
    const ojson& j = NodeOf(m_Node);
    if (!j.is_object()) return out;
    // Keys come in the order they stand in the object, not sorted.
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

std::string JsonValue::AsString(std::string fallback) const
{
    const ojson& j = NodeOf(m_Node);
    return j.is_string() ? j.get<std::string>() : fallback;
}

bool JsonValue::AsBool(bool fallback) const
{
    const ojson& j = NodeOf(m_Node);
    return j.is_boolean() ? j.get<bool>() : fallback;
}

int64_t JsonValue::AsInt(int64_t fallback) const
{
    const ojson& j = NodeOf(m_Node);
    if (j.is_number_unsigned())
    {
        uint64_t u = j.get<uint64_t>();
        // A value above the int64 maximum gives the fallback and not a wrapped negative number.
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? fallback : static_cast<int64_t>(u);
    }
    // A fractional node such as 3.0 gives the fallback too; nothing is truncated.
    return j.is_number_integer() ? j.get<int64_t>() : fallback;
}

double JsonValue::AsNumber(double fallback) const
{
    const ojson& j = NodeOf(m_Node);
    // The texts for non-finite numbers are not translated here, so "Infinity" gives the fallback,
    // unlike in Fill.
    return j.is_number() ? j.get<double>() : fallback;
}

std::string JsonValue::Dump() const
{
    return NodeOf(m_Node).dump(-1, ' ', false, ojson::error_handler_t::replace);
}

const std::string& JsonValue::File() const
{
    // Static because a reference is returned; otherwise the reference lasts only as long as the
    // document.
    static const std::string none;
    return m_Doc ? m_Doc->File : none;
}

// ---- Json

std::string Json::WriteRecord(const RecordRef& record)
{
    ojson root = ojson::object();
    // A record without a target is written as an empty object.
    if (record.Target)
    {
        WriteVisitor v(root);
        record.Reflect(v);
    }
    // Invalid UTF-8 in a text becomes U+FFFD rather than an exception.
    return root.dump(-1, ' ', false, ojson::error_handler_t::replace);
}

// Builds the tree straight from the record without going through text, so later changes to the
// record do not show in the result.
JsonValue Json::Snapshot(const RecordRef& record)
{
    auto doc = std::make_shared<JsonValue::Doc>();
    doc->Root = ojson::object();
    if (record.Target)
    {
        WriteVisitor v(doc->Root);
        record.Reflect(v);
    }
    // Taken before `doc` is moved from. Moving the shared pointer does not move the Doc, so the
    // address stays valid.
    const void* node = &doc->Root;
    return JsonValue(std::move(doc), node);
}

std::optional<JsonValue> Json::Parse(std::string_view text, JsonError* error, std::string_view file)
{
    auto doc = std::make_shared<JsonValue::Doc>();
    doc->File = std::string(file);
    auto fail = [&](size_t byte, std::string message) -> std::optional<JsonValue> {
        if (error)
        {
            *error = {};
            // The error is cleared before it is filled, so nothing from an earlier use remains. On
            // success it is not touched at all.
            error->File = std::string(file);
            LineColumn(text, byte, error->Line, error->Column);
            error->Message = std::move(message);
        }
        return std::nullopt;
    };
    // The nesting is checked by a scan of the text before the library's own (recursive) parse, which
    // then runs without a per-value callback.
    if (const size_t deep = TooDeepAt(text); deep != std::string_view::npos)
        return fail(deep, "nesting deeper than " + std::to_string(MAX_DEPTH) + " levels");
    try
    {
        doc->Root = ojson::parse(text.begin(), text.end(), nullptr, true, false);
    }
    catch (const ojson::parse_error& e)
    {
        // The library counts bytes from 1 and gives 0 when it has no position, so byte 5 becomes
        // offset 4, which is column 5 on the first line.
        return fail(e.byte > 0 ? e.byte - 1 : 0, CleanParseMessage(e.what()));
    }
    catch (const std::exception& e)
    {
        return fail(0, e.what());
    }
    const void* node = &doc->Root;
    return JsonValue(std::move(doc), node);
}

// Not all-or-nothing: after a failure the fields already read keep their new values and unknown
// keys of finished nested records stay in the list, so a caller that needs the old state should
// fill a copy. A record without a target succeeds as long as the value is an object.
bool Json::Fill(const JsonValue& value, const RecordRef& record, JsonError* error, const JsonFillOptions& options)
{
    const ojson& j = NodeOf(value.m_Node);
    FillState state;
    state.Options = &options;
    if (!j.is_object())
        state.Fail(std::string("expected an object, found ") + KindName(j));
    else if (record.Target)
    {
        try
        {
            ReadVisitor::FillRecord(j, record, state);
        }
        catch (const std::exception& e)
        {
            // An exception skips the pops of the path, so the error still names the field it came
            // from. A failure recorded earlier is kept.
            state.Fail(e.what());
        }
    }
    if (state.Failed && error)
    {
        *error = state.Error;
        // FillState does not know the file, so the name is added from the value's document.
        error->File = value.File();
    }
    return !state.Failed;
}

bool Json::ReadRecord(std::string_view text, const RecordRef& record, JsonError* error, std::string_view file,
                      const JsonFillOptions& options)
{
    std::optional<JsonValue> parsed = Parse(text, error, file);
    // Malformed text never reaches the record, which then keeps all its values.
    if (!parsed) return false;
    return Fill(*parsed, record, error, options);
}

std::string Json::Quote(std::string_view text)
{
    // The result includes the surrounding quotes, with quotes, backslashes and control characters
    // escaped.
    return ojson(std::string(text)).dump(-1, ' ', false, ojson::error_handler_t::replace);
}

// A non-finite value comes out as a quoted text, "NaN" with its quotes for instance, so the result
// is a valid JSON value in any case.
std::string Json::Number(double value) { return DoubleNode(value).dump(); }

// Gives the line on which each element of the array under `key` starts, looking only at members of
// the root object. For the lines {, "a": [, 1, and 2] with key a the result is 3 and 4.
std::vector<size_t> Json::ElementLines(std::string_view text, std::string_view key)
{
    // A scan of the raw text: strings are skipped whole, depth counts brackets outside them.
    std::vector<size_t> lines;
    size_t line = 1;
    int depth = 0;
    // keyMatched: the last key at depth 1 was the wanted one. afterKey: its colon has passed, so a
    // string now is a value. expectElement: the next character that is not white space starts an
    // element.
    bool inArray = false, expectElement = false, keyMatched = false, afterKey = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\n') ++line;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // Depth 2 is directly inside the wanted array, so the contents of nested elements do not
        // count. The test for ] keeps an empty array from giving a line. It stands before the
        // string handling so that a string element is counted as well.
        if (inArray && expectElement && depth == 2 && c != ']')
        {
            lines.push_back(line);
            expectElement = false;
        }
        if (c == '"')
        {
            const size_t start = i + 1;
            for (++i; i < text.size() && text[i] != '"'; ++i)
            {
                if (text[i] == '\\') ++i;
                else if (text[i] == '\n') ++line;
            }
            // A string value is not taken for a key: in {"x":"a","a":[1]} the first "a" is passed
            // over. The raw text is compared, so a key written with escapes does not match its
            // plain form.
            if (depth == 1 && !afterKey) keyMatched = text.substr(start, i - start) == key;
            continue;
        }
        if (c == ':' && depth == 1)
        {
            afterKey = true;
            continue;
        }
        if (c == '{' || c == '[')
        {
            if (c == '[' && depth == 1 && afterKey && keyMatched)
            {
                inArray = true;
                expectElement = true;
            }
            ++depth;
        }
        else if (c == '}' || c == ']')
        {
            --depth;
            // Back at depth 1 the array has closed. Later members are not scanned, so for a
            // repeated key only the first array counts.
            if (inArray && depth == 1) return lines;
        }
        else if (c == ',')
        {
            // The member is over, so the next string at this depth is a key again.
            if (depth == 1) afterKey = keyMatched = false;
            if (inArray && depth == 2) expectElement = true;
        }
    }
    // The text ended before the array closed; the lines found so far are still given.
    return inArray ? lines : std::vector<size_t>{};
}

} // namespace Engine
