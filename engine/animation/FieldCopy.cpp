/*
 * Copies an object's fields by flattening them into a list of values and playing that list back
 * into another object. Recorder walks the source through Reflect and appends a copy of what it
 * meets; Player then walks the target the same way and takes the values one by one. Field names
 * are ignored, so the two walks must visit the same fields in the same order. Lists and
 * polymorphic slots write a size or type name ahead of their contents, which lets Player shape the
 * target before filling it.
 */
#include "engine/animation/FieldCopy.h"

#include <string>
#include <variant>
#include <vector>

#include "engine/core/Reflection.h"

namespace Engine
{

namespace
{
using Value = std::variant<bool, int32_t, int64_t, float, double, std::string, Vector2, Vector3, Vector4, Quaternion,
                           Color, DateTime>;

// Both visitors walk the same type in the same order, so values are matched by position.
class Recorder final : public FieldVisitor
{
public:
    std::vector<Value> Values;
    void Visit(const char*, bool& x) override { Values.emplace_back(x); }
    void Visit(const char*, int32_t& x) override { Values.emplace_back(x); }
    void Visit(const char*, int64_t& x) override { Values.emplace_back(x); }
    void Visit(const char*, float& x) override { Values.emplace_back(x); }
    void Visit(const char*, double& x) override { Values.emplace_back(x); }
    void Visit(const char*, std::string& x) override { Values.emplace_back(x); }
    void Visit(const char*, Vector2& x) override { Values.emplace_back(x); }
    void Visit(const char*, Vector3& x) override { Values.emplace_back(x); }
    void Visit(const char*, Vector4& x) override { Values.emplace_back(x); }
    void Visit(const char*, Quaternion& x) override { Values.emplace_back(x); }
    void Visit(const char*, Color& x) override { Values.emplace_back(x); }
    void Visit(const char*, DateTime& x) override { Values.emplace_back(x); }
    void VisitEnum(const char*, EnumAdapter& e) override { Values.emplace_back(e.Get()); }
    void VisitRecord(const char*, const RecordRef& r) override { r.Reflect(*this); }
    void VisitList(const char*, ListAdapter& l) override
    {
        // The size goes first because Player must resize its list before visiting elements: a list
        // of the floats 1.5 and 2 is recorded as 2, 1.5, 2.
        Values.emplace_back(static_cast<int64_t>(l.Size()));
        for (size_t i = 0; i < l.Size(); ++i) l.VisitElement(i, *this);
    }
    void VisitPolymorphic(const char*, PolymorphicAdapter& p) override
    {
        const TypeInfo* t = p.CurrentType();
        // An empty slot is recorded as an empty type name with no fields after it.
        Values.emplace_back(t ? t->Name : std::string());
        if (t) p.Get().Reflect(*this);
    }
};

class Player final : public FieldVisitor
{
public:
    explicit Player(std::vector<Value>& values) : m_Values(values) {}
    template <class T>
    void Take(T& x)
    {
        // A value is taken only if its type matches exactly; otherwise, or when the list has run
        // out, the field keeps what it had.
        if (m_Next < m_Values.size())
            if (auto* v = std::get_if<T>(&m_Values[m_Next])) x = *v;
        // The position moves on even when nothing was taken, so later fields still line up with
        // their values.
        ++m_Next;
    }
    void Visit(const char*, bool& x) override { Take(x); }
    void Visit(const char*, int32_t& x) override { Take(x); }
    void Visit(const char*, int64_t& x) override { Take(x); }
    void Visit(const char*, float& x) override { Take(x); }
    void Visit(const char*, double& x) override { Take(x); }
    void Visit(const char*, std::string& x) override { Take(x); }
    void Visit(const char*, Vector2& x) override { Take(x); }
    void Visit(const char*, Vector3& x) override { Take(x); }
    void Visit(const char*, Vector4& x) override { Take(x); }
    void Visit(const char*, Quaternion& x) override { Take(x); }
    void Visit(const char*, Color& x) override { Take(x); }
    void Visit(const char*, DateTime& x) override { Take(x); }
    void VisitEnum(const char*, EnumAdapter& e) override
    {
        // Starting from the current value means a failed Take writes the same value back.
        int64_t v = e.Get();
        Take(v);
        e.Set(v);
    }
    void VisitRecord(const char*, const RecordRef& r) override { r.Reflect(*this); }
    void VisitList(const char*, ListAdapter& l) override
    {
        int64_t n = 0;
        // If no size can be taken, n stays 0 and the list is emptied.
        Take(n);
        l.Resize(static_cast<size_t>(n < 0 ? 0 : n));
        for (size_t i = 0; i < l.Size(); ++i) l.VisitElement(i, *this);
    }
    void VisitPolymorphic(const char*, PolymorphicAdapter& p) override
    {
        std::string type;
        Take(type);
        if (type.empty() || !p.Create(type))
        {
            p.Clear();
            return;
        }
        p.Get().Reflect(*this);
    }

private:
    // Held by reference, so the Recorder that owns the list must outlive the Player.
    std::vector<Value>& m_Values;
    size_t m_Next = 0;
};
} // namespace

void CopyFields(Object& from, Object& to)
{
    Recorder rec;
    from.Reflect(rec);
    Player play(rec.Values);
    to.Reflect(play);
}

std::unique_ptr<Object> CloneByFields(Object& from)
{
    const TypeInfo* t = from.GetTypeInfo();
    if (!t) return nullptr;
    std::unique_ptr<Object> copy = t->Create();
    // Members that Reflect does not list keep whatever Create gave them.
    if (copy) CopyFields(from, *copy);
    return copy;
}

} // namespace Engine
