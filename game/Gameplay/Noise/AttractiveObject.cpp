/*
 * Runs a noise marker through its cycle: Spawn places and announces it, OnFrame counts it down,
 * and Despawn resets it and hands it back through the stored handler. Inspect puts an AI-driven
 * visitor on alert.
 */
#include "game/Gameplay/Noise/AttractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/IAIEntity.h"
#include "game/Agents/Agent.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AttractiveObject, "Game.Gameplay.AttractiveObject", BaseBehaviour);

void AttractiveObject::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Timer);
    NJ_FIELD(v, m_MaxDistance);
}

void AttractiveObject::Spawn(Engine::Vector3 position, float duration, float maxDistance)
{
    SetPosition(position);
    m_Timer = duration;
    m_MaxDistance = maxDistance;
    SetActive(true);
    // Sent last, so listeners find the position, timer and range already set and the marker
    // active.
    Messages::Send(MessageID::Noise::Appeared, this);
}

void AttractiveObject::OnFrame(float dt)
{
    m_Timer -= dt;
    // Strictly below zero: a timer at exactly 0 lasts one more frame.
    if (m_Timer < 0) Despawn();
}

void AttractiveObject::Despawn()
{
    SetPosition(Engine::Vector3::Zero());
    m_Timer = 0;
    m_MaxDistance = 0;
    SetActive(false);
    // A copy: the handler may be replaced while it runs.
    if (ReturnHandler handler = m_ReturnToCache) handler(this);
}

void AttractiveObject::Inspect(Agent* agent)
{
    auto* entity = dynamic_cast<IAIEntity*>(agent);
    if (!entity) return;
    const AIConfig* config = entity->AIConfig();
    // The alert time is drawn anew for each visit; without a config it is 0.
    entity->SetAlert(config ? config->AlertState.RandomDuration() : 0.0f);
}

} // namespace Game::Gameplay
