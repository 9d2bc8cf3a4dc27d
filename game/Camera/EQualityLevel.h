#pragma once
// The graphics quality levels the game offers, as the engine numbers them.
namespace Game::Gameplay
{

enum class EQualityLevel : int
{
    Low = 0,
    Medium = 1,
    High = 2,
    Ultra = 3,
};

} // namespace Game::Gameplay
