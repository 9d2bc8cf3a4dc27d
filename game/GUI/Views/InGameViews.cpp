/*
 * Runs the in-mission screens on top of the View life cycle: lesson panel, mission briefing,
 * hacking puzzle and spy cameras, plus a debug menu that just exposes its buttons. Views find
 * their widgets in OnInitialize, read their context or the active objectives in OnOpen, and reach
 * the mission through the frontend's director, which may be absent, so lookups are null-checked.
 * The hacking screen drives a minigame by frames and clicks and reports the outcome once to its
 * terminal. The spy view steps through a terminal's cameras and must pair each start of spying
 * with a stop.
 */
#include "game/GUI/Views/InGameViews.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/Agents/Player.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDAnimatedButton.h"
#include "game/GUI/Views/HackingItemControl.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/IHackingContext.h"
#include "game/Gameplay/InteractiveObjects/ISpyable.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/Tutorial/TutorialObjective.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Localization/LocalizedText.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/MissionSettings.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(TutorialView, "Game.GUI.TutorialView", View);
NJ_REGISTER_TYPE(DebugView, "Game.GUI.DebugView", View);
NJ_REGISTER_TYPE(MissionBriefingView, "Game.GUI.MissionBriefingView", View);
NJ_REGISTER_TYPE(HackingScreenView, "Game.GUI.HackingScreenView", View);
NJ_REGISTER_TYPE(SpyView, "Game.GUI.SpyView", View);

// ---- the debug menu ----

void DebugView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_ButtonCancel);
    NJ_FIELD(v, m_ButtonFinishGame);
    NJ_FIELD(v, m_ButtonFailGame);
    NJ_FIELD(v, m_ButtoneExitGame);
    NJ_FIELD(v, m_ButtonTakeDamage);
    NJ_FIELD(v, m_ButtonCollectAllLoot);
    NJ_FIELD(v, m_ButtonCollectOneItem);
    NJ_FIELD(v, m_ButtonSpectator);
    NJ_FIELD(v, m_ButtonGhostMode);
    NJ_FIELD(v, m_ButtonDebugConsole);
}

// ---- the lesson panel ----

void TutorialView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_HintMove);
    NJ_FIELD(v, m_HintLook);
    NJ_FIELD(v, m_FadeOutTween);
}

// The objective is held as a plain engine object, so the cast restores its type here. An empty
// reference gives null, which callers must expect.
Gameplay::Objectives::TutorialObjective* TutorialView::Objective() const
{
    return dynamic_cast<Gameplay::Objectives::TutorialObjective*>(m_Objective.Get());
}

void TutorialView::OnInitialize()
{
    View::OnInitialize();
    using Localization::LocalizedText;
    m_TextHeader.Reset(BehaviourExtensions::GetComponentInChildren<LocalizedText>(this, "TextHeader", true));
    m_TextDescription.Reset(
        BehaviourExtensions::GetComponentInChildren<LocalizedText>(this, "TextDescription", true));
    m_ImageProgress.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageProgress", true));
    m_CanvasGroup.Reset(GetSceneObject()->GetComponent<Engine::UI::CanvasGroup>());
    m_Objectives.reserve(2);
}

void TutorialView::OnOpen()
{
    // A fade-out still running belongs to the previous objective: the panel stays up for this one.
    if (m_FadeRoutine.IsRunning())
    {
        // Stopping the routine also drops its pending View::OnClose, which would otherwise shut
        // the panel again just after this opening. The tween goes back to its start so that a
        // half-faded panel does not stay faded.
        StopRoutine(m_FadeRoutine);
        if (Engine::UI::Tween* tween = m_FadeOutTween.Get()) tween->ResetToStart();
    }
    m_Objectives.clear();
    const Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    if (const auto* manager =
            director ? director->GetGameplayManager<Gameplay::ObjectivesManager>() : nullptr)
        manager->GetActiveObjectives(m_Objectives);
    // Both pictures go off before one is chosen, so the picture of an earlier lesson cannot stay
    // beside the new one. An objective that is neither a move nor a look lesson shows no picture.
    if (Engine::SceneObject* picture = m_HintMove.Get()) picture->SetActive(false);
    if (Engine::SceneObject* picture = m_HintLook.Get()) picture->SetActive(false);
    m_Objective.Reset(nullptr);
    // The first tutorial objective in the list wins and the others are ignored. With none,
    // m_Objective stays null: the texts keep their earlier content and OnUpdate leaves the bar
    // alone.
    for (Gameplay::Objectives::GameplayObjective* o : m_Objectives)
        if (auto* tutorial = dynamic_cast<Gameplay::Objectives::TutorialObjective*>(o))
        {
            m_Objective.Reset(tutorial);
            break;
        }
    if (const Gameplay::Objectives::TutorialObjective* objective = Objective())
    {
        Engine::SceneObject* picture = nullptr;
        if (dynamic_cast<const Gameplay::Objectives::MoveTutorialObjective*>(objective))
            picture = m_HintMove.Get();
        else if (dynamic_cast<const Gameplay::Objectives::LookTutorialObjective*>(objective))
            picture = m_HintLook.Get();
        if (picture) picture->SetActive(true);
        if (auto* header = m_TextHeader.Get()) header->SetTextID(objective->ShortDecription());
        if (auto* description = m_TextDescription.Get()) description->SetTextID(objective->LongDescription());
    }
    // The bar restarts empty for the new lesson and OnUpdate eases it up to the objective's
    // progress.
    if (Engine::UI::Image* progress = m_ImageProgress.Get()) progress->SetFillAmount(0);
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(1);
    View::OnOpen();
}

