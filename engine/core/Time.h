#pragma once
// Frame time, driven by the runtime; a UTC clock set by the host and by tests.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

class Runtime;

class Time
{
public:
    /// Fixed step of the fixed updates, in scaled seconds.
    static constexpr float FixedDeltaTime = 0.02f;
    /// Longest scaled frame time fed to the fixed updates in one frame.
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;

    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float SmoothDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    /// Scaled seconds since start-up.
    static double TimeSinceStartup();
    /// Scaled seconds since the last single scene load.
    static float TimeSinceLevelLoad();
    /// Unscaled seconds since start-up (simulated by the host when headless).
    static double RealtimeSinceStartup();
    static int64_t FrameCount();
    /// True while fixed updates run.
    static bool InFixedStep();

private:
    friend class Runtime;
    struct State
    {
        float delta = 0, unscaledDelta = 0, smoothDelta = 0, timeScale = 1;
        double time = 0, realtime = 0;
        float sinceLevelLoad = 0;
        int64_t frame = 0;
        bool inFixed = false;
    };
    static State& S();
};

/// A UTC date-time in 100-nanosecond ticks since 0001-01-01T00:00:00Z.
struct DateTime
{
    int64_t Ticks = 0;

    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = TicksPerSecond * 86400;
    /// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.9999999Z: the dates the text form can hold.
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

    static DateTime FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0);
    /// Reads "yyyy-MM-ddTHH:mm:ss[.f...]Z" (the Z may be missing); nothing on bad text.
    static std::optional<DateTime> Parse(std::string_view text);
    /// "yyyy-MM-ddTHH:mm:ss.fffffffZ".
    std::string ToIsoString() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(Ticks / (TicksPerSecond * 3600) % 24); }
    int Minute() const { return static_cast<int>(Ticks / (TicksPerSecond * 60) % 60); }
    int Second() const { return static_cast<int>(Ticks / TicksPerSecond % 60); }
    /// Midnight of the same day.
    DateTime Date() const { return {Ticks - Ticks % TicksPerDay}; }
    /// Whole days since 0001-01-01.
    int64_t DayNumber() const { return Ticks / TicksPerDay; }
    DateTime AddSeconds(double s) const { return {Ticks + static_cast<int64_t>(s * TicksPerSecond)}; }
    DateTime AddDays(double d) const { return {Ticks + static_cast<int64_t>(d * TicksPerDay)}; }
    double SecondsSince(DateTime other) const
    {
        return static_cast<double>(Ticks - other.Ticks) / static_cast<double>(TicksPerSecond);
    }
    auto operator<=>(const DateTime&) const = default;
};

/// The game's only source of the current date; never the wall clock.
class Clock
{
public:
    static DateTime UtcNow();
    static void SetUtcNow(DateTime now);
    /// Advances the clock with the real time of each frame (on by default).
    static void SetFollowsRealtime(bool follow);
    static bool FollowsRealtime();
    static void Advance(double seconds);
};

} // namespace Engine
