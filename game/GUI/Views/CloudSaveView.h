#pragma once
// The city map's dialog that copies the profile to and from the platform's cloud saved games. It signs
// in once per scene through a manager it owns; save and load each ask a yes/no question first. A status
// line reports each outcome (warnings in red) and fades out five seconds (real time) after its message,
// over one more second.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/services/CloudSavedGames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"

namespace Game
{
class CloudSaveManager;
}

namespace Game::GUI
{

class YesNoView;

class CloudSaveView : public View
{
public:
    enum class ECloudStatus : int
    {
        Unknown = 0,
        SignedIn = 1,
        Failed = 2
    };

    static constexpr float FADE_DELAY = 5.0f;

    CloudSaveView();
    ~CloudSaveView() override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    void OnCloseClicked();
    void OnSaveClicked();
    void OnLoadClicked();

    /// Shows the message in the status line (red for a warning, white otherwise) and restarts its fade;
    /// an empty message hides the line.
    void SetText(const std::string& message, bool isWarning);

    ECloudStatus CloudStatus() const { return m_CloudStatus; }
    CloudSaveManager* Manager() const { return m_CloudSaveManager.get(); }
    Engine::UI::Text* TextDescription() const { return m_TextDescription.Get(); }
    Engine::UI::Image* ImageWait() const { return m_ImageWait.Get(); }
    bool IsSaving() const { return m_SaveRoutine.IsRunning(); }
    bool IsLoading() const { return m_LoadRoutine.IsRunning(); }
    bool IsSigningIn() const { return m_InitializeRoutine.IsRunning(); }

private:
    void SetWaitingState(bool isWaiting);
    Engine::Routine InitializeRoutine();
    /// Asks the yes/no question and waits for the answer; once accepted, signs in first. `confirmed`
    /// is set only when the player accepted.
    Engine::Routine ConfirmRoutine(int titleID, int questionID, int askedID, bool& confirmed);
    Engine::Routine SaveRoutine();
    Engine::Routine LoadRoutine();
    Engine::Routine FadeOutRoutine();
    /// Opens the confirmation on top; none (logged) when the scene has no yes/no dialog.
    YesNoView* Ask(int titleID, int descriptionID);

    void OnSignedIn(Engine::ESignInStatus status);
    void OnDataLoaded(const std::string& text);
    void OnDataSaved();
    void OnError(const std::string& message);
    /// Shows a message as plain text; the manager's log is not connected to it.
    void OnLog(const std::string& message);

    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Engine::UI::Button> m_ButtonCloudSave;
    Engine::Ref<Engine::UI::Button> m_ButtonCloudLoad;
    Engine::Ref<Engine::UI::Button> m_ButtonCloudDelete;
    Engine::Ref<Engine::UI::Image> m_ImageWait;
    Engine::Ref<Engine::UI::Text> m_TextDescription;
    std::unique_ptr<CloudSaveManager> m_CloudSaveManager;
    Engine::RoutineHandle m_SaveRoutine;
    Engine::RoutineHandle m_LoadRoutine;
    Engine::RoutineHandle m_FadeOutRoutine;
    Engine::RoutineHandle m_InitializeRoutine;
    ECloudStatus m_CloudStatus = ECloudStatus::Unknown;
    int m_DeleteListener = -1;
};

} // namespace Game::GUI