void TutorialView::OnClose()
{
    // The list holds raw pointers and is needed just while OnOpen searches it, so it is emptied
    // rather than kept past the objectives' lifetime.
    m_Objectives.clear();
    // A second close during the fade changes nothing, since the running routine will finish the
    // job. Starting another would run the tween and View::OnClose twice.
    if (m_FadeRoutine.IsRunning()) return;
    if (!GetSceneObject()->ActiveInHierarchy())
    {
        // Nothing on screen to fade.
        View::OnClose();
        return;
    }
    // View::OnClose is not called on this path; the routine calls it at its end, so the view
    // counts as fading out until then.
    m_FadeRoutine = StartRoutine(FadeOutRoutine());
}

Engine::Routine TutorialView::FadeOutRoutine()
{
    if (Engine::UI::Tween* tween = m_FadeOutTween.Get())
    {
        tween->Begin();
        // The tween is fetched again after each wait, because the object may be gone by the next
        // frame; the loop then ends and the close still follows.
        while (m_FadeOutTween.Get() && m_FadeOutTween.Get()->IsPlaying())
            co_await Engine::NextFrame{};
        if (Engine::UI::Tween* t = m_FadeOutTween.Get()) t->ResetToStart();
    }
    // This wait also applies when no tween is set, so the close is put off by a frame in that case
    // too.
    co_await Engine::NextFrame{};
    View::OnClose();
}

void TutorialView::OnUpdate()
{
    const Gameplay::Objectives::TutorialObjective* objective = Objective();
    Engine::UI::Image* progress = m_ImageProgress.Get();
    if (!objective || !progress) return;
    const float fill = progress->FillAmount();
    const float target = objective->Progress();
    // Moves the bar by a share of the remaining gap that grows with the frame time. From 0.2
    // toward 0.6 with a frame of 0.016 s the share is 0.16, so the bar goes to 0.264. The clamp
    // makes the share 1 from 0.1 s upward, so a long frame lands on the target instead of
    // overshooting it.
    if (fill != target)
        progress->SetFillAmount(fill + (target - fill) * std::clamp(Engine::Time::DeltaTime() * 10.0f, 0.0f, 1.0f));
}

// ---- the mission briefing ----

Settings::MissionSettings* MissionBriefingView::Mission() const
{
    // Prefers the settings cached by OnInitialize and asks the director again when there were none
    // at that time. The result can still be null.
    if (m_MissionSettings) return m_MissionSettings;
    const Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    return director ? director->MissionSettings() : nullptr;
}

void MissionBriefingView::OnInitialize()
{
    View::OnInitialize();
    const std::vector<Engine::UI::Button*> buttons =
        GetSceneObject()->GetComponentsInChildren<Engine::UI::Button>(true);
    // The accept button is taken by position, not by name: whichever button comes first among the
    // children. Adding another button ahead of it in the scene would change which one closes the
    // briefing.
    m_ButtonAccept.Reset(buttons.empty() ? nullptr : buttons.front());
    m_TextDescription.Reset(BehaviourExtensions::GetComponentInChildren<Localization::LocalizedText>(
        this, "TextDescription", true));
    const Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    m_MissionSettings = director ? director->MissionSettings() : nullptr;
    if (auto* b = m_ButtonAccept.Get()) b->OnClick().AddListener(this, &MissionBriefingView::OnAcceptClicked);
}

void MissionBriefingView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (auto* b = m_ButtonAccept.Get())
        b->OnClick().RemoveListener(this, &MissionBriefingView::OnAcceptClicked);
}

void MissionBriefingView::OnOpen()
{
    View::OnOpen();
    Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    if (director) director->Pause(true);
    // The pointer form of any_cast gives null for an empty context or another type instead of
    // throwing.
    const int* boxed = std::any_cast<int>(&Context());
    // Negative pages are raised to 0 before the conversion, since -1 as a size_t would become a
    // huge index. A page past the end, such as 4 with 2 texts, leaves the text unchanged.
    const size_t index = static_cast<size_t>(std::max(boxed ? *boxed : 0, 0));
    const Settings::MissionSettings* mission = Mission();
    if (mission && index < mission->BriefingTextIDs.size())
        if (auto* text = m_TextDescription.Get()) text->SetTextID(mission->BriefingTextIDs[index]);
}

void MissionBriefingView::OnClose()
{
    View::OnClose();
    // Undoes the pause made in OnOpen. It sits here rather than in the button handler so that a
    // close by other means also resumes the mission.
    if (Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr)
        director->Pause(false);
}

