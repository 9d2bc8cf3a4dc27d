#include "game/GUI/HUD/HUDRadar.h"

#include "engine/core/TypeRegistry.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDRadar, "Game.GUI.HUDRadar", HUDControl);

void HUDRadar::OnInitialize()
{
    HUDControl::OnInitialize();
    m_ActiveItems.reserve(32);
    // Set up again by a later initialisation, the radar still hears each request once.
    OnDeinitialize();
    Messages::Subscribe(MessageID::HUD::RadarShowItem, this, &HUDRadar::OnRadarShowItem);
    Messages::Subscribe(MessageID::HUD::RadarHideItem, this, &HUDRadar::OnRadarHideItem);
}

void HUDRadar::OnDeinitialize()
{
    Messages::Unsubscribe(MessageID::HUD::RadarShowItem, this, &HUDRadar::OnRadarShowItem);
    Messages::Unsubscribe(MessageID::HUD::RadarHideItem, this, &HUDRadar::OnRadarHideItem);
}

ERadarItemType HUDRadar::TypeOf(const std::any& param)
{
    if (const auto* t = std::any_cast<ERadarItemType>(&param)) return *t;
    if (const auto* i = std::any_cast<int>(&param)) return static_cast<ERadarItemType>(*i);
    return ERadarItemType::Unknown;
}

void HUDRadar::OnRadarShowItem(Engine::Object* sender, const std::any& param)
{
    if (!sender) return;
    ShowRadarItem(dynamic_cast<IRadarItem*>(sender), TypeOf(param));
}

void HUDRadar::OnRadarHideItem(Engine::Object* sender, const std::any& param)
{
    HideRadarItem(dynamic_cast<IRadarItem*>(sender), TypeOf(param), false);
}

void HUDRadar::ShowRadarItem(IRadarItem* item, ERadarItemType type)
{
    if (!item || !item->CanDisplay(type)) return;
    for (auto it = m_ActiveItems.rbegin(); it != m_ActiveItems.rend(); ++it)
        if (it->Type == type && it->Item.Get() == item)
        {
            ++it->Refreshes;
            return;
        }
    m_ActiveItems.push_back({Engine::Ref<IRadarItem>(item), type, 0});
}

void HUDRadar::HideRadarItem(IRadarItem* item, ERadarItemType type, bool)
{
    if (!item) return;
    std::erase_if(m_ActiveItems, [&](const Marker& m) { return m.Type == type && m.Item.Get() == item; });
}

const HUDRadar::Marker* HUDRadar::GetRadarItem(ERadarItemType type, const IRadarItem* owner) const
{
    for (auto it = m_ActiveItems.rbegin(); it != m_ActiveItems.rend(); ++it)
        if (it->Type == type && (!owner || it->Item.Get() == owner)) return &*it;
    return nullptr;
}

} // namespace Game::GUI
