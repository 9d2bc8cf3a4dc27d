/*
 * Runs a scene change as a routine spread over many frames. LoadScene resets the shared state,
 * stops the previous routine and starts a new one, which deinitialises the active root, clears
 * shared caches and loads the target, then initialises, polls and starts the new root. The object
 * is switched on before the routine starts and switched off as its last step. A load counter tells
 * a superseded routine that the members now belong to another load.
 */
#include "game/Scenes/LoadingScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/GUI/Controls/ProgressBarControl.h"
#include "game/Gameplay/Utils/RaycastUtils.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/IScene.h"
#include "game/Settings/MissionSettings.h"
#include "game/Misc/GameLog.h"

namespace Game
{

NJ_REGISTER_TYPE(LoadingScreen, "Game.LoadingScreen", Engine::Component);

// Looks at the root objects themselves, so the scene root component has to sit on a top-level
// object. A null scene gives null, which lets a caller pass the active scene unchecked.
IScene* LoadingScreen::FindSceneRoot(const Engine::Scene* scene)
{
    if (!scene) return nullptr;
    for (Engine::SceneObject* root : scene->Roots())
        if (IScene* found = root->GetComponent<IScene>()) return found;
    return nullptr;
}

void LoadingScreen::Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, m_DescriptionID); }

// Searches only while the reference is empty, inactive children included, so both OnFirstRun and
// the routine can call it.
void LoadingScreen::FindProgressBar()
{
    if (!m_ProgressBar) m_ProgressBar.Reset(GetComponentInChildren<GUI::ProgressBarControl>(true));
}

void LoadingScreen::OnFirstRun()
{
    FindProgressBar();
    if (GUI::ProgressBarControl* bar = m_ProgressBar.Get()) bar->GetSceneObject()->SetActive(true);
}

// Without an active bar the value is dropped and the load carries on.
void LoadingScreen::SetProgress(float progress)
{
    if (GUI::ProgressBarControl* bar = m_ProgressBar.Get(); bar && bar->IsActiveAndEnabled())
        bar->SetProgress(progress);
}

void LoadingScreen::LoadScene(const SceneData& data)
{
    m_IsSceneInitialized = false;
    m_Scene.Reset();
    m_Error.clear();
    GetSceneObject()->SetActive(true);
    // A record without settings gives an empty name; the routine copies this name when it begins
    // its load.
    m_DesiredScene = data.Settings() ? data.Settings()->Scene : std::string();
    if (m_Routine.IsRunning()) StopRoutine(m_Routine);
    // A load held back by the stopped routine would block the engine's queue, and with it this one.
    if (m_Load && !m_Load->IsDone()) m_Load->SetAllowSceneActivation(true);
    m_Load.reset();
    // With the first load numbered 1, a second request raises this to 2, and the first routine
    // leaves when it compares 1 with 2.
    ++m_LoadCount;
    m_Routine = StartRoutine(LoadSceneRoutine(data));
}

Engine::Routine LoadingScreen::LoadSceneRoutine(SceneData data)
{
    // The root's Initialize or Start may ask for the next load; this routine then runs on to its
    // next wait although it has been stopped, and must not touch the new load's state.
    const int loadNumber = m_LoadCount;
    // The tear-down waits a frame, so a caller inside the old scene gets back from LoadScene
    // before its root is deinitialised.
    co_await Engine::NextFrame{};
    FindProgressBar();
    SetProgress(0);
    Gameplay::Utils::RaycastUtils::ClearCache();

    Engine::SceneLoader& loader = Engine::Runtime::Current()->Scenes();
    // The old root goes first, while the message bus it may still use exists.
    if (IScene* current = FindSceneRoot(loader.ActiveScene())) current->Deinitialize();
    Messages::Deinitialize();
    Analytics::AnalyticsManager::Instance().ClearMissionData();
    Engine::AssetCache::Instance().ReleaseUnused();

    const std::string target = m_DesiredScene;
    const std::shared_ptr<Engine::SceneLoadOperation> load =
        loader.LoadSceneAsync(target, Engine::ELoadSceneMode::Single);
    // The load is held from the start and let go at 0.9f - 1e-4f, about 0.8999: a progress of
    // 0.89995 releases it, 0.899 does not.
    load->SetAllowSceneActivation(false);
    m_Load = load;
    while (!load->IsDone())
    {
        SetProgress(load->Progress());
        // The held progress may come out a rounding step below 0.9.
        if (load->Progress() >= 0.9f - 1e-4f) load->SetAllowSceneActivation(true);
        co_await Engine::NextFrame{};
    }
    m_Load.reset();
    if (load->Failed())
    {
        m_Error = "cannot load the scene '" + target + "'";
        GameLog::Error("LoadingScreen: " + m_Error);
        co_return;
    }

    while (true)
    {
        // The loop has two phases: find the loaded target scene and initialise its root, then poll
        // that root. Even a root that is ready at once is noticed one frame later, because the
        // test comes before the wait.
        if (IScene* root = m_Scene.Get(); root && root->IsReady()) break;
        if (!m_IsSceneInitialized)
        {
            for (size_t i = 0; i < loader.SceneCount(); ++i)
            {
                Engine::Scene* scene = loader.GetSceneAt(i);
                if (!scene || !scene->IsLoaded() || scene->Name() != target) continue;
                IScene* root = FindSceneRoot(scene);
                if (!root)
                {
                    m_Error = SCENE_OBJECT_NOT_FOUND;
                    GameLog::Error(std::string("LoadingScreen: ") + SCENE_OBJECT_NOT_FOUND + " in '" +
                                       target + "'");
                    co_return;
                }
                root->Initialize(&data);
                // Tested before the two members are written, since a LoadScene call inside
                // Initialize has just reset them for its own load.
                if (loadNumber != m_LoadCount) co_return;
                m_Scene.Reset(root);
                m_IsSceneInitialized = true;
                break;
            }
        }
        co_await Engine::NextFrame{};
    }

    // The members are cleared before Start, so no state has to be written after a call that may
    // begin another load.
    IScene* root = m_Scene.Get();
    m_Scene.Reset();
    m_IsSceneInitialized = false;
    root->Start();
    if (loadNumber != m_LoadCount) co_return;
    // Last: deactivating the object ends this routine.
    GetSceneObject()->SetActive(false);
}

} // namespace Game
