#pragma once
// Registered types by full name ("Game.GUI.HUDCrouchControl"): factories and bases for is-a tests.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeKeys.h"

namespace Engine
{

struct TypeInfo
{
    std::string Name;
    std::type_index Type = typeid(void);
    /// Direct bases, by C++ type; resolved on use so registration order does not matter.
    std::vector<std::type_index> BaseTypes;
    /// Makes a default instance; empty for abstract types and interfaces.
    std::function<std::unique_ptr<Object>()> Factory;
    /// For components: the frame hooks the type overrides (Detail::HookFrame...).
    uint8_t Hooks = Detail::AllHooks;

    std::vector<const TypeInfo*> Bases() const;
    /// True when this type is `name` or derives from it (through registered bases).
    bool IsA(std::string_view name) const;
    bool IsA(const TypeInfo& other) const { return IsA(other.Name); }
    bool IsAbstract() const { return !Factory; }
    std::unique_ptr<Object> Create() const { return Factory ? Factory() : nullptr; }
};

class TypeRegistry
{
public:
    static TypeRegistry& Instance();

    /// Adds a type; a second registration of the same name or C++ type is refused.
    bool Add(TypeInfo info);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Get() const
    {
        return Find(std::type_index(typeid(T)));
    }
    std::unique_ptr<Object> Create(std::string_view name) const;
    /// Every type registered as `name` or derived from it.
    std::vector<const TypeInfo*> DerivedFrom(std::string_view name) const;
    std::vector<const TypeInfo*> All() const;

private:
    TypeRegistry();
    ~TypeRegistry();
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

template <class T, class... Bases>
struct TypeRegistrar
{
    explicit TypeRegistrar(const char* name)
    {
        static_assert((std::is_base_of_v<Bases, T> && ...), "registered bases must be bases of the type");
        TypeInfo info;
        info.Name = name;
        info.Type = typeid(T);
        info.BaseTypes = {std::type_index(typeid(Bases))...};
        if constexpr (std::is_base_of_v<Component, T>) info.Hooks = Detail::HooksOf<T>();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                      std::is_base_of_v<Object, T>)
            info.Factory = [] { return std::unique_ptr<Object>(new T()); };
        TypeRegistry::Instance().Add(std::move(info));
    }
};

} // namespace Engine

#define NJ_CONCAT_INNER(a, b) a##b
#define NJ_CONCAT(a, b) NJ_CONCAT_INNER(a, b)
/// Registers a type under its full name with its direct bases: NJ_REGISTER_TYPE(Foo, "Game.Foo", Base).
#define NJ_REGISTER_TYPE(Type, Name, ...)                                                                  \
    static const ::Engine::TypeRegistrar<Type __VA_OPT__(, ) __VA_ARGS__> NJ_CONCAT(njTypeRegistrar_,      \
                                                                                    __COUNTER__){Name}
