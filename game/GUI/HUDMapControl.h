#pragma once
// The city map's marker layer, shown with no context when the map scene starts: one marker per place of
// the map, made from a template when the layer initialises and kept over the place's info position on
// screen every frame. The markers are refreshed (place states recomputed) each time the layer is shown,
// after a cloud import and after missions are unlocked. A tap on a marker opens the place's view: the
// black market, social or more-games view, else the mission list of an active place or the missions
// an inactive place still requires.
#include <any>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/Controls/MapItemControl.h"

namespace Engine::UI
{
class Camera;
}
namespace Game::Gameplay
{
class MapController;
}

namespace Game::GUI
{

class HUDMapControl : public HUDControl
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;

    /// Refreshes every place and shows its marker.
    void ShowMapControls();
    void OnItemSelected(MapItemControl* control);

    void SetTemplate(MapItemControl* control) { m_Template.Set(control); }
    const std::vector<Engine::Ref<MapItemControl>>& Controls() const { return m_Controls; }
    Gameplay::MapController* MapController() const { return m_MapController.Get(); }

    void OnCloudDataLoaded(Engine::Object* sender, const std::any& param);
    void OnMissionsUnlocked(Engine::Object* sender, const std::any& param);

private:
    void UpdateItem(MapItemControl* control) const;

    Engine::ObjectRef<MapItemControl> m_Template;
    Engine::Ref<Gameplay::MapController> m_MapController;
    Engine::Ref<Engine::UI::Camera> m_Camera;
    std::vector<Engine::Ref<MapItemControl>> m_Controls;
    bool m_IsSubscribed = false;
};

} // namespace Game::GUI
