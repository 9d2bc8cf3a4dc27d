#pragma once
// The host's own lines, on the logger's Host channel under the --log level; the line that ends or refuses
// a run is shown at every level.
#include <cstdio>
#include <string_view>

#include "engine/core/Log.h"

namespace Host
{

inline void Say(Engine::ELogLevel level, std::string_view message)
{
    Engine::Log::Write(Engine::ELogChannel::Host, level, message);
}
inline void Info(std::string_view message) { Say(Engine::ELogLevel::Info, message); }
/// A fault the run survives (a save that failed): shown under the --log level like any other line.
inline void Report(std::string_view message) { Say(Engine::ELogLevel::Error, message); }
/// Why the run ends or is refused: shown even with --log off, so a failed run always says why.
inline void Error(std::string_view message)
{
    using Engine::Log;
    if (Log::Level() <= Engine::ELogLevel::Error && Log::ChannelEnabled(Engine::ELogChannel::Host))
        Say(Engine::ELogLevel::Error, message);
    else
        std::fprintf(stderr, "[%s] %.*s\n", Engine::Log::LevelName(Engine::ELogLevel::Error),
                     static_cast<int>(message.size()), message.data());
}

} // namespace Host
