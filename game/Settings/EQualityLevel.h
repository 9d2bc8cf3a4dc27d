#pragma once
// The graphics quality levels of the game, as the engine's quality levels and the stored
// "QualityLevel" preference number them (-1 in the preference while undecided).

namespace Game
{

enum class EQualityLevel : int
{
    Low = 0,
    Medium = 1,
    High = 2,
    Ultra = 3
};

} // namespace Game
