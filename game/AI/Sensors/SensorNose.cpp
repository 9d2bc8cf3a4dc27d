/*
 * Measures the straight distance from the owner to the player on each update and holds him as the
 * target while it is within range; facing, cover and stealth play no part. A fact goes out only on
 * the update that takes him, so a player who leaves the range and comes back is reported again.
 */
#include "game/AI/Sensors/SensorNose.h"

#include "engine/core/Transform.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/IAIEntity.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

SensorNose::SensorNose(Agent* owner) : SensorBase(owner, nullptr)
{
    // An owner that is no AI entity, or has no configuration, keeps the default range of 60.
    if (IAIEntity* entity = dynamic_cast<IAIEntity*>(owner); entity && entity->AIConfig())
        m_Range = entity->AIConfig()->Ears.HearingRange;
}

void SensorNose::OnClean() { m_Target.Reset(); }

void SensorNose::OnUpdate(float frameTime)
{
    (void)frameTime;
    Agent* owner = Owner();
    Gameplay::GameplayDirector* director = GameplayDirector();
    Player* player = director ? director->GetPlayer() : nullptr;
    if (!owner || !player || !owner->Transform() || !player->Transform() ||
        Engine::Vector3::Distance(owner->Transform()->Position(), player->Transform()->Position()) > m_Range)
    {
        m_Target.Reset();
        return;
    }
    if (m_Target.Get() == player) return;
    // Taken before the facts are looked up, so an owner without facts still gets its target.
    m_Target.Reset(player);
    IAIEntity* entity = dynamic_cast<IAIEntity*>(owner);
    FactsManager* facts = entity ? entity->Facts() : nullptr;
    if (!facts) return;
    Fact* fact = FactsManager::GetCachedFact();
    fact->Type = EFactType::TargetVisual;
    fact->Sender.Reset(entity);
    fact->TargetVisual.Reset(player);
    fact->MaxDistance = m_Range;
    fact->Lifetime = entity->AIConfig() ? entity->AIConfig()->Facts.VisualTargetLifetime : 30.0f;
    facts->AddFact(fact, false);
}

} // namespace Game::Gameplay
