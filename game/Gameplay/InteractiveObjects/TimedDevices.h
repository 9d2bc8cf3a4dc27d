#pragma once
// Devices whose use starts something that runs over time: a boarded-up passage whose planks fall, sink
// and vanish; a spot where the player sets a charge that counts down and explodes; and a launch console
// that counts down, launches and then hands the player the item it kept back. Their routines run on the
// device's own object and stop with it.
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/Gameplay/InteractiveObjects/AnimatedInteractiveObject.h"
#include "game/Utils/Sounds.h"

namespace Engine
{
class NavMeshObstacle;
class Rigidbody;
} // namespace Engine
namespace Game::Settings
{
class ExplosionSettings;
}

namespace Game::Gameplay
{

class Pickup;

class PlankWallInteractiveObject : public InteractiveObject
{
public:
    /// Seconds the planks fall before they sink, and seconds they sink.
    static constexpr float FALL_TIME = 5;
    static constexpr float SINK_TIME = 5;
    /// Metres a second the planks sink, and the share of their size they lose a second.
    static constexpr float SINK_SPEED = 0.25f;

    PlankWallInteractiveObject();
    void Reflect(Engine::FieldVisitor& v) override;
    const std::vector<Engine::Ref<Engine::Rigidbody>>& Planks() const { return m_Planks; }
    Engine::NavMeshObstacle* Obstacle() const { return m_NavMeshObstacle.Get(); }
    Engine::Routine CleanUpRoutine(float duration);

protected:
    void OnInitialized() override;
    void OnInteraction(Agent* agent) override;
    float GetActivationDuration(Agent* agent) override;

private:
    /// Read by nothing; kept so level files keep their value.
    float m_Progress = 0;
    std::vector<Engine::Ref<Engine::Rigidbody>> m_Planks;
    Engine::Ref<Engine::NavMeshObstacle> m_NavMeshObstacle;
    Engine::RoutineHandle m_CleanUp;
};

class PlaceExplosiveInteractiveObject : public AnimatedInteractiveObject
{
public:
    /// Seconds between the end of a countdown clip and the next.
    static constexpr float CLIP_GAP = 0.25f;

    void Reflect(Engine::FieldVisitor& v) override;
    const Game::Settings::ExplosionSettings* ExplosionSettings() const { return m_ExplosionSettings; }
    bool IsCountingDown() const { return m_Launch.IsRunning(); }
    Engine::Routine StartLaunchRoutine();

protected:
    void OnInitialized() override;
    void OnInteractionFinished(Agent* agent) override;

private:
    Game::Utils::Sounds m_CountdownSounds;
    Game::Settings::AudioClipRef m_DoneSound;
    std::string m_ExplosionID;
    Engine::ObjectRef<Engine::SceneObject> m_BlastRadiusIndicator;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ObjectsToDestroy;
    const Game::Settings::ExplosionSettings* m_ExplosionSettings = nullptr;
    Engine::RoutineHandle m_Launch;
};

class RocketLaunchControl : public AnimatedInteractiveObject
{
public:
    /// Seconds from the launch's explosion to the hand-over.
    static constexpr float HAND_OVER_DELAY = 6.8f;

    void Reflect(Engine::FieldVisitor& v) override;
    /// The first pickup of the mission whose item is the one this console keeps back, or none.
    Pickup* GetPickup() const;
    bool IsLaunching() const { return m_Launch.IsRunning(); }
    Engine::Routine StartLaunchRoutine();

protected:
    void OnInteractionFinished(Agent* agent) override;

private:
    Game::Utils::Sounds m_CountdownSounds;
    Game::Settings::AudioClipRef m_LaunchVoice;
    Game::Settings::AudioClipRef m_Explosion;
    Engine::RoutineHandle m_Launch;
};

} // namespace Game::Gameplay
