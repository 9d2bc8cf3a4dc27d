#pragma once
// Field reflection: each class lists its fields once in Reflect(FieldVisitor&); serializers, scene
// loaders and tools visit them. `Field(v, "m_Name", m_Name)` dispatches on the field's C++ type.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Engine
{

class FieldVisitor;

/// A nested record seen through the visitor: anything with a `Reflect(FieldVisitor&)` member.
struct RecordRef
{
    void* Target = nullptr;
    void (*ReflectFn)(void*, FieldVisitor&) = nullptr;
    /// The registered type, when the record's class is registered.
    const TypeInfo* Type = nullptr;
    void Reflect(FieldVisitor& v) const { ReflectFn(Target, v); }
};

/// An enumeration field, read and written as its integer value.
class EnumAdapter
{
public:
    virtual ~EnumAdapter() = default;
    virtual int64_t Get() const = 0;
    virtual void Set(int64_t value) = 0;
    /// Whether a stored value fits the enumeration's underlying type.
    virtual bool Fits(int64_t value) const
    {
        (void)value;
        return true;
    }
};

/// A list field: sized, grown and visited element by element.
class ListAdapter
{
public:
    virtual ~ListAdapter() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    /// Visits element i as an unnamed field.
    virtual void VisitElement(size_t i, FieldVisitor& v) = 0;
    /// Whether a read fills the entries already there by position (keeping what it does not name, and
    /// every entry past the read ones) instead of replacing the list: for lists the program makes
    /// itself, such as generated slots, that a file only fills.
    virtual bool FillsInPlace() const { return false; }
};

/// A field holding an owned object of any registered type deriving from a declared base; written
/// with its type name so the reader can make the right class.
class PolymorphicAdapter
{
public:
    virtual ~PolymorphicAdapter() = default;
    virtual const TypeInfo* BaseType() const = 0;
    /// Type of the held object; null when empty.
    virtual const TypeInfo* CurrentType() const = 0;
    /// Replaces the held object with a new one of the named type; false when the type is unknown,
    /// abstract or not derived from the base.
    virtual bool Create(std::string_view typeName) = 0;
    virtual void Clear() = 0;
    /// The held object; Target is null when empty.
    virtual RecordRef Get() = 0;
};

/// Visits fields. Every hook has a no-op default so a visitor overrides what it handles.
class FieldVisitor
{
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char*, bool&) {}
    virtual void Visit(const char*, int32_t&) {}
    virtual void Visit(const char*, int64_t&) {}
    virtual void Visit(const char*, float&) {}
    virtual void Visit(const char*, double&) {}
    virtual void Visit(const char*, std::string&) {}
    virtual void Visit(const char*, Vector2&) {}
    virtual void Visit(const char*, Vector3&) {}
    virtual void Visit(const char*, Vector4&) {}
    virtual void Visit(const char*, Quaternion&) {}
    virtual void Visit(const char*, Color&) {}
    virtual void Visit(const char*, DateTime&) {}
    /// A narrow or unsigned integer field, travelling as a 64-bit value with the range of its type.
    virtual void VisitInteger(const char* name, int64_t& value, int64_t min, int64_t max)
    {
        (void)min;
        (void)max;
        Visit(name, value);
    }
    /// A 64-bit unsigned integer field, whose upper half a signed 64-bit value cannot hold. By default it
    /// travels as the signed value of the same bits; a text format overrides this to keep the number.
    virtual void VisitUnsigned64(const char* name, uint64_t& value)
    {
        int64_t wide = static_cast<int64_t>(value);
        Visit(name, wide);
        value = static_cast<uint64_t>(wide);
    }
    virtual void VisitEnum(const char*, EnumAdapter&) {}
    virtual void VisitRecord(const char*, const RecordRef&) {}
    virtual void VisitList(const char*, ListAdapter&) {}
    virtual void VisitPolymorphic(const char*, PolymorphicAdapter&) {}
    /// A text value with a meaning of its own (asset path, object path); `kind` says which.
    virtual void VisitReference(const char* name, std::string& path, const char* kind, const TypeInfo* target)
    {
        (void)kind;
        (void)target;
        Visit(name, path);
    }
};

namespace Detail
{
template <class T>
struct IsVector : std::false_type
{
};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type
{
};
template <class T>
struct IsUniquePtr : std::false_type
{
};
template <class T, class D>
struct IsUniquePtr<std::unique_ptr<T, D>> : std::true_type
{
};
template <class T>
concept HasReflect = requires(T& t, FieldVisitor& v) { t.Reflect(v); };
/// A type that knows how to present itself as one field (asset and object references).
template <class T>
concept HasFieldReflect = requires(T& t, FieldVisitor& v, const char* n) { t.ReflectField(v, n); };
} // namespace Detail

template <class T>
void Field(FieldVisitor& v, const char* name, T& value);

template <class T>
RecordRef MakeRecordRef(T& value)
{
    RecordRef r;
    r.Target = &value;
    r.ReflectFn = [](void* p, FieldVisitor& v) { static_cast<T*>(p)->Reflect(v); };
    if constexpr (std::is_polymorphic_v<T>)
        r.Type = TypeRegistry::Instance().Find(std::type_index(typeid(value)));
    else
        r.Type = TypeRegistry::Instance().Find(std::type_index(typeid(T)));
    return r;
}

