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
    // The director has no practice missions yet: every sense perceives.
    m_IsPracticeMode = false;
}

} // namespace Game::Gameplay
