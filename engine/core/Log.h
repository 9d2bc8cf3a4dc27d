#pragma once
// A small process-wide logger with levels; the game switches it off at start-up.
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

class Log
{
public:
    using Sink = std::function<void(ELogLevel, std::string_view)>;

    static void Debug(std::string_view message) { Write(ELogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(ELogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(ELogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(ELogLevel::Error, message); }
    static void Write(ELogLevel level, std::string_view message);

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
