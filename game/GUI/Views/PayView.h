#pragma once
// The generic payment dialog: a description, a price with its currency's icon and the player's
// counters; Pay and Cancel hand over to the context, an IPayContext* given as the view's context (the
// mission list for an unlock, the equipment screen for a slot), which pays and applies the purchase.
// The amount turns red when the profile cannot pay; the pay button stays clickable.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/View.h"

namespace Engine::UI
{
class Button;
class Image;
class Text;
} // namespace Engine::UI
namespace Game::Localization
{
class LocalizedText;
}

namespace Game::GUI
{

class HUDUserItemCounter;
class IPayContext;

class PayView : public View
{
public:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    void OnButtonCancel();
    void OnButtonPay();

    IPayContext* PayContext() const;
    Localization::LocalizedText* TextDescription() const { return m_TextDescription.Get(); }
    Engine::UI::Image* ImageResources() const { return m_ImageResources.Get(); }
    Engine::UI::Text* TextAmount() const { return m_TextAmount.Get(); }
    Engine::UI::Button* ButtonPay() const { return m_ButtonPay.Get(); }
    const Engine::Color& PriceColor() const { return m_PriceColor; }

private:
    Engine::Ref<Localization::LocalizedText> m_TextDescription;
    Engine::Ref<Engine::UI::Image> m_ImageResources;
    Engine::Ref<Engine::UI::Text> m_TextAmount;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Engine::UI::Button> m_ButtonPay;
    Engine::Color m_PriceColor = Engine::Color::White();
    std::vector<Engine::Ref<HUDUserItemCounter>> m_Counters;
};

} // namespace Game::GUI
