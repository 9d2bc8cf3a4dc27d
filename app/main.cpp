// nightjar: runs the game headless at a fixed 60 frames a second.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"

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
    std::string inputScript, recordFile;
    cli.add_option("--input", inputScript, "Play the timed input events of this script");
    cli.add_option("--record", recordFile, "Write the run's input events to this file as a script");
    CLI11_PARSE(cli, argc, argv);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Engine::Runtime runtime;
    Engine::InputHost input;
    if (!inputScript.empty() && !input.PlayScript(inputScript)) return 1;
    if (!recordFile.empty() && !input.Record(recordFile)) return 1;
    constexpr float frameTime = 1.0f / 60.0f;
    long long frame = 0;
    while ((frames < 0 || frame < frames) && !runtime.QuitRequested() && !g_StopSignal)
    {
        input.BeforeFrame(static_cast<double>(frame) * frameTime, frameTime);
        runtime.Tick(frameTime);
        ++frame;
    }
    runtime.RaiseAppEvent(Engine::EAppEvent::Quitting);
    input.Stop();
    std::printf("nightjar: ran %lld frames\n", frame);
    return 0;
}
