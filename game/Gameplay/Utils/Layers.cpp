/*
 * Registers the collision layers' names with the engine from the initialiser of a constant, so the
 * naming happens while static objects are set up and needs no call from elsewhere.
 */
#include "game/Gameplay/Utils/Layers.h"

#include "engine/physics/Layers.h"

namespace Game::Gameplay::Utils
{

namespace
{
// Named with the game's types, before any scene loads.
const bool g_LayerNames = []
{
    Engine::LayerMask::SetLayerName(Layers::Default, "Default");
    Engine::LayerMask::SetLayerName(Layers::Enemy, "Enemy");
    Engine::LayerMask::SetLayerName(Layers::Player, "Player");
    Engine::LayerMask::SetLayerName(Layers::Interaction, "Interaction");
    Engine::LayerMask::SetLayerName(Layers::Pickup, "Pickup");
    Engine::LayerMask::SetLayerName(Layers::Decoy, "Decoy");
    Engine::LayerMask::SetLayerName(Layers::PostProcessing, "PostProcessing");
    Engine::LayerMask::SetLayerName(Layers::Weapon, "Weapon");
    Engine::LayerMask::SetLayerName(Layers::Breakable, "Breakable");
    Engine::LayerMask::SetLayerName(Layers::Fragment, "Fragment");
    Engine::LayerMask::SetLayerName(Layers::FPV, "FPV");
    // A constant needs a value, so the lambda returns one; the calls above are its real work.
    return true;
}();
} // namespace

} // namespace Game::Gameplay::Utils
