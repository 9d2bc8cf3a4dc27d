#pragma once
// The views the city map opens, declared for the screens they belong to: each one so far only closes on
// a tap of its child "ButtonClose". The rate-us prompt carries the player's answer; the claim view the
// claimed daily mission (a DailyMissionSettings*), the daily-mission view today's one.
#include "game/GUI/Views/ClosableView.h"
#include "game/GUI/Views/EquipmentView.h"

namespace Game::GUI
{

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

class MainMenuDebugView : public ClosableView
{
};

} // namespace Game::GUI
