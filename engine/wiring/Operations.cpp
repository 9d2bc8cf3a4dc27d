/*
 * Implements the argument values, the check of an argument against an operation's parameters, and
 * the registry that finds operations by type and name. A caller looks up an OperationInfo with
 * Find, tests the argument with Accepts and then runs Invoke, which relies on that test having
 * passed. Lookup goes from the object's own type through its bases and ends at Component, so the
 * operation closest to the start of that search hides others of the same name.
 */
#include "engine/wiring/Operations.h"

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Engine
{

WireValue WireValue::ScenePath(std::string path)
{
    WireValue v;
    v.m_Kind = EKind::ScenePath;
    v.m_String = std::move(path);
    return v;
}

WireValue WireValue::FromEvent()
{
    WireValue v;
    v.m_Kind = EKind::FromEvent;
    return v;
}

WireValue WireValue::List(std::vector<WireValue> values)
{
    WireValue v;
    v.m_Kind = EKind::List;
    v.m_Items = std::move(values);
    return v;
}

const WireValue& WireValue::At(size_t i) const
{
    // Static, because the result is returned by reference and must outlive the call.
    static const WireValue none;
    if (m_Kind == EKind::List) return i < m_Items.size() ? m_Items[i] : none;
    // A single value acts as a list of one, so Invoke can read both forms through the same index.
    return i == 0 ? *this : none;
}

std::string WireValue::Describe() const
{
    switch (m_Kind)
    {
    case EKind::None: return "none";
    case EKind::Bool: return m_Bool ? "true" : "false";
    case EKind::Number:
    {
        char buf[32];
        // Gives the shortest text that reads back as the same double, such as 2.5 or 3; 32
        // characters hold any such result.
        auto r = std::to_chars(buf, buf + sizeof(buf), m_Number);
        return std::string(buf, r.ptr);
    }
    case EKind::String: return "\"" + m_String + "\"";
    case EKind::Reference:
    {
        Object* t = Target();
        // Both casts yield null for a null target, so a dead reference falls through to the
        // "destroyed" text, as does a component without a scene object.
        const SceneObject* o = dynamic_cast<const SceneObject*>(t);
        if (const auto* c = dynamic_cast<const Component*>(t)) o = c->GetSceneObject();
        return o ? "object '" + o->Path() + "'" : std::string("a destroyed object");
    }
    case EKind::ScenePath: return "object '" + m_String + "'";
    case EKind::FromEvent: return "the event's object";
    case EKind::List:
    {
        std::string out = "[";
        for (size_t i = 0; i < m_Items.size(); ++i) out += (i ? ", " : "") + m_Items[i].Describe();
        return out + "]";
    }
    }
    return "none";
}

std::string OperationParam::TypeName() const
{
    // Falls back to the C++ type name, whose spelling depends on the compiler, when a component
    // type is not registered.
    if (const TypeInfo* t = TypeRegistry::Instance().Find(Type)) return t->Name;
    return Kind == EOperationParam::Object ? std::string("scene object") : std::string(Type.name());
}

namespace
{
bool Fits(const OperationParam& p, const WireValue& arg)
{
    using K = WireValue::EKind;
    if (arg.IsNone()) return true;
    switch (p.Kind)
    {
    case EOperationParam::None: return false;
    case EOperationParam::Bool: return arg.Kind() == K::Bool;
    case EOperationParam::Int:
        // 3.0 fits and 2.5 does not. NaN fails the floor comparison and infinity the range test,
        // so the later cast to int always has a representable value.
        return arg.Kind() == K::Number && std::floor(arg.Number()) == arg.Number() &&
               std::fabs(arg.Number()) <= 2147483647.0;
    case EOperationParam::Float: return arg.Kind() == K::Number;
    case EOperationParam::String: return arg.Kind() == K::String;
    case EOperationParam::Object:
    case EOperationParam::Component:
        // These have no target to inspect yet, so they are accepted by kind alone, without testing
        // the parameter's type.
        if (arg.Kind() == K::ScenePath || arg.Kind() == K::FromEvent) return true;
        // A reference given in code must already hold an argument of the parameter's type.
        return arg.Kind() == K::Reference && arg.Target() && p.Fits(*arg.Target());
    }
    return false;
}
} // namespace

bool OperationInfo::Accepts(const WireValue& arg) const
{
    if (arg.IsNone()) return true;
    // A bare value serves only a one-parameter operation; without parameters, just none or an
    // empty list passes.
    if (arg.Kind() != WireValue::EKind::List) return Params.size() == 1 && Fits(Params[0], arg);
    if (arg.Items().size() != Params.size()) return false;
    // For an int and a text parameter, [1, "a"] passes and [1] fails on size. An item may be none,
    // which gives that parameter its zero value, but lists do not nest.
    for (size_t i = 0; i < Params.size(); ++i)
        if (arg.Items()[i].Kind() == WireValue::EKind::List || !Fits(Params[i], arg.Items()[i])) return false;
    return true;
}

// Each entry is allocated separately, so growth of a vector or a rehash of the map does not move
// an OperationInfo that a caller points to.
struct OperationRegistry::Impl
{
    // Per type, in registration order; pointers stay valid because entries are never removed.
    std::unordered_map<std::type_index, std::vector<std::unique_ptr<OperationInfo>>> byType;
};

OperationRegistry::OperationRegistry() : m_Impl(new Impl) {}
OperationRegistry::~OperationRegistry() { delete m_Impl; }

OperationRegistry& OperationRegistry::Instance()
{
    // Built on first use, since registrars are static objects in several source files and may run
    // before this file's own statics.
    static OperationRegistry registry;
    return registry;
}

bool OperationRegistry::Add(std::type_index type, OperationInfo info)
{
    // The first registration stays in force. Only the exact type is checked, so a derived type may
    // reuse a base's name to override it.
    if (FindOwn(type, info.Name))
    {
        Log::Error("Operation registered twice: " + info.Name);
        return false;
    }
    m_Impl->byType[type].push_back(std::make_unique<OperationInfo>(std::move(info)));
    return true;
}

const OperationInfo* OperationRegistry::FindOwn(std::type_index type, std::string_view name) const
{
    auto it = m_Impl->byType.find(type);
    if (it == m_Impl->byType.end()) return nullptr;
    for (auto& op : it->second)
        if (op->Name == name) return op.get();
    return nullptr;
}

const OperationInfo* OperationRegistry::Find(const TypeInfo& type, std::string_view name) const
{
    if (const OperationInfo* own = FindOwn(type.Type, name)) return own;
    // Bases by C++ type, so a base that is not registered itself (Component) still lends its operations.
    for (const std::type_index& base : type.BaseTypes)
    {
        if (const TypeInfo* registered = TypeRegistry::Instance().Find(base))
        {
            if (const OperationInfo* inherited = Find(*registered, name)) return inherited;
        }
        else if (const OperationInfo* inherited = FindOwn(base, name))
            return inherited;
    }
    return nullptr;
}

const OperationInfo* OperationRegistry::Find(const Object& obj, std::string_view name) const
{
    const TypeInfo* t = obj.GetTypeInfo();
    // An object without type information is looked up by its dynamic C++ type alone, with no walk
    // through bases.
    if (const OperationInfo* op = t ? Find(*t, name) : FindOwn(typeid(obj), name)) return op;
    // Types need not list Component among their registered bases.
    return dynamic_cast<const Component*>(&obj) ? FindOwn(typeid(Component), name) : nullptr;
}

std::vector<const OperationInfo*> OperationRegistry::OperationsOf(std::type_index type) const
{
    // Inherited operations are left out, and an unknown type gives an empty list.
    std::vector<const OperationInfo*> out;
    auto it = m_Impl->byType.find(type);
    if (it != m_Impl->byType.end())
        for (auto& op : it->second) out.push_back(op.get());
    return out;
}

} // namespace Engine
