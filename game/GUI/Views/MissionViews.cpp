/*
 * Runs the screens a mission puts up: the defeat message, the results of a won or lost mission,
 * the tutorial's rewards and hint pages, and the offer of an extra life. The results views read
 * MissionFacts from the gameplay director, write them into record rows found by name, hide the
 * rows and let a routine animate them in turn before the popup appears. The game-over and
 * extra-life views do not revive anyone; they leave the player's answer in m_Result. Views that
 * play a rewarded video number their openings in m_Opening, and the callback drops a result whose
 * number no longer matches.
 */
#include "game/GUI/Views/MissionViews.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/InGameShopView.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/GUI/Views/InventoryView.h"
#include "game/GUI/Views/PlayerMapView.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Marketing/AdsManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/User.h"
#include "game/Utils/Format.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(DefeatedView, "Game.GUI.DefeatedView", FadingView);
NJ_REGISTER_TYPE(CompletedViewBase, "Game.GUI.CompletedViewBase", View);
NJ_REGISTER_TYPE(MissionCompletedView, "Game.GUI.MissionCompletedView", CompletedViewBase);
NJ_REGISTER_TYPE(TutorialCompletedView, "Game.GUI.TutorialCompletedView", CompletedViewBase);
NJ_REGISTER_TYPE(GameOverView, "Game.GUI.GameOverView", View);
NJ_REGISTER_TYPE(RecordControl, "Game.GUI.RecordControl");
NJ_REGISTER_TYPE(TutorialHintView, "Game.GUI.TutorialHintView", View);
NJ_REGISTER_TYPE(OfferExtraLifeView, "Game.GUI.OfferExtraLifeView", View);

namespace
{
template <class T> T* Child(const Engine::Component* view, std::string_view name)
{
    return BehaviourExtensions::GetComponentInChildren<T>(view, name, true);
}

// Switches the whole scene object, not just the component. Null is accepted, so callers can pass a
// Ref's Get() for a child the scene may lack.
void SetObjectActive(Engine::Component* c, bool active)
{
    if (c && c->GetSceneObject()) c->GetSceneObject()->SetActive(active);
}

void SetObjectActive(Engine::SceneObject* o, bool active)
{
    if (o) o->SetActive(active);
}

/// Every record row under the view, in depth-first order, each initialised.
std::vector<Engine::Ref<RecordControl>> CollectRecords(const Engine::Component* view)
{
    std::vector<Engine::Ref<RecordControl>> records;
    records.reserve(8);
    for (RecordControl* record : view->GetSceneObject()->GetComponentsInChildren<RecordControl>(true))
    {
        // Has to run before a row is used: it finds the texts, canvas group and tween that the
        // row's setters write to.
        record->Initialize();
        records.emplace_back(record);
    }
    return records;
}

// Compares with the scene object's name and returns the first match. Null means the scene has no
// such row, and callers then skip that value, so a renamed row stays unfilled without an error.
RecordControl* FindRecord(const std::vector<Engine::Ref<RecordControl>>& records, std::string_view name)
{
    for (const Engine::Ref<RecordControl>& r : records)
        if (RecordControl* record = r.Get())
            if (record->GetSceneObject() && record->GetSceneObject()->Name() == name) return record;
    return nullptr;
}

/// What both results views read from the running mission.
struct MissionFacts
{
    int Loot = 0;
    int CollectedChests = 0;
    int SpawnedChests = 0;
    int DiscoveredSecrets = 0;
    int AllSecrets = 0;
    int Attempts = 0;
    const Settings::DifficultySettings* Difficulty = nullptr;
};

// Fills in whatever can be reached and leaves the rest at its default. Without a director all
// counts are 0 and Difficulty is null; without a player only the loot and the collected chests
// stay 0.
MissionFacts ReadFacts(Gameplay::GameplayDirector* director)
{
    MissionFacts facts;
    if (!director) return facts;
    if (Gameplay::Player* player = director->GetPlayer())
        if (Gameplay::ComponentInventory* inventory = player->Inventory())
        {
            facts.Loot = inventory->LootValue();
            facts.CollectedChests = static_cast<int>(inventory->CollectedChests().size());
        }
    if (Gameplay::SpawnManager* spawn = director->GetSpawnManager())
        facts.SpawnedChests = static_cast<int>(spawn->SpawnedChests().size());
    facts.DiscoveredSecrets = director->GetNumberOfDiscoveredSecrets();
    facts.AllSecrets = static_cast<int>(director->Secrets().size());
    facts.Attempts = director->MissionStatistics().Attempts;
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    const Settings::MissionSettings* mission = director->MissionSettings();
    if (settings && mission) facts.Difficulty = settings->GetDificultySettings(mission->Difficulty);
    return facts;
}

std::string Fraction(int a, int b) { return Utils::Format("{0} / {1}", a, b); }

/// The rows both views fill alike: chests and secrets (the secrets row only when the mission has any).
void SetCommonRecords(const std::vector<Engine::Ref<RecordControl>>& records, const MissionFacts& facts)
{
    if (RecordControl* r = FindRecord(records, "RecordChests"))
        r->SetValue(Fraction(facts.CollectedChests, facts.SpawnedChests));
    if (RecordControl* r = FindRecord(records, "RecordSecrets"))
    {
        r->SetValue(Fraction(facts.DiscoveredSecrets, facts.AllSecrets));
        // A mission without secrets would show "0 / 0", so its row is switched off. The row is
        // switched on again when a later mission has some.
        SetObjectActive(r, facts.AllSecrets > 0);
    }
}

// Prepares the rows for ShowResultsRoutine: alpha 0 keeps them unseen until their turn, and the
// rewound tween can play again from its start. It must run before the routine begins.
void HideAndReset(const std::vector<Engine::Ref<RecordControl>>& records)
{
    for (const Engine::Ref<RecordControl>& r : records)
        if (RecordControl* record = r.Get())
        {
            record->SetAlpha(0);
            record->ResetAnim();
        }
}

// Takes the first text found under the button; null when there is no button or no text.
Engine::UI::Text* LabelOf(Engine::UI::Button* button)
{
    if (!button || !button->GetSceneObject()) return nullptr;
    const std::vector<Engine::UI::Text*> texts =
        button->GetSceneObject()->GetComponentsInChildren<Engine::UI::Text>(true);
    return texts.empty() ? nullptr : texts.front();
}
} // namespace

