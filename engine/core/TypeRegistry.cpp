/*
 * Keeps one process-wide table of type descriptions and answers look-ups by name or C++ type,
 * creation by name and is-a questions. Add fills an owning list and two indexes that point into
 * it. An is-a test comes back to the registry to resolve bases, so its answer depends on what is
 * registered at that moment.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/core/Log.h"

namespace Engine
{

struct TypeRegistry::Impl
{
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

TypeRegistry::TypeRegistry() : m_Impl(std::make_unique<Impl>()) {}
TypeRegistry::~TypeRegistry() = default;

TypeRegistry& TypeRegistry::Instance()
{
    // Built on the first call, so registrars running during static initialisation of other source
    // files find it ready.
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry::Add(TypeInfo info)
{
    // Both keys are checked before anything is stored, so a refused type leaves neither index half
    // filled.
    if (m_Impl->byName.count(info.Name) || m_Impl->byType.count(info.Type))
    {
        Log::Error("Type registered twice: " + info.Name);
        return false;
    }
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    // The heap address stays put when the list grows, so the indexes can hold it.
    TypeInfo* raw = owned.get();
    m_Impl->types.push_back(std::move(owned));
    m_Impl->byName.emplace(raw->Name, raw);
    m_Impl->byType.emplace(raw->Type, raw);
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const
{
    auto it = m_Impl->byName.find(name);
    return it == m_Impl->byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const
{
    auto it = m_Impl->byType.find(type);
    return it == m_Impl->byType.end() ? nullptr : it->second;
}

std::unique_ptr<Object> TypeRegistry::Create(std::string_view name) const
{
    const TypeInfo* t = Find(name);
    return t ? t->Create() : nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::DerivedFrom(std::string_view name) const
{
    std::vector<const TypeInfo*> out;
    for (auto& t : m_Impl->types)
        if (t->IsA(name)) out.push_back(t.get());
    return out;
}

std::vector<const TypeInfo*> TypeRegistry::All() const
{
    std::vector<const TypeInfo*> out;
    for (auto& t : m_Impl->types) out.push_back(t.get());
    return out;
}

std::vector<const TypeInfo*> TypeInfo::Bases() const
{
    std::vector<const TypeInfo*> out;
    // An unregistered base is skipped, which also cuts off whatever lies above it.
    for (auto& b : BaseTypes)
        if (const TypeInfo* t = TypeRegistry::Instance().Find(b)) out.push_back(t);
    return out;
}

bool TypeInfo::IsA(std::string_view name) const
{
    if (Name == name) return true;
    for (const TypeInfo* b : Bases())
        if (b->IsA(name)) return true;
    return false;
}

} // namespace Engine
