/*
 * Puts markers over the places of the city map and opens a view when one is tapped. OnInitialize
 * finds the map controller and the camera, clones the markers from a template and subscribes to
 * two user messages. Showing the layer or receiving either message runs ShowMapControls, which
 * refreshes the places and hands them to the markers. OnUpdate then keeps the markers in position
 * as the camera moves, and a tap comes back through OnItemSelected.
 */
#include "game/GUI/HUDMapControl.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Camera.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/MapItemControl.h"
#include "game/GUI/Views/BlackMarketView.h"
#include "game/GUI/Views/MissionSelectionView.h"
#include "game/GUI/Views/RequiredMissionsView.h"
#include "game/GUI/Views/SocialViews.h"
#include "game/Map/MapController.h"
#include "game/Map/MapItem.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Scenes/MapScene.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDMapControl, "Game.GUI.HUDMapControl", HUDControl);

void HUDMapControl::Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, m_Template); }

void HUDMapControl::OnInitialize()
{
    HUDControl::OnInitialize();
    const GUI::Frontend* frontend = Frontend();
    // In a scene other than MapScene the controller stays null: no markers are made and
    // ShowMapControls returns at once.
    auto* scene = frontend ? dynamic_cast<MapScene*>(frontend->Scene()) : nullptr;
    m_MapController.Reset(scene ? scene->MapController() : nullptr);
    m_Camera.Reset(Engine::UI::Camera::Main());
    // Clones are made only while the list is empty, so initialising again does not add a second
    // set.
    if (m_Controls.empty())
    {
        m_Controls.reserve(16);
        MapItemControl* source = m_Template.Get();
        const Gameplay::MapController* map = m_MapController.Get();
        if (map && !map->Items().empty() && !source) GameLog::Error("HUDMapControl: no marker template");
        if (map && source)
        {
            // The callback holds a Ref and checks it on each tap instead of capturing this
            // directly.
            Engine::Ref<HUDMapControl> self(this);
            for (const Engine::Ref<Gameplay::MapItem>& item : map->Items())
            {
                Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), GetSceneObject());
                MapItemControl* control = copy ? copy->GetComponent<MapItemControl>() : nullptr;
                if (!control) continue;
                // Named after its place, so that a script can tap it by path.
                if (item) copy->SetName(item->GetSceneObject()->Name());
                control->Initialize(
                    [self](MapItemControl* tapped)
                    {
                        if (HUDMapControl* hud = self.Get()) hud->OnItemSelected(tapped);
                    });
                m_Controls.emplace_back(control);
            }
        }
    }
    if (m_IsSubscribed) return;
    Messages::Subscribe(MessageID::User::DataImported, this, &HUDMapControl::OnCloudDataLoaded);
    Messages::Subscribe(MessageID::User::MissionsUnlocked, this, &HUDMapControl::OnMissionsUnlocked);
    m_IsSubscribed = true;
}

void HUDMapControl::OnDeinitialize()
{
    HUDControl::OnDeinitialize();
    for (const Engine::Ref<MapItemControl>& control : m_Controls)
        if (MapItemControl* c = control.Get()) c->Deinitialize();
    // The flag keeps a repeated call from unsubscribing twice.
    if (!m_IsSubscribed) return;
    Messages::Unsubscribe(MessageID::User::DataImported, this, &HUDMapControl::OnCloudDataLoaded);
    Messages::Unsubscribe(MessageID::User::MissionsUnlocked, this, &HUDMapControl::OnMissionsUnlocked);
    m_IsSubscribed = false;
}

void HUDMapControl::OnShow()
{
    HUDControl::OnShow();
    ShowMapControls();
}

void HUDMapControl::OnHide()
{
    HUDControl::OnHide();
    for (const Engine::Ref<MapItemControl>& control : m_Controls)
        if (MapItemControl* c = control.Get()) c->Hide();
}

void HUDMapControl::OnCloudDataLoaded(Engine::Object*, const std::any&) { ShowMapControls(); }

void HUDMapControl::OnMissionsUnlocked(Engine::Object*, const std::any&) { ShowMapControls(); }

// Pairs markers and places by index and stops at the shorter list. The loop runs over a copy of
// the place list, so a change to the controller's list during Refresh or Show does not disturb it.
void HUDMapControl::ShowMapControls()
{
    const Gameplay::MapController* map = m_MapController.Get();
    if (!map) return;
    const std::vector<Engine::Ref<Gameplay::MapItem>> items = map->Items();
    for (size_t i = 0; i < items.size() && i < m_Controls.size(); ++i)
    {
        Gameplay::MapItem* item = items[i].Get();
        MapItemControl* control = m_Controls[i].Get();
        if (!control) continue;
        // An unused place (deactivated at initialisation) has no marker.
        if (!item || !item->IsInitialized())
        {
            control->Hide();
            continue;
        }
        // Refresh comes first, so that Show works from the place's new state.
        item->Refresh();
        control->Show(item);
        // Positions the marker right away instead of leaving it at its old spot until the next
        // OnUpdate.
        UpdateItem(control);
    }
}

void HUDMapControl::OnUpdate()
{
    for (const Engine::Ref<MapItemControl>& control : m_Controls)
        if (MapItemControl* c = control.Get()) UpdateItem(c);
}

// Projects the place's info position from the world to the screen. Without a camera or an assigned
// place the marker stays where it is.
void HUDMapControl::UpdateItem(MapItemControl* control) const
{
    const Engine::UI::Camera* camera = m_Camera.Get();
    const Gameplay::MapItem* item = control->MapItem();
    if (!camera || !item) return;
    control->SetPosition(camera->WorldToScreenPoint(item->InfoPosition()->Position()));
}

void HUDMapControl::OnItemSelected(MapItemControl* tapped)
{
    GUI::Frontend* frontend = Frontend();
    if (!frontend || !tapped) return;
    frontend->PlayClickSound();
    // Goes through all markers, so choosing one also clears the one chosen before.
    for (const Engine::Ref<MapItemControl>& control : std::vector<Engine::Ref<MapItemControl>>(m_Controls))
        if (MapItemControl* c = control.Get()) c->SetIsSelected(c == tapped);
    Gameplay::MapItem* item = tapped->MapItem();
    if (!item) return;
    // The special kinds are tested before IsActive, so an inactive market still opens its own
    // view. The cast back to MapItem* matters because std::any_cast needs the exact stored type,
    // and the calls here that pass a place all store a MapItem*.
    if (auto* market = dynamic_cast<Gameplay::BlackMarketMapItem*>(item))
        frontend->Push<BlackMarketView>(std::any(static_cast<Gameplay::MapItem*>(market)));
    else if (dynamic_cast<Gameplay::SocialMapItem*>(item))
        frontend->Push<SocialView>();
    else if (auto* games = dynamic_cast<Gameplay::MoreGamesMapItem*>(item))
        frontend->Push<MoreGamesView>(std::any(static_cast<Gameplay::MapItem*>(games)));
    else if (item->IsActive())
        frontend->Show<MissionSelectionView>(std::any(item));
    else
        frontend->Show<RequiredMissionsView>(std::any(item));
}

} // namespace Game::GUI
