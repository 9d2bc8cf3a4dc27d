/*
 * Fills a reusable list of rows from the missions of the map place given as context and turns taps
 * on them into a mission start, a practice question or an unlock. Rows are cloned from a template,
 * hidden while spare and filled again at the next opening. An unlock passes through dialogs that
 * call back here: OnPayForUnlockClicked stores the target, BuyMissionUnlock opens the pay dialog,
 * Cancel leads back to the unlock dialog and Buy settles it. The stored target points into the
 * place's mission list, so its readers also test Place().
 */
#include "game/GUI/Views/MissionSelectionView.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/HUDUserItemCounter.h"
#include "game/GUI/Controls/MissionListItem.h"
#include "game/GUI/Views/PayView.h"
#include "game/GUI/Views/UnlockMissionView.h"
#include "game/GUI/Views/YesNoView.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Map/MapItem.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Scenes/MapScene.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(MissionSelectionView, "Game.GUI.MissionSelectionView", View);

void MissionSelectionView::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_Template);
    NJ_FIELD(v, m_PreGenerateAmount);
    NJ_FIELD(v, m_BuySound);
}

void MissionSelectionView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonBack.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonBack", true));
    m_Container.Reset(GetSceneObject()->FindDescendant("Container"));
    m_TextTitle.Reset(BehaviourExtensions::GetComponentInChildren<Localization::LocalizedText>(this, "TextTitle", true));
    if (auto* b = m_ButtonBack.Get()) b->OnClick().AddListener(this, &MissionSelectionView::OnBackButtonClicked);
    m_Counters.clear();
    for (HUDUserItemCounter* counter : GetSceneObject()->GetComponentsInChildren<HUDUserItemCounter>(true))
    {
        counter->Initialize(Frontend());
        m_Counters.emplace_back(counter);
    }
    m_Controls.reserve(4);
    // Makes rows ahead of the first opening; an amount of 3 gives Mission0, Mission1 and Mission2.
    // A call that adds nothing ends the loop, which would otherwise test the same size forever.
    while (static_cast<int>(m_Controls.size()) < m_PreGenerateAmount)
    {
        const size_t before = m_Controls.size();
        GenerateItem();
        if (m_Controls.size() == before) break;
    }
}

void MissionSelectionView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (auto* b = m_ButtonBack.Get()) b->OnClick().RemoveListener(this, &MissionSelectionView::OnBackButtonClicked);
}

// Adds one hidden row, or none when the template or its clone fails. It returns nothing, so
// callers compare m_Controls.size() before and after the call.
void MissionSelectionView::GenerateItem()
{
    MissionListItem* source = m_Template.Get();
    if (!source)
    {
        GameLog::Error("MissionSelectionView: no row template");
        return;
    }
    Engine::SceneObject* parent = m_Container ? m_Container.Get() : GetSceneObject();
    Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), parent);
    MissionListItem* row = copy ? copy->GetComponent<MissionListItem>() : nullptr;
    if (!row) return;
    // The size is read before the new row is added, so the number in the name equals the row's
    // index in m_Controls.
    copy->SetName("Mission" + std::to_string(m_Controls.size()));
    // The callbacks hold a Ref instead of a bare this: once the view is gone it yields null and a
    // late tap does nothing.
    Engine::Ref<MissionSelectionView> self(this);
    row->Initialize(
        [self](MissionListItem* r, bool practice)
        {
            if (MissionSelectionView* view = self.Get()) view->OnMissionStartClicked(r, practice);
        },
        [self](MissionListItem* r)
        {
            if (MissionSelectionView* view = self.Get()) view->OnPayForUnlockClicked(r);
        });
    row->Hide();
    m_Controls.emplace_back(row);
}

void MissionSelectionView::OnOpen()
{
    View::OnOpen();
    // The pointer form of any_cast gives null for an empty context or one of another type. The
    // view then opens without a place: the title keeps its text and ShowItems hides every row.
    auto* const* context = std::any_cast<Gameplay::MapItem*>(&Context());
    m_Place.Reset(context ? *context : nullptr);
    Gameplay::MapItem* place = Place();
    if (auto* title = m_TextTitle.Get(); title && place && place->Settings()) title->SetTextID(place->Settings()->NameID());
    ShowItems(place);
    // A practice question left from an earlier opening could still be accepted, and would then
    // start its mission and close this opening. While it ran, OnMissionStartClicked would also
    // ignore new practice taps.
    StopRoutine(m_PracticeRoutine);
    ShowCounters(true);
}

