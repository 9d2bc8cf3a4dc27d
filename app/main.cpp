// nightjar: runs the game headless at a fixed 60 frames a second, or in a window (--window).
#include <atomic>
#include <csignal>
#include <filesystem>
#include <string>

#include "app/DataFolder.h"
#include "app/DeviceSetup.h"
#include "app/FrameLoop.h"
#include "app/HostLog.h"
#include "app/HostOptions.h"
#include "app/MissionCommands.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/input/InputScript.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/LocalServices.h"
#include "game/User/User.h"
#ifdef NIGHTJAR_WINDOW
#include "app/window/WindowHost.h"
#endif

namespace
{
std::atomic<bool> g_StopSignal{false};
void OnSignal(int) { g_StopSignal = true; }

/// The scene that makes the boot, by name and by its file in the content.
constexpr const char* START_SCENE = "Start";
/// The script the boot plays when no --input is given: accepts the terms and answers the consent dialog.
constexpr const char* BOOT_INPUT = "Input/Boot.txt";

/// The scene name a scene argument runs; a file outside the content is added under its stem.
std::string ResolveScene(const std::string& argument)
{
    if (argument.empty()) return START_SCENE;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(argument, ec)) return argument;
    const std::string name = std::filesystem::path(argument).stem().string();
    const std::string contentFile =
        Engine::Resources::FindFile(std::string(Engine::SceneFiles::FOLDER) + "/" + name);
    if (contentFile.empty() || !std::filesystem::equivalent(contentFile, argument, ec))
        Engine::SceneFiles::AddFile(name, argument);
    return name;
}

} // namespace

int main(int argc, char** argv)
{
    // A stop asked for while the host still starts up ends the run at its first frame, as a later one
    // would, instead of killing the process with the data folder taken.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Host::HostOptions options;
    if (auto exitCode = Host::ParseCommandLine(argc, argv, options)) return *exitCode;
    Host::SetUpDevice(options);

    const std::string& data = options.Data;
    Engine::DataFolderLock folderLock;
    if (!Host::TakeDataFolder(data, folderLock)) return Host::EXIT_FAILED;
    // A file-size limit makes a save fail as an error instead of killing the process mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    Game::User::User::SetReportSink([](std::string_view m) { Host::Report(m); });
    Engine::Device::SetDataPath(data);
    Engine::Preferences::Open(data + "/" + Engine::Preferences::FILE_NAME);
    Engine::Resources::SetContentRoot(options.Content);

    Engine::Runtime runtime;
    Engine::LocalServices services(runtime, data, data + "/cloud");
    Engine::SceneFiles::Install(runtime.Scenes());
    runtime.Scenes().SceneLoaded.push_back(
        [](Engine::Scene& loaded, Engine::ELoadSceneMode mode)
        {
            Host::Info("nightjar: scene '" + loaded.Name() + "' loaded" +
                       (mode == Engine::ELoadSceneMode::Additive ? " (additive)" : ""));
        });

    Host::RunSettings run;
    run.SceneName = ResolveScene(options.Scene);
    // The start scene, named or not, runs the boot: its bundled script and the rule that ends it.
    run.Boot = run.SceneName == START_SCENE;
    run.Frames = options.Frames;
    run.DumpNav = options.DumpNav;
    run.Watch = options.Watch;
    run.StopSignal = &g_StopSignal;
    if (!runtime.Scenes().HasScene(run.SceneName))
    {
        Host::Error("nightjar: no scene '" + run.SceneName + "' (content: " + options.Content + ")");
        return Host::EXIT_FAILED;
    }
    run.Load = runtime.Scenes().LoadSceneAsync(run.SceneName);

    Engine::InputHost input;
    std::string inputScript = options.InputScript;
    // In a window a person answers the dialogs: no bundled boot script.
    if (inputScript.empty() && run.Boot && !options.Window)
        inputScript = Engine::Resources::FindFile(BOOT_INPUT);
    if (!inputScript.empty() && !input.PlayScript(inputScript))
    {
        Host::Error("nightjar: the input script '" + inputScript + "' cannot be played");
        return Host::EXIT_FAILED;
    }
    // The script's commands act on the mission's player (the input is destroyed before the runtime).
    if (Engine::InputScriptPlayer* script = input.Player())
        script->SetCommandHandler([&runtime](const std::string& name)
                                  { return Host::RunMissionCommand(runtime.Scenes(), name); });
    if (!options.RecordFile.empty() && !input.Record(options.RecordFile))
    {
        Host::Error("nightjar: cannot record the input to '" + options.RecordFile + "'");
        return Host::EXIT_FAILED;
    }
#ifdef NIGHTJAR_WINDOW
    // A person at the window with no script playing for them, or a picture at the frame limit: the run
    // goes on after the boot.
    run.PlayOn = options.Window && (!input.Player() || !options.Screenshot.empty());
    const Host::RunResult result = options.Window
                                       ? Host::RunWindow(runtime, input, run, Host::WindowSettings{options.Screenshot})
                                       : Host::RunFrames(runtime, input, run);
#else
    const Host::RunResult result = Host::RunFrames(runtime, input, run);
#endif
    // A failed run still raises quitting, so a pending profile save is written.
    runtime.RaiseAppEvent(Engine::EAppEvent::Quitting);
    // A recording that could not be written whole fails the run.
    const bool recorded = input.Stop();
    Host::Info("nightjar: ran " + std::to_string(result.Frames) + " frames");
    if (!recorded) Host::Error("nightjar: the input recording '" + options.RecordFile + "' is incomplete");
    return recorded ? result.ExitCode : Host::EXIT_FAILED;
}
