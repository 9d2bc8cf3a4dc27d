// nightjar: runs the game headless at a fixed 60 frames a second.
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/BusTrace.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/input/InputScript.h"
#include "engine/navigation/NavMesh.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/LocalServices.h"
#include "engine/ui/Canvas.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/LoadingScreen.h"
#include "game/Scenes/SceneManager.h"
#ifdef NIGHTJAR_WINDOW
#include "app/window/WindowHost.h"
#endif

namespace
{
std::atomic<bool> g_StopSignal{false};
void OnSignal(int) { g_StopSignal = true; }

/// The per-user data folder: $XDG_DATA_HOME/nightjar, else ~/.local/share/nightjar, else ./data.
std::string DefaultDataFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/nightjar";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/nightjar";
    return "data";
}

Engine::DateTime WallClockUtc()
{
    using namespace std::chrono;
    auto since = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    return Engine::DateTime::FromUtc(1970, 1, 1).AddSeconds(static_cast<double>(since));
}

bool ParseScreen(const std::string& text, int& w, int& h)
{
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto parse = [](std::string_view s, int& out) {
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size() && out > 0;
    };
    std::string_view all(text);
    return parse(all.substr(0, x), w) && parse(all.substr(x + 1), h);
}

/// The script the boot plays when no --input is given: accepts the terms and answers the consent dialog.
constexpr const char* BOOT_INPUT = "Input/Boot.txt";

/// The scene root of a loaded scene, or none.
Game::IScene* SceneRoot(const Engine::Scene* scene)
{
    if (!scene) return nullptr;
    for (Engine::SceneObject* root : scene->Roots())
        if (Game::IScene* found = root->GetComponent<Game::IScene>()) return found;
    return nullptr;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "nightjar: %s\n", message.c_str());
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    CLI::App cli{"nightjar - a first-person stealth game, run headless"};
    long long frames = -1;
    std::string content = std::string(NIGHTJAR_SOURCE_DIR) + "/content";
    std::string data = DefaultDataFolder();
    uint64_t seed = 1;
    std::string utc, logLevel = "warning", language, screen, scene;
    int memoryMB = 0, apiLevel = 0;
    cli.add_option("--frames", frames, "Stop after this many frames (default: run until asked to quit)");
    cli.add_option("--content", content, "Content folder")->capture_default_str();
    cli.add_option("--data", data, "Data folder for the profile and preferences")->capture_default_str();
    cli.add_option("--seed", seed, "Seed of the random generator")->capture_default_str();
    cli.add_option("--utc", utc, "UTC start time, yyyy-MM-ddTHH:mm:ssZ (default: now)");
    cli.add_option("--log", logLevel, "Log level: debug, info, warning, error or off")->capture_default_str();
    auto* languageOpt = cli.add_option("--language", language, "System language (ISO 639-1 code)");
    auto* memoryOpt = cli.add_option("--memory-mb", memoryMB, "System memory in MB");
    auto* apiOpt = cli.add_option("--api-level", apiLevel, "Operating-system API level; negative: the query fails");
    cli.add_option("--screen", screen, "Screen size WxH");
    std::string dumpNav;
    cli.add_option("--dump-nav", dumpNav, "Once the scene is loaded, write its colliders and navmesh to this OBJ file");
    cli.add_option("scene", scene, "Scene file or scene name to run (default: Start)");
    std::string inputScript, recordFile;
    cli.add_option("--input", inputScript,
                   "Play the timed input events of this script (default for the start scene: content's Input/Boot.txt)");
    cli.add_option("--record", recordFile, "Write the run's input events to this file as a script");
    bool window = false;
    std::string screenshotFile;
    cli.add_flag("--window", window, "Open a window of the --screen size (default 1280x720) and play in it");
    cli.add_option("--screenshot", screenshotFile,
                   "With --window, --frames N and a named scene: write frame N as a PNG");
    CLI11_PARSE(cli, argc, argv);
#ifndef NIGHTJAR_WINDOW
    if (window || !screenshotFile.empty()) return Fail("--window: this build has no window (see make play)");
