#pragma once
// The root of the first scene: boots the process-wide services in order, asks for the legal terms and
// (once) for analytics consent, makes the player profile and the scene manager, settles the graphics
// quality and leaves for the tutorial mission or the city map.
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneObjectList.h"

namespace Game::GUI
{
class ProgressBarControl;
class StartScreen;
} // namespace Game::GUI
namespace Game::User
{
class User;
}

namespace Game
{

class SceneManager;

class StartScene : public BaseBehaviour, public IScene
{
public:
    static constexpr int API_LEVEL_LOW_QUALITY = 25;
    /// The progress bar's caption while start-up runs.
    static constexpr int CAPTION_TEXT_ID = 2;

    /// The one player profile of the process, made during start-up; it outlives the start scene.
    static User::User* Profile();
    /// Drops the profile (a new process, for tests).
    static void ReleaseProfile();

    bool IsReady() const override { return true; }
    const SceneData* Data() const override { return nullptr; }
    ::Game::InputModule::InputController* InputController() const override { return nullptr; }
    void Initialize(const SceneData* data) override;
    void Deinitialize() override;
    void Start() override {}

    bool IsInitialized() const { return m_IsInitialized; }
    /// What start-up waits for now ("the legal terms", ...); empty while it is not waiting.
    const char* WaitingFor() const { return m_WaitingFor; }
    /// Applies a stored graphics quality, or chooses Low for old and low-memory devices.
    static void SettleQualityLevel();

    void Reflect(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnFirstRun() override;

private:
    Engine::Routine InitializeRoutine();
    void SetProgress(float progress);

    User::User* m_UserInfo = nullptr;
    SceneManager* m_SceneManager = nullptr;
    Engine::Ref<GUI::StartScreen> m_StartScreen;
    bool m_IsInitialized = false;
    Engine::ObjectRef<GUI::ProgressBarControl> m_ProgressBar;
    SceneObjectList m_SceneObjects{32};
    Engine::RoutineHandle m_Routine;
    const char* m_WaitingFor = "";
};

} // namespace Game