void MissionBriefingView::OnAcceptClicked()
{
    if (IsOpened()) Close();
}

// Splits by flooring, so each part keeps what the larger one leaves: 75.25 s gives 1 minute, 15
// whole seconds and 25 hundredths, read as "01", "15", "25". Minutes are not capped, so 6000 s
// reads "100" in the first text.
HackingScreenView::TimeTexts HackingScreenView::FormatTime(float seconds)
{
    const auto twoDigits = [](int value) {
        std::string text = std::to_string(value);
        // The padding length is worked out just for texts shorter than two characters; for longer
        // ones the unsigned subtraction would wrap.
        return text.size() < 2 ? std::string(2 - text.size(), '0') + text : text;
    };
    const float t = std::max(seconds, 0.0f);
    const int minutes = std::max(0, static_cast<int>(std::floor(t / 60)));
    const int whole = std::max(0, static_cast<int>(std::floor(t - 60.0f * minutes)));
    // Rounding the last hundredth up would read "100".
    const int hundredths =
        std::clamp(static_cast<int>(std::lround((t - 60.0f * minutes - whole) * 100)), 0, 99);
    return {twoDigits(minutes), twoDigits(whole), twoDigits(hundredths)};
}

// The order of the tests matters, because a critical ratio is normally below the warning value as
// well. The comparisons are strict: with thresholds 0.25 and 0.5, a ratio of exactly 0.25 is a
// warning and 0.5 is normal. The result refers to one of the arguments, so those must outlive its
// use.
const HackingScreenView::Indication& HackingScreenView::IndicationFor(float ratio, const Indication& critical,
                                                                      const Indication& warning,
                                                                      const Indication& normal)
{
    if (ratio < critical.Value) return critical;
    if (ratio < warning.Value) return warning;
    return normal;
}

float HackingScreenView::TimeRatio(float timeLeft, float maxTime)
{
    // Written as a negated comparison so that a NaN full time is caught along with zero and
    // negative ones, before the division.
    if (!(maxTime > 0)) return 0;
    return std::clamp(timeLeft / maxTime, 0.0f, 1.0f);
}

void HackingScreenView::Signals::Clear()
{
    m_IsWarning = false;
    m_IsError = false;
    m_ErrorTimer = 0;
    m_WarningTimer = 0;
}

// Expects to be called once per frame. The two timers are independent, so an error flash runs out
// whether or not time is critical.
void HackingScreenView::Signals::Step(float realDt, bool critical)
{
    if (critical)
    {
        m_WarningTimer -= realDt;
        // Clear leaves the timer at 0, so the first critical step switches the lights on at once
        // and the next switch comes after a full interval, for example 0.5 s. The timer restarts
        // from the interval without carrying over the excess, and one call switches at most once,
        // however long the frame.
        if (m_WarningTimer <= 0)
        {
            m_WarningTimer = m_BlinkInterval;
            m_IsWarning = !m_IsWarning;
        }
    }
    else
        m_IsWarning = false;
    if (m_IsError)
    {
        m_ErrorTimer -= realDt;
        if (m_ErrorTimer <= 0)
        {
            m_ErrorTimer = 0;
            m_IsError = false;
        }
    }
}

// With numbers 4, 7, 9 and two pictures, 4 and 7 get the first and second shuffled picture, 9 gets
// an empty path, and one error is logged for the game. Extra pictures are unused. A repeated
// number keeps the picture assigned last.
std::map<int, std::string> HackingScreenView::MapPictures(std::vector<std::string>& pictures,
                                                          const std::vector<int>& solutions)
{
    CollectionExtensions::Shuffle(pictures);
    std::map<int, std::string> map;
    map[0] = std::string();
    size_t missing = 0;
    for (size_t i = 0; i < solutions.size(); ++i)
    {
        if (i < pictures.size())
            map[solutions[i]] = pictures[i];
        else
        {
            map[solutions[i]] = std::string();
            ++missing;
        }
    }
    if (missing > 0)
        GameLog::Error("hacking screen: " + std::to_string(solutions.size()) + " numbers but only " +
                       std::to_string(pictures.size()) + " pictures");
    return map;
}

namespace
{
// The -1 past the end falls in the same range as a used-up value, so the refresh methods need no
// separate case for controls that have no number in this game.
int ValueAt(const std::vector<int>& values, size_t i) { return i < values.size() ? values[i] : -1; }
void SetPicture(HackingItemControl* control, const std::map<int, std::string>& pictures, int value)
{
    // A value of 0 or less leaves the sprite alone. A solved puzzle cell thus keeps the symbol it
    // had as a silhouette and merely changes colour. The control must not be null; both callers
    // check that first.
    if (value <= 0) return;
    const auto found = pictures.find(value);
    control->SetSprite(found != pictures.end() ? found->second : std::string());
}
} // namespace