template <class E>
class EnumAdapterT final : public EnumAdapter
{
public:
    explicit EnumAdapterT(E& e) : m_E(e) {}
    int64_t Get() const override { return static_cast<int64_t>(m_E); }
    void Set(int64_t value) override { m_E = static_cast<E>(value); }
    bool Fits(int64_t value) const override
    {
        using B = std::underlying_type_t<E>;
        if constexpr (std::is_unsigned_v<B>)
            return value >= 0 && static_cast<uint64_t>(value) <= std::numeric_limits<B>::max();
        else
            return value >= std::numeric_limits<B>::min() && value <= std::numeric_limits<B>::max();
    }

private:
    E& m_E;
};

template <class V>
class ListAdapterT final : public ListAdapter
{
public:
    explicit ListAdapterT(V& v, bool fillsInPlace = false) : m_V(v), m_FillsInPlace(fillsInPlace) {}
    size_t Size() const override { return m_V.size(); }
    bool FillsInPlace() const override { return m_FillsInPlace; }
    void Resize(size_t n) override { m_V.resize(n); }
    void VisitElement(size_t i, FieldVisitor& v) override
    {
        if constexpr (std::is_same_v<typename V::value_type, bool>)
        {
            bool b = m_V[i];
            Field(v, nullptr, b);
            m_V[i] = b;
        }
        else
            Field(v, nullptr, m_V[i]);
    }

private:
    V& m_V;
    bool m_FillsInPlace;
};

template <class Base>
class PolymorphicAdapterT final : public PolymorphicAdapter
{
public:
    explicit PolymorphicAdapterT(std::unique_ptr<Base>& p) : m_P(p) {}
    const TypeInfo* BaseType() const override { return TypeRegistry::Instance().Get<Base>(); }
    const TypeInfo* CurrentType() const override
    {
        return m_P ? TypeRegistry::Instance().Find(std::type_index(typeid(*m_P))) : nullptr;
    }
    bool Create(std::string_view typeName) override
    {
        const TypeInfo* t = TypeRegistry::Instance().Find(typeName);
        const TypeInfo* b = BaseType();
        if (!t || t->IsAbstract() || (b && !t->IsA(*b))) return false;
        std::unique_ptr<Object> obj = t->Create();
        Base* typed = dynamic_cast<Base*>(obj.get());
        if (!typed) return false;
        obj.release();
        m_P.reset(typed);
        return true;
    }
    void Clear() override { m_P.reset(); }
    RecordRef Get() override
    {
        if (!m_P) return {};
        return MakeRecordRef(*m_P);
    }

private:
    std::unique_ptr<Base>& m_P;
};

template <class T>
void Field(FieldVisitor& v, const char* name, T& value)
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>)
        v.Visit(name, value);
    else if constexpr (std::is_enum_v<U>)
    {
        EnumAdapterT<U> a(value);
        v.VisitEnum(name, a);
    }
    else if constexpr (std::is_integral_v<U> && sizeof(U) <= 4 && std::is_signed_v<U> && sizeof(U) == 4)
        v.Visit(name, value);
    else if constexpr (std::is_same_v<U, int64_t>)
        v.Visit(name, value);
    else if constexpr (std::is_integral_v<U> && std::is_unsigned_v<U> && sizeof(U) == 8)
    {
        uint64_t wide = value;
        v.VisitUnsigned64(name, wide);
        value = static_cast<U>(wide);
    }
    else if constexpr (std::is_integral_v<U>)
    {
        // Narrow and unsigned integers travel as 64-bit values; a reader refuses what their type cannot hold.
        constexpr int64_t lo = static_cast<int64_t>(std::numeric_limits<U>::min());
        constexpr int64_t hi = static_cast<uint64_t>(std::numeric_limits<U>::max()) >
                                       static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                   ? std::numeric_limits<int64_t>::max()
                                   : static_cast<int64_t>(std::numeric_limits<U>::max());
        int64_t wide = static_cast<int64_t>(value);
        v.VisitInteger(name, wide, lo, hi);
        value = static_cast<U>(wide);
    }
    else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double> || std::is_same_v<U, std::string> ||
                       std::is_same_v<U, Vector2> || std::is_same_v<U, Vector3> || std::is_same_v<U, Vector4> ||
                       std::is_same_v<U, Quaternion> || std::is_same_v<U, Color> || std::is_same_v<U, DateTime>)
        v.Visit(name, value);
    else if constexpr (Detail::IsVector<U>::value)
    {
        ListAdapterT<U> a(value);
        v.VisitList(name, a);
    }
    else if constexpr (Detail::IsUniquePtr<U>::value)
    {
        PolymorphicAdapterT<typename U::element_type> a(value);
        v.VisitPolymorphic(name, a);
    }
    else if constexpr (Detail::HasFieldReflect<U>)
        value.ReflectField(v, name);
    else if constexpr (Detail::HasReflect<U>)
        v.VisitRecord(name, MakeRecordRef(value));
    else
        static_assert(sizeof(U) == 0, "field type is not reflectable");
}

/// A list field whose entries the program makes and a read only fills in place (see
/// `ListAdapter::FillsInPlace`); written like any list.
template <class T, class A>
void FieldFilledInPlace(FieldVisitor& v, const char* name, std::vector<T, A>& value)
{
    ListAdapterT<std::vector<T, A>> a(value, true);
    v.VisitList(name, a);
}

} // namespace Engine

/// Lists a member field under its own name: NJ_FIELD(v, m_Speed).
#define NJ_FIELD(visitor, member) ::Engine::Field(visitor, #member, member)
