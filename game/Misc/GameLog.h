#pragma once
// The game's own log lines, on the engine logger's Game channel: the start scene switches this channel
// off for players, while the engine's and the host's diagnostics stay under the host's --log level.
#include <string_view>

#include "engine/core/Log.h"

namespace Game
{

struct GameLog
{
    static void Debug(std::string_view m) { Engine::Log::Write(Engine::ELogChannel::Game, Engine::ELogLevel::Debug, m); }
    static void Info(std::string_view m) { Engine::Log::Write(Engine::ELogChannel::Game, Engine::ELogLevel::Info, m); }
    static void Warning(std::string_view m) { Engine::Log::Write(Engine::ELogChannel::Game, Engine::ELogLevel::Warning, m); }
    static void Error(std::string_view m) { Engine::Log::Write(Engine::ELogChannel::Game, Engine::ELogLevel::Error, m); }
    static void SetEnabled(bool enabled) { Engine::Log::SetChannelEnabled(Engine::ELogChannel::Game, enabled); }
    static bool Enabled() { return Engine::Log::ChannelEnabled(Engine::ELogChannel::Game); }
};

} // namespace Game
