#include "engine/wiring/Operations.h"

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"

namespace Engine
{

std::string WireValue::Describe() const
{
    switch (m_Kind)
    {
    case EKind::None: return "none";
    case EKind::Bool: return m_Bool ? "true" : "false";
    case EKind::Number:
    {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof(buf), m_Number);
        return std::string(buf, r.ptr);
    }
    case EKind::String: return "\"" + m_String + "\"";
    }
    return "none";
}

bool OperationInfo::Accepts(const WireValue& arg) const
{
    if (arg.IsNone()) return true;
    switch (Param)
    {
    case EOperationParam::None: return false;
    case EOperationParam::Bool: return arg.Kind() == WireValue::EKind::Bool;
    case EOperationParam::Int:
        return arg.Kind() == WireValue::EKind::Number && std::floor(arg.Number()) == arg.Number() &&
               std::fabs(arg.Number()) <= 2147483647.0;
    case EOperationParam::Float: return arg.Kind() == WireValue::EKind::Number;
    case EOperationParam::String: return arg.Kind() == WireValue::EKind::String;
    }
    return false;
}

struct OperationRegistry::Impl
{
    // Per type, in registration order; pointers stay valid because entries are never removed.
    std::unordered_map<std::type_index, std::vector<std::unique_ptr<OperationInfo>>> byType;
};

OperationRegistry::OperationRegistry() : m_Impl(new Impl) {}
OperationRegistry::~OperationRegistry() { delete m_Impl; }

OperationRegistry& OperationRegistry::Instance()
{
    static OperationRegistry registry;
    return registry;
}

bool OperationRegistry::Add(std::type_index type, OperationInfo info)
{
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
    for (const TypeInfo* base : type.Bases())
        if (const OperationInfo* inherited = Find(*base, name)) return inherited;
    return nullptr;
}

const OperationInfo* OperationRegistry::Find(const Object& obj, std::string_view name) const
{
    if (const TypeInfo* t = obj.GetTypeInfo()) return Find(*t, name);
    return FindOwn(typeid(obj), name);
}

std::vector<const OperationInfo*> OperationRegistry::OperationsOf(std::type_index type) const
{
    std::vector<const OperationInfo*> out;
    auto it = m_Impl->byType.find(type);
    if (it != m_Impl->byType.end())
        for (auto& op : it->second) out.push_back(op.get());
    return out;
}

} // namespace Engine
