#pragma once
// Safe invocation of optional callbacks.
#include <type_traits>
#include <utility>

namespace Game::ActionExtensions
{

/// Invokes the callback with the arguments when it is set, else does nothing.
template <class F, class... Args>
void SafeInvoke(const F& callback, Args&&... args)
{
    if constexpr (std::is_constructible_v<bool, const F&>)
        if (!static_cast<bool>(callback)) return;
    callback(std::forward<Args>(args)...);
}

} // namespace Game::ActionExtensions