void HackingScreenView::RefreshPuzzle(const std::vector<HackingItemControl*>& cells, const std::vector<int>& values,
                                      const std::map<int, std::string>& pictures)
{
    for (size_t i = 0; i < cells.size(); ++i)
    {
        HackingItemControl* cell = cells[i];
        // Missing cells are skipped without closing the gap, so cell i still stands for value i.
        if (!cell) continue;
        const int value = ValueAt(values, i);
        SetPicture(cell, pictures, value);
        const bool solved = value <= 0;
        cell->SetImageColor(solved ? Engine::Color::White() : Engine::Color::Black());
        cell->ShowBackground(solved);
    }
}

void HackingScreenView::RefreshSolutions(const std::vector<HackingItemControl*>& buttons,
                                         const std::vector<int>& values, const std::map<int, std::string>& pictures)
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        HackingItemControl* button = buttons[i];
        if (!button) continue;
        const int value = ValueAt(values, i);
        SetPicture(button, pictures, value);
        // Buttons are paired with values by position, and a hidden one keeps its place in the
        // list. SetActive is called just when the state differs.
        if (button->GetSceneObject()->ActiveSelf() != (value > 0)) button->GetSceneObject()->SetActive(value > 0);
    }
}

// ---- the hacking screen ----

namespace
{
// Tolerates a null component and acts just on a change, which lets the update methods call it each
// frame without switching objects needlessly.
void ShowObject(const Engine::Component* c, bool show)
{
    if (Engine::SceneObject* o = c ? c->GetSceneObject() : nullptr; o && o->ActiveSelf() != show)
        o->SetActive(show);
}
} // namespace

// The listed members are the ones set in the scene. Widgets found by child name and the state of
// the running game are left out, since OnInitialize and OnOpen fill them.
void HackingScreenView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_Graphics);
    NJ_FIELD(v, m_CriticalIndicator);
    NJ_FIELD(v, m_WarningIndicator);
    NJ_FIELD(v, m_NormalIndicator);
    NJ_FIELD(v, m_BlinkInterval);
    NJ_FIELD(v, m_ItemTemplate);
    NJ_FIELD(v, m_ButtonCancel);
    NJ_FIELD(v, m_PuzzleList);
    NJ_FIELD(v, m_SolutionsList);
    NJ_FIELD(v, m_BlinkIndicators);
    NJ_FIELD(v, m_ProgressIndicator);
    NJ_FIELD(v, m_TextMinutes);
    NJ_FIELD(v, m_TextSeconds);
    NJ_FIELD(v, m_TextMiliseconds);
    NJ_FIELD(v, m_SuccessSound);
    NJ_FIELD(v, m_FailSound);
    NJ_FIELD(v, m_ClickSuccessSound);
    NJ_FIELD(v, m_ClickFailedSound);
    NJ_FIELD(v, m_BackgroundSound);
}

// Looked up at each use instead of being stored, so no stale director is held. Null when there is
// no frontend or it has no director.
Gameplay::GameplayDirector* HackingScreenView::Director() const
{
    GUI::Frontend* frontend = Frontend();
    return frontend ? frontend->GameplayDirector() : nullptr;
}

void HackingScreenView::OnInitialize()
{
    View::OnInitialize();
    m_AlarmControl.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::RectTransform>(this, "AlarmControl", true));
    Engine::UI::HorizontalLayoutGroup* puzzle = m_PuzzleList.Get();
    m_ImagePuzzleBG.Reset(
        puzzle ? BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(puzzle, "BG", true)
               : nullptr);
    m_AudioSource.Reset(GetComponent<Engine::AudioSource>());
    // The resting colour must be read before an error flash can tint the background, because
    // ShowSignals returns to this stored value.
    if (const Engine::UI::Image* bg = m_ImagePuzzleBG.Get()) m_ColorPuzzleBG = bg->GetColor();
    const Engine::UI::Image* bar = m_ProgressIndicator.Get();
    const Engine::UI::RectTransform* barRect = bar ? bar->GetComponent<Engine::UI::RectTransform>() : nullptr;
    // The bar's width at initialisation counts as the full width. ShowTime later resizes the same
    // rectangle, so it could not be measured again from there.
    m_MaxProgressWidth = barRect ? barRect->GetRect().width : 0;
    for (const Engine::ObjectRef<Engine::UI::Image>& light : m_BlinkIndicators)
        if (Engine::UI::Image* image = light.Get()) image->SetColor(m_CriticalIndicator.Color);
    // The member was first built with the default interval, before the scene's value was known.
    // Rebuilding it here makes the lights use the configured one.
    m_Signals = Signals(m_BlinkInterval);
    if (Engine::UI::Button* cancel = m_ButtonCancel.Get())
    {
        // Removing before adding keeps a repeated initialisation from registering the handler
        // twice.
        cancel->OnClick().RemoveListener(this, &HackingScreenView::OnCancelClicked);
        cancel->OnClick().AddListener(this, &HackingScreenView::OnCancelClicked);
    }
}

void HackingScreenView::OnDeinitialize()
{
    if (Engine::UI::Button* cancel = m_ButtonCancel.Get())
        cancel->OnClick().RemoveListener(this, &HackingScreenView::OnCancelClicked);
    View::OnDeinitialize();
}

