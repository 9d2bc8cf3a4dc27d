#pragma once
// The windowed host: an SDL2 window with an OpenGL 3.3 core context that shows the engine's state
// and feeds the window's keyboard and mouse to the input. Frames take the wall clock's time, paced
// to the screen's target frame rate; a screenshot run steps the fixed 1/60 s frame instead, so its
// picture is the same on every machine.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace Engine
{
class InputHost;
class Runtime;
class SceneLoadOperation;
} // namespace Engine

namespace Host
{

struct WindowSettings
{
    std::shared_ptr<Engine::SceneLoadOperation> Load;
    std::string SceneName;
    /// Stop after this many frames; none: until the window closes or the game quits.
    std::optional<long long> Frames;
    /// Write the last frame here (needs Frames).
    std::string Screenshot;
    const std::atomic<bool>* StopSignal = nullptr;
};

struct WindowResult
{
    int ExitCode = 0;
    long long Frames = 0;
};

/// Runs the game in a window; exit code 1 when the window, its context or the picture cannot be made.
WindowResult RunWindow(Engine::Runtime& runtime, Engine::InputHost& input, const WindowSettings& settings);

} // namespace Host
