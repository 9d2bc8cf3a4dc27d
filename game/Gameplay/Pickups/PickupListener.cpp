/*
 * Turns the message about a taken inventory item into activated scene objects. Initialize stores
 * the director and subscribes OnItemTaken, which matches the item's identifier against m_Data;
 * Deinitialize unsubscribes it. Both touch the subscription only while the component is active and
 * enabled.
 */
#include "game/Gameplay/Pickups/PickupListener.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PickupListener, "Game.Gameplay.PickupListener", Engine::Component);

void PickupListener::ItemData::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, ItemID);
    NJ_FIELD(v, Activate);
}

void PickupListener::Reflect(Engine::FieldVisitor& v)
{
    Engine::Component::Reflect(v);
    NJ_FIELD(v, m_Data);
}

void PickupListener::Initialize(GameplayDirector* director)
{
    m_Director.Reset(director);
    if (IsActiveAndEnabled())
        Messages::Subscribe(MessageID::Player::InventoryItemTaken, this, &PickupListener::OnItemTaken);
}

void PickupListener::Deinitialize()
{
    if (IsActiveAndEnabled())
        Messages::Unsubscribe(MessageID::Player::InventoryItemTaken, this, &PickupListener::OnItemTaken);
}

void PickupListener::OnItemTaken(Engine::Object*, const std::any& param)
{
    const auto* item = Messages::ParamObject<const Game::Settings::ItemSettings>(param);
    // A message that carries no item settings is ignored.
    if (!item) return;
    for (const ItemData& data : m_Data)
    {
        if (data.ItemID != item->ID()) continue;
        for (const Engine::ObjectRef<Engine::SceneObject>& o : data.Activate)
            if (Engine::SceneObject* object = o.Get()) object->SetActive(true);
        // Stops at the first matching entry, so objects listed under a second entry with the same
        // ItemID are not switched on; they belong in one entry's list.
        return;
    }
}

} // namespace Game::Gameplay
