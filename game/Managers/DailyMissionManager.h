#pragma once
// Today's daily mission on the city map: picks it from the "DailyMission" settings, records every pick
// in the profile's history, pays a won daily mission's rewards on the way back to the map and tells the
// map screen how long it is until the next one. Days are UTC calendar days on the game's clock.
#include <any>
#include <chrono>
#include <cstdint>
#include <ratio>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace Game
{
class SceneData;
}
namespace Game::Settings
{
class DailyMissionSettings;
}
namespace Game::User
{
class User;
}

namespace Game::Gameplay
{

class DailyMissionManager : public Engine::Object
{
public:
    /// A span of 100-nanosecond ticks, the clock's own unit.
    using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, Engine::DateTime::TicksPerSecond>>;

    ~DailyMissionManager() override;

    /// Today's daily mission while it is still open; none once won or when none exists.
    Settings::DailyMissionSettings* DailyMission() const { return m_DailyMission; }
    /// The daily mission whose rewards were paid on this entry of the map.
    Settings::DailyMissionSettings* ClaimedDailyMission() const { return m_ClaimedDailyMission; }

    /// Claims a won daily mission's rewards, sets up today's daily mission and listens for cloud imports.
    void Initialize(User::User* user, const SceneData* sceneData);
    void Deinitialize();

    /// The smallest span while a daily mission is open, else the time to the next UTC midnight. Once
    /// that midnight has passed since the last set-up, today's daily mission is set up first.
    TimeSpan GetTimeToNextDailyMission();

    /// Finds or picks today's daily mission.
    void SetupDailyMission();

private:
    void ClaimRewards(const SceneData* sceneData);
    Settings::DailyMissionSettings* GenerateDailyMission();
    void OnCloudDataLoaded(Engine::Object* sender, const std::any& param);

    Settings::DailyMissionSettings* m_DailyMission = nullptr;
    Settings::DailyMissionSettings* m_ClaimedDailyMission = nullptr;
    User::User* m_User = nullptr;
    const SceneData* m_SceneData = nullptr;
    Engine::DateTime m_LastSetUp;
    bool m_IsSubscribed = false;
};

} // namespace Game::Gameplay
