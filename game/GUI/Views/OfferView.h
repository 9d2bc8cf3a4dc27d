#pragma once
// The modal offer of one reward in a mission: the player takes it by watching a rewarded video or by
// paying a price, or refuses. The mission is paused while it is open. It grants nothing itself: the
// opener polls Result every frame until it leaves Active and then grants, or not.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/Marketing/AdsTypes.h"
#include "game/Utils/Price.h"

namespace Game::Localization
{
class LocalizedText;
}

namespace Game::GUI
{

class OfferView : public View
{
public:
    enum class EResultType : int
    {
        None = 0,
        Active = 1,
        Canceled = 2,
        FinishedAdd = 3,
        FinishedBought = 4
    };

    EResultType Result() const { return m_Result; }
    void SetResult(EResultType result) { m_Result = result; }

    /// Fills the offer and opens it. `icon` is a sprite path; `price` may be none.
    void Show(Marketing::ERewardedVideoReason reason, const std::string& icon, int headerID,
              const std::string& text, std::optional<Game::Utils::Price> price, bool isDisabled);
    using View::Show;

    void OnUpdate() override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    void OnPlayAdClicked();
    void OnPayClicked();
    void OnCancelClicked();

    bool IsDisabled() const { return m_IsDisabled; }
    /// What the open offer is for and costs.
    Marketing::ERewardedVideoReason Reason() const { return m_Reason; }
    const std::optional<Game::Utils::Price>& OfferPrice() const { return m_Price; }

private:
    void SetupPayButton();
    void RefreshAvailability();
    void OnAdResult(Marketing::EAdResult result);
    /// Switches the mission's pause; the time scale is what the paused mission stops.
    void PauseMission(bool pause);

    EResultType m_Result = EResultType::None;
    Engine::Ref<Engine::UI::Button> m_ButtonPlayAd;
    Engine::Ref<Engine::UI::Button> m_ButtonCancel;
    Engine::Ref<Engine::UI::Button> m_ButtonPayCurrency;
    Engine::Ref<Engine::UI::Text> m_Text;
    Engine::Ref<Engine::UI::Text> m_TextCurrencyAmount;
    Engine::Ref<Localization::LocalizedText> m_TextHeader;
    Engine::Ref<Localization::LocalizedText> m_TextAdNotAvailable;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Image> m_ImageCurrency;
    Engine::Ref<Engine::UI::Image> m_ImageDisabled;
    float m_Timer = 0;
    bool m_IsDisabled = false;
    std::optional<Game::Utils::Price> m_Price;
    Marketing::ERewardedVideoReason m_Reason = Marketing::ERewardedVideoReason::Unknown;
    /// Raised on every opening; an advert result belongs to the opening that asked for it.
    uint32_t m_Opening = 0;
};

} // namespace Game::GUI
