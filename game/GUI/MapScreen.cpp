/*
 * Drives the city map's screen: it finds the buttons and panels, picks what to show after a
 * mission and reacts to taps and messages. Initialize starts one of three return routines, for a
 * claimed daily mission, a won tutorial or the common case. The daily routine ends in the common
 * one; the tutorial routine does so only when the menu tutorial is already completed. These
 * routines wait frame by frame for views to finish, while OnFrame keeps the daily-mission button
 * up to date.
 */
#include "game/GUI/MapScreen.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Camera.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/ButtonDailyMission.h"
#include "game/GUI/MapHUDControls.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/GUI/Views/MapViews.h"
#include "game/Marketing/RateUsManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/MapScene.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/UserSettings.h"
#include "game/User/User.h"
#include "game/Utils/Format.h"
#include "game/Utils/RewardConstants.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(MapScreen, "Game.GUI.MapScreen", Engine::Component);

void MapScreen::Initialize(GUI::Frontend* frontend)
{
    m_Frontend.Reset(frontend);
    m_ButtonInventory.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(
        this, "ButtonInventoryControl", true));
    m_ButtonRateUs.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonRateUs", true));
    const std::vector<GUI::ButtonDailyMission*> daily =
        GetSceneObject()->GetComponentsInChildren<GUI::ButtonDailyMission>(true);
    m_ButtonDailyMission.Reset(daily.empty() ? nullptr : daily.front());
    const std::vector<HUDMapPlayerControl*> player =
        GetSceneObject()->GetComponentsInChildren<HUDMapPlayerControl>(true);
    m_PlayerControl.Reset(player.empty() ? nullptr : player.front());
    const std::vector<HUDHintMovement*> hint =
        GetSceneObject()->GetComponentsInChildren<HUDHintMovement>(true);
    m_HUDHintMovemen.Reset(hint.empty() ? nullptr : hint.front());
    // The button and the hint are hidden before a routine is started below, because that routine
    // may show them.
    BehaviourExtensions::SetActive(m_ButtonRateUs.Get(), false);
    if (HUDHintMovement* h = m_HUDHintMovemen.Get()) h->Hide();

    IScene* scene = frontend ? frontend->Scene() : nullptr;
    // Null in a scene of another type; the daily-mission code checks for that before using it.
    m_MapScene = dynamic_cast<MapScene*>(scene);
    if (const SceneData* data = scene ? scene->Data() : nullptr)
    {
        m_PreviousMissionSettings = data->PreviousMissionSettings();
        m_PreviousMissionSuccess = data->PreviousMissionSuccess();
        m_ShowTransitionAd = data->ShowTransitionAd();
        m_DailyMissionSettings = data->DailyMissionSettings();
    }

    // A claimed daily mission comes first, then a won tutorial, else the common flow. The claim
    // thus wins even if the previous mission was the tutorial.
    Settings::DailyMissionSettings* claimed =
        m_MapScene ? m_MapScene->DailyMissionManager().ClaimedDailyMission() : nullptr;
    if (claimed)
        m_Routine = StartRoutine(ProcessReturnFromDailyMissionRoutine(claimed));
    else if (m_PreviousMissionSuccess && m_PreviousMissionSettings &&
             m_PreviousMissionSettings->GetFullID() == Settings::MissionSettings::Tutorial)
        m_Routine = StartRoutine(ProcessReturnFromTutorialMissionRoutine(Data()));
    else
        m_Routine = StartRoutine(ProcessReturnFromCommonMissionRoutine());

    if (HUDMapPlayerControl* p = m_PlayerControl.Get()) p->Show();

    if (Engine::UI::Button* b = m_ButtonInventory.Get())
        b->OnClick().AddListener(this, &MapScreen::ButtonInventoryClicked);
    if (Engine::UI::Button* b = m_ButtonRateUs.Get())
        b->OnClick().AddListener(this, &MapScreen::OnButtonRateUsClicked);
    if (GUI::ButtonDailyMission* b = m_ButtonDailyMission.Get())
    {
        b->Initialize();
        b->OnClick().AddListener(this, &MapScreen::OnButtonDailyMissionClicked);
    }
    Messages::Subscribe(MessageID::HUD::PauseMenuRequest, this, &MapScreen::OnPauseMenuRequest);
    Messages::Subscribe(MessageID::Input::DebugRequest, this, &MapScreen::OnDebugRequest);
    m_IsSubscribed = true;
}

