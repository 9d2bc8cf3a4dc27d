/*
 * Runs cloud sign-in, save and load as routines that check a status or flag once per frame, while
 * the manager's callbacks deliver the results. Opening starts InitializeRoutine, which creates the
 * manager on first use and waits for OnSignedIn to set the status. A save or load tap starts its
 * own routine, which passes through ConfirmRoutine, and so through the sign-in wait, before it
 * calls the manager. Result messages all go through SetText, and SetWaitingState blocks the
 * buttons meanwhile.
 */
#include "game/GUI/Views/CloudSaveView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/YesNoView.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Misc/GameLog.h"
#include "game/Saves/CloudSaveManager.h"
#include "game/User/User.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(CloudSaveView, "Game.GUI.CloudSaveView", View);

namespace
{
// Text identifiers of the dialog and the status line.
constexpr int SAVE_TITLE = 6003;
constexpr int SAVE_QUESTION = 6025;
constexpr int SAVE_ASKED = 6638;
constexpr int SAVED = 6631;
constexpr int LOAD_TITLE = 6017;
constexpr int LOAD_QUESTION = 6026;
constexpr int LOAD_ASKED = 1116;
constexpr int LOADED = 6632;
constexpr int LOADED_EMPTY = 6633;
constexpr int LOADED_UNREADABLE = 6634;

std::string Text(int id) { return Localization::LocalizationManager::GetText(id); }

template <class T> T* Child(const Engine::Component* owner, std::string_view name)
{
    return BehaviourExtensions::GetComponentInChildren<T>(owner, name, true);
}
} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// CloudSaveManager, and the unique_ptr needs the complete type to delete it.
CloudSaveView::CloudSaveView() = default;
CloudSaveView::~CloudSaveView() = default;

void CloudSaveView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonClose.Reset(Child<Engine::UI::Button>(this, "ButtonClose"));
    m_ButtonCloudSave.Reset(Child<Engine::UI::Button>(this, "ButtonCloudSave"));
    m_ButtonCloudLoad.Reset(Child<Engine::UI::Button>(this, "ButtonCloudLoad"));
    m_ButtonCloudDelete.Reset(Child<Engine::UI::Button>(this, "ButtonCloudDelete"));
    m_ImageWait.Reset(Child<Engine::UI::Image>(this, "ImageLoading"));
    m_TextDescription.Reset(Child<Engine::UI::Text>(this, "TextDescription"));
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &CloudSaveView::OnCloseClicked);
    if (auto* b = m_ButtonCloudSave.Get()) b->OnClick().AddListener(this, &CloudSaveView::OnSaveClicked);
    if (auto* b = m_ButtonCloudLoad.Get()) b->OnClick().AddListener(this, &CloudSaveView::OnLoadClicked);
    if (Engine::UI::Button* remove = m_ButtonCloudDelete.Get())
    {
        BehaviourExtensions::SetActive(remove, false);
        const Engine::Ref<CloudSaveView> self(this);
        // A lambda cannot be removed by object and method like the other listeners, so its id is
        // kept for OnDeinitialize; -1 means none is registered.
        m_DeleteListener = remove->OnClick().AddListener(
            [self]
            {
                if (CloudSaveView* view = self.Get())
                    if (CloudSaveManager* manager = view->m_CloudSaveManager.get()) manager->DeleteSave();
            });
    }
    SetText({}, false);
    SetWaitingState(false);
}

void CloudSaveView::OnDeinitialize()
{
    if (auto* b = m_ButtonClose.Get()) b->OnClick().RemoveListener(this, &CloudSaveView::OnCloseClicked);
    if (auto* b = m_ButtonCloudSave.Get()) b->OnClick().RemoveListener(this, &CloudSaveView::OnSaveClicked);
    if (auto* b = m_ButtonCloudLoad.Get()) b->OnClick().RemoveListener(this, &CloudSaveView::OnLoadClicked);
    if (auto* b = m_ButtonCloudDelete.Get(); b && m_DeleteListener >= 0) b->OnClick().RemoveListener(m_DeleteListener);
    m_DeleteListener = -1;
    View::OnDeinitialize();
}

void CloudSaveView::OnOpen()
{
    View::OnOpen();
    // A wait left from an earlier opening is stopped first, so only one is tracked by the handle.
    m_InitializeRoutine.Stop();
    m_InitializeRoutine = StartRoutine(InitializeRoutine());
}

