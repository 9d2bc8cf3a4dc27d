// Fuzzes the input-script reader: any text gives events and reported faults, every event read is
// written as a line that reads back to the same event at the same time (the recorder's round trip),
// and the events play without a fault of their own.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Engine;
    Log::SetLevel(ELogLevel::Off);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const InputScript script = InputScript::Parse(text, "fuzz.txt");

    std::string written;
    for (const ScriptEvent& ev : script.Events)
    {
        const std::string line = InputScript::Format(ev.Time, ev.Event);
        if (line.find('\n') != std::string::npos) std::abort(); // one event, one line
        written += line + '\n';
    }
    const InputScript again = InputScript::Parse(written, "fuzz-written.txt");
    if (!again.Errors.empty() || again.Events.size() != script.Events.size()) std::abort();
    for (size_t i = 0; i < script.Events.size(); ++i)
        if (!(again.Events[i].Event == script.Events[i].Event) ||
            again.Events[i].Time != script.Events[i].Time)
            std::abort();

    // Played without scenes: widgets whose path has an even length are found.
    Input::Reset();
    InputScriptPlayer player(script);
    player.SetWidgetLocator(
        [](const std::string& path) -> std::optional<Vector2> {
            return path.size() % 2 == 0 ? std::optional<Vector2>(Vector2{1, 2}) : std::nullopt;
        });
    for (int frame = 0; frame < 8 && !player.Finished(); ++frame)
    {
        Input::BeginFrame();
        player.PlayUntil(frame < 4 ? static_cast<double>(frame) : 1e308);
    }
    Input::Reset();
    return 0;
}
