/*
 * Shows one floor picture at a time in a scroll area and keeps the player marker on it. Initialize
 * with the configs clones a hidden picture per floor, and SetMap then picks the copy for a floor,
 * shows it and sizes it. After that UpdateMapItems places the marker and CenterToPlayer scrolls to
 * it, in that order, on each frame or on a call to Center. m_CurrentMap links these steps; while
 * it is empty OnFrame does nothing.
 */
#include "game/GUI/HUD/PlayerMapControl.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/HUD/Map2DConfig.h"
#include "game/Gameplay/Managers/PlayerMapManager.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(PlayerMapControl, "Game.GUI.PlayerMapControl", Engine::Component);

namespace
{
// Does nothing for a null component or when the object already has the wanted state.
void SetObjectActive(Engine::Component* c, bool active)
{
    if (c && c->GetSceneObject() && c->GetSceneObject()->ActiveSelf() != active)
        c->GetSceneObject()->SetActive(active);
}
} // namespace

void PlayerMapControl::Initialize(Gameplay::PlayerMapManager* mapManager, bool updatePosition, bool isMinimap)
{
    m_MapManager.Reset(mapManager);
    m_IsUpdatePosition = updatePosition;
    m_IsMiniMap = isMinimap;
    m_ScrollRect.Reset(GetComponentInChildren<Engine::UI::ScrollRect>());
    m_Content.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::RectTransform>(this, "Content"));
    m_ImagePlayer.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImagePlayer"));
    m_CircleRect.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::RectTransform>(
        m_ImagePlayer.Get(), "ImageCircle", true));
    if (Engine::UI::RectTransform* circle = m_CircleRect.Get())
    {
        // Zero scale is the circle's idle state: UpdateCircle leaves it alone until Center sets a
        // larger one.
        circle->GetTransform().SetLocalScale(Engine::Vector3::Zero());
        SetObjectActive(circle, !m_IsMiniMap);
    }
    if (!mapManager) return;
    // The children are looked up before this, so callbacks from the manager find the scroll area
    // and the marker.
    mapManager->RegisterListener(this);
    // A control that registers after the floor was set would show nothing until the next change.
    if (const Gameplay::PlayerMapManager::MapLayer* layer = mapManager->ActiveLayer();
        layer && !m_CurrentMap.Get())
        SetMap(layer->MapSetTemplate, layer->Config.Floor);
}

void PlayerMapControl::Initialize(const std::map<int, Map2DConfig*>& configs)
{
    // Looked up here too, so this overload also works when it runs before the other Initialize.
    if (!m_Content.Get())
        m_Content.Reset(
            BehaviourExtensions::GetComponentInChildren<Engine::UI::RectTransform>(this, "Content"));
    Engine::UI::RectTransform* content = m_Content.Get();
    if (!content) return;
    for (const auto& [floor, config] : configs)
    {
        // Registering again gives the same floors: keep the copies made.
        if (!config || !config->GetSceneObject() || m_Configs.contains(floor)) continue;
        Engine::SceneObject* copy =
            Engine::Templates::Clone(*config->GetSceneObject(), content->GetSceneObject());
        Map2DConfig* map = copy ? copy->GetComponent<Map2DConfig>() : nullptr;
        if (!map) continue;
        map->Initialize();
        copy->SetActive(false);
        m_Configs[floor].Reset(map);
    }
}

Map2DConfig* PlayerMapControl::MapCopy(int floor) const
{
    auto it = m_Configs.find(floor);
    return it == m_Configs.end() ? nullptr : it->second.Get();
}

float PlayerMapControl::MapSize(const Map2DConfig& config) const
{
    return m_IsMiniMap ? config.MiniMapSize : config.LargeMapSize;
}

