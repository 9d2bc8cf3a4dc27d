#pragma once
// Named operations of component types, callable with basic arguments (bool, int, float, text) or one
// reference to a scene object or component. Scene wiring and animation events call them by name; a type
// exposes them once with NJ_REGISTER_OPERATION.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine
{

struct TypeInfo;

/// An argument as data gives it: nothing, a bool, a number, a text, a reference to a scene object or
/// component, or one value per parameter. A binding may also name its reference by scene path or take it
/// from the event; the wiring turns those into references before the call.
class WireValue
{
public:
    enum class EKind : int
    {
        None = 0,
        Bool = 1,
        Number = 2,
        String = 3,
        Reference = 4,
        /// The object at a path from the scene root (the binding's source object when empty).
        ScenePath = 5,
        /// The object the raised event carries (the collider that entered a trigger).
        FromEvent = 6,
        /// One value per parameter.
        List = 7
    };

    WireValue() = default;
    WireValue(bool b) : m_Kind(EKind::Bool), m_Bool(b) {}
    WireValue(int n) : m_Kind(EKind::Number), m_Number(n) {}
    WireValue(float n) : m_Kind(EKind::Number), m_Number(n) {}
    WireValue(double n) : m_Kind(EKind::Number), m_Number(n) {}
    WireValue(std::string s) : m_Kind(EKind::String), m_String(std::move(s)) {}
    WireValue(const char* s) : m_Kind(EKind::String), m_String(s) {}
    /// A reference to a scene object or a component (a weak one: it reads as null once that is destroyed).
    WireValue(Object* target) : m_Kind(EKind::Reference), m_Target(target) {}

    static WireValue ScenePath(std::string path);
    static WireValue FromEvent();
    static WireValue List(std::vector<WireValue> values);

    EKind Kind() const { return m_Kind; }
    bool IsNone() const { return m_Kind == EKind::None; }
    bool Bool() const { return m_Bool; }
    double Number() const { return m_Number; }
    /// The text, or the path of a ScenePath.
    const std::string& String() const { return m_String; }
    /// The referenced object, null when none or destroyed.
    Object* Target() const { return m_Target.Get(); }
    const std::vector<WireValue>& Items() const { return m_Items; }
    /// The value for parameter `i`: an item of a list, the value itself for the first, else none.
    const WireValue& At(size_t i) const;
    /// Readable form for reports: none, true, 2.5, "text", object 'Level/Door', [1, 2].
    std::string Describe() const;

private:
    EKind m_Kind = EKind::None;
    bool m_Bool = false;
    double m_Number = 0;
    std::string m_String;
    Ref<Object> m_Target;
    std::vector<WireValue> m_Items;
};

/// The kind of a parameter an operation takes.
enum class EOperationParam : int
{
    None = 0,
    Bool = 1,
    Int = 2,
    Float = 3,
    String = 4,
    /// A scene object.
    Object = 5,
    /// A component of the parameter's type, found on the referenced object.
    Component = 6
};

struct OperationParam
{
    EOperationParam Kind = EOperationParam::None;
    /// The referenced type of an Object or Component parameter.
    std::type_index Type = typeid(void);
    /// Whether a referenced object (or component) yields an argument of this parameter.
    bool (*Fits)(Object& target) = nullptr;

    bool IsReference() const { return Kind == EOperationParam::Object || Kind == EOperationParam::Component; }
    /// The registered name of the referenced type, for reports.
    std::string TypeName() const;
};

struct OperationInfo
{
    std::string Name;
    std::vector<OperationParam> Params;
    /// Calls the operation on an object of the registering type with an argument already checked.
    std::function<void(Object&, const WireValue&)> Invoke;

    /// The kind of the only parameter; None without parameters or with several.
    EOperationParam Param() const { return Params.size() == 1 ? Params[0].Kind : EOperationParam::None; }
    /// True when the argument can be passed: none always (every parameter gets its zero value or null);
    /// for one parameter its value, for several a list of exactly one value per parameter. A bool fits
    /// bool, a whole number int, a number float, a text text; a reference (or a scene path or the
    /// event's object) fits an object or component parameter.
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
/// The argument a reference gives a parameter of type P*: the target itself when it is a P, else the
/// first P on the target's object (a component's object for a scene-object parameter).
template <class P>
P* ReferenceArg(Object* target)
{
    if (!target) return nullptr;
    auto* comp = dynamic_cast<Component*>(target);
    if (comp && comp->IsDestroyed()) return nullptr;
    if (auto* own = dynamic_cast<P*>(target)) return own;
    SceneObject* obj = comp ? comp->GetSceneObject() : dynamic_cast<SceneObject*>(target);
    if (!obj || obj->IsDestroyed()) return nullptr;
    if constexpr (std::is_same_v<P, SceneObject>) return obj;
    else return obj->GetComponent<P>();
}

template <class A>
OperationParam ParamOf()
{
    using U = std::remove_cvref_t<A>;
    OperationParam p;
    if constexpr (std::is_same_v<U, bool>) p.Kind = EOperationParam::Bool;
    else if constexpr (std::is_same_v<U, int>) p.Kind = EOperationParam::Int;
    else if constexpr (std::is_same_v<U, float>) p.Kind = EOperationParam::Float;
    else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>)
        p.Kind = EOperationParam::String;
    else if constexpr (std::is_pointer_v<U> && std::is_polymorphic_v<std::remove_pointer_t<U>>)
    {
        using P = std::remove_cv_t<std::remove_pointer_t<U>>;
        p.Kind = std::is_same_v<P, SceneObject> ? EOperationParam::Object : EOperationParam::Component;
        p.Type = typeid(P);
        p.Fits = [](Object& target) { return ReferenceArg<P>(&target) != nullptr; };
    }
    else
        static_assert(sizeof(U) == 0, "operations take bool, int, float or string arguments, or a scene "
                                      "object or component pointer");
    return p;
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
    else if constexpr (std::is_pointer_v<U>)
        return ReferenceArg<std::remove_cv_t<std::remove_pointer_t<U>>>(v.Target());
    else return v.Kind() == WireValue::EKind::String ? v.String() : std::string();
}

template <class A>
using StoredArg = std::conditional_t<std::is_same_v<std::remove_cvref_t<A>, std::string_view>, std::string,
                                     std::remove_cvref_t<A>>;

template <class F>
struct CallableArgs;
template <class C, class R, class T, class... A>
struct CallableArgs<R (C::*)(T&, A...) const>
{
    template <class Fn>
    static OperationInfo Make(std::string name, Fn f)
    {
        OperationInfo info;
        info.Name = std::move(name);
        info.Params = {ParamOf<A>()...};
        info.Invoke = [f](Object& o, const WireValue& v) {
            [&]<size_t... I>(std::index_sequence<I...>) {
                f(static_cast<T&>(o), ConvertArg<StoredArg<A>>(v.At(I))...);
            }(std::index_sequence_for<A...>{});
        };
        return info;
    }
};

template <class T, class R, class... A>
OperationInfo MakeOperation(std::string name, R (T::*fn)(A...))
{
    OperationInfo info;
    info.Name = std::move(name);
    info.Params = {ParamOf<A>()...};
    info.Invoke = [fn](Object& o, const WireValue& v) {
        [&]<size_t... I>(std::index_sequence<I...>) {
            (static_cast<T&>(o).*fn)(ConvertArg<StoredArg<A>>(v.At(I))...);
        }(std::index_sequence_for<A...>{});
    };
    return info;
}

/// A callable taking the object and its arguments: [](Animator& a, std::string s) { ... }.
template <class T, class F>
OperationInfo MakeCallableOperation(std::string name, F f)
{
    return CallableArgs<decltype(&F::operator())>::Make(std::move(name), f);
}

template <class T>
struct OperationRegistrar
{
    template <class F>
    OperationRegistrar(const char* name, F fn)
    {
        static_assert(std::is_base_of_v<Object, T>, "operations belong to engine objects");
        if constexpr (std::is_member_function_pointer_v<F>)
            OperationRegistry::Instance().Add(typeid(T), MakeOperation<T>(name, fn));
        else
            OperationRegistry::Instance().Add(typeid(T), MakeCallableOperation<T>(name, fn));
    }
};
} // namespace Detail

} // namespace Engine

/// Exposes a member function by name: NJ_REGISTER_OPERATION(Objective, "Activate", &Objective::Activate),
/// or a non-capturing callable taking the object: NJ_REGISTER_OPERATION(Door, "Shut", [](Door& d) { ... }).
/// It takes bool, int, float or string arguments, or a scene-object or component pointer; its result is
/// dropped. Operations registered on Engine::Component serve every component.
#define NJ_REGISTER_OPERATION(Type, Name, Fn)                                                              \
    static const ::Engine::Detail::OperationRegistrar<Type> NJ_CONCAT(njOperationRegistrar_, __COUNTER__)  \
    {                                                                                                      \
        Name, Fn                                                                                           \
    }
