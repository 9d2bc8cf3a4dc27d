#pragma once
// Props that move by themselves: a follower riding a level path at a steady speed (a platform, a cart)
// and a patroller wandering its waypoints in a shuffled order with a looping sound (a drone). The
// follower moves from its first frame, before initialisation and while the game is not running; the
// patroller only while the mission's game runs.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "engine/render/SplinePath.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/BaseBehaviour/GameplayObject.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"

namespace Engine
{
class AudioSource;
class SceneObject;
} // namespace Engine

namespace Game::Gameplay
{

class Waypoint;

class PathFollower : public BaseBehaviour, public IGameplayObject
{
public:
    ~PathFollower() override;
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    // IGameplayObject
    bool IsInitialized() const override { return m_Director.Get() != nullptr; }
    GameplayDirector* Director() const override { return m_Director.Get(); }
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override;
    /// Back to the start of the path and the placement it had at initialisation.
    void Reset() override;

    /// The path moved: carry on from the closest distance to where the follower is.
    void OnPathChanged();

    float TravelDistance() const { return m_TravelDistance; }
    void SetPath(Engine::SplinePath* path) { pathCreator.Set(path); }
    void SetSpeed(float unitsPerSecond) { speed = unitsPerSecond; }
    void SetEndOfPathInstruction(Engine::EEndOfPathInstruction end) { endOfPathInstruction = end; }

private:
    void Unsubscribe();

    Engine::ObjectRef<Engine::SplinePath> pathCreator;
    Engine::EEndOfPathInstruction endOfPathInstruction = Engine::EEndOfPathInstruction::Loop;
    float speed = 5;
    float m_TravelDistance = 0;
    Engine::Vector3 m_StartPos;
    Engine::Quaternion m_StartRotation;
    Engine::Ref<GameplayDirector> m_Director;
    /// The path listened to, with its listener number (-1: none).
    Engine::Ref<Engine::SplinePath> m_Listened;
    int m_ListenerID = -1;
};

class SimplePatroller : public GameplayObject
{
public:
    SimplePatroller() { m_Waypoints.reserve(16); }
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    Waypoint* CurrentWaypoint() const { return m_CurrentWaypoint.Get(); }
    std::vector<Waypoint*> Waypoints() const;
    void SetWaypointsContainer(Engine::SceneObject* container) { m_WaypointsContainer.Set(container); }
    void SetSpeeds(float unitsPerSecond, float degreesPerSecond)
    {
        m_Speed = unitsPerSecond;
        m_TurnSpeed = degreesPerSecond;
    }

protected:
    void OnInitialize() override;

private:
    void NextWaypoint();
    void ShuffleWaypoints();

    float m_Speed = 1;
    float m_TurnSpeed = 3;
    Engine::ObjectRef<Engine::SceneObject> m_WaypointsContainer;
    Engine::Ref<Engine::AudioSource> m_Audio;
    Engine::Ref<Waypoint> m_CurrentWaypoint;
    std::vector<Engine::Ref<Waypoint>> m_Waypoints;
    // The patroller's own random stream, seeded from its name: its orders never take draws from the
    // level's seeded generator, so a drone added to a level leaves the level's other draws as they were.
    uint64_t m_ShuffleState = 0;
};

} // namespace Game::Gameplay
