/*
 * Carries an agent along a curve between two scene points, shaped by two handle points. Activate()
 * starts a routine that places the agent on the curve once per frame, with one sound at take-off
 * and one at landing. A player is paralyzed for the flight, while other agents are only moved.
 * Each activation starts its own routine with its own progress.
 */
#include "game/Gameplay/Objects/JumpingPad.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(JumpingPad, "Game.Gameplay.JumpingPad", BaseBehaviour);

namespace
{
/// Lets go of the player when a flight ends before its landing step (the routine's frame is destroyed).
struct ParalysisHold
{
    Engine::Ref<Player> Held;
    ParalysisHold() = default;
    // Copying is ruled out because a copy's destructor would free the player while the flight
    // still runs.
    ParalysisHold(const ParalysisHold&) = delete;
    ParalysisHold& operator=(const ParalysisHold&) = delete;
    ~ParalysisHold() { Release(); }
    // Emptying the reference makes a second call harmless: after the explicit release at landing,
    // the destructor finds nothing to free.
    void Release()
    {
        if (Player* player = Held.Get()) player->SetIsParalyzed(false);
        Held.Reset();
    }
};

void Put(Agent* agent, Engine::Vector3 position)
{
    if (agent) agent->GetTransform().SetPosition(position);
}
} // namespace

void JumpingPad::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_StartPosition);
    NJ_FIELD(v, m_StartHandlePosition);
    NJ_FIELD(v, m_EndPosition);
    NJ_FIELD(v, m_EndHandlePosition);
    NJ_FIELD(v, m_Speed);
    NJ_FIELD(v, m_ActivationSound);
    NJ_FIELD(v, m_LandSound);
}

void JumpingPad::Initialize(GameplayDirector* director)
{
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    m_Director.Reset(director);
}

void JumpingPad::SetPoints(Engine::SceneObject* start, Engine::SceneObject* startHandle,
                           Engine::SceneObject* endHandle, Engine::SceneObject* end)
{
    m_StartPosition.Set(start);
    m_StartHandlePosition.Set(startHandle);
    m_EndHandlePosition.Set(endHandle);
    m_EndPosition.Set(end);
}

void JumpingPad::Activate(Agent* agent)
{
    if (!agent) return;
    // The agent travels as a Ref because the flight lasts many frames and the agent may go away
    // meanwhile; Put() then does nothing.
    StartRoutine(MoveRoutine(Engine::Ref<Agent>(agent), m_Speed));
}

Engine::Vector3 JumpingPad::GetPosition(float t) const
{
    const Engine::SceneObject* p0 = m_StartPosition.Get();
    const Engine::SceneObject* p1 = m_StartHandlePosition.Get();
    const Engine::SceneObject* p2 = m_EndHandlePosition.Get();
    const Engine::SceneObject* p3 = m_EndPosition.Get();
    if (!p0 || !p1 || !p2 || !p3) return Engine::Vector3::Zero();
    const float u = 1 - t;
    // Cubic Bezier curve: t = 0 gives the start and t = 1 the end. At t = 0.5 the four points
    // weigh 0.125, 0.375, 0.375 and 0.125, so the handles pull the path without lying on it.
    return p0->GetTransform().Position() * (u * u * u) + p1->GetTransform().Position() * (3 * u * u * t) +
           p2->GetTransform().Position() * (3 * u * t * t) + p3->GetTransform().Position() * (t * t * t);
}

Engine::Routine JumpingPad::MoveRoutine(Engine::Ref<Agent> agent, float speed)
{
    ParalysisHold hold;
    if (Player* player = dynamic_cast<Player*>(agent.Get()))
    {
        player->SetIsParalyzed(true);
        hold.Held.Reset(player);
    }
    if (GameplayDirector* director = m_Director.Get()) director->PlayAudio(m_ActivationSound.Shared());
    Put(agent.Get(), GetPosition(0));
    float t = 0;
    while (t < 1)
    {
        // The speed is the share of the curve covered per second, not a distance: 0.5 makes the
        // flight last about two seconds whatever its length.
        t += Engine::Time::DeltaTime() * speed;
        Put(agent.Get(), GetPosition(t));
        co_await Engine::NextFrame{};
    }
    // Control is given back here rather than left to the destructor, so the player is free before
    // the landing sound starts.
    hold.Release();
    if (GameplayDirector* director = m_Director.Get()) director->PlayAudio(m_LandSound.Shared());
}

} // namespace Game::Gameplay
