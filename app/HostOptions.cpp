#include "app/HostOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include <CLI/CLI.hpp>

#include "app/HostLog.h"

namespace Host
{
namespace
{
/// The per-user data folder: $XDG_DATA_HOME/nightjar, else ~/.local/share/nightjar, else ./data.
std::string DefaultDataFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/nightjar";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/nightjar";
    return "data";
}

/// A whole decimal number that fits T; signs, blanks, exponents and fractions are refused.
template <class T> bool ParseWhole(std::string_view text, T& out)
{
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseScreen(std::string_view text, int& w, int& h)
{
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseWhole(text.substr(0, x), w) && ParseWhole(text.substr(x + 1), h) && w > 0 && h > 0;
}

/// Why an input script cannot be played; empty when it can.
std::string CheckInputScript(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return "'" + path + "' does not exist";
    if (std::filesystem::is_directory(status)) return "'" + path + "' is a folder, not a script";
    if (!std::filesystem::is_regular_file(status)) return "'" + path + "' is not a regular file";
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return "'" + path + "' cannot be read: " + ec.message();
    if (size > MAX_INPUT_SCRIPT_BYTES)
        return "'" + path + "' is larger than the limit of " + std::to_string(MAX_INPUT_SCRIPT_BYTES) +
               " bytes";
    return {};
}

int Refuse(const std::string& message)
{
    Error("nightjar: " + message);
    return EXIT_BAD_ARGUMENTS;
}
} // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, HostOptions& out)
{
    CLI::App cli{"nightjar - a first-person stealth game, run headless"};
    cli.footer("Exit codes:\n"
               "  0  done: the boot reached the first scene after the start scene, or the run ended\n"
               "  1  the run failed: the boot stalled or hit its frame limit, a scene could not be loaded,\n"
               "     a fatal content fault, the data folder is held by another instance\n"
               "  2  bad arguments");
    std::string frames, seed = "1", utc, logLevel = "warning", language, screen;
    int memoryMB = 0, apiLevel = 0;
    out.Content = std::string(NIGHTJAR_SOURCE_DIR) + "/content";
    out.Data = DefaultDataFolder();
    cli.add_option(
        "--frames", frames,
        "Stop after this many frames; a boot that has not ended by then fails (default: no limit)");
    cli.add_option("--content", out.Content, "Content folder")->capture_default_str();
    cli.add_option("--data", out.Data, "Data folder for the profile and preferences")->capture_default_str();
    cli.add_option("--seed", seed, "Seed of the random generator, 0 to 2^64-1")->capture_default_str();
    cli.add_option("--utc", utc, "UTC start time, yyyy-MM-ddTHH:mm:ssZ (default: now)");
    cli.add_option("--log", logLevel,
                   "Log level of the host's and the engine's lines: debug, info, warning, "
                   "error or off")
        ->capture_default_str();
    auto* languageOpt = cli.add_option("--language", language, "System language (ISO 639-1 code)");
    auto* memoryOpt = cli.add_option("--memory-mb", memoryMB, "System memory in MB");
    auto* apiOpt =
        cli.add_option("--api-level", apiLevel, "Operating-system API level; negative: the query fails");
    cli.add_option("--screen", screen, "Screen size WxH");
    cli.add_option("--dump-nav", out.DumpNav,
                   "Once the scene is loaded, write its colliders and navmesh to this OBJ file");
    cli.add_option("scene", out.Scene, "Scene file or scene name to run (default: Start, the boot)");
    cli.add_option("--input", out.InputScript,
                   "Play the timed input events of this script, at most " +
                       std::to_string(MAX_INPUT_SCRIPT_BYTES) +
                       " bytes (default for the boot: content's Input/Boot.txt)");
    cli.add_option("--record", out.RecordFile, "Write the run's input events to this file as a script");
    cli.add_option("--watch", out.Watch,
                   "Report when the object at this scene path is found active or inactive, changes or goes "
                   "(repeatable)")
        ->allow_extra_args(false);
    cli.add_flag("--window", out.Window, "Open a window of the --screen size (default 1280x720) and play in it");
    cli.add_option("--screenshot", out.Screenshot,
                   "With --window, --frames N and a named scene: write frame N as a PNG");
    try
    {
        cli.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        // --help and --help-all end the run as done; every other parse fault is a bad argument.
        return cli.exit(e) == 0 ? EXIT_DONE : EXIT_BAD_ARGUMENTS;
    }

    if (!frames.empty())
    {
        long long count = 0;
        if (!ParseWhole(frames, count)) return Refuse("--frames: '" + frames + "' is not a frame count");
        out.Frames = count;
    }
    if (!ParseWhole(seed, out.Seed)) return Refuse("--seed: '" + seed + "' is not a number from 0 to 2^64-1");
    if (!Engine::Log::ParseLevel(logLevel, out.LogLevel))
        return Refuse("unknown log level '" + logLevel + "'");
    if (!utc.empty())
    {
        out.Utc = Engine::DateTime::Parse(utc);
        if (!out.Utc) return Refuse("--utc: '" + utc + "' is not a UTC time");
    }
    if (*languageOpt) out.Language = language;
    if (*memoryOpt)
    {
        if (memoryMB <= 0) return Refuse("--memory-mb must be positive");
        out.MemoryMB = memoryMB;
    }
    if (*apiOpt) out.ApiLevel = apiLevel;
    if (!screen.empty())
    {
        int w = 0, h = 0;
        if (!ParseScreen(screen, w, h)) return Refuse("--screen: '" + screen + "' is not WxH");
        out.Screen = std::make_pair(w, h);
    }
    if (!out.InputScript.empty())
        if (std::string why = CheckInputScript(out.InputScript); !why.empty())
            return Refuse("--input: " + why);
#ifndef NIGHTJAR_WINDOW
    if (out.Window || !out.Screenshot.empty()) return Refuse("--window: this build has no window (see make play)");
#endif
    if (!out.Screenshot.empty() && (!out.Frames || out.Scene.empty()))
        return Refuse("--screenshot needs --frames and a named scene");
    out.Window = out.Window || !out.Screenshot.empty();
    if (out.Window && !out.Screen) out.Screen = std::make_pair(1280, 720);
    return std::nullopt;
}

} // namespace Host
