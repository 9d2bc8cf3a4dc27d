#pragma once
// Amounts and durations as texts, and the price and loot formulas, all in single precision.
#include <string>
#include <string_view>

namespace Game::Utils::NumericUtils
{

/// Digits in groups of three with the separator between groups ("1.234.567" with "."); "0" for 0.
/// A negative amount keeps its sign in front of the grouped digits ("-1.000").
std::string ToPriceText(int amount, std::string_view separator);
/// "0" for 0, else the amount rounded up and grouped as above.
std::string ToPriceText(float amount, std::string_view separator);
/// "1:02:05" with hours, "1:05" with minutes, else "05"; whole days are not shown.
std::string ToTimeText(float seconds);
/// basePrice x modifier, rounded up.
int CalculatePrice(int basePrice, float modifier);
/// loot + (bonuses / 100 x loot, rounded up); loot unchanged when bonuses is 0.
int CalculateLoot(int loot, float bonuses);

} // namespace Game::Utils::NumericUtils
