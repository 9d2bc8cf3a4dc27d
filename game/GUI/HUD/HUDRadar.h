#pragma once
// The HUD control that marks things in the level: a pool of markers per kind, made from the scene's
// pre-cache templates, shown and hidden only through messages (sender the item, parameter the kind),
// and placed every frame at the screen position of their targets. Markers of targets that must stay
// visible are clamped to a border with curved corners inside the screen edge. Owners are weak: a
// marker whose owner is destroyed goes back to the pool at once.
#include <any>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/HUD/HUDRadarItem.h"
#include "game/GUI/HUD/IRadarItem.h"

namespace Engine::UI
{
class Camera;
}
namespace Game::Gameplay
{
class Agent;
}

namespace Game::GUI
{

class HUDRadarItem;

class HUDRadar : public HUDControl
{
public:
    /// A marker template of the scene and how many copies to make at initialisation.
    struct PreCacheData
    {
        Engine::ObjectRef<HUDRadarItem> Template;
        int Amount = 0;
        void Reflect(Engine::FieldVisitor& v);
    };

    static constexpr Engine::Vector2 PIVOT_CENTER{0.5f, 0.5f};

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    /// Places every shown marker, newest first.
    void OnUpdate() override;

    /// "hud.radar.show.item": the sender as the item, the parameter as the kind.
    void OnRadarShowItem(Engine::Object* sender, const std::any& param);
    /// "hud.radar.hide.item".
    void OnRadarHideItem(Engine::Object* sender, const std::any& param);
    /// "radar.contact": an Enemy marker for the agent found.
    void OnRadarContact(Engine::Object* sender, const std::any& param);
    /// "radar.disabled" from the scan gadget: its targets' Enemy markers go, staggered unless the
    /// gadget's owner is paralysed (forced then) or the radar is hidden.
    void OnAbilityScanDisabled(Engine::Object* sender, const std::any& param);

    /// Nothing for a missing item or a kind it refuses; a marker shown or going is only refreshed.
    void ShowRadarItem(IRadarItem* item, ERadarItemType type);
    void HideRadarItem(IRadarItem* item, ERadarItemType type, bool force);
    /// The newest marker of that kind and owner (any owner for none) in the list, optionally removed.
    HUDRadarItem* GetRadarItem(ERadarItemType type, const IRadarItem* owner,
                               std::vector<Engine::Ref<HUDRadarItem>>& list, bool remove);
    HUDRadarItem* GetRadarItem(ERadarItemType type, const IRadarItem* owner);
    /// A pooled marker of the kind, or a new one from its template; null without a template.
    HUDRadarItem* GetOrCreateRadarItem(IRadarItem* item, ERadarItemType type);
    HUDRadarItem* CreateRadarItem(HUDRadarItem* itemTemplate);
    /// The marker back in the pool, once.
    void ReturnToCache(HUDRadarItem* marker);

    /// The marker's screen position (x, y, depth) for a target at a world point.
    Engine::Vector3 CalculateScreenPosition(bool showOffScreen, const HUDRadarItem& marker, Engine::Vector3 worldPosition) const;
    /// The same from the target's projection: half the marker's scaled width and height and its pivot.
    Engine::Vector3 CalculateScreenPosition(bool showOffScreen, Engine::Vector2 halfSize, Engine::Vector2 pivot,
                                            Engine::Vector3 projected) const;
    static Engine::Vector3 GetCenterPosition(Engine::Vector3 screenPosition, Engine::Vector2 size, Engine::Vector2 pivot);
    static Engine::Vector3 GetPivotPosition(Engine::Vector3 screenPosition, Engine::Vector2 size, Engine::Vector2 pivot);
    bool IsInCorner(float x, float y, float depth, float radius) const;
    /// On coordinates relative to the centre.
    Engine::Vector3 CalculateCornerPosition(float x, float y, float depth, float radius) const;

    /// Usable width: the screen width less the x offset (a fraction of the width).
    float Width() const;
    /// Usable height: the screen height less the y offset (also a fraction of the width).
    float Height() const;
    float CornerRadius() const { return m_CornerRadius; }
    Engine::Vector3 ScreenCenter() const { return m_ScreenCenter; }
    float ScaleFactor() const { return m_ScaleFactor; }
    void SetScreenOffset(Engine::Vector2 offset) { m_ScreenOffset = offset; }
    void SetCamera(Engine::UI::Camera* camera);
    /// Sets the corner radius and the centre from the current usable area (done once at initialisation).
    void MeasureScreen();

    const std::vector<Engine::Ref<HUDRadarItem>>& ActiveItems() const { return m_ActiveItems; }
    const std::vector<Engine::Ref<HUDRadarItem>>& RadarItemsCache() const { return m_RadarItemsCache; }
    std::vector<PreCacheData>& CacheData() { return m_CacheData; }

private:
    static ERadarItemType TypeOf(const std::any& param);
    HUDRadarItem* GetTemplate(ERadarItemType type) const;
    void InitializeRadar();
    void PlaceMarkers();
    Engine::Routine AbilityScanDisabledRoutine(std::vector<Engine::Ref<Gameplay::Agent>> targets);

    std::vector<PreCacheData> m_CacheData;
    Engine::Vector2 m_ScreenOffset;
    std::vector<Engine::Ref<HUDRadarItem>> m_ActiveItems;
    std::vector<Engine::Ref<HUDRadarItem>> m_RadarItemsCache;
    float m_CornerRadius = 0;
    float m_ScaleFactor = 1;
    Engine::Vector3 m_ScreenCenter;
    Engine::Ref<Engine::UI::Camera> m_Camera;
};

} // namespace Game::GUI