// Only the sign-in wait is stopped here. The manager and the status stay, so reopening does not
// sign in again.
void CloudSaveView::OnClose()
{
    m_InitializeRoutine.Stop();
    m_InitializeRoutine = {};
    View::OnClose();
}

void CloudSaveView::SetText(const std::string& message, bool isWarning)
{
    Engine::UI::Text* text = m_TextDescription.Get();
    if (text)
    {
        // Both colors have full alpha, which undoes whatever an earlier fade left.
        text->SetColor(isWarning ? Engine::Color(1, 0, 0, 1) : Engine::Color(1, 1, 1, 1));
        text->SetString(message);
        BehaviourExtensions::SetActive(text, !message.empty());
    }
    // The old fade must stop before a new one starts, or it would go on dimming the new message.
    // Empty text or an inactive view starts no fade.
    m_FadeOutRoutine.Stop();
    m_FadeOutRoutine = {};
    if (text && !message.empty() && IsActiveAndEnabled()) m_FadeOutRoutine = StartRoutine(FadeOutRoutine());
}

Engine::Routine CloudSaveView::FadeOutRoutine()
{
    co_await Engine::WaitRealSeconds{FADE_DELAY};
    while (Engine::UI::Text* text = m_TextDescription.Get())
    {
        // Alpha falls by one per real second, whatever the game's time scale: from 1, frames of
        // 0.25 s give 0.75, 0.5, 0.25 and 0, and the loop ends at 0. It also ends if the text
        // object disappears.
        const float alpha = text->GetColor().a - Engine::Time::UnscaledDeltaTime();
        text->SetAlpha(alpha > 0 ? alpha : 0);
        if (!(alpha > 0)) break;
        co_await Engine::NextFrame{};
    }
}

void CloudSaveView::SetWaitingState(bool isWaiting)
{
    BehaviourExtensions::SetActive(m_ImageWait.Get(), isWaiting);
    // Close is blocked together with save and load, so the view cannot be left by its button
    // during a wait.
    for (const Engine::Ref<Engine::UI::Button>& button : {m_ButtonClose, m_ButtonCloudSave, m_ButtonCloudLoad})
        if (Engine::UI::Button* b = button.Get()) b->SetInteractable(!isWaiting);
}

// Sign-in is requested only when the manager is first created. Later runs find the status already
// known, so they skip the loop and finish after one frame; a failed sign-in therefore stays failed
// as long as this view keeps its manager.
Engine::Routine CloudSaveView::InitializeRoutine()
{
    if (!m_CloudSaveManager)
    {
        m_CloudSaveManager = std::make_unique<CloudSaveManager>();
        // The manager's answers may come after the view is gone: they hold it weakly.
        const Engine::Ref<CloudSaveView> self(this);
        CloudSaveManager& manager = *m_CloudSaveManager;
        manager.DataLoaded = [self](const std::string& text)
        {
            if (CloudSaveView* view = self.Get()) view->OnDataLoaded(text);
        };
        manager.DataSaved = [self]
        {
            if (CloudSaveView* view = self.Get()) view->OnDataSaved();
        };
        manager.ResolveConflict = &User::User::ResolveConflict;
        manager.Error = [self](const std::string& message)
        {
            if (CloudSaveView* view = self.Get()) view->OnError(message);
        };
        // Called after the callbacks are set, so that no answer or error can arrive before its
        // handler.
        manager.SignIn(
            [self](Engine::ESignInStatus status)
            {
                if (CloudSaveView* view = self.Get()) view->OnSignedIn(status);
            });
    }
    SetWaitingState(true);
    while (m_CloudStatus == ECloudStatus::Unknown)
        co_await Engine::NextFrame{};
    SetWaitingState(false);
    co_await Engine::NextFrame{};
}

void CloudSaveView::OnSignedIn(Engine::ESignInStatus status)
{
    const bool success = status == Engine::ESignInStatus::Success;
    SetText(Engine::SignInStatusName(status), !success);
    // Leaving Unknown is what releases the loop in InitializeRoutine.
    m_CloudStatus = success ? ECloudStatus::SignedIn : ECloudStatus::Failed;
}

YesNoView* CloudSaveView::Ask(int titleID, int descriptionID)
{
    GUI::Frontend* frontend = Frontend();
    YesNoView* dialog = frontend ? frontend->ShowDialog<YesNoView>() : nullptr;
    if (!dialog)
    {
        GameLog::Error("CloudSaveView: the scene has no yes/no dialog");
        return nullptr;
    }
    dialog->Configure(Text(titleID), Text(descriptionID));
    return dialog;
}

