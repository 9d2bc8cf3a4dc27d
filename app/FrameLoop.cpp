/*
 * Drives a run frame by frame and decides when it ends and with which exit code. RunFrames, or
 * another host loop, asks Running before each frame, then calls BeforeFrame, Tick and AfterFrame,
 * and Finish at the end. Tick counts the frames, AfterFrame runs the watches and then the failure
 * and boot rules, and both AfterFrame and Running can set the ended flag that stops the loop. A
 * failure also sets the exit code, which otherwise stays 0.
 */
#include "app/FrameLoop.h"

#include <cstdio>

#include "app/AlarmWatch.h"
#include "app/BootWatch.h"
#include "app/BusTrace.h"
#include "app/HostLog.h"
#include "app/HostOptions.h"
#include "app/MissionCommands.h"
#include "app/ObjectWatch.h"
#include "app/ScreenTrace.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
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
    // The first cause found is the one reported, so a failed load of the requested scene hides a
    // fatal fault or a loading screen's error.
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

// Everything that observes the run between frames, kept out of the header so that it needs none of
// the watches' types.
struct FrameStep::Watches
{
    Watches(Engine::Runtime& runtime, Engine::InputHost& input, const RunSettings& settings)
        : Screen(runtime.Scenes()), Objects(runtime.Scenes(), settings.Watch), Dizzy(runtime.Scenes()),
          Health(runtime.Scenes()), Alarms(runtime.Scenes()), Boot(runtime.Scenes(), input.Player())
    {
    }
    BusTrace Bus;
    ScreenTrace Screen;
    ObjectWatch Objects;
    DizzyWatch Dizzy;
    HealthWatch Health;
    AlarmWatch Alarms;
    BootWatch Boot;
    /// The game's time scale last reported: 0 while a dialog or the pause menu holds the mission.
    float TimeScale = 1;
};

// The watches read m_Settings because the parameter has been moved from by then; this relies on
// m_Settings being declared before m_Watches.
FrameStep::FrameStep(Engine::Runtime& runtime, Engine::InputHost& input, RunSettings settings)
    : m_Runtime(runtime), m_Input(input), m_Settings(std::move(settings)),
      m_Watches(std::make_unique<Watches>(runtime, input, m_Settings))
{
}

// Defined here, where Watches is complete, as the unique_ptr needs that to delete it.
FrameStep::~FrameStep() = default;

bool FrameStep::Running()
{
    if (m_Ended) return false;
    // Checked before the frame limit, so a boot that is asked to quit in its last frame ends
    // without a failure.
    if (m_Runtime.QuitRequested() || (m_Settings.StopSignal && *m_Settings.StopSignal))
    {
        m_Ended = true;
        return false;
    }
    // Compares frames already run: a limit of 3 lets three through, and a limit of 0 ends the run
    // before the first.
    if (m_Settings.Frames && m_Result.Frames >= *m_Settings.Frames)
    {
        if (m_Settings.Boot && !m_BootEnded && !m_Settings.PlayOn)
        {
            Error("nightjar: the boot did not end within " + std::to_string(m_Result.Frames) +
                  " frames: " + m_Watches->Boot.Where());
            End(EXIT_FAILED);
        }
        m_Ended = true;
        return false;
    }
    return true;
}

void FrameStep::BeforeFrame(double now, float dt)
{
    m_Input.BeforeFrame(now, dt);
}

void FrameStep::Tick(float dt)
{
    m_Runtime.Tick(dt);
    ++m_Result.Frames;
}

void FrameStep::AfterFrame(double now)
{
    m_Now = now;
    Watches& w = *m_Watches;
    w.Bus.Poll();
    w.Screen.AfterFrame();
    w.Objects.AfterFrame();
    w.Dizzy.AfterFrame(m_Now);
    w.Health.AfterFrame();
    w.Alarms.AfterFrame(m_Now);
    // Logged only on a change; the stored value starts at 1, so a run at normal speed logs
    // nothing.
    if (const float scale = Engine::Time::TimeScale(); scale != w.TimeScale)
    {
        char text[64];
        std::snprintf(text, sizeof text, "nightjar: time scale %g", static_cast<double>(scale));
        Info(text);
        w.TimeScale = scale;
    }
    // Comes before the boot rules, so a frame that both fails and ends the boot counts as failed.
    if (std::string failure = Failure(m_Settings); !failure.empty())
    {
        Error("nightjar: " + failure);
        End(EXIT_FAILED);
        return;
    }
    if (!m_Settings.DumpNav.empty() && m_Settings.Load && m_Settings.Load->IsDone())
    {
        if (!Engine::Navigation::DumpObj(*m_Settings.Load->GetScene(), m_Settings.DumpNav))
        {
            Error("nightjar: the navigation dump '" + m_Settings.DumpNav + "' could not be written");
            End(EXIT_FAILED);
            return;
        }
        Info("nightjar: wrote " + m_Settings.DumpNav);
        // The empty path marks the dump as done, so it is written once and not after every frame.
        m_Settings.DumpNav.clear();
    }
    if (!m_Settings.Boot) return;
    const Engine::InputScriptPlayer* script = m_Input.Player();
    // A run without a script counts as done, so its boot can end the run at once.
    const bool scriptDone = !script || script->Finished();
    if (m_BootEnded)
    {
        // The boot is over; the rest of the input script plays before the run ends.
        if (scriptDone && !m_Settings.PlayOn) m_Ended = true;
        return;
    }
    // Not reached once the boot has ended, so a long wait in the first scene is never taken for a
    // stall.
    w.Boot.AfterFrame(m_Now);
    if (w.Boot.Ended())
    {
        Info("nightjar: scene '" + w.Boot.EndedIn() + "' started after " + std::to_string(m_Result.Frames) +
             " frames");
        m_BootEnded = true;
        if (scriptDone && !m_Settings.PlayOn) m_Ended = true;
        return;
    }
    if (w.Boot.Stalled() && !m_Settings.PlayOn)
    {
        Error("nightjar: the boot stalled after " + std::to_string(m_Result.Frames) +
              " frames: " + w.Boot.Where());
        End(EXIT_FAILED);
    }
}

RunResult FrameStep::Finish()
{
    // Reported on the first call only; later calls just return the same result.
    if (!m_Finished) ReportMissionStatistics(m_Runtime.Scenes());
    m_Finished = true;
    return m_Result;
}

RunResult RunFrames(Engine::Runtime& runtime, Engine::InputHost& input, RunSettings settings)
{
    FrameStep step(runtime, input, std::move(settings));
    while (step.Running())
    {
        // Time is the frame count times the step, not a running sum, so rounding errors do not add
        // up. Tick raises the count in between: the first frame starts at 0 and its AfterFrame
        // gets 1/60 s.
        step.BeforeFrame(static_cast<double>(step.Frames()) * FRAME_TIME, FRAME_TIME);
        step.Tick(FRAME_TIME);
        step.AfterFrame(static_cast<double>(step.Frames()) * FRAME_TIME);
    }
    return step.Finish();
}

} // namespace Host
