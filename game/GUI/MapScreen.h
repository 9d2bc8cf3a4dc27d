#pragma once
// The city map's screen controller: owns the map's fixed buttons (equipment, rate-us, daily mission) and
// the player panel, counts down to the next daily mission, and once per entry of the map runs exactly
// one after-mission flow: the claim of a won daily mission, the first return from the tutorial (one-time
// reward, menu tutorial, movement hint) or the ordinary return (the rate-us prompt).
#include <any>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/IScreenController.h"

namespace Game
{
class MapScene;
class SceneData;
} // namespace Game
namespace Game::Settings
{
class MissionSettings;
class DailyMissionSettings;
} // namespace Game::Settings

namespace Game::GUI
{

class ButtonDailyMission;
class HUDHintMovement;
class HUDMapPlayerControl;

class MapScreen : public Engine::Component, public IScreenController
{
public:
    void Initialize(GUI::Frontend* frontend) override;
    void Deinitialize() override;
    void OnFrame(float dt) override;

    GUI::Frontend* Frontend() const { return m_Frontend.Get(); }
    Settings::MissionSettings* PreviousMissionSettings() const { return m_PreviousMissionSettings; }
    bool PreviousMissionSuccess() const { return m_PreviousMissionSuccess; }
    bool ShowTransitionAd() const { return m_ShowTransitionAd; }
    Settings::DailyMissionSettings* DailyMissionSettings() const { return m_DailyMissionSettings; }

    Engine::UI::Button* ButtonInventory() const { return m_ButtonInventory.Get(); }
    Engine::UI::Button* ButtonRateUs() const { return m_ButtonRateUs.Get(); }
    GUI::ButtonDailyMission* ButtonDailyMission() const { return m_ButtonDailyMission.Get(); }
    HUDHintMovement* HintMovement() const { return m_HUDHintMovemen.Get(); }
    /// Whether the after-mission flow still runs.
    bool IsRoutineRunning() const { return m_Routine.IsRunning(); }

    void ButtonInventoryClicked();
    void OnButtonRateUsClicked();
    void OnButtonDailyMissionClicked();
    void OnPauseMenuRequest(Engine::Object* sender, const std::any& param);
    void OnDebugRequest(Engine::Object* sender, const std::any& param);
    /// Replays the first return from the tutorial with the current scene data.
    void SimulateReturnFromTutorial_EDITOR();

    /// The countdown text for a span of 100-nanosecond ticks: "2:05:09", "04:03", "45", "" for none.
    static std::string CountdownText(int64_t ticks);

private:
    void UpdateDailyCountdown(float dt);
    Engine::Routine ProcessReturnFromCommonMissionRoutine();
    Engine::Routine ProcessReturnFromDailyMissionRoutine(Settings::DailyMissionSettings* mission);
    Engine::Routine ProcessReturnFromTutorialMissionRoutine(const SceneData* data);
    const SceneData* Data() const;

    Engine::Ref<GUI::Frontend> m_Frontend;
    Engine::Ref<Engine::UI::Button> m_ButtonInventory;
    Engine::Ref<Engine::UI::Button> m_ButtonRateUs;
    Engine::Ref<GUI::ButtonDailyMission> m_ButtonDailyMission;
    Engine::Ref<HUDMapPlayerControl> m_PlayerControl;
    Engine::Ref<HUDHintMovement> m_HUDHintMovemen;
    MapScene* m_MapScene = nullptr;
    float m_CheckTimer = 0;
    Settings::MissionSettings* m_PreviousMissionSettings = nullptr;
    bool m_PreviousMissionSuccess = false;
    bool m_ShowTransitionAd = false;
    Settings::DailyMissionSettings* m_DailyMissionSettings = nullptr;
    bool m_IsSubscribed = false;
    Engine::RoutineHandle m_Routine;
};

} // namespace Game::GUI
