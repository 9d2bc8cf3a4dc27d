/*
 * Drives the dialogs shown over the map: the rating question, the reward list, the daily mission
 * card, the paged menu tutorial and the debug panel's field list. The reward and daily mission
 * views get their subject from the opener as a std::any context, read in OnOpen, and connect their
 * buttons there, releasing them in OnClose. The rating and tutorial views connect theirs once,
 * between OnInitialize and OnDeinitialize. Answers leave through RateUsManager, UserSettings or
 * the MapScene.
 */
#include "game/GUI/Views/MapViews.h"

#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Localization/LocalizedText.h"
#include "game/Marketing/RateUsManager.h"
#include "game/Misc/GameLog.h"
#include "game/Scenes/MapScene.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/Utils/Format.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(RateUsView, "Game.GUI.RateUsView", View);
NJ_REGISTER_TYPE(ClaimRewardView, "Game.GUI.ClaimRewardView", View);
NJ_REGISTER_TYPE(DailyMissionView, "Game.GUI.DailyMissionView", View);
NJ_REGISTER_TYPE(MainMenuTutorialView, "Game.GUI.MainMenuTutorialView", View);
NJ_REGISTER_TYPE(MainMenuDebugView, "Game.GUI.MainMenuDebugView", ClosableView);

namespace
{
// Finds buttons only, hidden ones included. The template of the same name further down serves
// other types, and calls to it name the type explicitly.
Engine::UI::Button* Child(const Engine::Component* view, std::string_view name)
{
    return BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(view, name, true);
}
} // namespace

void RateUsView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonLater.Reset(Child(this, "ButtonLater"));
    m_ButtonRateUs.Reset(Child(this, "ButtonRateUs"));
    m_ButtonClose.Reset(Child(this, "ButtonCancel"));
    m_ButtonNever.Reset(Child(this, "ButtonNever"));
    if (auto* b = m_ButtonLater.Get()) b->OnClick().AddListener(this, &RateUsView::OnLaterClicked);
    // Closing the dialog counts as "later", so both buttons share one handler.
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &RateUsView::OnLaterClicked);
    if (auto* b = m_ButtonRateUs.Get()) b->OnClick().AddListener(this, &RateUsView::OnRateUsClicked);
    if (auto* b = m_ButtonNever.Get()) b->OnClick().AddListener(this, &RateUsView::OnNeverClicked);
}

void RateUsView::OnDeinitialize()
{
    if (auto* b = m_ButtonLater.Get()) b->OnClick().RemoveListener(this, &RateUsView::OnLaterClicked);
    if (auto* b = m_ButtonClose.Get()) b->OnClick().RemoveListener(this, &RateUsView::OnLaterClicked);
    if (auto* b = m_ButtonRateUs.Get()) b->OnClick().RemoveListener(this, &RateUsView::OnRateUsClicked);
    if (auto* b = m_ButtonNever.Get()) b->OnClick().RemoveListener(this, &RateUsView::OnNeverClicked);
    View::OnDeinitialize();
}

void RateUsView::OnOpen()
{
    // Clears the answer of an earlier showing, so that None means this one has not been answered
    // yet.
    m_Result = EResult::None;
    View::OnOpen();
}

void RateUsView::OnRateUsClicked() { Answer(EResult::RateUs); }

void RateUsView::OnLaterClicked() { Answer(EResult::Later); }

void RateUsView::OnNeverClicked() { Answer(EResult::Never); }

// The one path for all three answers: it records the result, tells the manager, then closes.
void RateUsView::Answer(EResult result)
{
    // Drops a tap that arrives after the view has closed, so one showing cannot report two
    // answers.
    if (!IsOpened()) return;
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    // Stored before Close, so code that reacts to the closing can already read the answer.
    m_Result = result;
    switch (result)
    {
    case EResult::RateUs:
        Marketing::RateUsManager::RateUs();
        break;
    case EResult::Never:
        Marketing::RateUsManager::Never();
        break;
    default:
        Marketing::RateUsManager::Postpone();
        break;
    }
    Close();
}