void MapScreen::Deinitialize()
{
    // The rate-us button keeps its listener: the prompt may still be asked for from it.
    if (Engine::UI::Button* b = m_ButtonInventory.Get()) b->OnClick().RemoveAllListeners();
    if (GUI::ButtonDailyMission* b = m_ButtonDailyMission.Get()) b->OnClick().RemoveAllListeners();
    BehaviourExtensions::SetActive(m_ButtonRateUs.Get(), false);
    // Lets a second call pass without unsubscribing again.
    if (m_IsSubscribed)
    {
        Messages::Unsubscribe(MessageID::HUD::PauseMenuRequest, this, &MapScreen::OnPauseMenuRequest);
        Messages::Unsubscribe(MessageID::Input::DebugRequest, this, &MapScreen::OnDebugRequest);
        m_IsSubscribed = false;
    }
}

// Null when the frontend or its scene is missing; the tutorial routine accepts that.
const SceneData* MapScreen::Data() const
{
    const GUI::Frontend* frontend = m_Frontend.Get();
    const IScene* scene = frontend ? frontend->Scene() : nullptr;
    return scene ? scene->Data() : nullptr;
}

void MapScreen::ButtonInventoryClicked()
{
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->Show<EquipmentView>();
}

void MapScreen::OnButtonRateUsClicked()
{
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->Show<RateUsView>();
    BehaviourExtensions::SetActive(m_ButtonRateUs.Get(), false);
}

void MapScreen::OnButtonDailyMissionClicked()
{
    GUI::Frontend* frontend = m_Frontend.Get();
    // Without a current daily mission the tap does nothing, not even the click sound.
    Settings::DailyMissionSettings* daily = m_MapScene ? m_MapScene->DailyMission() : nullptr;
    if (!frontend || !daily) return;
    frontend->PlayClickSound();
    frontend->Show<DailyMissionView>(std::any(daily));
}

void MapScreen::OnPauseMenuRequest(Engine::Object* sender, const std::any& param)
{
    (void)sender;
    (void)param;
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->ShowDialog<OptionsView>();
}

void MapScreen::OnDebugRequest(Engine::Object* sender, const std::any& param)
{
    (void)sender;
    (void)param;
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->Show<MainMenuDebugView>();
}

void MapScreen::SimulateReturnFromTutorial_EDITOR()
{
    // The running flow is stopped first, so that two routines do not open views side by side.
    StopRoutine(m_Routine);
    m_Routine = StartRoutine(ProcessReturnFromTutorialMissionRoutine(Data()));
}

void MapScreen::OnFrame(float dt)
{
    // UpdateDailyCountdown uses m_MapScene without a check of its own and relies on this one.
    if (m_MapScene) UpdateDailyCountdown(dt);
}

// Turns ticks into hours, minutes and seconds and leaves out leading parts that are zero: 3725
// seconds give "1:02:05", 65 give "01:05" and 5 give "05". A part of a second is cut off, and zero
// or negative ticks give an empty text.
std::string MapScreen::CountdownText(int64_t ticks)
{
    std::string text;
    if (ticks <= 0) return text;
    const int64_t totalSeconds = ticks / Engine::DateTime::TicksPerSecond;
    const int64_t hours = totalSeconds / 3600;
    const int64_t minutes = totalSeconds / 60 % 60;
    const int64_t seconds = totalSeconds % 60;
    text = Utils::Format("{0:00}", seconds);
    // Zero minutes are still written when there are hours, so 3605 seconds read "1:00:05" and not
    // "1:05".
    if (minutes > 0 || hours > 0) text = Utils::Format("{0:00}:", minutes) + text;
    if (hours > 0) text = Utils::Format("{0}:", hours) + text;
    return text;
}

void MapScreen::UpdateDailyCountdown(float dt)
{
    m_CheckTimer -= dt;
    if (m_CheckTimer > 0) return;
    // Set anew rather than added to, so checks are at least half a second apart; that is enough
    // for a text that changes once a second.
    m_CheckTimer = 0.5f;
    GUI::ButtonDailyMission* button = m_ButtonDailyMission.Get();
    Gameplay::DailyMissionManager& manager = m_MapScene->DailyMissionManager();
    if (manager.DailyMission())
    {
        if (button) button->Activate();
        return;
    }
    if (!button) return;
    button->Deactivate();
    button->SetText(CountdownText(manager.GetTimeToNextDailyMission().count()));
}