// --- RecordControl ---------------------------------------------------------------------------------

void RecordControl::Initialize()
{
    m_TextLabel.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "TextLabel", true));
    m_TextValue.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "TextValue", true));
    m_CanvasGroup.Reset(GetComponent<Engine::UI::CanvasGroup>());
    m_TwenAnim.Reset(GetComponent<Engine::UI::Tween>());
}

void RecordControl::SetText(Engine::UI::Text* element, const std::string& text)
{
    if (element) element->SetString(text);
}

// A LocalizedText is given the ID itself; a plain text gets the string looked up once, at this
// call.
void RecordControl::SetTextID(Engine::UI::Text* element, int id)
{
    if (!element) return;
    if (auto* localized = dynamic_cast<Localization::LocalizedText*>(element))
        localized->SetTextID(id);
    else
        element->SetString(Localization::LocalizationManager::GetText(id));
}

void RecordControl::SetAlpha(float alpha)
{
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(alpha);
}

void RecordControl::StartAnim()
{
    if (Engine::UI::Tween* tween = m_TwenAnim.Get()) tween->Begin();
}

void RecordControl::ResetAnim()
{
    if (Engine::UI::Tween* tween = m_TwenAnim.Get()) tween->ResetToStart();
}

// --- DefeatedView ----------------------------------------------------------------------------------

void DefeatedView::Reflect(Engine::FieldVisitor& v)
{
    FadingView::Reflect(v);
    NJ_FIELD(v, m_ShowTextAfter);
    NJ_FIELD(v, m_TextVisibleDuration);
    NJ_FIELD(v, m_WaitAfterFadeOut);
    NJ_FIELD(v, m_Text);
    NJ_FIELD(v, m_TextFadeIn);
    NJ_FIELD(v, m_TextFadeOut);
    NJ_FIELD(v, m_Sound);
}

void DefeatedView::OnOpen()
{
    FadingView::OnOpen();
    // Both flags must fall before the new sequence starts, or a reader would take the end of the
    // last opening for the end of this one.
    m_IsFadedIn = false;
    m_IsFadedOut = false;
    // The last opening's fade-out left the message faded; put it back before hiding the text itself.
    if (Engine::UI::Tween* fadeOut = m_TextFadeOut.Get()) fadeOut->ResetToStart();
    // A fade-in still running would raise the alpha again after it is set to 0 below.
    if (Engine::UI::Tween* fadeIn = m_TextFadeIn.Get()) fadeIn->Stop();
    if (Engine::UI::Text* text = m_Text.Get())
    {
        // Only the alpha changes; the text keeps its own colour.
        Engine::Color c = text->GetColor();
        c.a = 0;
        text->SetColor(c);
    }
    // A sequence of an earlier opening would set the flags of this one.
    StopRoutine(m_OpenRoutine);
    m_OpenRoutine = StartRoutine(OpenRoutine());
}

// A missing tween counts as 0 seconds, so OpenRoutine still passes through all its steps and sets
// its flags.
float DefeatedView::DurationOf(const Engine::ObjectRef<Engine::UI::Tween>& tween)
{
    const Engine::UI::Tween* t = tween.Get();
    return t ? t->Duration() : 0.0f;
}

// Plays the message on a fixed timetable and reports progress through the two flags. With 1 s
// before the text, fades of 0.5 s, 2 s visible and 1 s afterwards, m_IsFadedIn rises at 1.5 s, the
// fade-out begins at 3.5 s and m_IsFadedOut rises at 5 s.
Engine::Routine DefeatedView::OpenRoutine()
{
    co_await Engine::WaitSeconds{m_ShowTextAfter};
    if (Engine::UI::Tween* fadeIn = m_TextFadeIn.Get()) fadeIn->Begin();
    AudioPlayOneShot(m_Sound.Shared());
    co_await Engine::WaitSeconds{DurationOf(m_TextFadeIn)};
    m_IsFadedIn = true;
    co_await Engine::WaitSeconds{m_TextVisibleDuration};
    if (Engine::UI::Tween* fadeOut = m_TextFadeOut.Get()) fadeOut->Begin();
    // m_IsFadedIn stays true through the fade-out and the wait after it; the flags then swap
    // together, with no wait between them.
    co_await Engine::WaitSeconds{DurationOf(m_TextFadeOut) + m_WaitAfterFadeOut};
    m_IsFadedIn = false;
    m_IsFadedOut = true;
}

