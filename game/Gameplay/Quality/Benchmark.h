#pragma once
// Settles the graphics quality of a new device: in the tutorial mission, while the scene waits to
// start, it measures the frame rate at Medium and then at High and stores the level the device holds.
// It runs once per device: once a level is stored it is not available in any scene.
#include "engine/core/Routine.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Scenes/ISceneObject.h"

namespace Game::Gameplay
{

class PlayerCamera;

class Benchmark : public BaseBehaviour, public ISceneObject
{
public:
    /// Frames a second a level must reach to be kept.
    static constexpr float MIN_FPS = 55;
    static constexpr float WINDOW = 1;

    int Priority() const override { return 2; }
    bool IsInitialized() const override { return m_IsInitialized; }
    bool IsReadyForActivation() const override { return m_IsReady; }
    bool IsAvailable(IScene* scene) const override;
    void Initialize(IScene* scene) override;
    void Deinitialize() override {}
    void Start(IScene*) override {}
    void Destroy() override;

    /// Sets the engine's level, applying expensive changes, and has the player camera (when there is
    /// one) configure itself for it; returns the level.
    static int SetQualityLevel(int level, PlayerCamera* camera, float fps);
    /// The frame rate of the last closed window.
    float LastFPS() const { return m_LastFPS; }

private:
    Engine::Routine MeasureRoutine();

    bool m_IsInitialized = false;
    bool m_IsReady = false;
    float m_LastFPS = 0;
    Engine::RoutineHandle m_Routine;
};

} // namespace Game::Gameplay
