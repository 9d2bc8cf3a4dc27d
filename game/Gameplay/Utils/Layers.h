#pragma once
// The collision layers every physics query of the game names, and their bit masks. The game library
// gives the layers their names at start-up, so scenes and tests find them by name.
namespace Game::Gameplay::Utils
{

struct Layers
{
    static constexpr int Default = 0;
    static constexpr int Enemy = 8;
    static constexpr int Player = 9;
    static constexpr int Interaction = 10;
    static constexpr int Pickup = 11;
    static constexpr int Decoy = 12;
    static constexpr int PostProcessing = 13;
    static constexpr int Weapon = 14;
    static constexpr int Breakable = 15;
    static constexpr int Fragment = 16;
    static constexpr int FPV = 17;
};

struct LayerMasks
{
    static constexpr int Default = 1 << Layers::Default;
    static constexpr int Enemy = 1 << Layers::Enemy;
    static constexpr int Player = 1 << Layers::Player;
    static constexpr int Interaction = 1 << Layers::Interaction;
    static constexpr int Pickup = 1 << Layers::Pickup;
    static constexpr int Decoy = 1 << Layers::Decoy;
    static constexpr int PostProcessing = 1 << Layers::PostProcessing;
    static constexpr int Weapon = 1 << Layers::Weapon;
    static constexpr int Breakable = 1 << Layers::Breakable;
    static constexpr int Fragment = 1 << Layers::Fragment;
    static constexpr int FPV = 1 << Layers::FPV;

    static constexpr int TargetOfEnemyProjectiles = Default | Player | Interaction | Breakable;
    static constexpr int TargetOfPlayersProjectiles = Default | Enemy | Interaction | Breakable;

    static constexpr bool HasLayer(int a, int b) { return (a & b) != 0; }
};

} // namespace Game::Gameplay::Utils