// --- Completed views -------------------------------------------------------------------------------

void CompletedViewBase::OnOpen()
{
    // Cleared before the base class opens the view, so nothing that runs during the opening sees
    // the previous answer.
    m_Result = EMissionCompletedResult::None;
    View::OnOpen();
}

void MissionCompletedView::Reflect(Engine::FieldVisitor& v)
{
    CompletedViewBase::Reflect(v);
    NJ_FIELD(v, m_OpenSound);
    NJ_FIELD(v, m_Popup);
    NJ_FIELD(v, m_InitialAnimDelay);
    NJ_FIELD(v, m_RecordAnimDealy);
}

Gameplay::GameplayDirector* MissionCompletedView::Director() const
{
    GUI::Frontend* frontend = Frontend();
    return frontend ? frontend->GameplayDirector() : nullptr;
}

// The mark is kept by the director and not by the view, so it outlasts closing and reopening the
// view.
bool MissionCompletedView::IsBonusApplied() const
{
    const Gameplay::GameplayDirector* director = Director();
    return director && director->IsFinalAdBonusApplied();
}

void MissionCompletedView::OnInitialize()
{
    CompletedViewBase::OnInitialize();
    m_Records = CollectRecords(this);
    m_Trophies.clear();
    m_Trophies.reserve(3);
    // An image on the "Trophies" object itself is left out. SetTrophies compares list positions
    // with the number earned, and an extra first entry would shift them by one.
    if (Engine::SceneObject* trophies = GetSceneObject()->FindDescendant("Trophies"))
        for (Engine::UI::Image* image : trophies->GetComponentsInChildren<Engine::UI::Image>(true))
            if (image->GetSceneObject() != trophies) m_Trophies.emplace_back(image);
    m_ButtonFinish.Reset(Child<Engine::UI::Button>(this, "ButtonFinish"));
    m_ButtonReturn.Reset(Child<Engine::UI::Button>(this, "ButtonReturn"));
    m_ButtonGetBonus.Reset(Child<Engine::UI::Button>(this, "ButtonGetBonus"));
    m_TextAdsNotAvailable.Reset(Child<Engine::UI::Text>(this, "TextAdNotAvailable"));
    m_TextBonusApplied.Reset(Child<Engine::UI::Text>(this, "TextBonusApplied"));

    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    const float adsBonus = settings ? settings->Bonuses.MissionAdsBonus : 0.0f;
    // One label serves both the button and the text that replaces it once the bonus is applied.
    // Without game settings the bonus reads as 0.
    const std::string label =
        Utils::Format("{0} +{1}%", Localization::LocalizationManager::GetText(6004), adsBonus);
    if (Engine::UI::Text* text = LabelOf(m_ButtonGetBonus.Get())) text->SetString(label);
    if (Engine::UI::Text* text = m_TextBonusApplied.Get())
        text->SetString(Utils::Format("{0} {1}", label, Localization::LocalizationManager::GetText(6036)));
    SetObjectActive(m_TextBonusApplied.Get(), false);
    if (auto* b = m_ButtonFinish.Get())
        b->OnClick().AddListener(this, &MissionCompletedView::OnButtonFinishClicked);
    if (auto* b = m_ButtonReturn.Get())
        b->OnClick().AddListener(this, &MissionCompletedView::OnButtonReturnClicked);
    if (auto* b = m_ButtonGetBonus.Get())
        b->OnClick().AddListener(this, &MissionCompletedView::OnButtonGetBonusClicked);
    SetObjectActive(m_Popup.Get(), false);
}

void MissionCompletedView::OnDeinitialize()
{
    CompletedViewBase::OnDeinitialize();
    if (auto* b = m_ButtonFinish.Get())
        b->OnClick().RemoveListener(this, &MissionCompletedView::OnButtonFinishClicked);
    if (auto* b = m_ButtonReturn.Get())
        b->OnClick().RemoveListener(this, &MissionCompletedView::OnButtonReturnClicked);
}

void MissionCompletedView::OnOpen()
{
    CompletedViewBase::OnOpen();
    // Gives this opening its own number, by which the callback of a video recognises whether its
    // result still belongs here.
    ++m_Opening;
    const Gameplay::GameplayDirector* director = Director();
    // Stored before SetTrophies and ShowRecords, which both depend on it: practice shows no
    // trophies, no total and no popup.
    m_IsPracticeMode = director && director->IsPraticeMode();
    SetObjectActive(m_Popup.Get(), false);
    SetObjectActive(m_TextAdsNotAvailable.Get(), false);
    SetObjectActive(m_TextBonusApplied.Get(), false);
    UpdateAdAvailability();
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(m_OpenSound.Shared());
    SetTrophies(director ? director->MissionStatistics().Attempts : 0);
    // The bonus was already taken for this mission, so the text stands in place of the button.
    // This comes after the resets above, which switch the text off.
    if (IsBonusApplied())
    {
        SetObjectActive(m_ButtonGetBonus.Get(), false);
        SetObjectActive(m_TextBonusApplied.Get(), true);
    }
    ShowRecords();
}