namespace
{
template <class T> T* Child(const Engine::Component* view, std::string_view name)
{
    return BehaviourExtensions::GetComponentInChildren<T>(view, name, true);
}

// Returns the first T in the order the engine lists them, hidden ones included, or null when there
// is none. The view must have a scene object, as it is used unchecked.
template <class T> T* FirstInChildren(const Engine::Component* view)
{
    const std::vector<T*> found = view->GetSceneObject()->GetComponentsInChildren<T>(true);
    return found.empty() ? nullptr : found.front();
}

void StartMission(const GUI::Frontend* frontend, Settings::MissionSettings* mission)
{
    // Does nothing unless the frontend's current scene is a MapScene; a null frontend is accepted
    // as well.
    if (auto* scene = frontend ? dynamic_cast<MapScene*>(frontend->Scene()) : nullptr)
        scene->StartMission(mission, false);
}
} // namespace

// --- ClaimRewardView -------------------------------------------------------------------------------

void ClaimRewardView::Reflect(Engine::FieldVisitor& v)
{
    // The base goes first so that the fields View reflects itself are still visited.
    View::Reflect(v);
    NJ_FIELD(v, m_ItemTemplate);
}

void ClaimRewardView::OnInitialize()
{
    View::OnInitialize();
    // Taken by type and not by name, so a second button placed ahead of this one in the layout
    // would become the accept button.
    m_ButtonAccept.Reset(FirstInChildren<Engine::UI::Button>(this));
    Engine::UI::GridLayoutGroup* grid = FirstInChildren<Engine::UI::GridLayoutGroup>(this);
    m_List.Reset(grid ? grid->GetSceneObject() : nullptr);
    m_Controls.reserve(INITIAL_TILES);
    // Builds a first set of tiles ahead of time. OnOpen passes the same m_Controls again with the
    // real reward count.
    RewardItemControl::GenerateItems(m_ItemTemplate.Get(), m_List.Get(), INITIAL_TILES, m_Controls,
                                     "ClaimRewardView");
}

void ClaimRewardView::OnOpen()
{
    View::OnOpen();
    // Added at each opening and removed in OnClose. The two must stay paired, or a reopened view
    // would run the handler more than once per tap.
    if (auto* b = m_ButtonAccept.Get())
        b->OnClick().AddListener(this, &ClaimRewardView::OnButtonAcceptClicked);
    const IRewardProvider* provider = nullptr;
    // any_cast matches only the exact stored type, not a base class. A DailyMissionSettings
    // pointer is therefore asked for by its own type and then converted; asking for
    // IRewardProvider alone would miss it.
    if (auto* const* daily = std::any_cast<Settings::DailyMissionSettings*>(&Context()))
        provider = *daily;
    else if (auto* const* any = std::any_cast<IRewardProvider*>(&Context()))
        provider = *any;
    // A context of another type, or a null provider, ends up with this empty list, so the view
    // opens without rewards instead of failing.
    static const std::vector<Reward> none;
    const std::vector<Reward>& rewards = provider ? provider->Rewards() : none;
    // The tiles have to be requested before ShowRewards fills them: three rewards ask for three
    // tiles.
    RewardItemControl::GenerateItems(m_ItemTemplate.Get(), m_List.Get(), rewards.size(), m_Controls,
                                     "ClaimRewardView");
    RewardItemControl::ShowRewards(m_Controls, rewards, true);
}

void ClaimRewardView::OnClose()
{
    View::OnClose();
    if (auto* b = m_ButtonAccept.Get())
        b->OnClick().RemoveListener(this, &ClaimRewardView::OnButtonAcceptClicked);
    // Tiles are hidden, not destroyed, and m_Controls keeps them for the next opening.
    for (const Engine::Ref<RewardItemControl>& tile : m_Controls)
        if (RewardItemControl* t = tile.Get()) t->Hide();
}

void ClaimRewardView::OnButtonAcceptClicked()
{
    if (IsOpened()) Close();
}

// --- DailyMissionView ------------------------------------------------------------------------------

void DailyMissionView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_RewardItemTemplate);
}

