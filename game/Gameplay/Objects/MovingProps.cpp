/*
 * Moves two kinds of prop frame by frame. The follower turns a growing travel distance into a pose
 * on its path, and listens to the path so that a change of shape makes it recompute that distance.
 * The patroller heads for one waypoint at a time and reshuffles its list at the end of each round.
 * Both keep weak references, so a path or waypoint destroyed meanwhile reads as null.
 */
#include "game/Gameplay/Objects/MovingProps.h"

#include <cmath>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Waypoints/Waypoint.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PathFollower, "Game.Gameplay.PathFollower", BaseBehaviour);
NJ_REGISTER_TYPE(SimplePatroller, "Game.Gameplay.SimplePatroller", GameplayObject);

// ---- path follower ----

PathFollower::~PathFollower() { Unsubscribe(); }

void PathFollower::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, pathCreator);
    NJ_FIELD(v, endOfPathInstruction);
    NJ_FIELD(v, speed);
}

void PathFollower::OnFrame(float dt)
{
    const Engine::SplinePath* path = pathCreator.Get();
    if (!path) return;
    // The distance is never wrapped here; endOfPathInstruction tells the path how to treat a value
    // beyond its length. At speed 5 and a dt of 0.02 it grows by 0.1 a frame.
    m_TravelDistance += speed * dt;
    GetSceneObject()->GetTransform().SetPositionAndRotation(
        path->GetPointAtDistance(m_TravelDistance, endOfPathInstruction),
        path->GetRotationAtDistance(m_TravelDistance, endOfPathInstruction));
}

void PathFollower::Initialize(GameplayDirector* director)
{
    m_Director.Reset(director);
    m_StartPos = Position();
    m_StartRotation = Rotation();
    // Dropping the old listener first lets Initialize run again without leaving two listeners on a
    // path.
    Unsubscribe();
    if (Engine::SplinePath* path = pathCreator.Get())
    {
        // The path may outlive the follower and the follower the path: the listener checks its owner.
        m_Listened.Reset(path);
        m_ListenerID = path->AddPathChangedListener([self = Engine::Ref<PathFollower>(this)] {
            if (PathFollower* follower = self.Get()) follower->OnPathChanged();
        });
    }
}

void PathFollower::Deinitialize() { Unsubscribe(); }

void PathFollower::Unsubscribe()
{
    // Removal goes through m_Listened, not pathCreator: SetPath may have changed the latter since,
    // and the number belongs to the path that issued it.
    if (Engine::SplinePath* path = m_Listened.Get(); path && m_ListenerID >= 0)
        path->RemovePathChangedListener(m_ListenerID);
    m_Listened.Reset(nullptr);
    m_ListenerID = -1;
}

void PathFollower::OnPathChanged()
{
    // The stored distance refers to the old shape; kept as it was, it would make the follower jump
    // on its next frame.
    if (const Engine::SplinePath* path = pathCreator.Get()) m_TravelDistance = path->GetClosestDistanceAlongPath(Position());
}

void PathFollower::Reset()
{
    m_TravelDistance = 0;
    // With a path set, this placement lasts until the next OnFrame, which puts the follower near
    // the start of the path.
    GetSceneObject()->GetTransform().SetPositionAndRotation(m_StartPos, m_StartRotation);
}

// ---- patroller ----

void SimplePatroller::Reflect(Engine::FieldVisitor& v)
{
    GameplayObject::Reflect(v);
    NJ_FIELD(v, m_Speed);
    NJ_FIELD(v, m_TurnSpeed);
    NJ_FIELD(v, m_WaypointsContainer);
}

std::vector<Waypoint*> SimplePatroller::Waypoints() const
{
    std::vector<Waypoint*> out;
    for (const Engine::Ref<Waypoint>& w : m_Waypoints)
        if (Waypoint* waypoint = w.Get()) out.push_back(waypoint);
    return out;
}

void SimplePatroller::OnInitialize()
{
    m_Waypoints.clear();
    if (const Engine::SceneObject* container = m_WaypointsContainer.Get())
        for (Waypoint* w : container->GetComponentsInChildren<Waypoint>(true))
            m_Waypoints.emplace_back(w);
    // FNV-1a hash of the object's name. Reseeding after the list is refilled means the same name
    // and the same container order give the same sequence of rounds.
    m_ShuffleState = 0xcbf29ce484222325ull;
    for (const char c : GetSceneObject()->Name())
        m_ShuffleState = (m_ShuffleState ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    ShuffleWaypoints();
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    if (Engine::AudioSource* audio = m_Audio.Get()) audio->SetLoop(true);
}

void SimplePatroller::ShuffleWaypoints()
{
    // Fisher-Yates from the back: with 4 waypoints, slot 3 swaps with one of 0 to 3, then slot 2
    // with one of 0 to 2, then slot 1 with 0 or 1. The state carries on between calls, so later
    // rounds draw new numbers.
    for (size_t n = m_Waypoints.size(); n > 1; --n)
    {
        // splitmix64 step
        uint64_t z = (m_ShuffleState += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        std::swap(m_Waypoints[static_cast<size_t>(z % n)], m_Waypoints[n - 1]);
    }
}

void SimplePatroller::NextWaypoint()
{
    size_t index = 0;
    while (index < m_Waypoints.size() && m_Waypoints[index].Get() != m_CurrentWaypoint.Get())
        ++index;
    // With 3 waypoints, index 1 moves on to 2, while index 2 fails the test and starts a new
    // round. A current waypoint that isn't in the list ends at index 3 and does the same. The list
    // must not be empty here, which OnFrame checks.
    if (index + 1 < m_Waypoints.size())
    {
        m_CurrentWaypoint = m_Waypoints[index + 1];
        return;
    }
    // After the last one a fresh order; the same waypoint may come twice in a row.
    ShuffleWaypoints();
    m_CurrentWaypoint = m_Waypoints.front();
}

void SimplePatroller::OnFrame(float dt)
{
    const GameplayDirector* director = Director();
    if (!IsInitialized() || !director || !director->IsGameRunning()) return;
    if (Engine::AudioSource* audio = m_Audio.Get(); audio && !audio->IsPlaying()) audio->Play();
    if (m_Waypoints.empty()) return;
    if (!m_CurrentWaypoint.Get()) m_CurrentWaypoint = m_Waypoints.front();
    Waypoint* target = m_CurrentWaypoint.Get();
    if (!target) return;
    Engine::Vector3 v = target->Position() - Position();
    // Height is ignored both for arrival and for movement, so the patroller keeps its own y.
    v.y = 0;
    // v still points at the waypoint just reached, so this frame's step finishes the old leg and
    // the new target counts from the next frame.
    if (v.Magnitude() < 0.5f) NextWaypoint();
    // No move and no turn towards a zero vector.
    if (v.Magnitude() < 1e-5f) return;
    Engine::Transform& transform = GetSceneObject()->GetTransform();
    transform.SetPosition(Position() + v.Normalized() * (dt * m_Speed));
    // Turning is limited separately from moving: the step above goes straight at the waypoint even
    // while the prop still faces elsewhere.
    transform.SetRotation(Engine::Quaternion::RotateTowards(transform.Rotation(), Engine::Quaternion::LookRotation(v),
                                                            dt * m_TurnSpeed));
}

} // namespace Game::Gameplay