// Asks about once a second whether a video is available. Unscaled time keeps the count going while
// game time stands still. In practice or after the bonus there is nothing left to offer, so it
// stops asking.
void MissionCompletedView::OnUpdate()
{
    if (m_IsPracticeMode || IsBonusApplied()) return;
    m_Timer -= Engine::Time::UnscaledDeltaTime();
    if (m_Timer <= 0)
    {
        m_Timer = 1;
        UpdateAdAvailability();
    }
}

void MissionCompletedView::UpdateAdAvailability()
{
    const bool available = Marketing::AdsManager::IsRewardedVideoAvailable();
    if (auto* b = m_ButtonGetBonus.Get()) b->SetInteractable(available);
    SetObjectActive(m_TextAdsNotAvailable.Get(), !available);
}

// Switches on as many images as trophies were earned for this number of attempts: with 2 earned
// and 3 images, positions 0 and 1 are on and 2 is off. Missing settings count as none earned.
void MissionCompletedView::SetTrophies(int attempts)
{
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    const int count = settings ? settings->Bonuses.GetNumberOfTrophies(attempts) : 0;
    for (size_t i = 0; i < m_Trophies.size(); ++i)
        SetObjectActive(m_Trophies[i].Get(), static_cast<int>(i) < count && !m_IsPracticeMode);
}

RecordControl* MissionCompletedView::GetRecord(std::string_view name) const
{
    return FindRecord(m_Records, name);
}

// Writes the row values from fresh facts. The bonus is a sum in percent on a base of 100: a trophy
// bonus of 20 and an applied video bonus of 50 make 170, which goes to CalculateLoot and into the
// bonus row.
void MissionCompletedView::SetRecords()
{
    const MissionFacts facts = ReadFacts(Director());
    // Kept for ShowResultsRoutine, which decides on the popup after its waits.
    m_Loot = facts.Loot;
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    float bonus = settings ? settings->Bonuses.GetTrophyBonus(facts.Attempts) : 0.0f;
    if (IsBonusApplied() && settings) bonus += settings->Bonuses.MissionAdsBonus;
    bonus += 100;
    const int total = Utils::NumericUtils::CalculateLoot(facts.Loot, bonus);

    // Practice takes the place of the difficulty, with the same text ID as the title of the
    // practice question in MissionSelectionView. An unknown difficulty gives ID 0.
    if (RecordControl* r = GetRecord("RecordDifficulty"))
        r->SetValueID(m_IsPracticeMode ? 1005 : (facts.Difficulty ? facts.Difficulty->LabelID : 0));
    SetCommonRecords(m_Records, facts);
    if (RecordControl* r = GetRecord("RecordLoot"))
        r->SetValue(Utils::NumericUtils::ToPriceText(facts.Loot, "."));
    if (RecordControl* r = GetRecord("RecordBonuses")) r->SetValue(Utils::Format("+{0:N0}%", bonus));
    if (RecordControl* r = GetRecord("RecordTotal"))
    {
        // Practice shows its label where the sum would stand, although the loot and bonus rows
        // still show their numbers.
        if (m_IsPracticeMode)
            r->SetValueID(1005);
        else
            r->SetValue(Utils::NumericUtils::ToPriceText(total, "."));
    }
}

// Shows the results from the beginning, on opening and again after the bonus. The old routine is
// stopped first, since two running at once would both start rows and switch the popup.
void MissionCompletedView::ShowRecords()
{
    SetRecords();
    HideAndReset(m_Records);
    StopRoutine(m_ResultsRoutine);
    m_ResultsRoutine = StartRoutine(ShowResultsRoutine());
}

// Starts the rows in list order, with one wait after each. With an initial delay of 1 s, steps of
// 0.2 s and six rows, the popup is decided at 2.2 s. A row that is gone or switched off still
// takes its step.
Engine::Routine MissionCompletedView::ShowResultsRoutine()
{
    co_await Engine::WaitSeconds{m_InitialAnimDelay};
    // The routine walks its own copy, so a rebuilt m_Records cannot invalidate the loop during one
    // of its waits.
    const std::vector<Engine::Ref<RecordControl>> records = m_Records;
    for (const Engine::Ref<RecordControl>& r : records)
    {
        if (RecordControl* record = r.Get()) record->StartAnim();
        co_await Engine::WaitSeconds{m_RecordAnimDealy};
    }
    // The popup needs loot and a real run: with 0 loot or in practice it stays hidden.
    SetObjectActive(m_Popup.Get(), m_Loot > 0 && !m_IsPracticeMode);
}

void MissionCompletedView::OnButtonFinishClicked()
{
    Finish();
    Close();
}

void TutorialCompletedView::Reflect(Engine::FieldVisitor& v)
{
    CompletedViewBase::Reflect(v);
    NJ_FIELD(v, m_OpenSound);
    NJ_FIELD(v, m_RewardTemplate);
    NJ_FIELD(v, m_RewardList);
}

