#pragma once
// A small process-wide logger with levels and channels. Engine code writes to the Engine channel, the
// game to the Game channel (which the game switches off at start-up), the host to the Host channel
// (its own diagnostics: failed saves, a stalled boot). A channel switch never silences another channel.
#include <functional>
#include <string>
#include <string_view>

namespace Engine
{

enum class ELogLevel : int
{
    Debug = 0,
    Info = 1,
    Warning = 2,
    Error = 3,
    Off = 4
};

enum class ELogChannel : int
{
    Engine = 0,
    Game = 1,
    Host = 2
};

class Log
{
public:
    using Sink = std::function<void(ELogLevel, std::string_view)>;

    static void Debug(std::string_view message) { Write(ELogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(ELogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(ELogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(ELogLevel::Error, message); }
    static void Write(ELogLevel level, std::string_view message) { Write(ELogChannel::Engine, level, message); }
    static void Write(ELogChannel channel, ELogLevel level, std::string_view message);

    /// Switches one channel on or off; every channel starts on.
    static void SetChannelEnabled(ELogChannel channel, bool enabled);
    static bool ChannelEnabled(ELogChannel channel);

    /// Messages below this level are dropped; Off silences everything.
    static void SetLevel(ELogLevel level);
    static ELogLevel Level();
    static bool Enabled() { return Level() != ELogLevel::Off; }
    static void SetEnabled(bool enabled);
    /// Replaces the output (stderr by default); an empty sink restores stderr.
    static void SetSink(Sink sink);
    static const char* LevelName(ELogLevel level);
    /// Parses "debug", "info", "warning", "error" or "off".
    static bool ParseLevel(std::string_view text, ELogLevel& out);
};

} // namespace Engine
