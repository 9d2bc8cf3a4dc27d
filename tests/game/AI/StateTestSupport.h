#pragma once
// Guards with a state machine in the guard room (tests/fixtures/ai/GuardRoom.json): a 30 m room split
// by a wall at z = 5, crossed by a door link at x = -5 (a stub door is added here) and a 3 m teleport
// link at x = 10; a closed cell in the south-west; patrol waypoints W1 (-8, -4), W2 (8, -4), W3 (0, 2)
// and one inside the cell; a guard point routed W1, W2, W3, a player point and an emote point at
// (-12, 0). The machine's list is given by each test; probe states script validity and record hooks.
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/serialization/Json.h"
#include "engine/serialization/SceneFile.h"
#include "game/AI/Emotes/EmotePoint.h"
#include "game/AI/IAIOpenableObject.h"
#include "game/AI/StateMachines/AIStateMachine.h"
#include "game/AI/States/IdleState.h"
#include "game/Components/ComponentEmotes.h"
#include "game/Gameplay/Managers/EmotesManager.h"
#include "game/Gameplay/Managers/WaypointsManager.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Spawn/SpawnPoints.h"
#include "tests/game/AI/AITestSupport.h"
#include "tests/game/MissionContext/MissionContext.h"

namespace TestSupport
{

/// A door on a link that stays shut until an enemy forces it.
class StubDoor : public Game::BaseBehaviour, public Game::Gameplay::IAIOpenableObject
{
public:
    bool Open = false;
    std::vector<Game::Gameplay::Agent*> OpenedBy;
    bool IsOpen() const override { return Open; }
    void ForceOpen(Game::Gameplay::Agent* agent) override
    {
        Open = true;
        OpenedBy.push_back(agent);
    }
    void ForceClose(Game::Gameplay::Agent*) override { Open = false; }
};

/// An enemy whose teleports move its navigation agent and are remembered.
class RoomGuard : public Game::Gameplay::Enemy
{
public:
    std::vector<Engine::Vector3> Teleports;

protected:
    void OnTeleport(Engine::Vector3 position) override
    {
        Enemy::OnTeleport(position);
        Teleports.push_back(position);
        if (Engine::NavMeshAgent* nav = NavMeshAgent()) nav->Warp(position);
    }
};

/// A state whose validity the test sets; it records its hooks and can walk or speak on entry.
class ProbeState : public Game::Gameplay::AIState
{
public:
    ProbeState(Game::Gameplay::IAIEntity* entity, std::string name) : AIState(entity), Name(std::move(name))
    {
    }
    std::string Name;
    /// Asked after the base test (finished, dead, waiting for reactivation) passes.
    bool Valid = true;
    float Reactivation = 0.25f;
    bool Pursuit = false;
    bool Fear = false;
    int Entered = 0, Exited = 0, Updates = 0, Reached = 0, Rotated = 0;
    std::function<void(ProbeState&)> Enter;

    bool CountsAsPursuit() const override { return Pursuit; }
    bool ProvidesFear() const override { return Fear; }
    bool BaseValid() { return AIState::GetIsValid(); }

protected:
    float ReactivationDuration() override { return Reactivation; }
    void OnEnterState() override
    {
        ++Entered;
        if (Enter) Enter(*this);
    }
    void OnExitState() override { ++Exited; }
    void OnUpdate(float) override { ++Updates; }
    void OnDestinationReached() override
    {
        AIState::OnDestinationReached();
        ++Reached;
    }
    void OnRotationFinished() override
    {
        AIState::OnRotationFinished();
        ++Rotated;
    }
    bool GetIsValid() override { return AIState::GetIsValid() && Valid; }
};

/// A machine whose list the test builds; the default state is the list's first entry, or an idle state
/// made on demand for an empty list.
class ListMachine : public Game::Gameplay::AIStateMachine
{
public:
    using StateList = std::vector<std::shared_ptr<Game::Gameplay::AIState>>;
    using Recipe = std::function<void(Game::Gameplay::IAIEntity*, StateList&)>;
    explicit ListMachine(Recipe recipe) : m_Recipe(std::move(recipe)) {}

    template <class T> T* At(size_t i) const
    {
        return i < m_States.size() ? dynamic_cast<T*>(m_States[i].get()) : nullptr;
    }

protected:
    Game::Gameplay::AIState* GetDefaultState() override
    {
        if (!m_Default) m_Default = std::make_shared<Game::Gameplay::IdleState>(AIEntity());
        return m_Default.get();
    }
    void GetStates(StateList& states) override
    {
        if (m_Recipe) m_Recipe(AIEntity(), states);
        if (!states.empty()) m_Default = states.front();
    }

private:
    Recipe m_Recipe;
    std::shared_ptr<Game::Gameplay::AIState> m_Default;
};

/// A recipe of states made in order.
template <class... S> ListMachine::Recipe Make()
{
    return [](Game::Gameplay::IAIEntity* e, ListMachine::StateList& states)
    { (states.push_back(std::make_shared<S>(e)), ...); };
}

class GuardRoom : public AITest
{
protected:
    GuardRoom()
    {
        std::ifstream file(std::string(NIGHTJAR_FIXTURES) + "/ai/GuardRoom.json");
        std::stringstream text;
        text << file.rdbuf();
        std::vector<std::string> problems;
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(text.str(), "GuardRoom.json", *Scene, &problems));
        EXPECT_TRUE(problems.empty()) << problems.front();
        // The route belongs to the mission: under the director, as a level has it.
        Engine::SceneObject* route = Scene->FindRoot("Route");
        route->SetParent(DirectorObject);
        WaypointManager =
            DirectorObject->CreateChild("Waypoints")->AddComponent<Game::Gameplay::WaypointsManager>();
        EmoteManager = DirectorObject->CreateChild("Emotes")->AddComponent<Game::Gameplay::EmotesManager>();
        Surface = Scene->FindRoot("Navigation")->GetComponent<Engine::NavMeshSurface>();
        EXPECT_TRUE(Surface->Bake());
        Door = Scene->FindRoot("Door")->AddComponent<StubDoor>();
        GuardPoint = route->FindChild("Guard")->GetComponent<Game::Gameplay::EnemySpawnPoint>();
        Bench = route->FindChild("Bench")->GetComponent<Game::Gameplay::EmotePoint>();
        for (const char* name : {"W1", "W2", "W3", "Locked"})
            W.push_back(route->FindChild(name)->GetComponent<Game::Gameplay::PatrolWaypoint>());
    }
    ~GuardRoom() override { Director->SetScene(nullptr); }

