#pragma once
// Text tests, composite formatting and the line breaks of text tables.
#include <string>
#include <string_view>

#include "game/Utils/Format.h"

namespace Game::StringExtensions
{

inline bool IsNullOrEmpty(const char* text) { return !text || !*text; }
inline bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
inline bool HasValue(const char* text) { return !IsNullOrEmpty(text); }
inline bool HasValue(std::string_view text) { return !text.empty(); }

/// The composite-format result ("{0}", "{1:00}"...); "" for a null format.
template <class... Args>
std::string FormatWith(const char* format, const Args&... args)
{
    if (!format) return {};
    return Game::Utils::Format(format, args...);
}
template <class... Args>
std::string FormatWith(std::string_view format, const Args&... args)
{
    return Game::Utils::Format(format, args...);
}

/// Replaces every backslash-n pair with a line feed followed by a carriage return.
std::string FixLineBreaks(std::string text);

} // namespace Game::StringExtensions