// Entries whose control is gone stay in the result as null. Dropping them would shift the later
// ones and pair them with the wrong numbers in RefreshSolutions.
std::vector<HackingItemControl*> HackingScreenView::SolutionControls() const
{
    std::vector<HackingItemControl*> out;
    for (const Engine::Ref<HackingItemControl>& c : m_SolutionControls)
        out.push_back(c.Get());
    return out;
}

std::vector<HackingItemControl*> HackingScreenView::PuzzleControls() const
{
    std::vector<HackingItemControl*> out;
    for (const Engine::Ref<HackingItemControl>& c : m_PuzzleControls)
        out.push_back(c.Get());
    return out;
}

// The list grows and is never cut here, so a later opening reuses what exists. With 6 buttons and
// a count of 9 it adds "Symbol6" to "Symbol8"; with a count of 4 it adds none, and the refresh
// hides the two left over.
void HackingScreenView::MakeItems(std::vector<Engine::Ref<HackingItemControl>>& list, size_t count,
                                  Engine::Component* holder, bool readOnly, const char* prefix)
{
    HackingItemControl* source = m_ItemTemplate.Get();
    if (!source || !holder) return;
    while (list.size() < count)
    {
        Engine::SceneObject* copy =
            Engine::Templates::Clone(*source->GetSceneObject(), holder->GetSceneObject());
        HackingItemControl* item = copy ? copy->GetComponent<HackingItemControl>() : nullptr;
        // Leaving is necessary: the list would not grow, so the loop would not end.
        if (!item) return;
        // Named by place, so that a script can tap a symbol by its path.
        copy->SetName(prefix + std::to_string(list.size()));
        copy->SetActive(true);
        item->Initialize(readOnly);
        item->SetImageColor(readOnly ? Engine::Color::Black() : Engine::Color::White());
        // Puzzle cells are for display, so just the symbol buttons report clicks. The listener is
        // added once, at creation, and stays across openings.
        if (!readOnly) item->Click().AddListener(this, &HackingScreenView::OnItemClicked);
        list.emplace_back(item);
    }
}

void HackingScreenView::OnOpen()
{
    View::OnOpen();
    m_Ended = false;
    // any_cast matches the exact stored type, so the opener must box an IHackingContext pointer. A
    // pointer to a derived class would read as no context here.
    const auto* context = std::any_cast<Gameplay::IHackingContext*>(&Context());
    m_HackingContext.Reset(context ? *context : nullptr);
    Gameplay::IHackingContext* hacking = m_HackingContext.Get();
    const Gameplay::GameplayDirector* director = Director();
    // A game the configuration refuses has its result at once and ends at the first frame.
    m_Game.Start(hacking ? hacking->Config() : nullptr, director ? director->GetPlayer() : nullptr);

    // MapPictures shuffles its argument, so it works on a copy and the configured order in
    // m_Graphics stays untouched. The game must be started first, as its offered numbers are the
    // keys of the map.
    std::vector<std::string> pictures = m_Graphics;
    m_Map = MapPictures(pictures, m_Game.Solutions());

    // Clears signals left from an earlier game and draws that state at once, ahead of the first
    // update.
    m_Signals.Clear();
    ShowSignals();

    // The controls must exist before Refresh runs, since it fills just those already in the lists.
    MakeItems(m_SolutionControls, m_Game.Solutions().size(), m_SolutionsList.Get(), false, "Symbol");
    MakeItems(m_PuzzleControls, m_Game.Puzzle().size(), m_PuzzleList.Get(), true, "Cell");
    Refresh();
    ShowTime();
    if (Engine::AudioSource* audio = m_AudioSource.Get(); audio && m_BackgroundSound.Get())
    {
        audio->SetClip(m_BackgroundSound.Shared());
        audio->SetLoop(true);
        audio->Play();
    }
}

void HackingScreenView::OnClose()
{
    if (Engine::AudioSource* audio = m_AudioSource.Get()) audio->Stop();
    // Closed before the end (Cancel, a capture, another view): the terminal hears nothing.
    m_Ended = true;
    m_HackingContext.Reset(nullptr);
    View::OnClose();
}

void HackingScreenView::Refresh()
{
    RefreshPuzzle(PuzzleControls(), m_Game.Puzzle(), m_Map);
    RefreshSolutions(SolutionControls(), m_Game.Solutions(), m_Map);
}

void HackingScreenView::ShowTime()
{
    // The ratio sets both colour and bar length. With 15 s left of 60 it is 0.25, so a bar 200
    // wide shrinks to 50, and with the default thresholds it takes the warning colour.
    const float ratio = TimeRatio(m_Game.TimeLimit(), m_Game.MaxTimeLimit());
    const Indication& indication =
        IndicationFor(ratio, m_CriticalIndicator, m_WarningIndicator, m_NormalIndicator);
    const TimeTexts texts = FormatTime(m_Game.TimeLimit());
    if (Engine::UI::Text* t = m_TextMinutes.Get()) t->SetString(texts.Minutes);
    if (Engine::UI::Text* t = m_TextSeconds.Get()) t->SetString(texts.Seconds);
    if (Engine::UI::Text* t = m_TextMiliseconds.Get()) t->SetString(texts.Hundredths);
    if (Engine::UI::Image* bar = m_ProgressIndicator.Get())
    {
        bar->SetColor(indication.Color);
        if (auto* rect = bar->GetComponent<Engine::UI::RectTransform>())
            rect->SetSizeWithCurrentAnchors(Engine::UI::EAxis::Horizontal, ratio * m_MaxProgressWidth);
    }
}

