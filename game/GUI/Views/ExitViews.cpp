/*
 * Runs three views that interrupt or leave a mission, and the one-shot exit step shared by the
 * exit question and the pause screen. They reach the mission through DirectorOf, which goes from
 * view to frontend to director, and each caller copes with a null result. Opening either exit view
 * rearms its MissionExit, so the first press resumes the clock and finishes the game scene while
 * later presses do nothing. The unstuck count works through OnUpdate instead: opening locks the
 * player and listens for damage, a full count respawns him and closes the view, and OnClose undoes
 * the lock and the subscription.
 */
#include "game/GUI/Views/ExitViews.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/wiring/Operations.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/InventoryControl.h"
#include "game/GUI/Controls/ProgressControl.h"
#include "game/GUI/HUD/HUDMissionItemsControl.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Scenes/GameScene.h"
#include "game/Utils/Format.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(ExitGameView, "Game.GUI.ExitGameView", View);
NJ_REGISTER_TYPE(UnstuckView, "Game.GUI.UnstuckView", View);
NJ_REGISTER_TYPE(PauseView, "Game.GUI.PauseView", View);
NJ_REGISTER_TYPE(HUDMissionItemsControl, "Game.GUI.HUDMissionItemsControl", HUDControl);
// These two handlers get no AddListener call in OnInitialize; the scene's wiring reaches them by
// the registered strings, so a changed string must be changed in the scenes as well.
NJ_REGISTER_OPERATION(PauseView, "OnButtonExitClicked", &PauseView::OnButtonExitClicked);
NJ_REGISTER_OPERATION(PauseView, "OnMusicVolumeChanged", &PauseView::OnMusicVolumeChanged);

namespace
{
// Finds a T below the view by its object name. The final true includes inactive objects, so parts
// that start hidden are found as well; callers keep the result in a Ref and test it before use.
template <class T> T* Child(const Engine::Component* view, std::string_view name)
{
    return BehaviourExtensions::GetComponentInChildren<T>(view, name, true);
}

// Null when the view has no frontend or the frontend has no director, so the result must be tested
// before each use.
Gameplay::GameplayDirector* DirectorOf(const View& view)
{
    return view.Frontend() ? view.Frontend()->GameplayDirector() : nullptr;
}
} // namespace

// ---- leaving the mission ----

bool MissionExit::Run(const View& view)
{
    if (m_Done) return false;
    // Set before the director is looked up, so the attempt counts even when there is no mission to
    // end. Only Rearm, called from the owning view's OnOpen, allows another run.
    m_Done = true;
    Gameplay::GameplayDirector* director = DirectorOf(view);
    if (!director)
    {
        GameLog::Warning("The exit has no mission to end.");
        return true;
    }
    // Time runs again before the mission ends, so the scene change is not held by a paused clock.
    director->Pause(false);
    if (GameScene* scene = director->GetGameScene())
        scene->FinishGame(EExitGameReason::Exit);
    else
        GameLog::Warning("The mission has no mission root to finish it.");
    // True means this call was the first since Rearm, not that a scene was finished: the two
    // warning paths return true as well.
    return true;
}

// ---- the exit question ----

void ExitGameView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_TutorialTextID);
    NJ_FIELD(v, m_GameTextID);
}

void ExitGameView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonBack.Reset(Child<Engine::UI::Button>(this, "ButtonBack"));
    m_ButtonExit.Reset(Child<Engine::UI::Button>(this, "ButtonExit"));
    m_ButtonCancel.Reset(Child<Engine::UI::Button>(this, "ButtonCancel"));
    m_TextExit.Reset(Child<Localization::LocalizedText>(this, "TextExit"));
    const Gameplay::GameplayDirector* director = DirectorOf(*this);
    // Without a director the condition is false and the ordinary game text is used. The choice is
    // not repeated in OnOpen.
    if (Localization::LocalizedText* text = m_TextExit.Get())
        text->SetTextID(director && director->IsTutorial() ? m_TutorialTextID : m_GameTextID);
    if (auto* b = m_ButtonBack.Get()) b->OnClick().AddListener(this, &ExitGameView::OnButtonCloseClicked);
    if (auto* b = m_ButtonCancel.Get()) b->OnClick().AddListener(this, &ExitGameView::OnButtonCloseClicked);
    if (auto* b = m_ButtonExit.Get()) b->OnClick().AddListener(this, &ExitGameView::OnButtonExitClicked);
}

