// nightjar: runs the game headless at a fixed 60 frames a second.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace
{
std::atomic<bool> g_StopSignal{false};
void OnSignal(int) { g_StopSignal = true; }
} // namespace

int main(int argc, char** argv)
{
    CLI::App cli{"nightjar - a first-person stealth game, run headless"};
    long long frames = -1;
    cli.add_option("--frames", frames, "Stop after this many frames (default: run until asked to quit)");
    CLI11_PARSE(cli, argc, argv);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Engine::Runtime runtime;
    constexpr float frameTime = 1.0f / 60.0f;
    long long frame = 0;
    while ((frames < 0 || frame < frames) && !runtime.QuitRequested() && !g_StopSignal)
    {
        runtime.Tick(frameTime);
        ++frame;
    }
    runtime.RaiseAppEvent(Engine::EAppEvent::Quitting);
    std::printf("nightjar: ran %lld frames\n", frame);
    return 0;
}
