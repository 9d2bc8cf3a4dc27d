/*
 * Keeps one manager alive across scene loads and turns a load request into a SceneData record for
 * the loading screen below it. GetOrCreateInstance makes the manager on demand, while Awake
 * registers it, finds its loading screen and removes duplicates. Both paths share the static
 * reference, which OnDestroyed clears again.
 */
#include "game/Scenes/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Scenes/FatalFault.h"
#include "game/Scenes/LoadingScreen.h"
#include "game/Scenes/SceneData.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Misc/GameLog.h"

namespace Game
{

NJ_REGISTER_TYPE(SceneManager, "Game.SceneManager", Engine::Component);

Engine::Ref<SceneManager> SceneManager::s_Instance;

// Tries the existing instance, then the configured template, then a bare manager. Null comes back
// without a runtime or when a named template is unusable; a missing template name alone leads to
// the bare manager.
SceneManager* SceneManager::GetOrCreateInstance()
{
    if (SceneManager* existing = s_Instance.Get()) return existing;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return nullptr;
    Engine::SceneObject* made = nullptr;
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    if (settings && !settings->Scene.SceneManagerTemplate.IsEmpty())
    {
        made = Engine::Templates::Instantiate(settings->Scene.SceneManagerTemplate, nullptr);
        if (!made || !made->GetComponentInChildren<SceneManager>(true))
        {
            // The content names a template that cannot be used: without it there is no scene flow.
            const std::string& path = settings->Scene.SceneManagerTemplate.Path();
            // The resolved file only makes the message clearer; if none is found, the configured
            // path is shown twice.
            std::string file = Engine::Resources::FindFile(path);
            if (file.empty()) file = path;
            FatalFault::Raise("SceneManager: the scene-manager template '" + path + "' (" + file + ") " +
                              (made ? "has no scene manager" : "cannot be made"));
            // An object that was made but holds no manager is removed again, so it does not linger
            // in the scene.
            if (made) Engine::Destroy(made);
            return nullptr;
        }
    }
    if (!made)
    {
        // Without its template the game still changes scenes, only without a progress bar.
        GameLog::Error("SceneManager: no scene-manager template '" +
                           (settings ? settings->Scene.SceneManagerTemplate.Path() : std::string()) +
                           "'; using a bare manager");
        Engine::Scene* scene = runtime->Scenes().ActiveScene();
        if (!scene) scene = runtime->Scenes().CreateScene("SceneManager");
        made = scene->CreateObject("SceneManager");
        // The loading screen is added before the manager, whose Awake searches the children for
        // it.
        made->CreateChild("LoadingScreen")->AddComponent<::Game::LoadingScreen>();
        made->AddComponent<SceneManager>();
    }
    // Awake may already have registered the manager; this covers the case where it has not run
    // yet.
    if (!s_Instance) s_Instance.Reset(made->GetComponentInChildren<SceneManager>(true));
    // Kept here as well: while it is being instantiated the object may not sit in its scene yet.
    if (SceneManager* manager = s_Instance.Get())
        runtime->Scenes().KeepAcrossLoads(manager->GetSceneObject());
    return s_Instance.Get();
}

void SceneManager::Awake()
{
    // The first manager wins: a second one destroys its own object and leaves the static reference
    // untouched.
    if (s_Instance && s_Instance.Get() != this)
    {
        Engine::Destroy(GetSceneObject());
        return;
    }
    s_Instance.Reset(this);
    m_LoadingScreen.Reset(GetComponentInChildren<::Game::LoadingScreen>(true));
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
        runtime->Scenes().KeepAcrossLoads(GetSceneObject());
}

void SceneManager::OnDestroyed()
{
    // A destroyed duplicate must not clear the reference to the surviving manager.
    if (s_Instance.Get() == this) s_Instance.Reset();
}

void SceneManager::LoadScene(Settings::MissionSettings* settings, Settings::DifficultySettings* difficulty,
                             bool isPracticeMode, User::User* user,
                             Settings::DailyMissionSettings* dailyMission,
                             Settings::MissionSettings* previousMission, bool previousMissionSuccess,
                             bool showTransitionAd)
{
    // The input data is not set here and stays null, which selects the input controller's
    // defaults.
    SceneData data;
    data.SetSettings(settings);
    data.SetDifficulty(difficulty);
    data.SetIsPracticeMode(isPracticeMode);
    data.SetUser(user);
    data.SetSceneManager(this);
    data.SetPreviousMissionSettings(previousMission);
    data.SetDailyMissionSettings(dailyMission);
    data.SetPreviousMissionSuccess(previousMissionSuccess);
    data.SetShowTransitionAd(showTransitionAd);
    // Looks again in case Awake found no loading screen or it has since been destroyed; if there
    // is still none, the request has no effect.
    if (!m_LoadingScreen) m_LoadingScreen.Reset(GetComponentInChildren<::Game::LoadingScreen>(true));
    if (::Game::LoadingScreen* screen = m_LoadingScreen.Get()) screen->LoadScene(data);
}

} // namespace Game
