#pragma once
// The views the city map opens: the rate-us prompt (it carries the player's answer), the claim of a
// completed daily mission, today's daily mission and the menu tutorial; the debug view is a plain view
// whose buttons do nothing.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/Controls/HUDUserItemCounter.h"
#include "game/GUI/Controls/RewardItemControl.h"
#include "game/GUI/Views/ClosableView.h"
#include "game/GUI/Views/EquipmentView.h"
#include "game/GUI/Views/TutorialHintPage.h"

namespace Engine
{
class SceneObject;
}
namespace Engine::UI
{
class Button;
class Image;
class Text;
} // namespace Engine::UI
namespace Game::Localization
{
class LocalizedText;
}
namespace Game::Settings
{
class MissionSettings;
}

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

/// Shows what a just completed daily mission paid (the context: its DailyMissionSettings*, or any
/// IRewardProvider*); the rewards were already granted when the map loaded. Its first button closes it.
class ClaimRewardView : public View
{
public:
    static constexpr size_t INITIAL_TILES = 6;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnButtonAcceptClicked();

    const std::vector<Engine::Ref<RewardItemControl>>& Controls() const { return m_Controls; }
    void SetItemTemplate(RewardItemControl* tile) { m_ItemTemplate.Set(tile); }

private:
    Engine::ObjectRef<RewardItemControl> m_ItemTemplate;
    Engine::Ref<Engine::UI::Button> m_ButtonAccept;
    Engine::Ref<Engine::SceneObject> m_List;
    std::vector<Engine::Ref<RewardItemControl>> m_Controls;
};

/// Today's daily mission (the context: its DailyMissionSettings*): the mission's name and difficulty, its
/// ordinary loot ("400+") and the daily mission's extra rewards, with a play button that starts it once.
class DailyMissionView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnButtonCloseClicked();
    void OnButtonStartMissionClicked();

    Settings::MissionSettings* Missionsettings() const { return m_Missionsettings; }
    const std::vector<Engine::Ref<RewardItemControl>>& Controls() const { return m_Controls; }
    const std::vector<Engine::Ref<HUDUserItemCounter>>& Counters() const { return m_Counters; }
    void SetRewardItemTemplate(RewardItemControl* tile) { m_RewardItemTemplate.Set(tile); }

private:
    void ShowCounters(bool show);

    Engine::ObjectRef<RewardItemControl> m_RewardItemTemplate;
    Engine::Ref<Localization::LocalizedText> m_TextMissionName;
    Engine::Ref<Localization::LocalizedText> m_TextDifficulty;
    Engine::Ref<Engine::UI::Text> m_TextCommonReward;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Engine::UI::Button> m_ButtonStartMission;
    Engine::Ref<Engine::SceneObject> m_Grid;
    Engine::Ref<Engine::UI::Image> m_ImageDifficulty;
    Settings::MissionSettings* m_Missionsettings = nullptr;
    std::vector<Engine::Ref<HUDUserItemCounter>> m_Counters;
    std::vector<Engine::Ref<RewardItemControl>> m_Controls;
    /// Set by the first tap on play: the load is under way and further taps start none.
    bool m_Starting = false;
};

/// The paged menu tutorial of the first return from the tutorial mission: "ButtonNext" and both buttons
/// of each page turn the page; the last one stores the finished menu tutorial and closes the view.
class MainMenuTutorialView : public View
{
public:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void ShowNextPage();

    int Index() const { return m_Index; }
    const std::vector<Engine::Ref<TutorialHintPage>>& Pages() const { return m_Pages; }

private:
    void SetPageCounter();

    Engine::Ref<Engine::UI::Text> m_TextPageCounter;
    Engine::Ref<Engine::UI::Button> m_ButtonNext;
    int m_Index = 0;
    std::vector<Engine::Ref<TutorialHintPage>> m_Pages;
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
