#include "game/GUI/MapScreen.h"

#include "engine/core/TypeRegistry.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Scenes/IScene.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(MapScreen, "Game.GUI.MapScreen", Engine::Component);

void MapScreen::Initialize(GUI::Frontend* frontend)
{
    m_Frontend.Reset(frontend);
    const IScene* scene = frontend ? frontend->Scene() : nullptr;
    const SceneData* data = scene ? scene->Data() : nullptr;
    if (!data) return;
    m_PreviousMissionSettings = data->PreviousMissionSettings();
    m_PreviousMissionSuccess = data->PreviousMissionSuccess();
    m_ShowTransitionAd = data->ShowTransitionAd();
    m_DailyMissionSettings = data->DailyMissionSettings();
}

} // namespace Game::GUI
