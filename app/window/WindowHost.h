#pragma once
// The windowed host: an SDL2 window with an OpenGL 3.3 core context around the host's frame step
// (app/FrameLoop.h). It shows the engine's state and feeds the window's keyboard and mouse to the
// input. Frames take the wall clock's time, paced to the screen's target frame rate; a screenshot run
// steps the fixed 1/60 s frame instead, so its picture is the same on every machine. Closing the
// window or Ctrl+Q ends the run as a stop signal does.
#include <string>

#include "app/FrameLoop.h"

namespace Host
{

struct WindowSettings
{
    /// Write the last frame here (needs the run's frame limit).
    std::string Screenshot;
};

/// Runs the game in a window; exit code 1 when the window, its context or the picture cannot be made,
/// else the frame step's.
RunResult RunWindow(Engine::Runtime& runtime, Engine::InputHost& input, RunSettings run,
                    const WindowSettings& settings);

} // namespace Host