void ExitGameView::OnDeinitialize()
{
    View::OnDeinitialize();
    // Each removal names the same object and method as its AddListener in OnInitialize; a listener
    // added there needs its counterpart here.
    if (auto* b = m_ButtonBack.Get()) b->OnClick().RemoveListener(this, &ExitGameView::OnButtonCloseClicked);
    if (auto* b = m_ButtonCancel.Get()) b->OnClick().RemoveListener(this, &ExitGameView::OnButtonCloseClicked);
    if (auto* b = m_ButtonExit.Get()) b->OnClick().RemoveListener(this, &ExitGameView::OnButtonExitClicked);
}

void ExitGameView::OnOpen()
{
    View::OnOpen();
    m_Exit.Rearm();
}

void ExitGameView::OnButtonExitClicked() { m_Exit.Run(*this); }

// ---- the unstuck count ----

void UnstuckView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_MaxTime);
}

void UnstuckView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonExit.Reset(Child<Engine::UI::Button>(this, "ButtonExit"));
    m_ButtonCancel.Reset(Child<Engine::UI::Button>(this, "ButtonCancel"));
    m_ProgressControl.Reset(GetComponentInChildren<ProgressControl>(true));
    m_TextCountdown.Reset(Child<Engine::UI::Text>(this, "TextCountdown"));
    // The progress control is set up here once, because OnOpen goes straight to ResetProgress and
    // Show on it.
    if (ProgressControl* progress = m_ProgressControl.Get()) progress->Initialize();
    if (auto* b = m_ButtonExit.Get()) b->OnClick().AddListener(this, &UnstuckView::OnButtonCloseClicked);
    if (auto* b = m_ButtonCancel.Get()) b->OnClick().AddListener(this, &UnstuckView::OnButtonCloseClicked);
}

// Also drops the damage subscription, in case the view is torn down without having gone through
// OnClose.
void UnstuckView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (auto* b = m_ButtonExit.Get()) b->OnClick().RemoveListener(this, &UnstuckView::OnButtonCloseClicked);
    if (auto* b = m_ButtonCancel.Get()) b->OnClick().RemoveListener(this, &UnstuckView::OnButtonCloseClicked);
    Unsubscribe();
}

void UnstuckView::OnDestroyed()
{
    // The bus holds its receivers by address: a view destroyed open must not be called again.
    Unsubscribe();
    View::OnDestroyed();
}

void UnstuckView::OnOpen()
{
    View::OnOpen();
    LockPlayer(true);
    if (Engine::UI::Text* text = m_TextCountdown.Get()) text->SetString("");
    if (ProgressControl* progress = m_ProgressControl.Get())
    {
        progress->ResetProgress();
        progress->Show();
    }
    // Each opening counts from zero; time from an interrupted count is not carried over.
    m_Timer = 0;
    // The flag keeps the subscription single, so one hit calls OnDamageReceived once and one
    // Unsubscribe is enough to end it.
    if (!m_Subscribed)
    {
        Messages::Subscribe(MessageID::Player::DamageReceived, this, &UnstuckView::OnDamageReceived);
        m_Subscribed = true;
    }
}

