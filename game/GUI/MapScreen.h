#pragma once
// The city map's screen controller: when the map opens it reads what the scene change reports (the
// mission left, whether it was won, whether a transition advert is due, the daily mission played).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/IScreenController.h"

namespace Game::Settings
{
class MissionSettings;
class DailyMissionSettings;
} // namespace Game::Settings

namespace Game::GUI
{

class MapScreen : public Engine::Component, public IScreenController
{
public:
    void Initialize(GUI::Frontend* frontend) override;
    void Deinitialize() override {}

    GUI::Frontend* Frontend() const { return m_Frontend.Get(); }
    Settings::MissionSettings* PreviousMissionSettings() const { return m_PreviousMissionSettings; }
    bool PreviousMissionSuccess() const { return m_PreviousMissionSuccess; }
    bool ShowTransitionAd() const { return m_ShowTransitionAd; }
    Settings::DailyMissionSettings* DailyMissionSettings() const { return m_DailyMissionSettings; }

private:
    Engine::Ref<GUI::Frontend> m_Frontend;
    Settings::MissionSettings* m_PreviousMissionSettings = nullptr;
    bool m_PreviousMissionSuccess = false;
    bool m_ShowTransitionAd = false;
    Settings::DailyMissionSettings* m_DailyMissionSettings = nullptr;
};

} // namespace Game::GUI
