#pragma once
// What counts as a missing element in the helpers: a null pointer, handle or callable.
#include <cstddef>
#include <type_traits>

namespace Game::Detail
{

template <class T>
bool IsNullValue(const T& value)
{
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
        return value == nullptr;
    else if constexpr (requires { value == nullptr; })
        return value == nullptr;
    else
        return false;
}

} // namespace Game::Detail