void HackingScreenView::ShowSignals()
{
    for (const Engine::ObjectRef<Engine::UI::Image>& light : m_BlinkIndicators)
        ShowObject(light.Get(), m_Signals.LightsOn());
    if (Engine::UI::Image* bg = m_ImagePuzzleBG.Get())
        bg->SetColor(m_Signals.ErrorShowing() ? m_CriticalIndicator.Color : m_ColorPuzzleBG);
}

void HackingScreenView::OnUpdate()
{
    if (!IsInitialized() || !IsOpened() || m_Ended) return;
    const Gameplay::GameplayDirector* director = Director();
    ShowObject(m_AlarmControl.Get(), director && director->IsPursuit());
    // A result found here was there before this frame's update, as with a refused game. It is
    // reported as a failure; a win is reported by OnItemClicked in the same call as the winning
    // pick.
    if (m_Game.Result() != Minigames::MinigameResult::None)
    {
        EndGame(false);
        return;
    }
    m_Game.Update();
    ShowTime();
    const float ratio = TimeRatio(m_Game.TimeLimit(), m_Game.MaxTimeLimit());
    // Unscaled time keeps blinking and flashes at their real pace whatever the game's time scale.
    m_Signals.Step(Engine::Time::UnscaledDeltaTime(), ratio < m_CriticalIndicator.Value);
    ShowSignals();
    // Checked after the time and signals are drawn, so the display already shows the final state
    // when the game ends.
    if (m_Game.Result() == Minigames::MinigameResult::Failed) EndGame(false);
}

void HackingScreenView::OnItemClicked(HackingItemControl* item)
{
    if (!IsOpened() || m_Ended || m_Game.Result() != Minigames::MinigameResult::None) return;
    const std::vector<int>& solutions = m_Game.Solutions();
    size_t index = 0;
    while (index < m_SolutionControls.size() && m_SolutionControls[index].Get() != item)
        ++index;
    // Both limits are needed: the item may be unknown, or the button may remain from an earlier
    // game that offered more numbers than this one.
    if (index >= m_SolutionControls.size() || index >= solutions.size()) return;
    if (m_Game.PickItem(solutions[index]))
    {
        Refresh();
        PlayClick(m_ClickSuccessSound);
    }
    else
    {
        m_Signals.Flash();
        ShowSignals();
        PlayClick(m_ClickFailedSound);
    }
    // A right or a wrong pick may settle the game, so the result is examined after both branches.
    if (m_Game.Result() != Minigames::MinigameResult::None)
        EndGame(m_Game.Result() == Minigames::MinigameResult::Completed);
}

void HackingScreenView::OnCancelClicked()
{
    if (IsOpened()) Close();
}

void HackingScreenView::PlayClick(const Engine::AssetRef<Engine::AudioClip>& clip)
{
    Engine::AudioSource* audio = m_AudioSource.Get();
    if (audio && clip.Get()) audio->PlayOneShot(clip.Shared());
}

void HackingScreenView::EndGame(bool success)
{
    if (m_Ended) return;
    // Set before the terminal is told, because its answer can lead back into this view. A nested
    // call to EndGame then returns at once, and updates and clicks are ignored.
    m_Ended = true;
    Engine::Ref<HackingScreenView> self(this);
    // The terminal's answer may open the spy view, which closes this one first.
    if (Gameplay::IHackingContext* context = m_HackingContext.Get())
    {
        if (success)
            context->Completed();
        else
            context->Failed();
    }
    // The terminal's answer may have destroyed the view, so no member may be touched before this
    // check.
    if (!self) return;
    const Gameplay::GameplayDirector* director = Director();
    // The end sound goes through the mission's audio manager, not the view's own source, which
    // OnClose stops a moment later.
    Gameplay::AudioManager* audio = director ? director->GetAudioManager() : nullptr;
    const Engine::AssetRef<Engine::AudioClip>& sound = success ? m_SuccessSound : m_FailSound;
    if (audio && sound.Get()) audio->Play(sound.Shared(), Engine::Vector3::Zero(), 0, 1, 10);
    m_HackingContext.Reset(nullptr);
    // The answer may already have closed the view, in which case a second close is skipped.
    if (IsOpened()) Close();
}

// ---- the spy view ----

void SpyView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_SpyShade);
    NJ_FIELD(v, m_DeactivatedSound);
}

Gameplay::GameplayDirector* SpyView::Director() const
{
    GUI::Frontend* frontend = Frontend();
    return frontend ? frontend->GameplayDirector() : nullptr;
}

