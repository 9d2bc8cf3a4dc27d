/*
 * Implements two older mission summaries and registers the other retained views. The busted view
 * starts its tween on opening and runs a routine that plays three sounds in turn; the routine's
 * handle is kept so that closing or reopening can stop it. The success view takes its figures from
 * the director's mission statistics once, on opening, and does not update them afterwards. Its
 * button only closes it, and closing sets the flag that tells a waiting caller it is done.
 */
#include "game/GUI/Views/OlderViews.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Operations.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/SimpleToggleItem.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Utils/Format.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(BustedView, "Game.GUI.BustedView", View);
NJ_REGISTER_TYPE(GameSuccessView, "Game.GUI.GameSuccessView", View);
NJ_REGISTER_TYPE(GameSucessCompletedView, "Game.GUI.GameSucessCompletedView", View);
// The operation is found by this string and not by the C++ name, so the string must stay the same
// if the method is renamed.
NJ_REGISTER_OPERATION(GameSucessCompletedView, "OnOkClick", &GameSucessCompletedView::OnOkClick);
NJ_REGISTER_TYPE(GameFailedView, "Game.GUI.GameFailedView", View);
NJ_REGISTER_TYPE(GameFinishedView, "Game.GUI.GameFinishedView", View);
NJ_REGISTER_TYPE(StartView, "Game.GUI.StartView", View);
NJ_REGISTER_TYPE(HintsView, "Game.GUI.HintsView", View);
NJ_REGISTER_TYPE(DummyView, "Game.GUI.DummyView", View);
NJ_REGISTER_TYPE(UnlockingGameView, "Game.GUI.UnlockingGameView", View);
NJ_REGISTER_TYPE(UnlockingGUIManager, "Game.GUI.UnlockingGUIManager", GUIBehaviour);

// ---- busted ----

void BustedView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_OpenSound);
    NJ_FIELD(v, m_BustedSound);
    NJ_FIELD(v, m_CloseSound);
}

void BustedView::OnInitialize()
{
    View::OnInitialize();
    // The tween sequence is looked up on the view's own object; without one the view still opens
    // and plays its sounds.
    m_TweenSequence.Reset(GetComponent<Engine::UI::TweenSequence>());
}

void BustedView::OnOpen()
{
    View::OnOpen();
    if (Engine::UI::TweenSequence* tween = m_TweenSequence.Get()) tween->Begin();
    // Stops a run left from an earlier opening; otherwise two routines would play the sounds over
    // each other.
    StopSoundsRoutine();
    m_SoundsRoutine = StartRoutine(PlaySoundsRoutine());
}

void BustedView::OnClose()
{
    View::OnClose();
    StopSoundsRoutine();
}

Engine::Routine BustedView::PlaySoundsRoutine()
{
    for (const SoundInfo* sound : {&m_OpenSound, &m_BustedSound, &m_CloseSound})
    {
        // Each delay counts from the previous sound, not from the opening: delays of 1, 0.5 and 2
        // seconds play at 1, 1.5 and 3.5. A delay of 0 or less plays without waiting.
        if (sound->Delay > 0) co_await Engine::WaitSeconds{sound->Delay};
        // The frontend is fetched anew for each sound because time may have passed since the last
        // one. Without a frontend the sound is skipped, but the sequence goes on.
        if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(sound->Clip.Shared());
    }
}

void BustedView::StopSoundsRoutine()
{
    // Also reached on the first opening, when the handle has never held a routine.
    m_SoundsRoutine.Stop();
    m_SoundsRoutine = {};
}

// ---- success summary ----

void GameSuccessView::OnInitialize()
{
    View::OnInitialize();
    using BehaviourExtensions::GetComponentInChildren;
    m_Button.Reset(GetComponentInChildren<Engine::UI::Button>(this, "Button", true));
    m_TextCounter.Reset(GetComponentInChildren<Engine::UI::Text>(this, "TextCounter", true));
    m_PlayTime.Reset(GetComponentInChildren<Engine::UI::Text>(this, "TextPlayTime", true));
    m_TextDifficulty.Reset(GetComponentInChildren<Engine::UI::Text>(this, "TextDifficulty", true));
    m_Trophies.Reset(GetSceneObject()->FindChild("Trophies"));
    if (auto* b = m_Button.Get()) b->OnClick().AddListener(this, &GameSuccessView::OnButtonClicked);
}

void GameSuccessView::OnDeinitialize()
{
    if (auto* b = m_Button.Get()) b->OnClick().RemoveListener(this, &GameSuccessView::OnButtonClicked);
    View::OnDeinitialize();
}

std::string GameSuccessView::FormatPlayTime(float seconds)
{
    // Fractions are dropped, and a negative time counts as 0. For 3725.9 the total is 3725: hours
    // 1, minutes 62 % 60 = 2, seconds 5, giving "1 hours 2 mins 5 sec".
    const long total = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
    const long hours = total / 3600;
    std::string text = hours > 0 ? Utils::Format("{0} hours ", hours) : std::string();
    return text + Utils::Format("{0} mins {1} sec", (total / 60) % 60, total % 60);
}

void GameSuccessView::SetTrophies(int attempts)
{
    const Engine::SceneObject* trophies = m_Trophies.Get();
    if (!trophies) return;
    const std::vector<SimpleToggleItem*> items = trophies->GetComponentsInChildren<SimpleToggleItem>(true);
    // Two attempts give on, on, off; one attempt, or 0, gives all three. The entries follow the
    // order in which the toggles are found under "Trophies", and toggles after the third keep
    // their state.
    const bool on[] = {true, attempts < 3, attempts < 2};
    for (size_t i = 0; i < items.size() && i < 3; ++i)
        if (items[i]) items[i]->SetIsOn(on[i]);
}

void GameSuccessView::OnOpen()
{
    View::OnOpen();
    const GUI::Frontend* frontend = Frontend();
    // Each link of this chain may be null. Without a director the view still opens, with an empty
    // difficulty, "0 / 0" secrets and a play time of zero.
    const Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    const Settings::MissionSettings* mission = director ? director->MissionSettings() : nullptr;
    const Settings::DifficultySettings* difficulty =
        settings && mission ? settings->GetDificultySettings(mission->Difficulty) : nullptr;
    if (Engine::UI::Text* text = m_TextDifficulty.Get())
        text->SetString(difficulty ? Localization::LocalizationManager::GetText(difficulty->LabelID) : std::string());
    SetTrophies(director ? director->MissionStatistics().Attempts : 0);
    int found = 0;
    int all = 0;
    if (director)
        for (const Gameplay::ISecret* secret : director->Secrets())
        {
            // An empty entry counts neither as found nor towards the total: five entries with one
            // null and two discovered read "2 / 4".
            if (!secret) continue;
            ++all;
            if (secret->IsDiscovered()) ++found;
        }
    if (Engine::UI::Text* text = m_TextCounter.Get()) text->SetString(Utils::Format("{0} / {1}", found, all));
    if (Engine::UI::Text* text = m_PlayTime.Get())
        text->SetString(FormatPlayTime(director ? director->MissionStatistics().MissionDuration : 0));
    // Cleared on each opening, so that the end of an earlier one is not taken for the end of this
    // one.
    m_IsFinished = false;
}

void GameSuccessView::OnButtonClicked()
{
    // A click that arrives when the view is already closed must not close it again.
    if (IsOpened()) Close();
}

void GameSuccessView::OnClose()
{
    View::OnClose();
    m_IsFinished = true;
}

// ---- success completed ----

void GameSucessCompletedView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_OkButton);
}

} // namespace Game::GUI
