// The intermediate gadget kinds: placement on the ground and the throw.
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Gameplay/Gadgets/GadgetScan.h"
#include "game/Gameplay/Gadgets/GrenadeGadget.h"
#include "game/Gameplay/Gadgets/PlaceableGadget.h"
#include "game/Gameplay/Gadgets/ReusableGadget.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PlaceableGadget, "Game.Gameplay.PlaceableGadget", GadgetBase);
NJ_REGISTER_TYPE(ReusableGadget, "Game.Gameplay.ReusableGadget", GadgetBase);
NJ_REGISTER_TYPE(GrenadeGadget, "Game.Gameplay.GrenadeGadget", GadgetBase);
NJ_REGISTER_TYPE(GadgetScan, "Game.Gameplay.GadgetScan", GadgetBase);

bool PlaceableGadget::OnCanSpawn(Engine::Vector3 position, Engine::Quaternion rotation)
{
    if (!GadgetBase::OnCanSpawn(position, rotation)) return false;
    const auto* player = dynamic_cast<const Player*>(Owner());
    if (!player) return true;
    const ComponentPlayerController* controller = player->PlayerController();
    return !controller || controller->IsGrounded();
}

void GrenadeGadget::ApplyForce(Engine::Vector3 direction, float power)
{
    const float length = direction.Magnitude();
    direction = length > 1e-5f ? direction / length : Engine::Vector3::Zero();
    auto* body = GetComponent<Engine::Rigidbody>();
    if (!body) return;
    body->SetIsKinematic(false);
    body->SetCollisionDetectionMode(Engine::ECollisionDetectionMode::ContinuousDynamic);
    body->SetUseGravity(true);
    body->AddForce(direction * body->Mass() * power, Engine::EForceMode::Impulse);
}

} // namespace Game::Gameplay
