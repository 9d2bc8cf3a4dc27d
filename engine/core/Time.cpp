/*
 * Keeps the frame-time values behind the Time getters, converts between calendar dates and tick
 * counts, and holds one settable UTC clock. The frame state is written by Runtime, a friend of
 * Time; apart from SetTimeScale, the functions here only read it. All date work passes through
 * DaysFromCivil and its inverse CivilFromDays, which Parse also runs back to back to reject
 * impossible dates.
 */
#include "engine/core/Time.h"

#include <cstdio>

namespace Engine
{

Time::State& Time::S()
{
    static State s;
    return s;
}

// Inside a fixed step this is the constant step, so the same update code integrates correctly in
// both kinds of update.
float Time::DeltaTime() { return S().inFixed ? FixedDeltaTime : S().delta; }
float Time::UnscaledDeltaTime() { return S().unscaledDelta; }
float Time::SmoothDeltaTime() { return S().smoothDelta; }
float Time::TimeScale() { return S().timeScale; }
// Negative scales become 0, and so does NaN, because it fails the comparison.
void Time::SetTimeScale(float scale) { S().timeScale = scale >= 0 ? scale : 0; }
double Time::TimeSinceStartup() { return S().time; }
float Time::TimeSinceLevelLoad() { return S().sinceLevelLoad; }
double Time::RealtimeSinceStartup() { return S().realtime; }
int64_t Time::FrameCount() { return S().frame; }
bool Time::InFixedStep() { return S().inFixed; }

namespace
{
// Days from civil date (proleptic Gregorian), after H. Hinnant's algorithm, shifted to 0001-01-01.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // January and February count as months of the previous year, which puts the leap day last and
    // keeps it out of the month arithmetic.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 gives era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 March gives 0, 1 January 306 and 29 February 365.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + 719162; // 719162 days from 0001-01-01 to 1970
}
void CivilFromDays(int64_t days, int& y, int& m, int& d)
{
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term matters on the final day of an
    // era: 146096 gives 145999 / 365 = 399 rather than 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
bool Digits(std::string_view t, size_t pos, size_t n, int& out)
{
    if (pos + n > t.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i)
    {
        if (t[i] < '0' || t[i] > '9') return false;
        out = out * 10 + (t[i] - '0');
    }
    return true;
}
} // namespace

// Fields are not range-checked; a day past the month's end rolls on, so 32 January becomes 1
// February.
DateTime DateTime::FromUtc(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return {secs * TicksPerSecond + static_cast<int64_t>(millisecond) * 10'000};
}

int DateTime::Year() const
{
    int y, m, d;
    CivilFromDays(DayNumber(), y, m, d);
    return y;
}
int DateTime::Month() const
{
    int y, m, d;
    CivilFromDays(DayNumber(), y, m, d);
    return m;
}
int DateTime::Day() const
{
    int y, m, d;
    CivilFromDays(DayNumber(), y, m, d);
    return d;
}

std::string DateTime::ToIsoString() const
{
    int y, mo, d;
    CivilFromDays(DayNumber(), y, mo, d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", y, mo, d, Hour(), Minute(), Second(),
                  static_cast<long long>(Ticks % TicksPerSecond));
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view t)
{
    int y, mo, d, h, mi, s;
    // The length test must come before the separators are indexed; it covers every fixed position
    // up to 18.
    if (!Digits(t, 0, 4, y) || t.size() < 19 || t[4] != '-' || !Digits(t, 5, 2, mo) || t[7] != '-' ||
        !Digits(t, 8, 2, d) || (t[10] != 'T' && t[10] != ' ') || !Digits(t, 11, 2, h) || t[13] != ':' ||
        !Digits(t, 14, 2, mi) || t[16] != ':' || !Digits(t, 17, 2, s))
        return std::nullopt;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    int y2, m2, d2;
    // A day the month lacks comes back as another date: 2023-02-30 returns as 2 March and is
    // refused.
    CivilFromDays(DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)), y2, m2, d2);
    if (m2 != mo || d2 != d) return std::nullopt;
    DateTime dt = FromUtc(y, mo, d, h, mi, s);
    size_t pos = 19;
    if (pos < t.size() && t[pos] == '.')
    {
        ++pos;
        int64_t frac = 0;
        int n = 0;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9')
        {
            // Digits after the seventh are consumed but dropped, as a tick is 100 ns. Shorter
            // fractions are padded below: ".5" becomes 5000000 ticks.
            if (n < 7)
            {
                frac = frac * 10 + (t[pos] - '0');
                ++n;
            }
            ++pos;
        }
        if (n == 0) return std::nullopt;
        while (n < 7)
        {
            frac *= 10;
            ++n;
        }
        dt.Ticks += frac;
    }
    if (pos < t.size() && t[pos] == 'Z') ++pos;
    // Anything left over fails the parse, including an offset such as "+02:00".
    if (pos != t.size()) return std::nullopt;
    return dt;
}

namespace
{
struct ClockState
{
    DateTime now = DateTime::FromUtc(2024, 1, 1);
    bool follow = true;
};
ClockState& CS()
{
    static ClockState s;
    return s;
}
} // namespace

DateTime Clock::UtcNow() { return CS().now; }
void Clock::SetUtcNow(DateTime now) { CS().now = now; }
void Clock::SetFollowsRealtime(bool follow) { CS().follow = follow; }
bool Clock::FollowsRealtime() { return CS().follow; }
// Does not test the follow flag, so a caller that honours it must check FollowsRealtime first.
void Clock::Advance(double seconds) { CS().now = CS().now.AddSeconds(seconds); }

} // namespace Engine