// The result goes to a local of the awaiting routine, which stays alive while suspended here. Each
// early exit leaves it false, so callers only test the flag.
Engine::Routine CloudSaveView::ConfirmRoutine(int titleID, int questionID, int askedID, bool& confirmed)
{
    const Engine::Ref<YesNoView> dialog(Ask(titleID, questionID));
    if (!dialog) co_return;
    SetText(Text(askedID), false);
    // The dialog is checked every frame because it can disappear while the question is open; that
    // ends the wait and counts as a refusal.
    while (dialog && dialog->Decision() == YesNoView::EDecision::None)
        co_await Engine::NextFrame{};
    if (!dialog || dialog->Decision() != YesNoView::EDecision::Accept)
    {
        SetText({}, false);
        co_return;
    }
    // Acceptance is reported even if sign-in failed, so callers must check the status themselves.
    co_await InitializeRoutine();
    confirmed = true;
}

// Taps are ignored during the opening sign-in, and a second tap does not start another save while
// one runs, including while its question is still open.
void CloudSaveView::OnSaveClicked()
{
    if (m_InitializeRoutine.IsRunning()) return;
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    if (!m_SaveRoutine.IsRunning()) m_SaveRoutine = StartRoutine(SaveRoutine());
}

Engine::Routine CloudSaveView::SaveRoutine()
{
    bool confirmed = false;
    co_await ConfirmRoutine(SAVE_TITLE, SAVE_QUESTION, SAVE_ASKED, confirmed);
    if (!confirmed) co_return;
    // Testing for Failed is enough, since InitializeRoutine does not finish while the status is
    // Unknown.
    if (m_CloudStatus == ECloudStatus::Failed) co_return;
    co_await Engine::NextFrame{};
    const User::User* user = Frontend() ? Frontend()->User() : nullptr;
    if (!user || !m_CloudSaveManager)
    {
        GameLog::Error("CloudSaveView: no profile to save");
        co_return;
    }
    SetWaitingState(true);
    m_CloudSaveManager->Save(user->GetUserData());
    // The loop only keeps the buttons blocked until writing ends. The message to the player comes
    // separately, from OnDataSaved or OnError.
    while (m_CloudSaveManager->IsWriting)
        co_await Engine::NextFrame{};
    SetWaitingState(false);
}

void CloudSaveView::OnLoadClicked()
{
    if (m_InitializeRoutine.IsRunning()) return;
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    if (!m_LoadRoutine.IsRunning()) m_LoadRoutine = StartRoutine(LoadRoutine());
}

Engine::Routine CloudSaveView::LoadRoutine()
{
    bool confirmed = false;
    co_await ConfirmRoutine(LOAD_TITLE, LOAD_QUESTION, LOAD_ASKED, confirmed);
    if (!confirmed) co_return;
    // Load needs no profile at this point; OnDataLoaded fetches it when the text arrives.
    if (m_CloudStatus == ECloudStatus::Failed || !m_CloudSaveManager) co_return;
    SetWaitingState(true);
    m_CloudSaveManager->Load();
    while (m_CloudSaveManager->IsLoading)
        co_await Engine::NextFrame{};
    SetWaitingState(false);
}

void CloudSaveView::OnDataLoaded(const std::string& text)
{
    // Empty text means there is nothing to import. It is reported as an ordinary message, and the
    // profile is not touched.
    if (text.empty())
    {
        SetText(Text(LOADED_EMPTY), false);
        return;
    }
    // With no frontend or no user the import is skipped, and the player sees the same red message
    // as for a refused copy.
    User::User* user = Frontend() ? Frontend()->User() : nullptr;
    // A copy the profile refuses (not a profile, or unreadable) leaves the profile as it is.
    if (user && user->ImportUserData(text))
        SetText(Text(LOADED), false);
    else
        SetText(Text(LOADED_UNREADABLE), true);
}

void CloudSaveView::OnDataSaved() { SetText(Text(SAVED), false); }

void CloudSaveView::OnError(const std::string& message) { SetText(message, true); }

void CloudSaveView::OnLog(const std::string& message) { SetText(message, false); }

// The click sound plays even when closing is refused. A running save or load includes its
// unanswered question, so the view stays open until that routine ends.
void CloudSaveView::OnCloseClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    if (m_SaveRoutine.IsRunning() || m_LoadRoutine.IsRunning()) return;
    if (IsOpened()) Close();
}

} // namespace Game::GUI