// Builds one tile for each reward of the mission just played and then plays the opening sound.
// Without a director or mission the reward list is empty and only the sound is played.
void TutorialCompletedView::OnOpen()
{
    CompletedViewBase::OnOpen();
    const Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    const Settings::MissionSettings* mission = director ? director->MissionSettings() : nullptr;
    const std::vector<::Game::Reward> rewards = mission ? mission->Rewards() : std::vector<::Game::Reward>();
    Engine::SceneObject* list = m_RewardList.Get();
    for (const ::Game::Reward& reward : rewards)
    {
        // Starts empty for every reward, so its front is the tile made for this one.
        std::vector<Engine::Ref<RewardItemControl>> made;
        RewardItemControl::GenerateItems(m_RewardTemplate.Get(), list, 1, made, "TutorialCompletedView");
        RewardItemControl* tile = made.empty() ? nullptr : made.front().Get();
        // The same template and list serve every reward, so the loop gives up at the first tile
        // that cannot be made.
        if (!tile) break;
        tile->GetSceneObject()->SetName("Reward" + std::to_string(m_Tiles.size()));
        tile->Show(reward, true);
        m_Tiles.push_back(made.front());
    }
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(m_OpenSound.Shared());
}

void TutorialCompletedView::OnInitialize()
{
    CompletedViewBase::OnInitialize();
    m_ButtonFinish.Reset(Child<Engine::UI::Button>(this, "ButtonFinish"));
    if (auto* b = m_ButtonFinish.Get())
        b->OnClick().AddListener(this, &TutorialCompletedView::OnButtonFinishClicked);
}

void TutorialCompletedView::OnDeinitialize()
{
    CompletedViewBase::OnDeinitialize();
    if (auto* b = m_ButtonFinish.Get())
        b->OnClick().RemoveListener(this, &TutorialCompletedView::OnButtonFinishClicked);
}

void TutorialCompletedView::OnButtonFinishClicked()
{
    Finish();
    Close();
}

void MissionCompletedView::OnButtonReturnClicked()
{
    ReturnToGame();
    Close();
}

// Starts the video whose result OnAdResult turns into the bonus. Availability is asked again
// because the button follows a check made about once a second and may be out of date.
void MissionCompletedView::OnButtonGetBonusClicked()
{
    if (IsBonusApplied()) return;
    if (!Marketing::AdsManager::IsRewardedVideoAvailable())
    {
        SetObjectActive(m_TextAdsNotAvailable.Get(), true);
        return;
    }
    SetObjectActive(m_TextAdsNotAvailable.Get(), false);
    const Engine::Ref<MissionCompletedView> self(this);
    // Captured by value: if the video starts in opening 3 and the view has since been opened a
    // fourth time, 3 no longer equals 4 and the result is dropped.
    const uint32_t opening = m_Opening;
    Marketing::AdsManager::ShowRewardedVideo(Marketing::ERewardedVideoReason::MissionBonusReward,
                                             [self, opening](Marketing::EAdResult result)
                                             {
                                                 MissionCompletedView* view = self.Get();
                                                 // A result that comes back after this opening ended
                                                 // belongs to no one.
                                                 if (!view || !view->IsOpened() || view->m_Opening != opening)
                                                     return;
                                                 view->OnAdResult(result);
                                             });
}

// Grants the bonus for a video watched to its end, and once only. Any other result changes
// nothing, so the player can try again.
void MissionCompletedView::OnAdResult(Marketing::EAdResult result)
{
    if (result != Marketing::EAdResult::Finished || IsBonusApplied()) return;
    Gameplay::GameplayDirector* director = Director();
    if (!director) return;
    // Must be set before ShowRecords, because SetRecords asks IsBonusApplied whether to add the
    // video bonus. A sum of 120 with a video bonus of 50 then shows as 170.
    director->SetIsFinalAdBonusApplied(true);
    SetObjectActive(m_ButtonGetBonus.Get(), false);
    SetObjectActive(m_TextBonusApplied.Get(), true);
    ShowRecords();
}

// --- GameOverView ----------------------------------------------------------------------------------

void GameOverView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_Popup);
    NJ_FIELD(v, m_InitialAnimDelay);
    NJ_FIELD(v, m_RecordAnimDealy);
}

