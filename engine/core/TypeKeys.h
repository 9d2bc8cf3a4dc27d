#pragma once
// Keys for C++ types and the per-class answers of component queries: a query by type costs a table
// look-up, never a dynamic_cast once its class and type have met, and the frame loop knows which hooks
// a component's class overrides.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Engine
{

class Component;

namespace Detail
{

/// One key per C++ type a query asks for: the address of a variable of its own.
using TypeKey = const void*;
template <class T>
struct TypeKeyTag
{
    static constexpr char Tag = 0;
};
template <class T>
TypeKey KeyOf()
{
    return &TypeKeyTag<std::remove_cv_t<T>>::Tag;
}

/// Casts a component to a type; run once per component class and type, its answer is kept.
using ComponentCast = void* (*)(Component*);
template <class T>
void* CastComponentTo(Component* c)
{
    return static_cast<void*>(dynamic_cast<std::remove_cv_t<T>*>(c));
}

/// The component seen as the type of `key`, or null.
void* CastComponent(Component* c, TypeKey key, ComponentCast cast);

/// The frame hooks a component class overrides.
enum : uint8_t
{
    HookFrame = 1,
    HookLateFrame = 2,
    HookFixedStep = 4,
    AllHooks = 7,
    HooksUnknown = 0x80,
};

// Whether a class overrides a hook: `&T::Hook` names the engine's own empty one unless some class on the
// way overrides it. An override that cannot be named from here (protected, overloaded) counts as one.
using FrameHook = void (Component::*)(float);
template <class T>
constexpr bool OverridesOnFrame()
{
    if constexpr (requires { &T::OnFrame; })
        return !std::is_same_v<decltype(&T::OnFrame), FrameHook>;
    else
        return true;
}
template <class T>
constexpr bool OverridesOnLateFrame()
{
    if constexpr (requires { &T::OnLateFrame; })
        return !std::is_same_v<decltype(&T::OnLateFrame), FrameHook>;
    else
        return true;
}
template <class T>
constexpr bool OverridesOnFixedStep()
{
    if constexpr (requires { &T::OnFixedStep; })
        return !std::is_same_v<decltype(&T::OnFixedStep), FrameHook>;
    else
        return true;
}

template <class T>
constexpr uint8_t HooksOf()
{
    return static_cast<uint8_t>((OverridesOnFrame<T>() ? HookFrame : 0) |
                                (OverridesOnLateFrame<T>() ? HookLateFrame : 0) |
                                (OverridesOnFixedStep<T>() ? HookFixedStep : 0));
}

} // namespace Detail
} // namespace Engine
