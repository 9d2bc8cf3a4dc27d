/*
 * Filters messages by level and channel and hands those that pass to one sink or, without one, to
 * stderr. The settings sit in one static object created on first use, so logging works even during
 * the static initialisation of other code.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace Engine
{
namespace
{
struct LogState
{
    ELogLevel level = ELogLevel::Info;
    ELogLevel levelBeforeOff = ELogLevel::Info;
    Log::Sink sink;
    bool channelOn[3] = {true, true, true};
};
LogState& State()
{
    static LogState state;
    return state;
}
} // namespace

void Log::Write(ELogChannel channel, ELogLevel level, std::string_view message)
{
    auto& s = State();
    // The test for Off is needed because a message of level Off is not below Off.
    if (level < s.level || s.level == ELogLevel::Off || !ChannelEnabled(channel)) return;
    if (s.sink)
    {
        s.sink(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::SetLevel(ELogLevel level) { State().level = level; }
ELogLevel Log::Level() { return State().level; }

void Log::SetEnabled(bool enabled)
{
    auto& s = State();
    if (!enabled && s.level != ELogLevel::Off)
    {
        // Saved only when the level is not already Off, so disabling twice at Warning still
        // returns to Warning.
        s.levelBeforeOff = s.level;
        s.level = ELogLevel::Off;
    }
    else if (enabled && s.level == ELogLevel::Off)
        s.level = s.levelBeforeOff;
}

void Log::SetChannelEnabled(ELogChannel channel, bool enabled)
{
    const int i = static_cast<int>(channel);
    if (i >= 0 && i < 3) State().channelOn[i] = enabled;
}

bool Log::ChannelEnabled(ELogChannel channel)
{
    const int i = static_cast<int>(channel);
    // A channel outside 0 to 2 counts as off, so Write drops it.
    return i >= 0 && i < 3 && State().channelOn[i];
}

void Log::SetSink(Sink sink) { State().sink = std::move(sink); }

const char* Log::LevelName(ELogLevel level)
{
    switch (level)
    {
    case ELogLevel::Debug: return "debug";
    case ELogLevel::Info: return "info";
    case ELogLevel::Warning: return "warning";
    case ELogLevel::Error: return "error";
    case ELogLevel::Off: return "off";
    }
    return "?";
}

bool Log::ParseLevel(std::string_view text, ELogLevel& out)
{
    for (ELogLevel l : {ELogLevel::Debug, ELogLevel::Info, ELogLevel::Warning, ELogLevel::Error, ELogLevel::Off})
        if (text == LevelName(l))
        {
            out = l;
            return true;
        }
    // out keeps its value when no name matches exactly.
    return false;
}

} // namespace Engine
