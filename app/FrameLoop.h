#pragma once
// The host's frame step, the same in a headless run and in a window: input, one frame, then the
// traces and the rules that end a run. A run ends when it is asked to quit, on a signal, at its frame
// limit, or as soon as it has failed (a scene that could not be loaded, a fatal fault of the game, a
// loading screen that gave up); a boot also ends when the first scene after the start scene has
// started, and fails when it stalls or reaches its frame limit first, unless the run plays on (a person
// at a window, a picture taken at the frame limit).
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine
{
class InputHost;
class Runtime;
class SceneLoadOperation;
} // namespace Engine

namespace Host
{

struct RunSettings
{
    /// The load of the scene the run was asked for.
    std::shared_ptr<Engine::SceneLoadOperation> Load;
    std::string SceneName;
    /// The run is the boot: it ends when the first scene after the start scene has started.
    bool Boot = false;
    /// The run goes on after its boot, to its frame limit or its end (a person plays, a picture is
    /// taken at the limit): the boot then neither stalls, nor ends the run, nor fails at the limit.
    bool PlayOn = false;
    std::optional<long long> Frames;
    /// Once the scene has loaded, write its colliders and navmesh here.
    std::string DumpNav;
    /// Scene paths of objects whose active state the run reports.
    std::vector<std::string> Watch;
    /// Set from a signal handler: stop at the next frame.
    const std::atomic<bool>* StopSignal = nullptr;
};

struct RunResult
{
    int ExitCode = 0;
    long long Frames = 0;
};

/// One run's frames, driven by a host loop:
///   while (step.Running()) { step.BeforeFrame(now, dt); [window events]; step.Tick(dt); step.AfterFrame(now + dt); }
///   step.Finish();
class FrameStep
{
public:
    FrameStep(Engine::Runtime& runtime, Engine::InputHost& input, RunSettings settings);
    ~FrameStep();
    FrameStep(const FrameStep&) = delete;
    FrameStep& operator=(const FrameStep&) = delete;

    /// False once the run has ended; checks the quit request, the signal and the frame limit (a boot
    /// that has not ended by its limit fails).
    bool Running();
    /// Starts the frame's input: the script's events due by `now`.
    void BeforeFrame(double now, float dt);
    /// Runs one frame of the game.
    void Tick(float dt);
    /// The traces, the failure checks, --dump-nav and the boot's rules after a frame that reached
    /// run time `now`.
    void AfterFrame(double now);
    /// Ends the run from outside (a window closed): no failure.
    void Stop() { m_Ended = true; }
    /// Reports the mission statistics; the run's result.
    RunResult Finish();

    long long Frames() const { return m_Result.Frames; }
    /// Run time reached, seconds.
    double Now() const { return m_Now; }
    bool Failed() const { return m_Result.ExitCode != 0; }

private:
    struct Watches;
    void End(int exitCode) { m_Result.ExitCode = exitCode, m_Ended = true; }

    Engine::Runtime& m_Runtime;
    Engine::InputHost& m_Input;
    RunSettings m_Settings;
    std::unique_ptr<Watches> m_Watches;
    RunResult m_Result;
    double m_Now = 0;
    bool m_BootEnded = false;
    bool m_Ended = false;
    bool m_Finished = false;
};

/// The headless run: fixed 1/60 s frames until the run ends.
RunResult RunFrames(Engine::Runtime& runtime, Engine::InputHost& input, RunSettings settings);

} // namespace Host