    /// Initialises the director, which lists the level's waypoints and initialises its managers; the
    /// first guard does it when the test has not.
    void Begin()
    {
        if (m_Begun) return;
        m_Begun = true;
        Director->Initialize(&Root);
        Director->SetIsGameRunning(true);
    }

    /// A spawned guard with a navigation agent, senses, emotes and a speaker, at the point (the guard
    /// point when none) or at a position.
    RoomGuard* MakeRoomGuard(ListMachine::Recipe recipe, Game::Gameplay::AgentSpawnPoint* point = nullptr,
                             const std::string& name = "Guard",
                             const std::function<void(Engine::SceneObject*)>& dress = {})
    {
        Begin();
        Engine::SceneObject* o = Scene->CreateObject(name);
        if (dress) dress(o);
        o->AddComponent<Engine::NavMeshAgent>()->SetRadius(0.5f);
        o->AddComponent<Game::Gameplay::AIConfig>();
        auto* sensors = o->AddComponent<Game::Gameplay::ComponentSensors>();
        Engine::SceneObject* eyes = o->CreateChild("Eyes");
        eyes->GetTransform().SetLocalPosition({0, 1.6f, 0});
        sensors->SetEyesPosition(eyes);
        o->AddComponent<Game::Gameplay::ComponentEmotes>();
        o->AddComponent<Game::Gameplay::ComponentSpeaker>();
        o->CreateChild("AudioSpeaker")->AddComponent<Engine::AudioSource>()->SetPlayOnAwake(false);
        o->CreateChild("Emotes")->AddComponent<Engine::AudioSource>()->SetPlayOnAwake(false);
        o->AddComponent<ListMachine>(std::move(recipe));
        auto* guard = o->AddComponent<RoomGuard>();
        guard->Initialize(Director, Settings.get());
        Game::Gameplay::AgentSpawnPoint* at = point ? point : GuardPoint;
        if (auto* enemyPoint = dynamic_cast<Game::Gameplay::EnemySpawnPoint*>(at))
            for (const Engine::ObjectRef<Game::Gameplay::PatrolWaypoint>& w : enemyPoint->PatrolWaypoints())
                if (w.Get()) w.Get()->RegisterOwner(guard);
        guard->Spawn(at);
        Spawns->SpawnedEnemies().push_back(guard);
        return guard;
    }
    RoomGuard* MakeRoomGuardAt(ListMachine::Recipe recipe, Engine::Vector3 at,
                               Engine::Vector3 forward = {0, 0, 1}, const std::string& name = "Guard")
    {
        return MakeRoomGuard(std::move(recipe), MakePoint(at, forward), name);
    }
    /// An enemy point routed over the given waypoints.
    Game::Gameplay::EnemySpawnPoint*
    RoutePoint(Engine::Vector3 at, std::vector<Game::Gameplay::PatrolWaypoint*> route, bool random = false)
    {
        Engine::SceneObject* o = DirectorObject->CreateChild("RoutePoint");
        o->GetTransform().SetPosition(at);
        auto* point = o->AddComponent<Game::Gameplay::EnemySpawnPoint>();
        for (Game::Gameplay::PatrolWaypoint* w : route)
            point->PatrolWaypoints().emplace_back(w);
        if (random)
        {
            EXPECT_TRUE(Engine::Json::Read(R"({"m_IsRandomPatrol": true})", *point));
        }
        return point;
    }
    static ListMachine* Machine(Game::Gameplay::Enemy* e)
    {
        return static_cast<ListMachine*>(e->StateMachine());
    }
    /// Steps single frames of dt until the condition holds; false after `seconds`.
    template <class C> bool RunUntil(C condition, float seconds, float dt = 1.0f / 60)
    {
        for (int i = 0, n = static_cast<int>(seconds / dt); i < n; ++i)
        {
            if (condition()) return true;
            Runtime.Tick(dt);
        }
        return condition();
    }

    SceneStub Root;
    Engine::NavMeshSurface* Surface = nullptr;
    StubDoor* Door = nullptr;
    Game::Gameplay::WaypointsManager* WaypointManager = nullptr;
    Game::Gameplay::EmotesManager* EmoteManager = nullptr;
    Game::Gameplay::EnemySpawnPoint* GuardPoint = nullptr;
    Game::Gameplay::EmotePoint* Bench = nullptr;
    std::vector<Game::Gameplay::PatrolWaypoint*> W;

private:
    bool m_Begun = false;
};

} // namespace TestSupport