// Drops the unlock target, so MissionToUnlock returns null and UnlockPrice an empty price from
// here on.
void MissionSelectionView::OnClose()
{
    View::OnClose();
    m_MissionToUnlock = nullptr;
    m_MissionToFinish = nullptr;
    ShowCounters(false);
}

void MissionSelectionView::ShowCounters(bool show)
{
    for (const Engine::Ref<HUDUserItemCounter>& counter : m_Counters)
        if (HUDUserItemCounter* c = counter.Get())
        {
            if (show) c->Show();
            else c->Hide();
        }
}

void MissionSelectionView::ShowItems(Gameplay::MapItem* place)
{
    const std::vector<Gameplay::MissionInfo>* missions = place ? &place->Missions() : nullptr;
    // Missions without settings get no row; their fault was reported when the place was built.
    size_t shown = 0;
    if (missions)
        for (const Gameplay::MissionInfo& info : *missions)
            if (info.Settings) ++shown;
    // The list only grows and keeps its rows for later places. If cloning fails, the missions
    // beyond the last row are left out.
    while (m_Controls.size() < shown)
    {
        const size_t before = m_Controls.size();
        GenerateItem();
        if (m_Controls.size() == before) break;
    }
    // Missions and rows are counted apart: of three missions whose second has no settings, the
    // first fills row 0 and the third row 1.
    size_t row = 0;
    if (missions)
        for (size_t i = 0; i < missions->size() && row < m_Controls.size(); ++i)
        {
            // The row is given the address of the place's own entry, not of a copy, because
            // OnPayForUnlockClicked takes the unlock target back from the row.
            auto& info = const_cast<Gameplay::MissionInfo&>((*missions)[i]);
            if (!info.Settings) continue;
            // Looks at the predecessor in the mission list, not in the rows, and the first mission
            // never gets the offer. With an open mission followed by two locked ones, the second
            // gets true and the third false, so unlocking goes in order.
            const bool offerUnlock = i > 0 && !(*missions)[i - 1].IsLocked;
            if (MissionListItem* control = m_Controls[row].Get()) control->Show(&info, offerUnlock, REWARD_MULTIPLIER);
            ++row;
        }
    for (; row < m_Controls.size(); ++row)
        if (MissionListItem* control = m_Controls[row].Get()) control->Hide();
}

void MissionSelectionView::OnBackButtonClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    Close();
}

void MissionSelectionView::StartMission(Settings::MissionSettings* mission, bool practice)
{
    const GUI::Frontend* frontend = Frontend();
    if (auto* scene = frontend ? dynamic_cast<MapScene*>(frontend->Scene()) : nullptr)
        scene->StartMission(mission, practice);
}

void MissionSelectionView::OnMissionStartClicked(MissionListItem* row, bool practice)
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    if (!row) return;
    if (!practice)
    {
        StartMission(row->Settings(), false);
        Close();
        return;
    }
    if (!m_PracticeRoutine.IsRunning()) m_PracticeRoutine = StartRoutine(StartPracticeModeRoutine(row->Settings()));
}

// Takes the mission rather than the row, since a row can be filled with another mission while the
// question is open. Only Accept reaches StartMission; a missing dialog or another decision ends
// the routine and leaves the view open.
Engine::Routine MissionSelectionView::StartPracticeModeRoutine(Settings::MissionSettings* mission)
{
    GUI::Frontend* frontend = Frontend();
    YesNoView* dialog = frontend ? frontend->ShowDialog<YesNoView>() : nullptr;
    if (!dialog) co_return;
    dialog->Configure(Localization::LocalizationManager::GetText(PRACTICE_TITLE_ID),
                      Localization::LocalizationManager::GetText(PRACTICE_DESCRIPTION_ID));
    // Through this Ref the wait also ends when the dialog disappears without a decision, which is
    // why it is tested again below.
    Engine::Ref<YesNoView> yesNo(dialog);
    // A named wait: its condition holds a reference, which a temporary of the co_await would lose twice.
    Engine::WaitUntil answered{[yesNo] { return !yesNo || yesNo->Decision() != YesNoView::EDecision::None; }};
    co_await answered;
    if (!yesNo || yesNo->Decision() != YesNoView::EDecision::Accept) co_return;
    if (GUI::Frontend* f = Frontend()) f->PlayClickSound();
    StartMission(mission, true);
    Close();
}

