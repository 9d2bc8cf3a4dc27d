#pragma once
// The hand-over record of a scene change: what to load, with which difficulty, the one player
// profile and scene manager, and what the scene that was left reports. Every handle is non-owning:
// the records, the profile and the manager outlive the scene.

namespace Game
{
class SceneManager;
}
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
namespace Game::InputModule
{
class InputSettings;
}

namespace Game
{

class SceneData
{
public:
    /// The scene to load; the city map and the tutorial are missions too.
    ::Game::Settings::MissionSettings* Settings() const { return m_Settings; }
    void SetSettings(::Game::Settings::MissionSettings* v) { m_Settings = v; }
    /// None for the city map.
    ::Game::Settings::DifficultySettings* Difficulty() const { return m_Difficulty; }
    void SetDifficulty(::Game::Settings::DifficultySettings* v) { m_Difficulty = v; }
    ::Game::User::User* User() const { return m_User; }
    void SetUser(::Game::User::User* v) { m_User = v; }
    ::Game::SceneManager* SceneManager() const { return m_SceneManager; }
    void SetSceneManager(::Game::SceneManager* v) { m_SceneManager = v; }
    /// Touch-input options for the new scene; none means the input controller's defaults.
    ::Game::InputModule::InputSettings* InputData() const { return m_InputData; }
    void SetInputData(::Game::InputModule::InputSettings* v) { m_InputData = v; }
    /// The scene that was left; none at start-up.
    ::Game::Settings::MissionSettings* PreviousMissionSettings() const { return m_PreviousMissionSettings; }
    void SetPreviousMissionSettings(::Game::Settings::MissionSettings* v) { m_PreviousMissionSettings = v; }
    bool PreviousMissionSuccess() const { return m_PreviousMissionSuccess; }
    void SetPreviousMissionSuccess(bool v) { m_PreviousMissionSuccess = v; }
    bool ShowTransitionAd() const { return m_ShowTransitionAd; }
    void SetShowTransitionAd(bool v) { m_ShowTransitionAd = v; }
    bool IsPracticeMode() const { return m_IsPracticeMode; }
    void SetIsPracticeMode(bool v) { m_IsPracticeMode = v; }
    /// Today's daily mission when the mission played is it (and not in practice mode).
    ::Game::Settings::DailyMissionSettings* DailyMissionSettings() const { return m_DailyMissionSettings; }
    void SetDailyMissionSettings(::Game::Settings::DailyMissionSettings* v) { m_DailyMissionSettings = v; }

private:
    ::Game::Settings::MissionSettings* m_Settings = nullptr;
    ::Game::Settings::DifficultySettings* m_Difficulty = nullptr;
    ::Game::User::User* m_User = nullptr;
    ::Game::SceneManager* m_SceneManager = nullptr;
    ::Game::InputModule::InputSettings* m_InputData = nullptr;
    ::Game::Settings::MissionSettings* m_PreviousMissionSettings = nullptr;
    bool m_PreviousMissionSuccess = false;
    bool m_ShowTransitionAd = false;
    bool m_IsPracticeMode = false;
    ::Game::Settings::DailyMissionSettings* m_DailyMissionSettings = nullptr;
};

} // namespace Game