void UnstuckView::OnUpdate()
{
    if (!IsOpened()) return;
    m_Timer += Engine::Time::DeltaTime();
    // Never below 0, so the last frame reads "0" and not "-0".
    const float left = std::max(0.0f, m_MaxTime - m_Timer);
    // With the default wait of 60 and a timer of 15, the label shows 45 and the bar stands at 15 /
    // 60 = 0.25. At a timer of 60.02 the label shows 0 and the progress is capped at 1, which ends
    // the count.
    if (Engine::UI::Text* text = m_TextCountdown.Get()) text->SetString(Utils::Format("{0:N0}", left));
    // A wait of 0 or less is over at once.
    const float progress = m_MaxTime > 0 ? std::min(1.0f, m_Timer / m_MaxTime) : 1.0f;
    if (ProgressControl* control = m_ProgressControl.Get()) control->SetProgress(progress);
    if (progress < 1) return;
    Gameplay::GameplayDirector* director = DirectorOf(*this);
    // The conditional yields a null spawn manager when there is no director, so both cases end in
    // the same warning. The view closes either way, so the player is not left locked behind a
    // finished count.
    if (Gameplay::SpawnManager* spawn = director ? director->GetSpawnManager() : nullptr)
        spawn->RespawnPlayer();
    else
        GameLog::Warning("The unstuck view has no spawn manager to put the player back.");
    Close();
}

void UnstuckView::OnClose()
{
    View::OnClose();
    m_Timer = 0;
    if (ProgressControl* progress = m_ProgressControl.Get()) progress->Hide(false);
    LockPlayer(false);
    Unsubscribe();
}

// Neither argument is read: one DamageReceived message ends the count, however small the hit. This
// path closes without respawning the player.
void UnstuckView::OnDamageReceived(Engine::Object* sender, const std::any& param)
{
    (void)sender;
    (void)param;
    if (IsOpened()) Close();
}

// Does nothing when the director, the player or his controller is missing. Movement and look are
// set together, so OnOpen and OnClose must stay paired: a lock without its release would leave the
// player unable to act.
void UnstuckView::LockPlayer(bool locked) const
{
    const Gameplay::GameplayDirector* director = DirectorOf(*this);
    const Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    if (Gameplay::ComponentPlayerController* controller = player ? player->PlayerController() : nullptr)
    {
        controller->SetMoveLocked(locked);
        controller->SetLookLocked(locked);
    }
}

// Can be called repeatedly: OnClose, OnDeinitialize and OnDestroyed each call it, and the flag
// turns the later calls into no-ops.
void UnstuckView::Unsubscribe()
{
    if (!m_Subscribed) return;
    Messages::Unsubscribe(MessageID::Player::DamageReceived, this, &UnstuckView::OnDamageReceived);
    m_Subscribed = false;
}

// ---- the pause screen ----

void PauseView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonBack.Reset(Child<Engine::UI::Button>(this, "ButtonBack"));
    m_Inventory.Reset(GetComponentInChildren<InventoryControl>(true));
    m_Items.Reset(GetComponentInChildren<HUDMissionItemsControl>(true));
    if (auto* b = m_ButtonBack.Get()) b->OnClick().AddListener(this, &PauseView::OnButtonBackClicked);
}

void PauseView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (auto* b = m_ButtonBack.Get()) b->OnClick().RemoveListener(this, &PauseView::OnButtonBackClicked);
}

void PauseView::OnOpen()
{
    View::OnOpen();
    m_Exit.Rearm();
    if (Gameplay::GameplayDirector* director = DirectorOf(*this)) director->Pause(true);
    if (InventoryControl* inventory = m_Inventory.Get()) inventory->Show();
    if (HUDMissionItemsControl* items = m_Items.Get()) items->Show();
}

// Undoes OnOpen: the clock runs again and both panels are hidden before the base class closes.
// After an exit press MissionExit has already resumed the game, so Pause(false) may arrive a
// second time.
void PauseView::OnClose()
{
    if (Gameplay::GameplayDirector* director = DirectorOf(*this)) director->Pause(false);
    if (InventoryControl* inventory = m_Inventory.Get()) inventory->Hide();
    if (HUDMissionItemsControl* items = m_Items.Get()) items->Hide();
    View::OnClose();
}

void PauseView::OnButtonExitClicked() { m_Exit.Run(*this); }

void PauseView::OnMusicVolumeChanged(float value)
{
    // The value is passed on as it comes, without clamping; with no director the change is
    // dropped.
    if (Gameplay::GameplayDirector* director = DirectorOf(*this)) director->SetMusicVolume(value);
}

} // namespace Game::GUI
