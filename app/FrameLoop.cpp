#include "app/FrameLoop.h"

#include "app/BootWatch.h"
#include "app/BusTrace.h"
#include "app/HostLog.h"
#include "app/HostOptions.h"
#include "app/MissionCommands.h"
#include "app/ObjectWatch.h"
#include "app/ScreenTrace.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "engine/navigation/NavMesh.h"
#include "game/Scenes/FatalFault.h"
#include "game/Scenes/LoadingScreen.h"
#include "game/Scenes/SceneManager.h"

namespace Host
{
namespace
{
constexpr float FRAME_TIME = 1.0f / 60.0f;

/// Why the run has failed after this frame; empty while it has not.
std::string Failure(const RunSettings& settings)
{
    if (settings.Load && settings.Load->Failed())
        return "scene '" + settings.SceneName + "' could not be loaded";
    if (Game::FatalFault::Raised()) return "fatal: " + Game::FatalFault::Message();
    Game::SceneManager* manager = Game::SceneManager::Instance();
    if (const Game::LoadingScreen* loading = manager ? manager->LoadingScreen() : nullptr;
        loading && !loading->Error().empty())
        return "scene '" + loading->DesiredScene() + "' failed: " + loading->Error();
    return {};
}
} // namespace

RunResult RunFrames(Engine::Runtime& runtime, Engine::InputHost& input, RunSettings settings)
{
    RunResult result;
    BusTrace busTrace;
    ScreenTrace screenTrace(runtime.Scenes());
    ObjectWatch objectWatch(runtime.Scenes(), settings.Watch);
    DizzyWatch dizzy(runtime.Scenes());
    BootWatch boot(runtime.Scenes(), input.Player());
    long long& frame = result.Frames;
    bool bootEnded = false;
    auto now = [&frame] { return static_cast<double>(frame) * FRAME_TIME; };
    while (!runtime.QuitRequested() && !(settings.StopSignal && *settings.StopSignal))
    {
        if (settings.Frames && frame >= *settings.Frames)
        {
            if (settings.Boot && !bootEnded)
            {
                Error("nightjar: the boot did not end within " + std::to_string(frame) +
                      " frames: " + boot.Where());
                result.ExitCode = EXIT_FAILED;
            }
            break;
        }
        input.BeforeFrame(now(), FRAME_TIME);
        runtime.Tick(FRAME_TIME);
        ++frame;
        busTrace.Poll();
        screenTrace.AfterFrame();
        objectWatch.AfterFrame();
        dizzy.AfterFrame(now());
        if (std::string failure = Failure(settings); !failure.empty())
        {
            Error("nightjar: " + failure);
            result.ExitCode = EXIT_FAILED;
            break;
        }
        if (!settings.DumpNav.empty() && settings.Load && settings.Load->IsDone())
        {
            if (!Engine::Navigation::DumpObj(*settings.Load->GetScene(), settings.DumpNav))
            {
                Error("nightjar: the navigation dump '" + settings.DumpNav + "' could not be written");
                result.ExitCode = EXIT_FAILED;
                break;
            }
            Info("nightjar: wrote " + settings.DumpNav);
            settings.DumpNav.clear();
        }
        if (!settings.Boot) continue;
        if (bootEnded)
        {
            // The boot is over; the rest of the input script plays before the run ends.
            const Engine::InputScriptPlayer* script = input.Player();
            if (!script || script->Finished()) break;
            continue;
        }
        boot.AfterFrame(now());
        if (boot.Ended())
        {
            Info("nightjar: scene '" + boot.EndedIn() + "' started after " + std::to_string(frame) +
                 " frames");
            bootEnded = true;
            const Engine::InputScriptPlayer* script = input.Player();
            if (!script || script->Finished()) break;
            continue;
        }
        if (boot.Stalled())
        {
            Error("nightjar: the boot stalled after " + std::to_string(frame) + " frames: " + boot.Where());
            result.ExitCode = EXIT_FAILED;
            break;
        }
    }
    ReportMissionStatistics(runtime.Scenes());
    return result;
}

} // namespace Host