void DailyMissionView::OnInitialize()
{
    View::OnInitialize();
    m_TextMissionName.Reset(Child<Localization::LocalizedText>(this, "TextMissionName"));
    m_TextDifficulty.Reset(Child<Localization::LocalizedText>(this, "TextDifficulty"));
    m_TextCommonReward.Reset(Child<Engine::UI::Text>(this, "TextCommonReward"));
    m_ButtonClose.Reset(Child<Engine::UI::Button>(this, "ButtonBack"));
    m_ButtonStartMission.Reset(Child<Engine::UI::Button>(this, "ButtonPlay"));
    m_Grid.Reset(GetSceneObject()->FindDescendant("Grid"));
    m_ImageDifficulty.Reset(Child<Engine::UI::Image>(this, "ImageDifficulty"));
    // Emptied first so that a repeated initialisation does not list the same counter twice.
    m_Counters.clear();
    for (HUDUserItemCounter* counter : GetSceneObject()->GetComponentsInChildren<HUDUserItemCounter>(true))
    {
        // Each counter gets the frontend here, ahead of the Show call that OnOpen makes through
        // ShowCounters.
        counter->Initialize(Frontend());
        m_Counters.emplace_back(counter);
    }
    m_Controls.reserve(6);
}

void DailyMissionView::OnOpen()
{
    View::OnOpen();
    // Lets the start button work again when the view is reopened after an earlier start.
    m_Starting = false;
    // Gives null when the context is empty or holds another type; that case takes the same way out
    // as an unknown mission ID.
    auto* const* context = std::any_cast<Settings::DailyMissionSettings*>(&Context());
    const Settings::DailyMissionSettings* daily = context ? *context : nullptr;
    m_Missionsettings =
        daily ? Settings::SettingsManager::GetSettings<Settings::MissionSettings>(daily->MissionID())
              : nullptr;
    // Everything below relies on this check: past it, both daily and the mission record are
    // non-null, since the record is only looked up when daily exists.
    if (!m_Missionsettings)
    {
        // Nothing to show or start: say which record is missing and go back to the map.
        GameLog::Error(daily ? "DailyMissionView: the daily mission " + daily->ID() +
                                   " names no mission record '" + daily->MissionID() + "'"
                             : std::string("DailyMissionView: opened without a daily mission"));
        Close();
        return;
    }
    const Settings::MissionSettings& mission = *m_Missionsettings;
    const Settings::GameSettings* game = Settings::SettingsManager::GameSettings();
    // Stays null without game settings; the difficulty label then keeps the text it had.
    const Settings::DifficultySettings* difficulty =
        game ? game->GetDificultySettings(mission.Difficulty) : nullptr;
    if (auto* text = m_TextMissionName.Get()) text->SetTextID(mission.NameID());
    // Shows the lower end of the loot price range, with the plus telling the player it can be
    // more.
    if (auto* text = m_TextCommonReward.Get())
        text->SetString(Utils::Format("{0}+", Utils::NumericUtils::ToPriceText(mission.LootPrice.Min, ".")));
    if (auto* text = m_TextDifficulty.Get(); text && difficulty) text->SetTextID(difficulty->LabelID);
    RewardItemControl::GenerateItems(m_RewardItemTemplate.Get(), m_Grid.Get(), daily->Rewards().size(),
                                     m_Controls, "DailyMissionView");
    RewardItemControl::ShowRewards(m_Controls, daily->Rewards(), false);
    // Connected only after the mission is known to exist, so an opening that fails above adds no
    // listeners.
    if (auto* b = m_ButtonClose.Get())
        b->OnClick().AddListener(this, &DailyMissionView::OnButtonCloseClicked);
    if (auto* b = m_ButtonStartMission.Get())
        b->OnClick().AddListener(this, &DailyMissionView::OnButtonStartMissionClicked);
    ShowCounters(true);
}

void DailyMissionView::OnClose()
{
    View::OnClose();
    // Dropping the mission also disarms the start handler, which returns early without one.
    m_Missionsettings = nullptr;
    if (auto* b = m_ButtonClose.Get())
        b->OnClick().RemoveListener(this, &DailyMissionView::OnButtonCloseClicked);
    if (auto* b = m_ButtonStartMission.Get())
        b->OnClick().RemoveListener(this, &DailyMissionView::OnButtonStartMissionClicked);
    ShowCounters(false);
}

void DailyMissionView::ShowCounters(bool show)
{
    for (const Engine::Ref<HUDUserItemCounter>& counter : m_Counters)
        if (HUDUserItemCounter* c = counter.Get())
        {
            if (show)
                c->Show();
            else
                c->Hide();
        }
}

void DailyMissionView::OnButtonCloseClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    Close();
}

void DailyMissionView::OnButtonStartMissionClicked()
{
    // The view stays open until the scene changes; a second tap would load the mission twice.
    if (m_Starting || !m_Missionsettings) return;
    // Set before StartMission, so a tap arriving while the scene loads is already turned away.
    m_Starting = true;
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    StartMission(Frontend(), m_Missionsettings);
}

