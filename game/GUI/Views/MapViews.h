#pragma once
// The views the city map opens. The rate-us prompt carries the player's answer for whoever waits on it;
// the debug view is a plain view whose buttons do nothing. The others are declared for the screens they
// belong to and so far only close on a tap of their child "ButtonClose": the claim view (context: the
// claimed DailyMissionSettings*), the daily-mission view (today's one).
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/Views/ClosableView.h"
#include "game/GUI/Views/EquipmentView.h"

namespace Game::GUI
{

/// The rating prompt: rate now, later (also the close cross) or never; each answer is told to the rate-us
/// manager and closes the view. The opener polls Result until it leaves None.
class RateUsView : public View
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

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;

    void OnRateUsClicked();
    void OnLaterClicked();
    void OnNeverClicked();

private:
    void Answer(EResult result);

    EResult m_Result = EResult::None;
    Engine::Ref<Engine::UI::Button> m_ButtonLater;
    Engine::Ref<Engine::UI::Button> m_ButtonRateUs;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Engine::UI::Button> m_ButtonNever;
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

/// The map's debug menu: its buttons are placed in the scene and have no function; it closes on its
/// "ButtonClose".
class MainMenuDebugView : public ClosableView
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::ObjectRef<Engine::UI::Button> m_ButtonCancel;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonAddMoney;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonAddGems;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonDebugConsole;
};

} // namespace Game::GUI