void GameOverView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonRevive.Reset(Child<Engine::UI::Button>(this, "ButtonRevive"));
    m_ButtonExit.Reset(Child<Engine::UI::Button>(this, "ButtonExit"));
    m_ButtonExitBig.Reset(Child<Engine::UI::Button>(this, "ButtonExitBig"));
    m_ButtonReviveCurrency.Reset(Child<Engine::UI::Button>(this, "ButtonReviveCurrency"));
    m_TextAdsNotAvailable.Reset(Child<Engine::UI::Text>(this, "TextAdNotAvailable"));
    m_TextCurrencyAmount.Reset(Child<Engine::UI::Text>(this, "TextCurrencyAmount"));
    m_ImageCurrency.Reset(Child<Engine::UI::Image>(this, "ImageCurrency"));
    SetObjectActive(m_Popup.Get(), false);
    m_Records = CollectRecords(this);

    // A price whose currency has no record cannot be shown or paid: the button goes.
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    // Points into the settings rather than copying; null when there are none, and the currency
    // lookup is then skipped as well.
    const Utils::Price* price = settings ? &settings->PremiumCurrencysettings.AdToGemConversion : nullptr;
    const Settings::ResourceSettings* currency =
        price ? Settings::SettingsManager::GetSettings<Settings::ResourceSettings>(price->ResourceID)
              : nullptr;
    if (currency)
    {
        if (Engine::UI::Image* image = m_ImageCurrency.Get()) image->SetSprite(currency->Icon().Path());
        if (Engine::UI::Text* text = m_TextCurrencyAmount.Get())
        {
            text->SetString(Utils::NumericUtils::ToPriceText(price->Amount, "."));
            text->SetColor(currency->Color());
        }
    }
    SetObjectActive(m_ButtonReviveCurrency.Get(), currency != nullptr);

    if (auto* b = m_ButtonRevive.Get()) b->OnClick().AddListener(this, &GameOverView::OnButtonReviveClicked);
    if (auto* b = m_ButtonReviveCurrency.Get())
        b->OnClick().AddListener(this, &GameOverView::OnButtonReviveCurrencyClicked);
    if (auto* b = m_ButtonExit.Get()) b->OnClick().AddListener(this, &GameOverView::OnButtonExitClicked);
    // Both exit buttons share one handler, so the view need not know which of them the scene
    // shows.
    if (auto* b = m_ButtonExitBig.Get()) b->OnClick().AddListener(this, &GameOverView::OnButtonExitClicked);
}

void GameOverView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (auto* b = m_ButtonRevive.Get())
        b->OnClick().RemoveListener(this, &GameOverView::OnButtonReviveClicked);
    if (auto* b = m_ButtonExit.Get()) b->OnClick().RemoveListener(this, &GameOverView::OnButtonExitClicked);
    if (auto* b = m_ButtonExitBig.Get())
        b->OnClick().RemoveListener(this, &GameOverView::OnButtonExitClicked);
}

// Makes the view ready for a new answer, then fills, hides and animates the rows. Clearing
// m_Result matters most: all the buttons ignore taps as long as it holds an answer.
void GameOverView::OnOpen()
{
    View::OnOpen();
    ++m_Opening;
    SetObjectActive(m_Popup.Get(), false);
    m_Result = EResult::None;
    SetObjectActive(m_TextAdsNotAvailable.Get(), false);
    UpdateAdAvailability();
    SetRecords();
    HideAndReset(m_Records);
    StopRoutine(m_ResultsRoutine);
    m_ResultsRoutine = StartRoutine(ShowResultsRoutine());
    // Availability was checked just above, so the next check is a full second away.
    m_Timer = 1;
}

void GameOverView::OnClose()
{
    View::OnClose();
    // Rewinds the tweens, including those of rows that the routine had already started when the
    // view closed.
    for (const Engine::Ref<RecordControl>& r : m_Records)
        if (RecordControl* record = r.Get()) record->ResetAnim();
}

void GameOverView::OnUpdate()
{
    m_Timer -= Engine::Time::UnscaledDeltaTime();
    if (m_Timer <= 0)
    {
        m_Timer = 1;
        UpdateAdAvailability();
    }
}

// The video button follows the availability of a video. The currency button is always usable,
// because whether the player can pay is only decided when it is tapped.
void GameOverView::UpdateAdAvailability()
{
    const bool available = Marketing::AdsManager::IsRewardedVideoAvailable();
    if (auto* b = m_ButtonRevive.Get()) b->SetInteractable(available);
    SetObjectActive(m_TextAdsNotAvailable.Get(), !available);
    if (auto* b = m_ButtonReviveCurrency.Get()) b->SetInteractable(true);
}

RecordControl* GameOverView::GetRecord(std::string_view name) const { return FindRecord(m_Records, name); }

void GameOverView::SetRecords()
{
    GUI::Frontend* frontend = Frontend();
    Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    const MissionFacts facts = ReadFacts(director);
    if (RecordControl* r = GetRecord("RecordDifficulty"))
        r->SetValueID(facts.Difficulty ? facts.Difficulty->LabelID : 0);
    if (RecordControl* r = GetRecord("RecordLoot"))
        r->SetValue(
            Utils::Format("{0} / {1}", Utils::NumericUtils::ToPriceText(facts.Loot, "."),
                          Utils::NumericUtils::ToPriceText(director ? director->MinLootPrice() : 0, ".")));
    SetCommonRecords(m_Records, facts);
}

// Same sequence as in MissionCompletedView, but the popup appears whatever the loot.
Engine::Routine GameOverView::ShowResultsRoutine()
{
    co_await Engine::WaitSeconds{m_InitialAnimDelay};
    const std::vector<Engine::Ref<RecordControl>> records = m_Records;
    for (const Engine::Ref<RecordControl>& r : records)
    {
        if (RecordControl* record = r.Get()) record->StartAnim();
        co_await Engine::WaitSeconds{m_RecordAnimDealy};
    }
    SetObjectActive(m_Popup.Get(), true);
}