Gameplay::SecurityManager* SpyView::Manager() const
{
    const Gameplay::GameplayDirector* director = Director();
    return director ? director->GetGameplayManager<Gameplay::SecurityManager>() : nullptr;
}

void SpyView::OnInitialize()
{
    View::OnInitialize();
    using BehaviourExtensions::GetComponentInChildren;
    m_ButtonNext.Reset(GetComponentInChildren<Engine::UI::Button>(this, "ButtonNext", true));
    m_ButtonPrev.Reset(GetComponentInChildren<Engine::UI::Button>(this, "ButtonPrev", true));
    m_ButtonBack.Reset(GetComponentInChildren<Engine::UI::Button>(this, "ButtonBack", true));
    m_ButtonExploit.Reset(GetComponentInChildren<HUDAnimatedButton>(this, "ButtonExploit", true));
    m_ButtonDisableAlarm.Reset(GetComponentInChildren<HUDAnimatedButton>(this, "ButtonDisableAlarm", true));
    m_InfoSystemDeactivated.Reset(
        GetComponentInChildren<Engine::UI::RectTransform>(this, "InfoSystemDeactivated", true));
    const Engine::UI::RectTransform* info = m_InfoSystemDeactivated.Get();
    m_TextDeactivationTime.Reset(info ? GetComponentInChildren<Engine::UI::Text>(info, "TextTime", true)
                                      : nullptr);
    m_AlarmControl.Reset(GetComponentInChildren<Engine::UI::RectTransform>(this, "AlarmControl", true));

    // The buttons may outlive the view on screen: their callbacks hold it weakly.
    const Engine::Ref<SpyView> self(this);
    // Each animated button receives an action to run and a function that reports its cooldown.
    // With the view gone these give false and 0.
    if (HUDAnimatedButton* exploit = m_ButtonExploit.Get())
        exploit->Initialize(
            Frontend(), [self] { return self && self->ExploitAction(); },
            [self] { return self ? self->ExploitProgress() : 0.0f; });
    if (HUDAnimatedButton* shutdown = m_ButtonDisableAlarm.Get())
        shutdown->Initialize(
            Frontend(), [self] { return self && self->ShutdownAction(); },
            [self] { return self ? self->ShutdownProgress() : 0.0f; });
    if (Engine::UI::Button* b = m_ButtonNext.Get()) b->OnClick().AddListener(this, &SpyView::OnNextClicked);
    if (Engine::UI::Button* b = m_ButtonPrev.Get()) b->OnClick().AddListener(this, &SpyView::OnPrevClicked);
    if (Engine::UI::Button* b = m_ButtonBack.Get()) b->OnClick().AddListener(this, &SpyView::OnBackClicked);
}

void SpyView::OnDeinitialize()
{
    if (Engine::UI::Button* b = m_ButtonNext.Get())
        b->OnClick().RemoveListener(this, &SpyView::OnNextClicked);
    if (Engine::UI::Button* b = m_ButtonPrev.Get())
        b->OnClick().RemoveListener(this, &SpyView::OnPrevClicked);
    if (Engine::UI::Button* b = m_ButtonBack.Get())
        b->OnClick().RemoveListener(this, &SpyView::OnBackClicked);
    View::OnDeinitialize();
}

Gameplay::SecurityObject* SpyView::CurrentObject() const
{
    // Covers the index -1 used when there are no cameras. The result may also be null for a valid
    // index, if that camera no longer exists.
    if (m_Index < 0 || static_cast<size_t>(m_Index) >= m_Objects.size()) return nullptr;
    return m_Objects[static_cast<size_t>(m_Index)].Get();
}

std::vector<Gameplay::SecurityObject*> SpyView::Objects() const
{
    std::vector<Gameplay::SecurityObject*> out;
    for (const Engine::Ref<Gameplay::SecurityObject>& o : m_Objects)
        out.push_back(o.Get());
    return out;
}

void SpyView::StartSpy(Gameplay::SecurityObject* object)
{
    const Gameplay::GameplayDirector* director = Director();
    // A missing object leaves m_IsSpying as it was, which after StopSpy means false, so nothing is
    // stopped later that was not started.
    if (!object) return;
    object->StartSpy(director ? director->GetPlayer() : nullptr);
    m_IsSpying = true;
}

void SpyView::StopSpy(Gameplay::SecurityObject* object)
{
    // The flag is cleared even without an object, and before the object is told, so a close set
    // off by that call would not stop spying twice.
    m_IsSpying = false;
    const Gameplay::GameplayDirector* director = Director();
    if (object) object->StopSpy(director ? director->GetPlayer() : nullptr);
}

