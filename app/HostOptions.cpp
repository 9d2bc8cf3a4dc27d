/*
 * Turns the command line into a checked HostOptions, or into the exit code the host must stop
 * with. Each option first passes validators that may refuse or rewrite its text, then CLI11
 * converts it into `out` or into a local. After the parse, the locals are converted, and rules
 * that span several options are applied. A refusal goes through Refuse, which logs one line and
 * yields EXIT_BAD_ARGUMENTS. Defaults must be in place before the options are registered, because
 * the help text captures them at that moment.
 */
#include "app/HostOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

#include <CLI/CLI.hpp>

#include "app/HostLog.h"

namespace Host
{
namespace
{
/// The per-user data folder: $XDG_DATA_HOME/nightjar, else ~/.local/share/nightjar, else ./data.
std::string DefaultDataFolder()
{
    // A variable set to an empty string counts as unset, so the choice falls through to the next
    // folder. The path is just composed here; nothing is created or checked on disk.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/nightjar";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/nightjar";
    return "data";
}

/// A whole decimal number that fits T: digits, with a leading minus only where T is signed; blanks, plus
/// signs, exponents, fractions and base prefixes are refused.
template <class T> bool ParseWhole(std::string_view text, T& out)
{
    // For an unsigned T the sign length stays 0, so a leading minus reaches the digit test below
    // and is refused there.
    const size_t sign = std::is_signed_v<T> && !text.empty() && text.front() == '-' ? 1 : 0;
    // The size test comes first because it guards the index: an empty text and a lone "-" both
    // stop here.
    if (text.size() <= sign || text[sign] < '0' || text[sign] > '9') return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both tests are needed. "12x" converts to 12 without an error but leaves the end pointer at
    // the x, while a number too large for T reports an error code.
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

/// The check of a numeric option, CLI11's conversion behind it: a whole number from `low` up to T's
/// largest, written back in plain decimal (CLI11 reads "010" as octal and lets "-1" wrap round an unsigned
/// type or an out-of-range number saturate).
template <class T> CLI::Validator WholeNumber(T low)
{
    // Built once and captured by value, since the validator outlives this call.
    const std::string range =
        "a whole number from " + std::to_string(low) + " to " + std::to_string(std::numeric_limits<T>::max());
    // A CLI11 validator returns an empty string to accept, and may change the text it was handed.
    // That is why these are attached with transform, which passes the changed text on to the
    // conversion.
    return CLI::Validator(
        [low, range](std::string& text) -> std::string
        {
            T value{};
            if (!ParseWhole(text, value) || value < low) return "'" + text + "' is not " + range;
            // "010" parses as 10 here and goes on as "10", so CLI11 converts ten and not eight.
            text = std::to_string(value);
            return {};
        },
        "", "whole number");
}

/// Every option's value: a missing value never takes the option after it (`--data --frames 3`).
const CLI::Validator GIVEN(
    [](std::string& text) -> std::string
    {
        // A dash followed by a digit passes, so `--api-level -1` works, and so does a lone "-". A
        // file name that starts with a dash is refused, but "./-name" gets through.
        if (text.size() > 1 && text[0] == '-' && (text[1] < '0' || text[1] > '9'))
            return "a value is missing ('" + text + "' is an option)";
        return {};
    },
    "", "given");

// Splits at the first x: "1280x720" gives 1280 and 720. In "1280x720x2" the second part is
// "720x2", which ParseWhole refuses. On failure `w` or `h` may already be written, so the caller
// must not use them then.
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
    // The overload with an error code is used so that a file system fault becomes a refusal line
    // instead of an exception. The tests below reuse this one status.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return "'" + path + "' does not exist";
    if (std::filesystem::is_directory(status)) return "'" + path + "' is a folder, not a script";
    if (!std::filesystem::is_regular_file(status)) return "'" + path + "' is not a regular file";
    // The size is asked for after the regular-file test, because it has no portable meaning for
    // other kinds of file. A script of exactly 1048576 bytes is still accepted.
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return "'" + path + "' cannot be read: " + ec.message();
    if (size > MAX_INPUT_SCRIPT_BYTES)
        return "'" + path + "' is larger than the limit of " + std::to_string(MAX_INPUT_SCRIPT_BYTES) +
               " bytes";
    return {};
}

/// Every refusal is one line: "nightjar: <option>: <why>" or "nightjar: <why>".
int Refuse(const std::string& message)
{
    // Error prints even under --log off, and at this point the level asked for may not have been
    // parsed yet. Returning the code lets a caller refuse in a single return statement.
    Error("nightjar: " + message);
    return EXIT_BAD_ARGUMENTS;
}

/// CLI11's own fault, in the host's words where CLI11's read otherwise.
std::string Describe(const CLI::ParseError& e, const CLI::App& cli)
{
    if (dynamic_cast<const CLI::ExtrasError*>(&e))
    {
        std::string extras;
        // Two leftovers a and b read "unexpected arguments 'a', 'b'"; a single one takes the
        // singular form.
        for (const std::string& arg : cli.remaining())
            extras += (extras.empty() ? "'" : ", '") + arg + "'";
        return "unexpected argument" + std::string(cli.remaining().size() == 1 ? " " : "s ") + extras +
               " (nightjar --help lists the options)";
    }
    std::string what = e.what();
    // The text follows "nightjar: " on the same line, so a leading capital is lowered. A message
    // that starts with an option name is left as it is.
    if (!what.empty() && what.front() >= 'A' && what.front() <= 'Z')
        what.front() = static_cast<char>(what.front() - 'A' + 'a');
    return what;
}
} // namespace

// `out` can be partly filled when an exit code comes back, so use it only after std::nullopt.
// Values go through locals where "not given" must differ from a value, or where the text needs a
// conversion of the host's own.
std::optional<int> ParseCommandLine(int argc, char** argv, HostOptions& out)
{
#ifdef NIGHTJAR_WINDOW
    CLI::App cli{"nightjar - a first-person stealth game, run headless or played in a window (--window)"};
#else
    CLI::App cli{"nightjar - a first-person stealth game, run headless (this build has no window)"};
#endif
    cli.footer("Exit codes:\n"
               "  0  done: the boot reached the first scene after the start scene, or the run ended\n"
               "  1  the run failed: the boot stalled or hit its frame limit, a scene could not be loaded,\n"
               "     a fatal content fault, the data folder is held by another instance\n"
               "  2  bad arguments");
    cli.set_version_flag("--version", "nightjar " NIGHTJAR_VERSION, "Print the version and exit");
    long long frames = 0;
    std::string utc, logLevel = "warning", language, screen;
    int memoryMB = 0, apiLevel = 0;
    // These two replace whatever the caller had in `out`, and they precede capture_default_str,
    // which records the current value for the help text.
    out.Content = std::string(NIGHTJAR_SOURCE_DIR) + "/content";
    out.Data = DefaultDataFolder();
    // The option pointer is kept to ask later whether --frames was given: 0 is a valid count and
    // could not stand for "no limit".
    auto* framesOpt = cli.add_option("--frames", frames,
                                     "Stop after this many frames; a boot that has not ended by then fails "
                                     "(default: no limit)")
                          ->transform(WholeNumber<long long>(0));
    cli.add_option("--content", out.Content, "Content folder")->capture_default_str();
    cli.add_option("--data", out.Data, "Data folder for the profile and preferences")->capture_default_str();
    cli.add_option("--seed", out.Seed, "Seed of the random generator, 0 to 2^64-1")
        ->capture_default_str()
        ->transform(WholeNumber<uint64_t>(0));
    cli.add_option("--utc", utc, "UTC start time, yyyy-MM-ddTHH:mm:ssZ (default: now)");
    cli.add_option("--log", logLevel,
                   "Log level of the host's and the engine's lines: debug, info, warning, "
                   "error or off (a line that ends the run is shown at every level)")
        ->capture_default_str();
    auto* languageOpt = cli.add_option("--language", language, "System language (ISO 639-1 code)");
    auto* memoryOpt =
        cli.add_option("--memory-mb", memoryMB, "System memory in MB")->transform(WholeNumber<int>(1));
    // The lower bound is the smallest int, so the whole range is allowed; the validator still
    // refuses malformed text and rewrites the rest in plain decimal.
    auto* apiOpt =
        cli.add_option("--api-level", apiLevel, "Operating-system API level; negative: the query fails")
            ->transform(WholeNumber<int>(std::numeric_limits<int>::min()));
    cli.add_option("--screen", screen, "Screen size WxH");
    cli.add_option("--dump-nav", out.DumpNav,
                   "Once the scene is loaded, write its colliders and navmesh to this OBJ file");
    cli.add_option("scene", out.Scene, "Scene file or scene name to run (default: Start, the boot)");
    cli.add_option("--input", out.InputScript,
                   "Play the timed input events of this script, at most " +
                       std::to_string(MAX_INPUT_SCRIPT_BYTES) +
                       " bytes (default for the boot: content's Input/Boot.txt)");
    cli.add_option("--record", out.RecordFile, "Write the run's input events to this file as a script");
    // Without allow_extra_args(false) a repeatable option would go on taking values, and in
    // `--watch A Start` the scene name would be swallowed as a second path.
    cli.add_option("--watch", out.Watch,
                   "Report when the object at this scene path is found active or inactive, changes or goes, "
                   "and where it comes to rest after moving (repeatable)")
        ->allow_extra_args(false);
#ifdef NIGHTJAR_WINDOW
    cli.add_flag("--window", out.Window,
                 "Open a window of the --screen size (default 1280x720) and play in it");
    cli.add_option("--screenshot", out.Screenshot,
                   "With --window, --frames N and a named scene: write frame N as a PNG");
#else
    cli.add_flag("--window", out.Window, "Play in a window: not in this build (see make play)");
    cli.add_option("--screenshot", out.Screenshot,
                   "Write a frame of a window run as a PNG: not in this build");
#endif
    // A transform goes in front of an option's checks, so a missing value is named as such.
    for (CLI::Option* option : cli.get_options())
        if (option->get_type_size_max() > 0) option->transform(GIVEN);
    try
    {
        // Fills `out` and the locals, and throws for faults as well as for help and version
        // requests.
        cli.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        // --help, --help-all and --version end the run as done, on standard output.
        if (e.get_exit_code() == 0)
        {
            cli.exit(e);
            return EXIT_DONE;
        }
        return Refuse(Describe(e, cli));
    }

    // Tests whether the option was given, not its value, so `--frames 0` sets a limit of 0.
    if (*framesOpt) out.Frames = frames;
    // The default "warning" takes this path too, so `out.LogLevel` is set from the text whether or
    // not --log was given.
    if (!Engine::Log::ParseLevel(logLevel, out.LogLevel))
        return Refuse("--log: '" + logLevel + "' is not a log level (debug, info, warning, error or off)");
    if (!utc.empty())
    {
        out.Utc = Engine::DateTime::Parse(utc);
        if (!out.Utc) return Refuse("--utc: '" + utc + "' is not a UTC time yyyy-MM-ddTHH:mm:ssZ");
    }
    if (*languageOpt) out.Language = language;
    if (*memoryOpt) out.MemoryMB = memoryMB;
    if (*apiOpt) out.ApiLevel = apiLevel;
    if (!screen.empty())
    {
        int w = 0, h = 0;
        if (!ParseScreen(screen, w, h)) return Refuse("--screen: '" + screen + "' is not WxH");
        out.Screen = std::make_pair(w, h);
    }
    // Covers a script named on the command line; the boot's default script is not checked here.
    if (!out.InputScript.empty())
        if (std::string why = CheckInputScript(out.InputScript); !why.empty())
            return Refuse("--input: " + why);
#ifndef NIGHTJAR_WINDOW
    if (out.Window || !out.Screenshot.empty())
        return Refuse(std::string(out.Window ? "--window" : "--screenshot") +
                      ": this build has no window (see make play)");
#endif
    // Frames tells which frame to write, so it must be present. The test is on presence, not on
    // the number.
    if (!out.Screenshot.empty() && (!out.Frames || out.Scene.empty()))
        return Refuse("--screenshot: needs --frames and a named scene");
    // Must come before the size default below, so that a run given just --screenshot also gets
    // 1280x720. A headless run without --screen keeps Screen empty.
    out.Window = out.Window || !out.Screenshot.empty();
    if (out.Window && !out.Screen) out.Screen = std::make_pair(1280, 720);
    return std::nullopt;
}

} // namespace Host
