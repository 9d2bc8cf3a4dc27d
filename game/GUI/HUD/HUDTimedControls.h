#pragma once
// Two HUD controls of timed moments: the loot-scan offer button, which marks the three nearest
// unmarked pickups after a rewarded video or the gem price and hides itself once nothing is left to
// mark, and the countdown of a level's timed moment with its alarm frame.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/GUI/BaseLogic/HUDButtonControl.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/HUD/HUDGameplayLink.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class Image;
class Text;
} // namespace UI
} // namespace Engine
namespace Game::Gameplay
{
class HintManager;
}

namespace Game::GUI
{

class HUDHintsForAds : public HUDButtonControl, public HUDGameplayLink
{
public:
    /// Seconds (scaled) between two checks for something left to mark.
    static constexpr float CHECK_INTERVAL = 1;
    /// How many pickups one scan marks.
    static constexpr int SCAN_COUNT = 3;
    /// The offer's own texts (8004-8006 name the vending machines in our content).
    static constexpr int HEADER_TEXT = 8040;
    /// Plus one when nothing is left to mark.
    static constexpr int DESCRIPTION_TEXT = 8041;

    void OnShow() override;
    void OnUpdate() override;
    void OnButtonClicked() override;
    Engine::UI::Image* GetImage() override;
    /// Hides the button when the hint manager counts nothing left to mark.
    void TryAutoHide();
    bool IsOfferRunning() const { return m_Routine.IsRunning(); }

private:
    Gameplay::HintManager* Hints() const;
    Engine::Routine OfferScanForAdsRoutine();

    /// A routine stopped with the button's object counts as ended, so the button works again.
    Engine::RoutineHandle m_Routine;
    float m_CheckTimer = 0;
};

class HUDCountdown : public HUDControl
{
public:
    /// Seconds between two display updates.
    static constexpr float REFRESH_INTERVAL = 0.33f;

    void OnInitialize() override;
    void OnUpdate() override;
    void OnShow() override;
    void OnHide() override;
    /// Whole seconds rounded up, never below 0, at least two digits.
    void SetTime(float t);

    float Time() const { return m_Time; }
    Engine::UI::Text* Text() const { return m_Text.Get(); }
    Engine::SceneObject* FrameAlarm() const { return m_FrameAlarm.Get(); }

private:
    Engine::Ref<Engine::UI::Text> m_Text;
    Engine::Ref<Engine::SceneObject> m_FrameAlarm;
    float m_Time = 0;
    float m_RefreshTimer = 0;
};

} // namespace Game::GUI
