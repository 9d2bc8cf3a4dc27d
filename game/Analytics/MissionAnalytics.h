#pragma once
// Reports how far the player got in a mission: a progress event the first time the progress reaches
// 25, 50, 75 and 100 per cent, and the progress itself in the mission's statistics. The director
// initialises these components after its managers, runs them at mission start and de-initialises them
// at teardown. Each step is reported at most once per scene load, whatever lives are lost.
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{
class GameplayDirector;
}
namespace Game::Settings
{
class MissionSettings;
}

namespace Game
{

class MissionAnalytics : public BaseBehaviour
{
public:
    /// Keeps the director and its scene's mission, then the hook.
    void Initialize(Gameplay::GameplayDirector* director);
    void Run() { OnRun(); }
    void Deinitialize() { OnDeinitialize(); }

    Gameplay::GameplayDirector* Director() const { return m_GameplayDirector.Get(); }
    const Settings::MissionSettings* MissionSettings() const { return m_MissionSettings; }
    bool IsReported25() const { return m_IsReported25; }
    bool IsReported50() const { return m_IsReported50; }
    bool IsReported75() const { return m_IsReported75; }
    bool IsReported100() const { return m_IsReported100; }

protected:
    virtual void OnInitialize() {}
    virtual void OnDeinitialize() {}
    virtual void OnRun() {}

    /// Sends every step that `progress` reaches for the first time, in order, then stores it.
    void ReportProgress(float progress);

private:
    Engine::Ref<Gameplay::GameplayDirector> m_GameplayDirector;
    bool m_IsReported25 = false;
    bool m_IsReported50 = false;
    bool m_IsReported75 = false;
    bool m_IsReported100 = false;
    Settings::MissionSettings* m_MissionSettings = nullptr;
};

} // namespace Game
