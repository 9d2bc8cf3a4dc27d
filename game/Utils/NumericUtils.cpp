#include "game/Utils/NumericUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/Utils/Format.h"

namespace Game::Utils::NumericUtils
{

namespace
{
// Rounds up to an int; values beyond the int range are clamped and NaN gives 0, so no input is
// undefined.
int CeilToInt(float value)
{
    float c = std::ceil(value);
    if (std::isnan(c)) return 0;
    if (c >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (c <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(c);
}
} // namespace

std::string ToPriceText(int amount, std::string_view separator)
{
    if (amount == 0) return "0";
    int64_t wide = amount;
    std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out.push_back(digits[i]);
    }
    if (amount < 0) out.insert(out.begin(), '-');
    return out;
}

std::string ToPriceText(float amount, std::string_view separator)
{
    if (amount == 0.0f) return "0";
    return ToPriceText(CeilToInt(amount), separator);
}

std::string ToTimeText(float seconds)
{
    // A time span counts whole milliseconds, rounded from the seconds given.
    double s = static_cast<double>(seconds);
    if (!std::isfinite(s)) s = 0.0;
    constexpr double LIMIT = 9.0e14; // far beyond any duration, well inside int64 milliseconds
    if (s > LIMIT) s = LIMIT;
    if (s < -LIMIT) s = -LIMIT;
    int64_t ms = static_cast<int64_t>(s * 1000.0 + (s >= 0.0 ? 0.5 : -0.5));
    int64_t hours = (ms / 3600000) % 24;
    int64_t minutes = (ms / 60000) % 60;
    int64_t secs = (ms / 1000) % 60;
    if (hours > 0) return Format("{0}:{1:00}:{2:00}", hours, minutes, secs);
    if (minutes > 0) return Format("{0}:{1:00}", minutes, secs);
    return Format("{0:00}", secs);
}

int CalculatePrice(int basePrice, float modifier)
{
    float price = static_cast<float>(basePrice) * modifier;
    return CeilToInt(price);
}

int CalculateLoot(int loot, float bonuses)
{
    if (bonuses == 0.0f) return loot;
    float ratio = bonuses / 100.0f;
    float bonus = ratio * static_cast<float>(loot);
    // Widened and clamped like the bonus itself, so a huge loot or bonus cannot overflow.
    const int64_t sum = static_cast<int64_t>(loot) + CeilToInt(bonus);
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace Game::Utils::NumericUtils