// The passed template is ignored: the floor number selects this control's own copy, so the minimap
// and the large map can show the same floor at different sizes.
void PlayerMapControl::SetMap(Map2DConfig* /*config*/, int floor)
{
    Map2DConfig* map = MapCopy(floor);
    if (!map)
    {
        // Not expected: the manager only sets floors it handed over. Keep showing what is shown.
        Engine::Log::Warning("PlayerMapControl: no map picture for floor " + std::to_string(floor));
        return;
    }
    if (map != m_CurrentMap.Get())
    {
        SetObjectActive(m_CurrentMap.Get(), false);
        m_CurrentMap.Reset(map);
    }
    Engine::SceneObject* object = map->GetSceneObject();
    object->SetActive(true);
    auto* rect = object->GetComponent<Engine::UI::RectTransform>();
    if (rect) rect->SetLocalPosition({0, 0, 0});
    object->GetTransform().SetLocalScale(Engine::Vector3::One());
    if (auto* scroll = m_ScrollRect.Get(); scroll && rect) scroll->SetContent(rect);
    // The marker moves to the shown copy, since the one it sat on before may just have been
    // hidden.
    if (auto* marker = m_ImagePlayer.Get()) marker->GetSceneObject()->SetParent(object, true);
    const float size = MapSize(*map);
    if (auto* content = m_Content.Get()) content->SetSizeDelta({size, size});
    if (!rect) return;
    // Must be read before the size is overwritten, as the corner is scaled by the ratio of the
    // two.
    const Engine::Vector2 old = rect->SizeDelta();
    rect->SetSizeDelta({size, size});
    // The corner keeps its place relative to the picture; a picture without width or height has no
    // place to keep, so the corner stays.
    if (Engine::UI::RectTransform* corner = map->TopRightCorner.Get(); corner && old.x != 0 && old.y != 0)
    {
        const Engine::Vector2 p = corner->AnchoredPosition();
        // With an old width of 800 and a new size of 400 the ratio is 2, so a corner at x 380
        // moves to 190. Setting the same floor again gives the ratio 1 and leaves the corner
        // alone.
        corner->SetAnchoredPosition({p.x / (old.x / size), p.y / (old.y / size)});
    }
}

void PlayerMapControl::UpdateMapItems()
{
    Map2DConfig* map = m_CurrentMap.Get();
    Gameplay::PlayerMapManager* manager = m_MapManager.Get();
    Engine::UI::Image* marker = m_ImagePlayer.Get();
    if (!map || !manager || !marker) return;
    manager->MapPlayerTo2D(marker->GetSceneObject()->GetComponent<Engine::UI::RectTransform>(), map);
}

void PlayerMapControl::CenterToPlayer()
{
    if (Engine::UI::Image* marker = m_ImagePlayer.Get())
        SnapTo(marker->GetSceneObject()->GetComponent<Engine::UI::RectTransform>());
}

// Works on the offset between content and target in the scroll area's space: content at (30, 0)
// and target at (130, 40) give an anchored position of (-100, -40). The marker moves along with
// the content, so the current scroll does not change the result.
void PlayerMapControl::SnapTo(Engine::UI::RectTransform* target)
{
    Engine::UI::ScrollRect* scroll = m_ScrollRect.Get();
    Engine::UI::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!target || !content) return;
    const Engine::Transform& area = scroll->GetTransform();
    const Engine::Vector3 from = area.InverseTransformPoint(content->Position());
    const Engine::Vector3 to = area.InverseTransformPoint(target->Position());
    content->SetAnchoredPosition({from.x - to.x, from.y - to.y});
}

// Marker first, then scroll: snapping reads the marker's position, so the other order would centre
// on its old place.
void PlayerMapControl::Center()
{
    UpdateMapItems();
    CenterToPlayer();
    if (m_IsMiniMap) return;
    if (Engine::UI::RectTransform* circle = m_CircleRect.Get())
    {
        SetObjectActive(circle, true);
        circle->GetTransform().SetLocalScale(Engine::Vector3::One() * CIRCLE_START_SCALE);
    }
}

void PlayerMapControl::UpdateCircle(float deltaTime)
{
    Engine::UI::RectTransform* circle = m_CircleRect.Get();
    if (!circle) return;
    const float scale = circle->GetTransform().LocalScale().x;
    if (scale == 0) return;
    // From 10 at 20 per second the circle is gone after half a second; a frame of 0.1 s takes off
    // 2. The clamp ends at exactly 0, which the test above reads as finished.
    const float next = std::max(0.0f, scale - CIRCLE_SHRINK_SPEED * deltaTime);
    circle->GetTransform().SetLocalScale({next, next, next});
}

void PlayerMapControl::OnFrame(float /*dt*/)
{
    if (!m_CurrentMap.Get()) return;
    if (!m_IsMiniMap) UpdateCircle(Engine::Time::UnscaledDeltaTime());
    if (m_IsUpdatePosition)
    {
        UpdateMapItems();
        CenterToPlayer();
    }
}

} // namespace Game::GUI
