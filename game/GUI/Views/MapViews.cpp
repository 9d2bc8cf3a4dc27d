#include "game/GUI/Views/MapViews.h"

#include "engine/core/TypeRegistry.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Marketing/RateUsManager.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(RateUsView, "Game.GUI.RateUsView", View);
NJ_REGISTER_TYPE(ClaimRewardView, "Game.GUI.ClaimRewardView", ClosableView);
NJ_REGISTER_TYPE(DailyMissionView, "Game.GUI.DailyMissionView", ClosableView);
NJ_REGISTER_TYPE(MainMenuTutorialView, "Game.GUI.MainMenuTutorialView", ClosableView);
NJ_REGISTER_TYPE(MainMenuDebugView, "Game.GUI.MainMenuDebugView", ClosableView);

namespace
{
Engine::UI::Button* Child(const Engine::Component* view, std::string_view name)
{
    return BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(view, name, true);
}
} // namespace

void RateUsView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonLater.Reset(Child(this, "ButtonLater"));
    m_ButtonRateUs.Reset(Child(this, "ButtonRateUs"));
    m_ButtonClose.Reset(Child(this, "ButtonCancel"));
    m_ButtonNever.Reset(Child(this, "ButtonNever"));
    if (auto* b = m_ButtonLater.Get()) b->OnClick().AddListener(this, &RateUsView::OnLaterClicked);
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &RateUsView::OnLaterClicked);
    if (auto* b = m_ButtonRateUs.Get()) b->OnClick().AddListener(this, &RateUsView::OnRateUsClicked);
    if (auto* b = m_ButtonNever.Get()) b->OnClick().AddListener(this, &RateUsView::OnNeverClicked);
}

void RateUsView::OnDeinitialize()
{
    if (auto* b = m_ButtonLater.Get()) b->OnClick().RemoveListener(this, &RateUsView::OnLaterClicked);
    if (auto* b = m_ButtonClose.Get()) b->OnClick().RemoveListener(this, &RateUsView::OnLaterClicked);
    if (auto* b = m_ButtonRateUs.Get()) b->OnClick().RemoveListener(this, &RateUsView::OnRateUsClicked);
    if (auto* b = m_ButtonNever.Get()) b->OnClick().RemoveListener(this, &RateUsView::OnNeverClicked);
    View::OnDeinitialize();
}

void RateUsView::OnOpen()
{
    m_Result = EResult::None;
    View::OnOpen();
}

void RateUsView::OnRateUsClicked() { Answer(EResult::RateUs); }

void RateUsView::OnLaterClicked() { Answer(EResult::Later); }

void RateUsView::OnNeverClicked() { Answer(EResult::Never); }

void RateUsView::Answer(EResult result)
{
    if (!IsOpened()) return;
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    m_Result = result;
    switch (result)
    {
    case EResult::RateUs:
        Marketing::RateUsManager::RateUs();
        break;
    case EResult::Never:
        Marketing::RateUsManager::Never();
        break;
    default:
        Marketing::RateUsManager::Postpone();
        break;
    }
    Close();
}

void MainMenuDebugView::Reflect(Engine::FieldVisitor& v)
{
    ClosableView::Reflect(v);
    NJ_FIELD(v, m_ButtonCancel);
    NJ_FIELD(v, m_ButtonAddMoney);
    NJ_FIELD(v, m_ButtonAddGems);
    NJ_FIELD(v, m_ButtonDebugConsole);
}

} // namespace Game::GUI
