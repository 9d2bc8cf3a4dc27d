#pragma once
// How an agent moves, as its footsteps, stealth and animations read it.
namespace Game::Gameplay
{

enum class EMovementType : int
{
    None = 0,
    Walk = 1,
    Run = 2,
    Stealth = 3
};

} // namespace Game::Gameplay
