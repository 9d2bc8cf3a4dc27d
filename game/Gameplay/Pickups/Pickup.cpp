#include "game/Gameplay/Pickups/Pickup.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Pickups/PickupGadget.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Pickup, "Game.Gameplay.Pickup", BaseBehaviour);
NJ_REGISTER_TYPE(PickupGadget, "Game.Gameplay.PickupGadget", Pickup);

void Pickup::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_RequiredItems);
}

bool Pickup::Take(Agent* owner)
{
    if (!CanTake()) return false;
    m_IsTaken = true;
    m_PickupOwner.Reset(owner);
    OnTake(owner);
    if (Engine::SceneObject* o = GetSceneObject()) o->SetActive(false);
    return true;
}

void Pickup::Interact(Agent* agent)
{
    if (Player* player = dynamic_cast<Player*>(agent)) player->TakeItem(this, false);
}

} // namespace Game::Gameplay
