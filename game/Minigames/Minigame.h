#pragma once
// A timed game with a result, free of any scene: its owner (a minigame screen) starts it with a
// configuration and the agent playing it, steps it each frame in real time and reads the result.
#include "engine/core/Reflection.h"

namespace Game::Gameplay
{
class Agent;
}

namespace Game::Minigames
{

/// What every minigame is started with.
class Config
{
public:
    virtual ~Config() = default;
    /// Seconds to play.
    float TimeLimit = 0;

    virtual void Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, TimeLimit); }
};

enum class MinigameResult : int
{
    None = 0,
    Completed = 1,
    Failed = 2
};

class Minigame
{
public:
    virtual ~Minigame() = default;

    /// Starts a game: no result, the full time, then the kind's own start.
    void Start(const Config* config, Gameplay::Agent* owner);
    /// One frame step in real (unscaled) time, so the clock runs on while the mission is paused;
    /// nothing once there is a result. The game fails when the time is used up.
    void Update();

    MinigameResult Result() const { return m_Result; }
    /// Seconds left; below 0 after a penalty until the next step fails the game.
    float TimeLimit() const { return m_TimeLimit; }
    /// Seconds at the start.
    float MaxTimeLimit() const { return m_MaxTimeLimit; }

protected:
    Minigame() = default;

    virtual void OnStart(const Config* config, Gameplay::Agent* owner)
    {
        (void)config;
        (void)owner;
    }
    virtual void OnUpdate(float dt) { (void)dt; }

    MinigameResult m_Result = MinigameResult::None;
    float m_TimeLimit = 0;
    float m_MaxTimeLimit = 0;
};

} // namespace Game::Minigames
