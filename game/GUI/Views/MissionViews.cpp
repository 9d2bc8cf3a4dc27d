#include "game/GUI/Views/MissionViews.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Marketing/AdsManager.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(GameplayStartView, "Game.GUI.GameplayStartView", FadingView);
NJ_REGISTER_TYPE(DefeatedView, "Game.GUI.DefeatedView", FadingView);
NJ_REGISTER_TYPE(CompletedViewBase, "Game.GUI.CompletedViewBase", View);
NJ_REGISTER_TYPE(MissionCompletedView, "Game.GUI.MissionCompletedView", CompletedViewBase);
NJ_REGISTER_TYPE(TutorialCompletedView, "Game.GUI.TutorialCompletedView", CompletedViewBase);
NJ_REGISTER_TYPE(GameOverView, "Game.GUI.GameOverView", View);
NJ_REGISTER_TYPE(TutorialHintPage, "Game.GUI.TutorialHintPage");
NJ_REGISTER_TYPE(TutorialHintView, "Game.GUI.TutorialHintView", View);

void DefeatedView::OnOpen()
{
    m_IsFadedIn = false;
    m_IsFadedOut = false;
    FadingView::OnOpen();
    StartRoutine(TextRoutine());
}

Engine::Routine DefeatedView::TextRoutine()
{
    co_await Engine::WaitSeconds{TEXT_DELAY};
    m_IsFadedIn = true;
    co_await Engine::WaitSeconds{TEXT_VISIBLE};
    co_await Engine::WaitSeconds{TEXT_FADE_OUT};
    m_IsFadedIn = false;
    m_IsFadedOut = true;
}

void CompletedViewBase::OnOpen()
{
    m_Result = EMissionCompletedResult::None;
    View::OnOpen();
}

void MissionCompletedView::WatchBonusAdvert()
{
    const Engine::Ref<MissionCompletedView> self(this);
    Marketing::AdsManager::ShowRewardedVideo(Marketing::ERewardedVideoReason::MissionBonusReward,
                                             [self](Marketing::EAdResult result)
                                             {
                                                 MissionCompletedView* view = self.Get();
                                                 if (!view || result != Marketing::EAdResult::Finished)
                                                     return;
                                                 if (GUI::Frontend* frontend = view->Frontend())
                                                     if (Gameplay::GameplayDirector* director =
                                                             frontend->GameplayDirector())
                                                         director->SetIsFinalAdBonusApplied(true);
                                             });
}

void GameOverView::OnOpen()
{
    m_Result = EResult::None;
    View::OnOpen();
}

void GameOverView::Revive()
{
    const Engine::Ref<GameOverView> self(this);
    Marketing::AdsManager::ShowRewardedVideo(Marketing::ERewardedVideoReason::Revive,
                                             [self](Marketing::EAdResult result)
                                             {
                                                 if (GameOverView* view = self.Get();
                                                     view && result == Marketing::EAdResult::Finished)
                                                     view->OnReviveAdvertFinished();
                                             });
}

void TutorialHintPage::Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, m_HintType); }

void TutorialHintView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonClose.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonClose", true));
    if (Engine::UI::Button* button = m_ButtonClose.Get())
        button->OnClick().AddListener(this, &TutorialHintView::OnCloseClicked);
}

void TutorialHintView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (Engine::UI::Button* button = m_ButtonClose.Get())
        button->OnClick().RemoveListener(this, &TutorialHintView::OnCloseClicked);
}

void TutorialHintView::OnOpen()
{
    const EGameplayHintType* type = std::any_cast<EGameplayHintType>(&Context());
    m_HintType = type ? *type : EGameplayHintType::None;
    View::OnOpen();
    TutorialHintPage* shown = nullptr;
    for (TutorialHintPage* page : GetSceneObject()->GetComponentsInChildren<TutorialHintPage>(true))
    {
        const bool match = !shown && page->HintType() == m_HintType;
        if (match) shown = page;
        page->GetSceneObject()->SetActive(match);
    }
    if (!shown)
    {
        Close();
        return;
    }
    if (GUI::Frontend* frontend = Frontend())
        if (Gameplay::GameplayDirector* director = frontend->GameplayDirector())
        {
            director->Pause(true);
            m_Paused = true;
        }
}

void TutorialHintView::OnClose()
{
    if (m_Paused)
        if (GUI::Frontend* frontend = Frontend())
            if (Gameplay::GameplayDirector* director = frontend->GameplayDirector()) director->Pause(false);
    m_Paused = false;
    View::OnClose();
}

} // namespace Game::GUI
