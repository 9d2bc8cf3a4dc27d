#pragma once
// The host's frame loop: input, one fixed frame, then the rules that end a run. A run ends when it is
// asked to quit, on a signal, at its frame limit, or as soon as it has failed (a scene that could not be
// loaded, a fatal fault of the game, a loading screen that gave up); a boot also ends when the first
// scene after the start scene has started, and fails when it stalls or reaches its frame limit first.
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

RunResult RunFrames(Engine::Runtime& runtime, Engine::InputHost& input, RunSettings settings);

} // namespace Host
