#pragma once
// The views the city map opens, declared for the screens they belong to: each one so far only closes on
// a tap of its child "ButtonClose". The rate-us prompt carries the player's answer; the claim view the
// claimed daily mission (a DailyMissionSettings*), the daily-mission view today's one.
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"

namespace Game::GUI
{

/// A view that closes when its "ButtonClose" is tapped.
class ClosableView : public View
{
public:
    void OnInitialize() override;
    void OnDeinitialize() override;
    virtual void OnButtonCloseClicked() { Close(); }

private:
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
};

class RateUsView : public ClosableView
{
public:
    enum class EResult : int
    {
        None = 0,
        RateUs = 1,
        Later = 2,
        Never = 3
    };

    EResult Result() const { return m_Result; }
    void SetResult(EResult result) { m_Result = result; }

    void OnOpen() override;
    /// Closing without an answer asks again later, so that whoever waits for the answer goes on.
    void OnButtonCloseClicked() override;

private:
    EResult m_Result = EResult::None;
};

class ClaimRewardView : public ClosableView
{
};

class DailyMissionView : public ClosableView
{
};

class MainMenuTutorialView : public ClosableView
{
};

class EquipmentView : public ClosableView
{
};

class MainMenuDebugView : public ClosableView
{
};

} // namespace Game::GUI
