#pragma once
// Named operations of component types, callable with one optional basic argument. Scene wiring and
// animation events call them by name; a type exposes them once with NJ_REGISTER_OPERATION.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace Engine
{

struct TypeInfo;

/// An argument as data gives it: nothing, a bool, a number or a text.
class WireValue
{
public:
    enum class EKind : int
    {
        None = 0,
        Bool = 1,
        Number = 2,
        String = 3
    };

    WireValue() = default;
    WireValue(bool b) : m_Kind(EKind::Bool), m_Bool(b) {}
    WireValue(int n) : m_Kind(EKind::Number), m_Number(n) {}
    WireValue(float n) : m_Kind(EKind::Number), m_Number(n) {}
    WireValue(double n) : m_Kind(EKind::Number), m_Number(n) {}
    WireValue(std::string s) : m_Kind(EKind::String), m_String(std::move(s)) {}
    WireValue(const char* s) : m_Kind(EKind::String), m_String(s) {}

    EKind Kind() const { return m_Kind; }
    bool IsNone() const { return m_Kind == EKind::None; }
    bool Bool() const { return m_Bool; }
    double Number() const { return m_Number; }
    const std::string& String() const { return m_String; }
    /// Readable form for reports: none, true, 2.5, "text".
    std::string Describe() const;

private:
    EKind m_Kind = EKind::None;
    bool m_Bool = false;
    double m_Number = 0;
    std::string m_String;
};

/// The parameter an operation takes.
enum class EOperationParam : int
{
    None = 0,
    Bool = 1,
    Int = 2,
    Float = 3,
    String = 4
};

struct OperationInfo
{
    std::string Name;
    EOperationParam Param = EOperationParam::None;
    /// Calls the operation on an object of the registering type with an argument already checked.
    std::function<void(Object&, const WireValue&)> Invoke;

    /// True when the argument can be passed: none always (the parameter gets its zero value),
    /// a bool for bool, a whole number for int, a number for float, a text for text.
    bool Accepts(const WireValue& arg) const;
};

class OperationRegistry
{
public:
    static OperationRegistry& Instance();

    /// Adds an operation to a C++ type; a second one of the same name on the same type is refused.
    bool Add(std::type_index type, OperationInfo info);
    /// The operation on exactly this type.
    const OperationInfo* FindOwn(std::type_index type, std::string_view name) const;
    /// The operation on the type or, through registered bases, on the nearest base that has it.
    const OperationInfo* Find(const TypeInfo& type, std::string_view name) const;
    /// The operation for the dynamic type of an object.
    const OperationInfo* Find(const Object& obj, std::string_view name) const;
    /// The operations declared by exactly this type, in registration order.
    std::vector<const OperationInfo*> OperationsOf(std::type_index type) const;

private:
    OperationRegistry();
    ~OperationRegistry();
    struct Impl;
    Impl* m_Impl;
};

namespace Detail
{
template <class A>
constexpr EOperationParam ParamKindOf()
{
    using U = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<U, bool>) return EOperationParam::Bool;
    else if constexpr (std::is_same_v<U, int>) return EOperationParam::Int;
    else if constexpr (std::is_same_v<U, float>) return EOperationParam::Float;
    else if constexpr (std::is_same_v<U, std::string>) return EOperationParam::String;
    else static_assert(sizeof(U) == 0, "operations take no argument or one bool, int, float or string");
}

template <class A>
std::remove_cvref_t<A> ConvertArg(const WireValue& v)
{
    using U = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<U, bool>) return v.Kind() == WireValue::EKind::Bool && v.Bool();
    else if constexpr (std::is_same_v<U, int>)
        return v.Kind() == WireValue::EKind::Number ? static_cast<int>(v.Number()) : 0;
    else if constexpr (std::is_same_v<U, float>)
        return v.Kind() == WireValue::EKind::Number ? static_cast<float>(v.Number()) : 0.0f;
    else return v.Kind() == WireValue::EKind::String ? v.String() : std::string();
}

template <class T, class R>
OperationInfo MakeOperation(std::string name, R (T::*fn)())
{
    OperationInfo info;
    info.Name = std::move(name);
    info.Invoke = [fn](Object& o, const WireValue&) { (static_cast<T&>(o).*fn)(); };
    return info;
}

template <class T, class R, class A>
OperationInfo MakeOperation(std::string name, R (T::*fn)(A))
{
    OperationInfo info;
    info.Name = std::move(name);
    info.Param = ParamKindOf<A>();
    info.Invoke = [fn](Object& o, const WireValue& v) { (static_cast<T&>(o).*fn)(ConvertArg<A>(v)); };
    return info;
}

template <class T>
struct OperationRegistrar
{
    template <class F>
    OperationRegistrar(const char* name, F fn)
    {
        static_assert(std::is_base_of_v<Object, T>, "operations belong to engine objects");
        OperationRegistry::Instance().Add(typeid(T), MakeOperation<T>(name, fn));
    }
};
} // namespace Detail

} // namespace Engine

/// Exposes a member function by name: NJ_REGISTER_OPERATION(Objective, "Activate", &Objective::Activate).
/// The function takes nothing or one bool, int, float or string; its result is dropped.
#define NJ_REGISTER_OPERATION(Type, Name, Fn)                                                              \
    static const ::Engine::Detail::OperationRegistrar<Type> NJ_CONCAT(njOperationRegistrar_, __COUNTER__)  \
    {                                                                                                      \
        Name, Fn                                                                                           \
    }
