#pragma once
// The HUD control that marks things in the level. It learns what to mark only from the show and
// hide messages, whose sender is the item and whose parameter is the kind of marker.
#include <any>
#include <vector>

#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/HUD/IRadarItem.h"

namespace Game::GUI
{

class HUDRadar : public HUDControl
{
public:
    struct Marker
    {
        Engine::Ref<IRadarItem> Item;
        ERadarItemType Type = ERadarItemType::Unknown;
        /// Show requests that found the marker already shown.
        int Refreshes = 0;
    };

    void OnInitialize() override;
    void OnDeinitialize() override;

    /// "hud.radar.show.item": the sender as the item, the parameter as the kind.
    void OnRadarShowItem(Engine::Object* sender, const std::any& param);
    /// "hud.radar.hide.item".
    void OnRadarHideItem(Engine::Object* sender, const std::any& param);

    /// Nothing for a missing item or a kind it refuses; a marker already shown is refreshed.
    void ShowRadarItem(IRadarItem* item, ERadarItemType type);
    void HideRadarItem(IRadarItem* item, ERadarItemType type, bool force);

    const std::vector<Marker>& ActiveItems() const { return m_ActiveItems; }
    /// The shown marker of that kind and owner, newest first; null for none.
    const Marker* GetRadarItem(ERadarItemType type, const IRadarItem* owner) const;

private:
    static ERadarItemType TypeOf(const std::any& param);

    std::vector<Marker> m_ActiveItems;
};

} // namespace Game::GUI
