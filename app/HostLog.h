#pragma once
// The host's own lines, on the logger's Host channel under the --log level.
#include <string_view>

#include "engine/core/Log.h"

namespace Host
{

inline void Say(Engine::ELogLevel level, std::string_view message)
{
    Engine::Log::Write(Engine::ELogChannel::Host, level, message);
}
inline void Info(std::string_view message) { Say(Engine::ELogLevel::Info, message); }
inline void Error(std::string_view message) { Say(Engine::ELogLevel::Error, message); }

} // namespace Host
