// The intermediate gadget kinds: placement on the ground and the reusable kind.
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Gameplay/Gadgets/PlaceableGadget.h"
#include "game/Gameplay/Gadgets/ReusableGadget.h"

namespace Game::Gameplay
{

// The parent named here is GadgetBase, although the class derives from it through the Gadget
// template.
NJ_REGISTER_TYPE(PlaceableGadget, "Game.Gameplay.PlaceableGadget", GadgetBase);
NJ_REGISTER_TYPE(ReusableGadget, "Game.Gameplay.ReusableGadget", GadgetBase);

bool PlaceableGadget::OnCanSpawn(Engine::Vector3 position, Engine::Quaternion rotation)
{
    // A refusal by the base is final; the ground test can only add another one.
    if (!GadgetBase::OnCanSpawn(position, rotation)) return false;
    const auto* player = dynamic_cast<const Player*>(Owner());
    if (!player) return true;
    const ComponentPlayerController* controller = player->PlayerController();
    // A player without a controller may place, as there is no ground state to ask for.
    return !controller || controller->IsGrounded();
}

} // namespace Game::Gameplay