void SpyView::OnOpen()
{
    View::OnOpen();
    const auto* context = std::any_cast<Gameplay::ISpyable*>(&Context());
    m_SpyableObject.Reset(context ? *context : nullptr);
    m_Objects.clear();
    m_Index = -1;
    m_IsSpying = false;
    const Gameplay::ISpyable* spyable = m_SpyableObject.Get();
    // Cameras are filtered once, at opening. One that stops being spyable afterwards stays in the
    // list until the view is opened again.
    if (spyable)
        for (Gameplay::SecurityObject* object : spyable->SecurityObjects())
            if (object && object->CanSpy()) m_Objects.emplace_back(object);
    ShowObject(m_ButtonNext.Get(), !m_Objects.empty());
    ShowObject(m_ButtonPrev.Get(), !m_Objects.empty());
    if (!m_Objects.empty())
    {
        m_Index = 0;
        StartSpy(CurrentObject());
    }
    if (HUDAnimatedButton* shutdown = m_ButtonDisableAlarm.Get())
    {
        ShowObject(shutdown, true);
        shutdown->Show();
    }
    if (HUDAnimatedButton* exploit = m_ButtonExploit.Get())
    {
        // The exploit button depends on the terminal, while the shutdown button is shown at each
        // opening. Without a terminal the exploit is hidden.
        const bool canExploit = spyable && spyable->CanExploit();
        ShowObject(exploit, canExploit);
        if (canExploit) exploit->Show();
    }
    ShowObject(m_SpyShade.Get(), true);
}

void SpyView::OnClose()
{
    // Closed from outside (a capture, a death): the player's view comes back from the camera; the
    // respawn brings the HUD, so nothing is sent.
    if (m_IsSpying) StopSpy(CurrentObject());
    ShowObject(m_SpyShade.Get(), false);
    m_SpyableObject.Reset(nullptr);
    View::OnClose();
}

void SpyView::OnUpdate()
{
    if (!IsInitialized() || !IsOpened()) return;
    const Gameplay::GameplayDirector* director = Director();
    ShowObject(m_AlarmControl.Get(), director && director->IsPursuit());
}

void SpyView::Move(int step)
{
    if (m_Objects.empty()) return;
    // Must be read before m_Index changes, or the wrong camera would be told to stop.
    Gameplay::SecurityObject* old = CurrentObject();
    const int count = static_cast<int>(m_Objects.size());
    // Wraps at both ends: with 3 cameras, a step of 1 from index 2 gives 3 and then 0, and a step
    // of -1 from 0 gives 2. It is meant for single steps; a larger one past the end goes to the
    // first camera instead of counting on.
    m_Index += step;
    if (m_Index >= count) m_Index = 0;
    if (m_Index < 0) m_Index = count - 1;
    // Stop comes before start because both write m_IsSpying. The other way round the flag would
    // end up false while a camera is in use, and OnClose would not release it.
    StopSpy(old);
    StartSpy(CurrentObject());
    for (HUDAnimatedButton* button : {m_ButtonDisableAlarm.Get(), m_ButtonExploit.Get()})
        if (button) button->Show();
}

void SpyView::OnNextClicked() { Move(1); }

void SpyView::OnPrevClicked() { Move(-1); }

void SpyView::OnBackClicked()
{
    if (!IsOpened()) return;
    // Without a current camera the view still closes, so that the player is never held in it.
    if (m_IsSpying) StopSpy(CurrentObject());
    // Closing may destroy the view, so the weak reference is tested before it is passed as the
    // sender. Spying was stopped above, so OnClose finds the flag cleared and does not stop it
    // again.
    Engine::Ref<SpyView> self(this);
    Close();
    if (self) Messages::Send(MessageID::Security::StopSpy, this);
}

bool SpyView::ExploitAction()
{
    Gameplay::SecurityManager* manager = Manager();
    return manager && manager->ExploitSecuritSystem(CurrentObject());
}

float SpyView::ExploitProgress() const
{
    const Gameplay::SecurityManager* manager = Manager();
    // Gives 0 when ready, and also when the duration is not positive, which avoids dividing by
    // zero. With 3 s left of 12 the result is 0.25.
    if (!manager || manager->ExploitReuseTime() == 0 || !(manager->ExploitReuseDuration() > 0)) return 0;
    return manager->ExploitReuseTime() / manager->ExploitReuseDuration();
}

bool SpyView::ShutdownAction()
{
    Gameplay::SecurityManager* manager = Manager();
    // A refusal by the manager returns before the sound, so it is heard just for a shutdown that
    // took place. A missing frontend costs the sound but not the success.
    if (!manager || !manager->DeactivateSecuritySystem()) return false;
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(m_DeactivatedSound.Shared());
    return true;
}

// Besides returning the fraction, this keeps the information panel current, so the panel is
// refreshed as often as the shutdown button asks for its progress. With 10 s left of 40 it shows
// the panel and returns 0.25; at 0, or without a manager, it hides the panel.
float SpyView::ShutdownProgress()
{
    const Gameplay::SecurityManager* manager = Manager();
    const float left = manager ? manager->DeactivationReuseTime() : 0;
    ShowObject(m_InfoSystemDeactivated.Get(), left > 0);
    if (Engine::UI::Text* text = m_TextDeactivationTime.Get())
        text->SetString(Utils::NumericUtils::ToTimeText(left));
    if (left == 0 || !manager || !(manager->DeactivationReuseDuration() > 0)) return 0;
    return left / manager->DeactivationReuseDuration();
}

} // namespace Game::GUI