Engine::Routine MapScreen::ProcessReturnFromCommonMissionRoutine()
{
    if (!Marketing::RateUsManager::CanShowRateUs())
    {
        BehaviourExtensions::SetActive(m_ButtonRateUs.Get(), false);
        co_return;
    }
    GUI::Frontend* frontend = m_Frontend.Get();
    Engine::Ref<RateUsView> view(frontend ? frontend->Show<RateUsView>() : nullptr);
    if (!view.Get()) GameLog::Warning("The city map has no rate-us view; the prompt is skipped.");
    // Waits until the view has a result. The reference is tested on every pass, so the wait also
    // ends if it becomes empty, and it is skipped when no view opened.
    while (view.Get() && view->Result() == RateUsView::EResult::None)
        co_await Engine::NextFrame{};
    // Asked again because the state may have changed while the view was up; the button appears
    // only if the prompt is still allowed.
    BehaviourExtensions::SetActive(m_ButtonRateUs.Get(), Marketing::RateUsManager::CanShowRateUs());
}

// Runs the common flow only after the claim view has closed, so the two prompts do not overlap.
// Without a claim view it goes straight on. The reward itself is not granted here.
Engine::Routine MapScreen::ProcessReturnFromDailyMissionRoutine(Settings::DailyMissionSettings* mission)
{
    GUI::Frontend* frontend = m_Frontend.Get();
    Engine::Ref<ClaimRewardView> view(frontend ? frontend->Show<ClaimRewardView>(std::any(mission))
                                               : nullptr);
    if (!view.Get()) GameLog::Warning("The city map has no claim view; the daily reward is not shown.");
    while (view.Get() && view->IsOpened())
        co_await Engine::NextFrame{};
    co_await ProcessReturnFromCommonMissionRoutine();
}

// data and the pointers taken from it are read only before the first co_await. Reading them after
// a wait would require them to outlive the suspension.
Engine::Routine MapScreen::ProcessReturnFromTutorialMissionRoutine(const SceneData* data)
{
    User::User* user = data ? data->User() : nullptr;
    const Settings::MissionSettings* previous = data ? data->PreviousMissionSettings() : nullptr;
    // The history entry makes this a one-time grant: a later return from the tutorial finds it
    // claimed and adds nothing. It is written after the whole list has been added.
    if (user && previous && !user->History().IsOneTimeRewardClaimed(Utils::RewardConstants::Tutorial_Reward))
    {
        const std::vector<::Game::Reward> rewards = previous->Rewards();
        for (const ::Game::Reward& reward : rewards)
            user->Inventory().Add(reward.ID(), reward.Amount(), true);
        user->History().ClaimOneTimeReward(Utils::RewardConstants::Tutorial_Reward);
    }
    // With the menu tutorial already done, this return ends like any other; the path below does
    // not offer the rating view.
    if (UserSettings::GetIsMainMenuTutorialCompleted())
    {
        co_await ProcessReturnFromCommonMissionRoutine();
        co_return;
    }
    GUI::Frontend* frontend = m_Frontend.Get();
    Engine::Ref<MainMenuTutorialView> tutorial(frontend ? frontend->Show<MainMenuTutorialView>() : nullptr);
    if (!tutorial.Get()) GameLog::Warning("The city map has no menu tutorial view; it is skipped.");
    while (tutorial.Get() && tutorial->IsOpened())
        co_await Engine::NextFrame{};

    if (HUDHintMovement* hint = m_HUDHintMovemen.Get()) hint->Show();
    const Engine::UI::Camera* camera = Engine::UI::Camera::Main();
    // Taken after the tutorial view has closed, so earlier camera moves do not count.
    const Engine::Vector3 start = camera ? camera->GetTransform().Position() : Engine::Vector3();
    float timeout = 5;
    for (;;)
    {
        // Camera and frontend are fetched again on each pass, since they may change during the
        // wait. The hint ends when the camera is 1 unit or more from the start, when a view is
        // open, or after 5 seconds, which is about 50 passes at 0.1 s per frame.
        camera = Engine::UI::Camera::Main();
        const bool moved = camera && Engine::Vector3::Distance(camera->GetTransform().Position(), start) >= 1;
        frontend = m_Frontend.Get();
        if (moved || (frontend && frontend->IsAnyViewOpened())) break;
        timeout -= Engine::Time::DeltaTime();
        co_await Engine::NextFrame{};
        if (timeout <= 0) break;
    }
    if (HUDHintMovement* hint = m_HUDHintMovemen.Get()) hint->Hide();
}

} // namespace Game::GUI
