/*
 * Measures frame rates at up to two quality levels and stores the outcome as the user's quality
 * setting. Initialize either reports ready at once, when a level is already stored, or starts
 * MeasureRoutine, which holds back readiness until it has finished. The routine changes the
 * engine's level through SetQualityLevel and the stored one through UserSettings, so the two can
 * differ while it runs.
 */
#include "game/Gameplay/Quality/Benchmark.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Device.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Misc/GameLog.h"
#include "game/Scenes/IScene.h"
#include "game/Settings/EQualityLevel.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/UserSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Benchmark, "Game.Gameplay.Benchmark", BaseBehaviour);

// A negative stored level means that none has been chosen yet. A missing scene, scene data or
// mission settings makes the benchmark unavailable.
bool Benchmark::IsAvailable(IScene* scene) const
{
    const SceneData* data = scene ? scene->Data() : nullptr;
    const Settings::MissionSettings* mission = data ? data->Settings() : nullptr;
    return mission && mission->ID() == Settings::MissionSettings::Tutorial &&
           UserSettings::GetQualityLevel() < 0;
}

void Benchmark::Initialize(IScene*)
{
    m_IsInitialized = true;
    const bool decided = UserSettings::GetQualityLevel() >= 0;
    m_IsReady = decided;
    GetSceneObject()->SetActive(true);
    if (!decided && !m_Routine.IsRunning()) m_Routine = StartRoutine(MeasureRoutine());
}

// The engine's function is named in full because a plain Destroy would find this member instead.
void Benchmark::Destroy() { Engine::Destroy(static_cast<Engine::Component*>(this)); }

// Changes only the running engine and the camera, not the stored user setting; `fps` serves the
// log line alone.
int Benchmark::SetQualityLevel(int level, PlayerCamera* camera, float fps)
{
    Engine::QualitySettings::SetQualityLevel(level, true);
    if (camera) camera->ConfigureQualitySettings(static_cast<EQualityLevel>(level));
    GameLog::Debug("Benchmark: quality " + std::to_string(level) + " at " + std::to_string(fps) + " fps");
    return level;
}

namespace
{

// The player camera of the benchmark's own scene, if the scene has one.
PlayerCamera* FindPlayerCamera(Engine::SceneObject* self)
{
    Engine::Scene* scene = self ? self->GetScene() : nullptr;
    if (!scene) return nullptr;
    for (Engine::SceneObject* root : scene->Roots())
        if (PlayerCamera* camera = root->GetComponentInChildren<PlayerCamera>(true)) return camera;
    return nullptr;
}

} // namespace

Engine::Routine Benchmark::MeasureRoutine()
{
    // Stored first, so that an interrupted run leaves Low behind.
    UserSettings::SetQualityLevel(static_cast<int>(EQualityLevel::Low));
    // Held by reference: the camera may go with its scene while the benchmark waits.
    Engine::Ref<PlayerCamera> camera(FindPlayerCamera(GetSceneObject()));
    // Nothing has been measured yet, hence the rate of 0 in the log.
    int testing = SetQualityLevel(static_cast<int>(EQualityLevel::Medium), camera.Get(), 0);
    co_await Engine::NextFrame{};

    int result = testing;
    for (;;)
    {
        float timeLeft = WINDOW;
        // The sum is kept in double: a device at exactly the threshold must not fall below it by rounding.
        double sum = 0;
        int frames = 0;
        // Samples until WINDOW seconds of unscaled time have been used up. The loop ends only
        // after counting a frame, so `frames` is at least 1 in the division below.
        for (;;)
        {
            const float dt = Engine::Time::UnscaledDeltaTime();
            // A frame of no real time gives no rate.
            if (dt > 0)
            {
                timeLeft -= dt;
                sum += 1.0 / dt;
                ++frames;
                if (timeLeft <= 0) break;
            }
            co_await Engine::NextFrame{};
        }
        // This is the mean of the single frames' rates, not frames divided by time: frames of 0.5,
        // 0.25 and 0.25 seconds give (2 + 4 + 4) / 3, about 3.33, where three frames in one second
        // would give 3.
        m_LastFPS = static_cast<float>(sum / frames);
        if (testing == static_cast<int>(EQualityLevel::Medium))
        {
            // Failing at Medium settles on Low without trying High. A rate of exactly MIN_FPS
            // passes.
            if (m_LastFPS < MIN_FPS)
            {
                result = static_cast<int>(EQualityLevel::Low);
                break;
            }
            testing = SetQualityLevel(static_cast<int>(EQualityLevel::High), camera.Get(), m_LastFPS);
            co_await Engine::NextFrame{};
            continue;
        }
        // Reached only after the High window: 60 at Medium and then 50 at High gives Medium, while
        // 55 or more at High keeps High.
        result = m_LastFPS < MIN_FPS ? static_cast<int>(EQualityLevel::Medium)
                                     : static_cast<int>(EQualityLevel::High);
        break;
    }
    // The engine is still at the last tested level, so a failed test has to be switched back; a
    // passed High test needs no further change.
    if (result != Engine::QualitySettings::GetQualityLevel()) SetQualityLevel(result, camera.Get(), m_LastFPS);
    UserSettings::SetQualityLevel(result);
    // Set last, so activation goes ahead only once the final level is both applied and stored.
    m_IsReady = true;
}

} // namespace Game::Gameplay