void GameOverView::OnButtonReviveClicked()
{
    // The director acts on the first answer; a second one would pay or ask again.
    if (m_Result != EResult::None) return;
    if (!Marketing::AdsManager::IsRewardedVideoAvailable())
    {
        SetObjectActive(m_TextAdsNotAvailable.Get(), true);
        return;
    }
    SetObjectActive(m_TextAdsNotAvailable.Get(), false);
    const Engine::Ref<GameOverView> self(this);
    // Remembers which opening asked for the video, so a result that returns after the view was
    // closed or opened again cannot revive in the wrong mission.
    const uint32_t opening = m_Opening;
    Marketing::AdsManager::ShowRewardedVideo(Marketing::ERewardedVideoReason::Revive,
                                             [self, opening](Marketing::EAdResult result)
                                             {
                                                 GameOverView* view = self.Get();
                                                 if (!view || !view->IsOpened() || view->m_Opening != opening)
                                                     return;
                                                 view->OnAdResult(result);
                                             });
}

// Only a video watched to its end answers with Revive. Any other result leaves None, so the player
// may still try again, pay or exit. An answer given while the video was pending is kept.
void GameOverView::OnAdResult(Marketing::EAdResult result)
{
    if (m_Result != EResult::None) return;
    m_Result = result == Marketing::EAdResult::Finished ? EResult::Revive : EResult::None;
}

// Pays for the revive with the premium currency, at the price shown on the button.
void GameOverView::OnButtonReviveCurrencyClicked()
{
    if (m_Result != EResult::None) return;
    GUI::Frontend* frontend = Frontend();
    User::User* user = frontend ? frontend->User() : nullptr;
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    if (!user || !settings) return;
    const Utils::Price& price = settings->PremiumCurrencysettings.AdToGemConversion;
    // Too little currency opens the shop and leaves m_Result at None, so the player can come back
    // and tap again.
    if (!user->Inventory().CanPay(price))
    {
        frontend->ShowDialog<InGameShopView>(std::any(settings->PremiumCurrencysettings.InGameGemsVendor));
        return;
    }
    // The revive is answered only after the payment went through; a refused payment leaves the
    // choice open.
    if (!user->Inventory().Pay(price)) return;
    m_Result = EResult::Revive;
}

// Leaves the answer only; the view does not close itself here, nor does it after a revive.
void GameOverView::OnButtonExitClicked()
{
    if (m_Result != EResult::None) return;
    m_Result = EResult::Exit;
}

// --- Tutorial hints ----------------------------------------------------------------------------------

void TutorialHintView::OnInitialize()
{
    View::OnInitialize();
    m_HintPages.clear();
    m_HintPages.reserve(32);
    // The page callbacks reach the view through this Ref, so a page that outlives the view calls
    // nothing.
    const Engine::Ref<TutorialHintView> self(this);
    for (TutorialHintPage* page : GetSceneObject()->GetComponentsInChildren<TutorialHintPage>(true))
    {
        page->Initialize(
            [self](TutorialHintPage* p)
            {
                if (TutorialHintView* view = self.Get()) view->OnContinueButtonClicked(p);
            },
            [self](TutorialHintPage* p)
            {
                if (TutorialHintView* view = self.Get()) view->OnActionButtonClicked(p);
            });
        m_HintPages.emplace_back(page);
    }
    HideAllPages();
}

void TutorialHintView::OnDeinitialize()
{
    View::OnDeinitialize();
    const GUI::Frontend* frontend = Frontend();
    const Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    if (!director || !director->IsTutorial()) return;
    for (const Engine::Ref<TutorialHintPage>& page : m_HintPages)
        if (TutorialHintPage* p = page.Get()) p->Deinitialize();
}

void TutorialHintView::HideAllPages()
{
    for (const Engine::Ref<TutorialHintPage>& page : m_HintPages)
        if (TutorialHintPage* p = page.Get()) p->Hide();
}

// Does nothing without a running director.
void TutorialHintView::PauseMission(bool pause)
{
    if (GUI::Frontend* frontend = Frontend())
        if (Gameplay::GameplayDirector* director = frontend->GameplayDirector()) director->Pause(pause);
}

// Opens the first page whose type equals the hint type in the context and pauses the mission under
// it. A context of another type counts as None.
void TutorialHintView::OnOpen()
{
    View::OnOpen();
    HideAllPages();
    const EGameplayHintType* type = std::any_cast<EGameplayHintType>(&Context());
    m_HintType = type ? *type : EGameplayHintType::None;
    // Must be empty before the search: OnClose takes a set page as the sign that this view paused
    // the mission.
    m_CurrentPage.Reset(nullptr);
    for (const Engine::Ref<TutorialHintPage>& page : m_HintPages)
        if (TutorialHintPage* p = page.Get(); p && p->HintType() == m_HintType)
        {
            m_CurrentPage.Reset(p);
            break;
        }
    // Without a page the view closes at once and the mission is never paused: a pause of no time would
    // still end what a pause ends (a hold on a HUD button).
    TutorialHintPage* page = m_CurrentPage.Get();
    if (!page)
    {
        Close();
        return;
    }
    PauseMission(true);
    page->Show();
}

