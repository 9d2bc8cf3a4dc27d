/*
 * Binds a sense to its owner and that owner's director, which stays null without an owner.
 */
#include "game/AI/Sensors/SensorBase.h"

#include "game/Agents/Agent.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

SensorBase::SensorBase(Agent* owner, Engine::Transform* sensorPosition)
    : m_Owner(owner), m_Director(owner ? owner->GameplayDirector() : nullptr),
      m_SensorPosition(sensorPosition)
{
}

void SensorBase::Initialize()
{
    OnInitialize();
    // A practice mission's guards perceive nothing.
    const Gameplay::GameplayDirector* director = GameplayDirector();
    // Read once, after the hook, so OnInitialize must not rely on this flag.
    m_IsPracticeMode = director && director->IsPraticeMode();
}

} // namespace Game::Gameplay
