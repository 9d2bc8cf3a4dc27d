/*
 * Times one break: Start fixes the duration for the agent and begins the sound, Update adds each
 * frame's share to the progress, and Stop or Forget lets go of the agent. The held agent drives it
 * all, since Update changes nothing once that reference is empty. Progress outlives the agent, so
 * a finished break still reads 1 until Reset.
 */
#include "game/Gameplay/InteractiveObjects/ForceOpening.h"

#include <algorithm>

#include "game/Agents/Agent.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"

namespace Game::Gameplay
{

float ForceOpening::Duration(float baseDuration, const Agent* agent)
{
    if (!agent) return baseDuration;
    const RPG::AttributeManager* attributes = agent->Attributes();
    const RPG::Attribute* speed = attributes ? attributes->BreakingSpeed() : nullptr;
    const float p = speed ? speed->ValuePercentual() : 0;
    if (p == 0) return baseDuration;
    // The speed is the share of the base taken off: a base of 4 with 0.25 gives 3, while 0.95
    // gives 0.2 and is raised to 0.5.
    return std::max(baseDuration - p * baseDuration, MIN_DURATION);
}

bool ForceOpening::Start(Agent* agent, float baseDuration, const Game::Settings::AudioClipRef& sound,
                         GameplayDirector* director)
{
    m_Agent.Reset(agent);
    m_Duration = Duration(baseDuration, agent);
    if (m_Duration <= 0) return true;
    if (sound && director)
        if (AudioManager* manager = director->GetAudioManager())
        {
            m_Audio = manager->Play(sound.Shared(), Engine::Vector3::Zero(), m_Duration, 1, 10);
            m_AudioOwner.Reset(m_Audio ? manager : nullptr);
        }
    return false;
}

bool ForceOpening::Update(float dt)
{
    if (!m_Agent.Get()) return false;
    m_Progress = m_Duration <= 0 ? 1 : std::min(m_Progress + dt / m_Duration, 1.0f);
    return m_Progress >= 1;
}

void ForceOpening::Stop()
{
    if (m_Progress < 1) m_Progress = 0;
    m_Agent.Reset(nullptr);
    // The audio is a plain pointer, so it is touched only while the manager that played it still
    // exists.
    if (m_Audio && m_AudioOwner.Get()) m_Audio->Stop();
    m_Audio = nullptr;
    m_AudioOwner.Reset(nullptr);
}

void ForceOpening::Forget() { m_Agent.Reset(nullptr); }

} // namespace Game::Gameplay