void MissionSelectionView::OnPayForUnlockClicked(MissionListItem* row)
{
    GUI::Frontend* frontend = Frontend();
    if (frontend) frontend->PlayClickSound();
    Gameplay::MissionInfo* info = row && Place() ? row->MissionInfo() : nullptr;
    if (!info || !info->IsLocked) return;
    const std::vector<std::string>& required = info->MissionData.RequiredMissions;
    // Only the first required mission is offered for playing, whereas Buy records all of them.
    // Without requirements there is none to offer.
    m_MissionToFinish =
        required.empty() ? nullptr : Settings::SettingsManager::GetSettings<Settings::MissionSettings>(required.front());
    m_MissionToUnlock = info;
    // std::any is read back by the exact type stored, so the view is cast to the interface first;
    // a stored MissionSelectionView* would not be found as an IUnlockMissionContext*.
    if (frontend) frontend->ShowDialog<UnlockMissionView>(std::any(static_cast<IUnlockMissionContext*>(this)));
}

Settings::MissionSettings* MissionSelectionView::MissionToUnlock() const
{
    return m_MissionToUnlock && Place() ? m_MissionToUnlock->Settings : nullptr;
}

Game::Utils::Price MissionSelectionView::UnlockPrice() const
{
    return m_MissionToUnlock && Place() ? m_MissionToUnlock->UnlockPrice : Game::Utils::Price{};
}

void MissionSelectionView::PlayMission(Settings::MissionSettings* mission)
{
    StartMission(mission, false);
    Close();
}

// The argument is not needed: the pay dialog's Price() goes through UnlockPrice() to the stored
// target.
void MissionSelectionView::BuyMissionUnlock(Settings::MissionSettings*)
{
    if (GUI::Frontend* frontend = Frontend())
        frontend->ShowDialog<PayView>(std::any(static_cast<IPayContext*>(this)));
}

// Keeps the stored target, so the unlock dialog comes back for the same mission.
void MissionSelectionView::Cancel()
{
    if (GUI::Frontend* frontend = Frontend())
        frontend->ShowDialog<UnlockMissionView>(std::any(static_cast<IUnlockMissionContext*>(this)));
}

// Settles the unlock and clears the target on every path, so a second call without a new request
// finds nothing to sell. The lock flag is not touched here: the required missions are recorded as
// finished and the place is refreshed.
void MissionSelectionView::Buy()
{
    GUI::Frontend* frontend = Frontend();
    User::User* user = frontend ? frontend->User() : nullptr;
    Gameplay::MissionInfo* info = Place() ? m_MissionToUnlock : nullptr;
    if (!user || !info)
    {
        GameLog::Error("Unable to Unlock mission " + (info ? info->MissionData.MissionID : std::string("(none)")));
        m_MissionToUnlock = nullptr;
        m_MissionToFinish = nullptr;
        return;
    }
    const Game::Utils::Price price = info->UnlockPrice;
    // A free unlock (no resource, or nothing to pay) is granted at once: the inventory would refuse to
    // pay it, although the unlock dialog calls it affordable.
    const bool free = Game::Utils::PriceExtensions::IsEmpty(price) || price.Amount <= 0;
    if (free || user->Inventory().Pay(price))
    {
        if (frontend) frontend->PlayOneShot(Engine::AudioClips::Find(m_BuySound));
        User::MissionsUserData& missions = user->Missions();
        // Walks a copy of the list, so a change that FinishMission sets off cannot disturb the
        // loop. Missions already finished are skipped and keep their record.
        for (const std::string& required : std::vector<std::string>(info->MissionData.RequiredMissions))
            if (!missions.IsMissionFinished(required)) missions.FinishMission(required, true);
        Messages::Send(MessageID::User::MissionsUnlocked, this, user);
        if (Gameplay::MapItem* place = Place())
        {
            // Must come before ShowItems, which reads the lock state from the place's list and
            // points the rows at its entries again.
            place->Refresh();
            ShowItems(place);
        }
    }
    else
        GameLog::Error("Unable to Unlock mission " + info->MissionData.MissionID);
    m_MissionToUnlock = nullptr;
    m_MissionToFinish = nullptr;
}

} // namespace Game::GUI
