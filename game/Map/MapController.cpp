/*
 * Initialize collects the places below this object, hands each one the profile and then subscribes
 * to the import message, whose handler makes the places recompute their states. The list is
 * gathered once, so places added later are not picked up.
 */
#include "game/Map/MapController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Map/MapItem.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(MapController, "Game.Gameplay.MapController", BaseBehaviour);

void MapController::Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, m_DefaultMapItem); }

void MapController::Initialize(User::User* user)
{
    if (m_IsInitialized) return;
    m_IsInitialized = true;
    m_UserInfo = user;
    m_Items.clear();
    m_Items.reserve(16);
    for (MapItem* item : GetSceneObject()->GetComponentsInChildren<MapItem>(true))
        m_Items.emplace_back(item);
    // Iterating over a copy keeps the loop valid should an item's set-up change m_Items, and
    // references that no longer resolve are skipped.
    for (const Engine::Ref<MapItem>& ref : std::vector<Engine::Ref<MapItem>>(m_Items))
        if (MapItem* item = ref.Get()) item->Initialize(user, item->ID() == m_DefaultMapItem);
    Messages::Subscribe(MessageID::User::DataImported, this, &MapController::OnCloudDataLoaded);
    m_IsSubscribed = true;
}

void MapController::Deinitialize()
{
    // Only the subscription is undone. m_IsInitialized stays set, so a later Initialize neither
    // rebuilds the list nor subscribes again.
    if (!m_IsSubscribed) return;
    Messages::Unsubscribe(MessageID::User::DataImported, this, &MapController::OnCloudDataLoaded);
    m_IsSubscribed = false;
}

void MapController::OnDestroyed() { Deinitialize(); }

void MapController::OnCloudDataLoaded(Engine::Object*, const std::any&) { RefreshItems(); }

void MapController::RefreshItems()
{
    for (const Engine::Ref<MapItem>& ref : std::vector<Engine::Ref<MapItem>>(m_Items))
        if (MapItem* item = ref.Get()) item->Refresh();
}

} // namespace Game::Gameplay