#endif
    if (!screenshotFile.empty() && (frames < 0 || scene.empty()))
        return Fail("--screenshot needs --frames and a named scene");
    window = window || !screenshotFile.empty();
    if (window && screen.empty()) screen = "1280x720";

    Engine::ELogLevel level;
    if (!Engine::Log::ParseLevel(logLevel, level)) return Fail("unknown log level '" + logLevel + "'");
    Engine::Log::SetLevel(level);

    Engine::Random::InitState(seed);
    if (utc.empty())
        Engine::Clock::SetUtcNow(WallClockUtc());
    else if (auto when = Engine::DateTime::Parse(utc))
        Engine::Clock::SetUtcNow(*when);
    else
        return Fail("--utc: '" + utc + "' is not a UTC time");

    Engine::DeviceFacts facts;
    if (*languageOpt) facts.Language = language;
    if (*memoryOpt)
    {
        if (memoryMB <= 0) return Fail("--memory-mb must be positive");
        facts.SystemMemoryMB = memoryMB;
    }
    if (*apiOpt)
    {
        if (apiLevel < 0)
        {
            facts.ApiLevel.reset();
            facts.OperatingSystem = "Android OS (headless)";
        }
        else
        {
            facts.ApiLevel = apiLevel;
            facts.OperatingSystem = "Android OS / API-" + std::to_string(apiLevel) + " (headless)";
        }
    }
    Engine::Device::SetFacts(facts);
    if (!screen.empty())
    {
        int w = 0, h = 0;
        if (!ParseScreen(screen, w, h)) return Fail("--screen: '" + screen + "' is not WxH");
        Engine::Screen::SetResolution(w, h);
    }
    Engine::UI::Display::SetSize(Engine::Screen::Width(), Engine::Screen::Height());

    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (ec) return Fail("cannot make the data folder '" + data + "': " + ec.message());
    Engine::Device::SetDataPath(data);
    Engine::Preferences::Open(data + "/" + Engine::Preferences::FILE_NAME);
    Engine::Resources::SetContentRoot(content);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Engine::Runtime runtime;
    Engine::LocalServices services(runtime, data, data + "/cloud");
    Engine::SceneFiles::Install(runtime.Scenes());
    // The host's trace is its own channel: the game switches the engine's logger off at start-up.
    runtime.Scenes().SceneLoaded.push_back([](Engine::Scene& loaded, Engine::ELoadSceneMode mode) {
        std::printf("nightjar: scene '%s' loaded%s\n", loaded.Name().c_str(),
                    mode == Engine::ELoadSceneMode::Additive ? " (additive)" : "");
    });
    const bool boot = scene.empty();
    BusTrace busTrace;
    std::string sceneName = scene.empty() ? std::string("Start") : scene;
    if (!scene.empty() && std::filesystem::is_regular_file(scene, ec))
    {
        sceneName = std::filesystem::path(scene).stem().string();
        Engine::SceneFiles::AddFile(sceneName, scene);
    }
    if (!runtime.Scenes().HasScene(sceneName))
    {
        std::fprintf(stderr, "nightjar: no scene '%s' (content: %s)\n", sceneName.c_str(), content.c_str());
        return 1;
    }
    auto load = runtime.Scenes().LoadSceneAsync(sceneName);

    Engine::InputHost input;
    // In a window a person answers the dialogs: no bundled boot script.
    if (inputScript.empty() && boot && !window) inputScript = Engine::Resources::FindFile(BOOT_INPUT);
    if (!inputScript.empty() && !input.PlayScript(inputScript)) return 1;
    if (!recordFile.empty() && !input.Record(recordFile)) return 1;
#ifdef NIGHTJAR_WINDOW
    if (window)
    {
        Host::WindowSettings windowRun{load, sceneName,
                                       frames < 0 ? std::nullopt : std::optional<long long>(frames),
                                       screenshotFile, &g_StopSignal};
        const Host::WindowResult shown = Host::RunWindow(runtime, input, windowRun);
        runtime.RaiseAppEvent(Engine::EAppEvent::Quitting);
        input.Stop();
        std::printf("nightjar: ran %lld frames\n", shown.Frames);
        return shown.ExitCode;
    }
#endif
    constexpr float frameTime = 1.0f / 60.0f;
    long long frame = 0;
    // A failed run still raises quitting, so a pending profile save is written.
    int exitCode = 0;
    while ((frames < 0 || frame < frames) && !runtime.QuitRequested() && !g_StopSignal)
    {
        input.BeforeFrame(static_cast<double>(frame) * frameTime, frameTime);
        runtime.Tick(frameTime);
        ++frame;
        busTrace.Poll();
        if (load && load->Failed())
        {
            std::fprintf(stderr, "nightjar: scene '%s' could not be loaded\n", sceneName.c_str());
            exitCode = 1;
            break;
        }
        if (!dumpNav.empty() && load && load->IsDone())
        {
            if (!Engine::Navigation::DumpObj(*load->GetScene(), dumpNav))
            {
                exitCode = 1;
                break;
            }
            std::printf("nightjar: wrote %s\n", dumpNav.c_str());
            dumpNav.clear();
        }
        if (!boot) continue;
        // The boot ends when the loading screen has started the first scene after the start scene.
        Game::SceneManager* manager = Game::SceneManager::Instance();
        Game::LoadingScreen* loading = manager ? manager->LoadingScreen() : nullptr;
        if (!loading) continue;
        if (!loading->Error().empty())
        {
            std::fprintf(stderr, "nightjar: scene '%s' failed: %s\n", loading->DesiredScene().c_str(),
                         loading->Error().c_str());
            exitCode = 1;
            break;
        }
        Engine::Scene* active = runtime.Scenes().ActiveScene();
        if (active && active->Name() == loading->DesiredScene() && !loading->IsLoading() && SceneRoot(active))
        {
            std::printf("nightjar: scene '%s' started after %lld frames\n", active->Name().c_str(), frame);
            break;
        }
    }
    runtime.RaiseAppEvent(Engine::EAppEvent::Quitting);
    input.Stop();
    std::printf("nightjar: ran %lld frames\n", frame);
    return exitCode;
}
