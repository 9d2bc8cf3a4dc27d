#pragma once
// A promotional point: it is never used, and the HUD radar marks it, only as a Promo item, with its text
// (a text identifier of the text tables, or the text itself).
#include <string>

#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

namespace Game::Gameplay
{

class PromoInteractiveObject : public InteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    std::string PromoText() const;
    void SetPromoText(std::string text) { m_PromoText = std::move(text); }
    GUI::ERadarItemType PrefferedRadarItemType() const override { return GUI::ERadarItemType::Promo; }

protected:
    bool CanNavigate(GUI::ERadarItemType type) const override { return type == GUI::ERadarItemType::Promo; }
    EBlockingType OnGetBlockingType() const override { return EBlockingType::ReadOnly; }
    bool OnCanInteract(Agent*) override { return false; }

private:
    std::string m_PromoText;
};

} // namespace Game::Gameplay
