#pragma once
// The hold that breaks a door or an openable open: who is breaking, how far, and the looping sound. The
// duration shrinks with the agent's BreakingSpeed attribute (never below half a second); progress stops
// at exactly 1 when the object breaks, since the HUD hides its ring on exactly 1.
#include "engine/core/Object.h"
#include "game/Cache/AudioCache.h"
#include "game/Settings/SettingsAssets.h"

namespace Game::Gameplay
{

class Agent;
class AudioManager;
class GameplayDirector;

class ForceOpening
{
public:
    /// The shortest break with a breaking speed.
    static constexpr float MIN_DURATION = 0.5f;

    /// The time to break for the agent: the base without one or at a speed of 0.
    static float Duration(float baseDuration, const Agent* agent);
    /// Remembers the agent; true when the object breaks at once (a duration of 0 or less).
    bool Start(Agent* agent, float baseDuration, const Game::Settings::AudioClipRef& sound,
               GameplayDirector* director);
    /// Grows the progress; true on the frame it reaches 1.
    bool Update(float dt);
    /// Forgets the agent and stops the sound; an unfinished progress goes back to 0.
    void Stop();
    /// Forgets the agent after a break.
    void Forget();
    void Reset() { m_Progress = 0; }

    float Progress() const { return m_Progress; }
    Agent* BreakingAgent() const { return m_Agent.Get(); }

private:
    Engine::Ref<Agent> m_Agent;
    float m_Progress = 0;
    float m_Duration = 0;
    AudioCache::Audio* m_Audio = nullptr;
    Engine::Ref<AudioManager> m_AudioOwner;
};

} // namespace Game::Gameplay
