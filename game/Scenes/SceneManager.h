#pragma once
// The one persistent scene loader: packs the hand-over record of a scene change and hands it to the
// loading screen under it. Made from the template the global game settings name; kept across loads.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Game::Settings
{
class MissionSettings;
class DifficultySettings;
class DailyMissionSettings;
} // namespace Game::Settings
namespace Game::User
{
class User;
}

namespace Game
{

class LoadingScreen;

class SceneManager : public Engine::Component
{
public:
    static SceneManager* Instance() { return s_Instance.Get(); }
    /// The manager, made from the settings' template when there is none.
    static SceneManager* GetOrCreateInstance();

    void LoadScene(Settings::MissionSettings* settings, Settings::DifficultySettings* difficulty,
                   bool isPracticeMode, User::User* user, Settings::DailyMissionSettings* dailyMission,
                   Settings::MissionSettings* previousMission, bool previousMissionSuccess,
                   bool showTransitionAd);

    ::Game::LoadingScreen* LoadingScreen() const { return m_LoadingScreen.Get(); }

    void Awake() override;
    void OnDestroyed() override;

private:
    static Engine::Ref<SceneManager> s_Instance;
    Engine::Ref<::Game::LoadingScreen> m_LoadingScreen;
};

} // namespace Game
