/*
 * Drives one map marker: Initialize finds its parts and records their original look, Show binds a
 * place and paints its state, and a click runs the callback and then visits the place. The
 * recorded colour and icon are the fallbacks for places without their own, so Initialize has to
 * run before the first Show. The place is held by reference and checked for null at each use.
 */
#include "game/GUI/Controls/MapItemControl.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Map/MapItem.h"
#include "game/Settings/MissionSettings.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(MapItemControl, "Game.GUI.MapItemControl", Engine::Component);

void MapItemControl::Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, m_ImageLocked); }

void MapItemControl::Initialize(SelectCallback select)
{
    m_Select = std::move(select);
    m_Button.Reset(GetComponentInChildren<Engine::UI::Button>(true));
    m_Image.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(m_Button.Get(), "Image", true));
    m_ImageBGColorable.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "BGColorable", true));
    m_TagNew.Reset(GetSceneObject()->FindDescendant("TagNew"));
    // The colour and icon are saved before any Show overwrites them; running this after a Show
    // would save that place's look as the default.
    if (Engine::UI::Image* bg = m_ImageBGColorable.Get()) m_Color = bg->GetColor();
    if (Engine::UI::Image* icon = m_Image.Get()) m_DefaultIcon = icon->Sprite();
    if (Engine::UI::Button* button = m_Button.Get()) button->OnClick().AddListener(this, &MapItemControl::OnButtonClicked);
    GetSceneObject()->SetActive(false);
}

void MapItemControl::Deinitialize()
{
    if (Engine::UI::Button* button = m_Button.Get()) button->OnClick().RemoveAllListeners();
}

void MapItemControl::Show(Gameplay::MapItem* item)
{
    m_MapItem.Reset(item);
    GetSceneObject()->SetActive(true);
    TryShowNewTag();
    const Settings::MapItemSettings* settings = item ? item->Settings() : nullptr;
    Engine::Color color = m_Color;
    if (settings)
    {
        const Engine::Color& c = settings->ColorOverride();
        // An all-zero override means none, and the marker's saved colour is used.
        if (c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a >= 1e-10f) color = c;
    }
    Engine::UI::Image* icon = m_Image.Get();
    Engine::UI::Image* bg = m_ImageBGColorable.Get();
    // A null item takes the other branch and looks just like an inactive place.
    if (item && item->IsActive())
    {
        // Falling back to the saved icon matters when the marker is shown for another place: the
        // previous place's icon must not remain.
        if (icon) icon->SetSprite(settings && !settings->Icon().IsEmpty() ? settings->Icon().Path() : m_DefaultIcon);
        if (bg) bg->SetColor(color);
    }
    else
    {
        if (icon) icon->SetSprite(m_ImageLocked);
        if (bg) bg->SetColor(Engine::Color::Red());
    }
}

void MapItemControl::Hide() { GetSceneObject()->SetActive(false); }

void MapItemControl::TryShowNewTag()
{
    Gameplay::MapItem* item = m_MapItem.Get();
    if (Engine::SceneObject* tag = m_TagNew.Get()) tag->SetActive(item && item->IsActive() && item->HasNewMissions());
}

void MapItemControl::OnButtonClicked()
{
    // The callback may open a view that hides the markers: the marker and its place are checked again.
    Engine::Ref<MapItemControl> self(this);
    // The callback is copied first, so it stays alive while it runs even if the marker is
    // destroyed meanwhile.
    if (SelectCallback select = m_Select) select(this);
    if (!self) return;
    if (Gameplay::MapItem* item = m_MapItem.Get()) item->Visit();
    // The tag is set again after the visit, so it follows the state the visit leaves.
    TryShowNewTag();
}

Engine::Vector3 MapItemControl::Position() const { return GetSceneObject()->GetTransform().Position(); }

void MapItemControl::SetPosition(Engine::Vector3 position)
{
    // A marker with a RectTransform is moved through it; the plain transform is the fallback.
    if (auto* rect = GetComponent<Engine::UI::RectTransform>()) rect->SetPosition(position);
    else GetSceneObject()->GetTransform().SetPosition(position);
}

} // namespace Game::GUI
