#include "game/GUI/Views/MapViews.h"

#include "engine/core/TypeRegistry.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(RateUsView, "Game.GUI.RateUsView", ClosableView);
NJ_REGISTER_TYPE(ClaimRewardView, "Game.GUI.ClaimRewardView", ClosableView);
NJ_REGISTER_TYPE(DailyMissionView, "Game.GUI.DailyMissionView", ClosableView);
NJ_REGISTER_TYPE(MainMenuTutorialView, "Game.GUI.MainMenuTutorialView", ClosableView);
NJ_REGISTER_TYPE(MainMenuDebugView, "Game.GUI.MainMenuDebugView", ClosableView);

void RateUsView::OnOpen()
{
    m_Result = EResult::None;
    ClosableView::OnOpen();
}

void RateUsView::OnButtonCloseClicked()
{
    if (m_Result == EResult::None) m_Result = EResult::Later;
    Close();
}

} // namespace Game::GUI
