/*
 * Runs two timed HUD controls: an offer to reveal nearby loot and a countdown in whole seconds.
 * The offer hides itself when the hint manager counts no nearby items, and a click starts a
 * routine that opens an offer view, waits for its result and asks for the pickups if the offer was
 * completed. The countdown reads its seconds from the show context, loses time on every update,
 * but rewrites its text and tests for the end only at the refresh interval.
 */
#include "game/GUI/HUD/HUDTimedControls.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/OfferView.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/HintManager.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDHintsForAds, "Game.GUI.HUDHintsForAds", HUDButtonControl);
NJ_REGISTER_TYPE(HUDCountdown, "Game.GUI.HUDCountdown", HUDControl);

// ---- loot-scan offer ----

Gameplay::HintManager* HUDHintsForAds::Hints() const
{
    const Gameplay::GameplayDirector* director = DirectorOf(*this);
    return director ? director->GetGameplayManager<Gameplay::HintManager>() : nullptr;
}

Engine::UI::Image* HUDHintsForAds::GetImage()
{
    return BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "Image", true);
}

void HUDHintsForAds::TryAutoHide()
{
    Gameplay::HintManager* hints = Hints();
    // Without a hint manager the count is unknown and the control stays as it is.
    if (hints && hints->GetNearbyItemsCount() == 0) Hide();
}

void HUDHintsForAds::OnShow()
{
    HUDButtonControl::OnShow();
    // Checked at once, so an offer with nothing nearby does not wait for the timer.
    TryAutoHide();
}

void HUDHintsForAds::OnUpdate()
{
    if (!IsInitialized()) return;
    m_CheckTimer -= Engine::Time::DeltaTime();
    if (m_CheckTimer > 0) return;
    m_CheckTimer = CHECK_INTERVAL;
    TryAutoHide();
}

void HUDHintsForAds::OnButtonClicked()
{
    // Further clicks are ignored while an offer is still being waited for.
    if (m_Routine.IsRunning()) return;
    m_Routine = StartRoutine(OfferScanForAdsRoutine());
}

Engine::Routine HUDHintsForAds::OfferScanForAdsRoutine()
{
    GUI::Frontend* frontend = Frontend();
    OfferView* view = frontend ? frontend->Show<OfferView>() : nullptr;
    if (!view)
    {
        GameLog::Warning("HUDHintsForAds: no offer view to offer the loot scan");
        co_return;
    }
    Gameplay::HintManager* hints = Hints();
    // Counted once when the offer opens. A count of 0, which a missing manager also gives, picks
    // the description one ID further on and passes true as the last argument.
    const int count = hints ? hints->GetNearbyItemsCount() : 0;
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    const Engine::UI::Image* image = Image();
    view->Show(Marketing::ERewardedVideoReason::HintFindItems, image ? image->Sprite() : std::string(),
               HEADER_TEXT,
               Localization::LocalizationManager::GetText(DESCRIPTION_TEXT + (count == 0 ? 1 : 0)),
               settings ? std::optional<Utils::Price>(settings->PremiumCurrencysettings.AdToGemConversion)
                        : std::nullopt,
               count == 0);
    // The view may be destroyed during the wait; this reference then gives null where the plain
    // pointer would dangle.
    Engine::Ref<OfferView> offer(view);
    // An offer closed by anything but its buttons (another view replacing it) counts as declined.
    while (offer.Get() && offer->IsOpened() && offer->Result() == OfferView::EResultType::Active)
        co_await Engine::NextFrame{};
    const OfferView::EResultType result = offer.Get() ? offer->Result() : OfferView::EResultType::None;
    // The manager is fetched again, because the one read before the wait may no longer exist.
    if (result == OfferView::EResultType::FinishedAdd || result == OfferView::EResultType::FinishedBought)
        if (Gameplay::HintManager* manager = Hints()) manager->ShowNearbyPickups(SCAN_COUNT, 0, true);
}

// ---- countdown ----

void HUDCountdown::OnInitialize()
{
    HUDControl::OnInitialize();
    Engine::SceneObject* self = GetSceneObject();
    m_FrameAlarm.Reset(self->FindDescendant("FrameAlarm"));
    m_Text.Reset(self->GetComponentInChildren<Engine::UI::Text>(true));
    if (Engine::UI::Text* text = m_Text.Get())
    {
        text->SetString({});
        // The text's own object stays off until OnShow, apart from the state of the control
        // itself.
        text->GetSceneObject()->SetActive(false);
    }
    if (Engine::SceneObject* frame = m_FrameAlarm.Get()) frame->SetActive(false);
}

void HUDCountdown::OnShow()
{
    HUDControl::OnShow();
    // The seconds come boxed as a float (an int is taken too); anything else reads as 0.
    const std::any& context = Context();
    if (const float* f = std::any_cast<float>(&context))
        m_Time = *f;
    else if (const int* i = std::any_cast<int>(&context))
        m_Time = static_cast<float>(*i);
    else
        m_Time = 0;
    if (Engine::UI::Text* text = m_Text.Get()) text->GetSceneObject()->SetActive(true);
    if (Engine::SceneObject* frame = m_FrameAlarm.Get()) frame->SetActive(true);
    // Writes the first number straight away instead of leaving it to the next refresh.
    SetTime(m_Time);
}

void HUDCountdown::SetTime(float t)
{
    // Kept within what an int holds: a level may ask for any number of seconds.
    const double whole = std::clamp(std::ceil(static_cast<double>(t)), 0.0, 2147483647.0);
    // NaN comes through the clamp unchanged, and converting it to int would be undefined.
    const int seconds = std::isnan(whole) ? 0 : static_cast<int>(whole);
    std::string digits = std::to_string(seconds);
    // Pads to two digits: 7 becomes 07, while 120 stays as it is.
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(digits);
}

void HUDCountdown::OnUpdate()
{
    if (!IsInitialized()) return;
    const float dt = Engine::Time::DeltaTime();
    // Time runs down on every frame, so the coarser refresh affects only the display.
    m_Time -= dt;
    m_RefreshTimer -= dt;
    if (m_RefreshTimer > 0) return;
    m_RefreshTimer = REFRESH_INTERVAL;
    SetTime(m_Time);
    // Tested only on a refresh, so 00 can stay visible for up to about one interval after the time
    // runs out.
    if (m_Time < 0) Hide();
}

void HUDCountdown::OnHide()
{
    SetActive(false);
    m_Time = 0;
    // At 0 the first update after the next show refreshes immediately.
    m_RefreshTimer = 0;
    if (Engine::UI::Text* text = m_Text.Get()) text->GetSceneObject()->SetActive(false);
    if (Engine::SceneObject* frame = m_FrameAlarm.Get()) frame->SetActive(false);
}

} // namespace Game::GUI
