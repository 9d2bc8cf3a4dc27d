#pragma once
// The floor map inside a scroll area: one copy of every floor's picture under "Content", the current
// floor's copy shown, the player marker "ImagePlayer" placed on it and the picture scrolled so that the
// marker sits at the scroll area's origin. As the minimap it follows the player every frame; as the large
// map it centres on request and shows a shrinking pulse circle "ImageCircle" around the marker, on real
// time so that it also runs while the game is paused.
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/HUD/IMapListener.h"

namespace Game::Gameplay
{
class PlayerMapManager;
}

namespace Game::GUI
{

class Map2DConfig;

class PlayerMapControl : public Engine::Component, public IMapListener
{
public:
    /// Scale the circle starts from when the large map is centred.
    static constexpr float CIRCLE_START_SCALE = 10;
    /// Scale the circle loses per second of real time.
    static constexpr float CIRCLE_SHRINK_SPEED = 20;

    void OnFrame(float dt) override;

    /// Finds the children, sets the circle up for the mode and registers with the map manager.
    void Initialize(Gameplay::PlayerMapManager* mapManager, bool updatePosition, bool isMinimap);
    void Initialize(const std::map<int, Map2DConfig*>& configs) override;
    void SetMap(Map2DConfig* config, int floor) override;

    void UpdateMapItems();
    void CenterToPlayer();
    /// Scrolls the content so that the target comes to the scroll area's origin.
    void SnapTo(Engine::UI::RectTransform* target);
    void Center();
    void UpdateCircle(float deltaTime);

    Map2DConfig* CurrentMap() const { return m_CurrentMap.Get(); }
    Map2DConfig* MapCopy(int floor) const;
    size_t MapCount() const { return m_Configs.size(); }
    Engine::UI::Image* ImagePlayer() const { return m_ImagePlayer.Get(); }
    Engine::UI::RectTransform* Circle() const { return m_CircleRect.Get(); }
    Engine::UI::RectTransform* Content() const { return m_Content.Get(); }
    Engine::UI::ScrollRect* ScrollRect() const { return m_ScrollRect.Get(); }
    bool IsMiniMap() const { return m_IsMiniMap; }

private:
    float MapSize(const Map2DConfig& config) const;

    Engine::Ref<Engine::UI::Image> m_ImagePlayer;
    Engine::Ref<Engine::UI::RectTransform> m_CircleRect;
    Engine::Ref<Engine::UI::RectTransform> m_Content;
    Engine::Ref<Engine::UI::ScrollRect> m_ScrollRect;
    Engine::Ref<Gameplay::PlayerMapManager> m_MapManager;
    Engine::Ref<Map2DConfig> m_CurrentMap;
    bool m_IsUpdatePosition = false;
    bool m_IsMiniMap = false;
    std::map<int, Engine::Ref<Map2DConfig>> m_Configs;
};

} // namespace Game::GUI