// --- MainMenuTutorialView --------------------------------------------------------------------------

void MainMenuTutorialView::OnInitialize()
{
    View::OnInitialize();
    m_TextPageCounter.Reset(Child<Engine::UI::Text>(this, "TextPageCounter"));
    m_ButtonNext.Reset(Child<Engine::UI::Button>(this, "ButtonNext"));
    if (auto* b = m_ButtonNext.Get()) b->OnClick().AddListener(this, &MainMenuTutorialView::ShowNextPage);
    // Rebuilt from scratch, so initialising again does not double the pages.
    m_Pages.clear();
    m_Pages.reserve(16);
    // The callbacks hold a Ref and check it at each call instead of keeping a bare pointer to the
    // view, because the pages keep them beyond this function.
    const Engine::Ref<MainMenuTutorialView> self(this);
    const auto next = [self](TutorialHintPage*)
    {
        if (MainMenuTutorialView* view = self.Get()) view->ShowNextPage();
    };
    // The order in which the engine lists the pages is the order the player sees them in.
    for (TutorialHintPage* page : GetSceneObject()->GetComponentsInChildren<TutorialHintPage>(true))
    {
        // Both callbacks of a page do the same thing: move on by one page.
        page->Initialize(next, next);
        page->Hide();
        m_Pages.emplace_back(page);
    }
}

void MainMenuTutorialView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (auto* b = m_ButtonNext.Get()) b->OnClick().RemoveListener(this, &MainMenuTutorialView::ShowNextPage);
    // Pages were initialised by this view, so it also deinitialises them; one that no longer
    // exists is skipped.
    for (const Engine::Ref<TutorialHintPage>& page : m_Pages)
        if (TutorialHintPage* p = page.Get()) p->Deinitialize();
}

void MainMenuTutorialView::OnOpen()
{
    View::OnOpen();
    // Each opening starts from the first page, and all pages are hidden in case an earlier showing
    // stopped in the middle.
    m_Index = 0;
    for (const Engine::Ref<TutorialHintPage>& page : m_Pages)
        if (TutorialHintPage* p = page.Get()) p->Hide();
    if (m_Pages.empty())
    {
        // Nothing to page through: the menu tutorial counts as seen.
        UserSettings::SetIsMainMenuTutorialCompleted();
        Close();
        return;
    }
    if (TutorialHintPage* first = m_Pages.front().Get()) first->Show();
    SetPageCounter();
}

// Reached from the Next button and from the pages' own callbacks, so the open check guards both.
void MainMenuTutorialView::ShowNextPage()
{
    if (!IsOpened()) return;
    // The size is cast to int to match the signed index. With three pages, the first two calls
    // move the index to 1 and then 2; at the third, 2 + 1 >= 3 holds, so the tutorial is marked
    // completed and closed. Closing the view in another way does not mark it here.
    if (m_Index + 1 >= static_cast<int>(m_Pages.size()))
    {
        UserSettings::SetIsMainMenuTutorialCompleted();
        Close();
        return;
    }
    // The old page is hidden before the index moves; afterwards m_Index refers to the next one.
    // The check above keeps the new index inside m_Pages.
    if (TutorialHintPage* shown = m_Pages[static_cast<size_t>(m_Index)].Get()) shown->Hide();
    ++m_Index;
    if (TutorialHintPage* next = m_Pages[static_cast<size_t>(m_Index)].Get()) next->Show();
    SetPageCounter();
}

void MainMenuTutorialView::SetPageCounter()
{
    // The index counts from 0 and the player from 1, so index 0 of three pages reads "1 / 3".
    if (Engine::UI::Text* text = m_TextPageCounter.Get())
        text->SetString(Utils::Format("{0} / {1}", m_Index + 1, static_cast<int>(m_Pages.size())));
}

void MainMenuDebugView::Reflect(Engine::FieldVisitor& v)
{
    // Keeps the fields of ClosableView in the reflected set, ahead of the four debug buttons.
    ClosableView::Reflect(v);
    NJ_FIELD(v, m_ButtonCancel);
    NJ_FIELD(v, m_ButtonAddMoney);
    NJ_FIELD(v, m_ButtonAddGems);
    NJ_FIELD(v, m_ButtonDebugConsole);
}

} // namespace Game::GUI
