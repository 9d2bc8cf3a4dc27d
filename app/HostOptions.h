#pragma once
// The host's command line: what a run is asked to do, read and checked before anything is set up.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Host
{

/// Exit codes of the host, as --help lists them.
enum EExitCode : int
{
    EXIT_DONE = 0,
    /// A run that failed: a boot that stalled or hit its frame limit, a scene that could not load, a fatal
    /// content fault, a data folder held by another instance.
    EXIT_FAILED = 1,
    EXIT_BAD_ARGUMENTS = 2,
};

/// The largest input script --input accepts.
constexpr uintmax_t MAX_INPUT_SCRIPT_BYTES = 1024 * 1024;

struct HostOptions
{
    /// Stop after this many frames; none: run until the run ends on its own.
    std::optional<long long> Frames;
    std::string Content;
    std::string Data;
    uint64_t Seed = 1;
    /// The start time; none: the wall clock.
    std::optional<Engine::DateTime> Utc;
    Engine::ELogLevel LogLevel = Engine::ELogLevel::Warning;
    std::optional<std::string> Language;
    std::optional<int> MemoryMB;
    /// Set: the API level to report; negative: the query fails.
    std::optional<int> ApiLevel;
    std::optional<std::pair<int, int>> Screen;
    /// The scene name or scene file given; empty: the start scene.
    std::string Scene;
    std::string DumpNav;
    std::string InputScript;
    std::string RecordFile;
    /// Scene paths of objects whose active state the run reports (--watch, repeatable).
    std::vector<std::string> Watch;
    /// Play in a window (builds with the window only); a screenshot run implies it.
    bool Window = false;
    /// Write frame `Frames` of a named scene to this PNG file.
    std::string Screenshot;
};

/// Reads the command line into `out`. Returns the exit code when the host is to stop at once: EXIT_DONE
/// after --help, EXIT_BAD_ARGUMENTS (with the reason on stderr) for anything refused.
std::optional<int> ParseCommandLine(int argc, char** argv, HostOptions& out);

} // namespace Host