void TutorialHintView::OnClose()
{
    View::OnClose();
    // Read before the page is cleared two lines down. It tells whether OnOpen got as far as
    // pausing; without it, closing a view that found no page would resume a mission it never
    // paused.
    const bool paused = m_CurrentPage.Get() != nullptr;
    m_CurrentPage.Reset(nullptr);
    HideAllPages();
    if (paused) PauseMission(false);
}

void TutorialHintView::OnContinueButtonClicked(TutorialHintPage*)
{
    // A second tap on a page that is already closing is ignored, so the mission is not resumed
    // twice.
    if (IsOpened()) Close();
}

// Does for the player what the hint describes, then closes the hint. Each link from frontend to
// controller may be missing; the action is then skipped and the hint still closes.
void TutorialHintView::OnActionButtonClicked(TutorialHintPage* page)
{
    if (!IsOpened()) return;
    GUI::Frontend* frontend = Frontend();
    const Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    const Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    Gameplay::ComponentPlayerController* controller = player ? player->PlayerController() : nullptr;
    // Without a page the type is None, which falls to the default branch, so the hint just closes.
    switch (page ? page->HintType() : EGameplayHintType::None)
    {
    case EGameplayHintType::Crouch:
    case EGameplayHintType::UseStealthMode:
    case EGameplayHintType::DisableGuard:
        // The three hint types above share one action: the player crouches.
        if (controller) controller->Crouch();
        break;
    case EGameplayHintType::StandUp:
        if (controller) controller->StandUp();
        break;
    case EGameplayHintType::Options:
        if (frontend) frontend->Show<OptionsView>();
        break;
    case EGameplayHintType::Minimap:
        if (frontend) frontend->Show<PlayerMapView>();
        break;
    case EGameplayHintType::InGameInventory:
        if (frontend) frontend->Show<InventoryView>();
        break;
    // Hints without an action of their own only close.
    default:
        break;
    }
    // Showing another view already closed this one (and resumed the mission); a second close would resume
    // it under the view that paused it.
    if (IsOpened()) Close();
}

// --- OfferExtraLifeView ----------------------------------------------------------------------------

void OfferExtraLifeView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonPlayAd.Reset(Child<Engine::UI::Button>(this, "ButtonPlayAd"));
    m_ButtonCancel.Reset(Child<Engine::UI::Button>(this, "ButtonCancel"));
    if (auto* b = m_ButtonPlayAd.Get())
        b->OnClick().AddListener(this, &OfferExtraLifeView::OnButtonStartAdClicked);
    if (auto* b = m_ButtonCancel.Get())
        b->OnClick().AddListener(this, &OfferExtraLifeView::OnButtonExitAdClicked);
}

void OfferExtraLifeView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (auto* b = m_ButtonPlayAd.Get())
        b->OnClick().RemoveListener(this, &OfferExtraLifeView::OnButtonStartAdClicked);
    if (auto* b = m_ButtonCancel.Get())
        b->OnClick().RemoveListener(this, &OfferExtraLifeView::OnButtonExitAdClicked);
}

void OfferExtraLifeView::OnOpen()
{
    View::OnOpen();
    ++m_Opening;
    // Has to be cleared here: the callback of a video from an earlier opening returns before it
    // clears the flag, and the play button would stay blocked.
    m_AdRunning = false;
    m_Result = false;
    // True while the offer awaits an answer; a finished or broken-off video and the cancel button
    // end it.
    m_IsRunning = true;
}

// Starts one video at a time, and only while the offer stands.
void OfferExtraLifeView::OnButtonStartAdClicked()
{
    if (!IsOpened() || !m_IsRunning || m_AdRunning) return;
    // Set before the video is requested, so a callback that arrives at once clears the flag
    // afterwards and not before.
    m_AdRunning = true;
    const Engine::Ref<OfferExtraLifeView> self(this);
    const uint32_t opening = m_Opening;
    Marketing::AdsManager::ShowRewardedVideo(Marketing::ERewardedVideoReason::Revive,
                                             [self, opening](Marketing::EAdResult result)
                                             {
                                                 OfferExtraLifeView* view = self.Get();
                                                 // The opening is compared first, so an old result
                                                 // cannot touch the flag of a newer video. For the
                                                 // right opening the flag is cleared even if the
                                                 // player cancelled meanwhile, but the result then
                                                 // counts for nothing.
                                                 if (!view || view->m_Opening != opening) return;
                                                 view->m_AdRunning = false;
                                                 if (view->IsOpened() && view->m_IsRunning)
                                                     view->OnAdResult(result);
                                             });
}

// Unlike in GameOverView, any result settles the offer: a video not watched to its end gives false
// and closes the view as well.
void OfferExtraLifeView::OnAdResult(Marketing::EAdResult result)
{
    m_Result = result == Marketing::EAdResult::Finished;
    // The answer and this flag are set before Close, so whatever runs during closing finds the
    // offer settled.
    m_IsRunning = false;
    Close();
}

// Works while a video is pending too; its callback then finds m_IsRunning false and cannot
// overturn the refusal.
void OfferExtraLifeView::OnButtonExitAdClicked()
{
    if (!IsOpened()) return;
    m_Result = false;
    m_IsRunning = false;
    Close();
}

} // namespace Game::GUI
