/*
 * Applies the command line's options to the engine's global device state. An option left out keeps
 * the default of DeviceFacts or the current screen size, while a missing clock option falls back
 * to the wall clock.
 */
#include "app/DeviceSetup.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"

namespace Host
{
namespace
{
// Counts whole seconds since 1970; fractions are cut off.
Engine::DateTime WallClockUtc()
{
    using namespace std::chrono;
    auto since = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    return Engine::DateTime::FromUtc(1970, 1, 1).AddSeconds(static_cast<double>(since));
}
} // namespace

void SetUpDevice(const HostOptions& options)
{
    Engine::Log::SetLevel(options.LogLevel);
    Engine::Random::InitState(options.Seed);
    Engine::Clock::SetUtcNow(options.Utc ? *options.Utc : WallClockUtc());

    Engine::DeviceFacts facts;
    if (options.Language) facts.Language = *options.Language;
    if (options.MemoryMB) facts.SystemMemoryMB = *options.MemoryMB;
    if (options.ApiLevel)
    {
        // A negative level stands for a device that reports none, so the fact is cleared rather
        // than set.
        if (*options.ApiLevel < 0)
        {
            facts.ApiLevel.reset();
            facts.OperatingSystem = "Android OS (headless)";
        }
        else
        {
            facts.ApiLevel = *options.ApiLevel;
            facts.OperatingSystem = "Android OS / API-" + std::to_string(*options.ApiLevel) + " (headless)";
        }
    }
    Engine::Device::SetFacts(facts);
    if (options.Screen) Engine::Screen::SetResolution(options.Screen->first, options.Screen->second);
    // Comes after the resolution is set, so the UI gets the final size.
    Engine::UI::Display::SetSize(Engine::Screen::Width(), Engine::Screen::Height());
}

} // namespace Host
