/*
 * Gives an enemy two ways to hear, both ending in a fact handed to its facts manager. Noise
 * messages arrive through OnNoiseAppeared, which accepts those in range and, for a noise out of
 * range, lets the nearest living enemy respond. Separately, OnUpdate polls for the player's
 * footsteps at a fixed interval and records his position. The message subscription must end before
 * the object does, so the destructor ends it if nothing else has.
 */
#include "game/AI/Sensors/SensorEars.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMesh.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Messages/MessageDelivery.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"

namespace Game::Gameplay
{

namespace
{

Engine::Vector3 PositionOf(const Agent* agent)
{
    Engine::Transform* t = agent ? agent->Transform() : nullptr;
    return t ? t->Position() : Engine::Vector3::Zero();
}

/// Cameras and alarm zones, known by their registered kind.
bool IsSecurityObject(const Engine::Object* o)
{
    if (!o) return false;
    // Looks up the object's dynamic type, so a kind derived from the registered security object
    // counts too.
    const Engine::TypeInfo* info = Engine::TypeRegistry::Instance().Find(std::type_index(typeid(*o)));
    return info && info->IsA("Game.Gameplay.SecurityObject");
}

/// The living enemy in play nearest to the point (the first on equal distances), or none.
Enemy* NearestEnemy(const GameplayDirector& director, Engine::Vector3 point)
{
    Enemy* nearest = nullptr;
    float best = 0;
    for (Enemy* enemy : director.Enemies())
    {
        if (!enemy || !enemy->IsAlive() || !enemy->IsSpawned()) continue;
        // Squared distances keep the same order as real ones, so no square root is needed.
        const float d = (PositionOf(enemy) - point).SqrMagnitude();
        if (!nearest || d < best)
        {
            nearest = enemy;
            best = d;
        }
    }
    return nearest;
}

/// The enemy nearest to the noise being delivered: found by the first ears that hear it out of range
/// and read by the others, so one noise scans the enemies once rather than once for each far guard.
struct NearestToNoise
{
    uint64_t Delivery = 0;
    const GameplayDirector* Director = nullptr;
    Engine::Vector3 Point;
    bool HasNearest = false;
    Engine::Ref<Enemy> Nearest;
};
// Shared by the ears of different enemies; IsNearestTo checks that it belongs to the current noise
// before using it.
NearestToNoise s_NearestToNoise;

} // namespace

SensorEars::SensorEars(Agent* owner, Engine::Transform* earsPosition)
    : SensorBase(owner, earsPosition), m_AIEntity(dynamic_cast<IAIEntity*>(owner))
{
}

SensorEars::~SensorEars()
{
    if (m_Subscribed) OnDeinitialize();
}

void SensorEars::OnInitialize()
{
    // Without a config the header's defaults stay: 60 for noises, 5 for footsteps, and alarms are
    // heard.
    if (const AIConfig* config = m_AIEntity ? m_AIEntity->AIConfig() : nullptr)
    {
        m_MaxHearingRange = config->Ears.HearingRange;
        m_DetectionRange = config->Ears.DetectingRange;
        m_IgnoreAlarms = config->Ears.IgnoreAlarms;
    }
    Messages::Subscribe(MessageID::Noise::Appeared, this, &SensorEars::OnNoiseAppeared);
    m_Subscribed = true;
}

void SensorEars::OnDeinitialize()
{
    Messages::Unsubscribe(MessageID::Noise::Appeared, this, &SensorEars::OnNoiseAppeared);
    m_Subscribed = false;
}

void SensorEars::OnUpdate(float frameTime)
{
    Agent* owner = Owner();
    if (m_IsPracticeMode || !m_AIEntity || !owner || !owner->IsAlive()) return;
    if (m_AIEntity->Blackboard() && m_AIEntity->Blackboard()->IsDizzy()) return;
    // The countdown stands still while the owner is dead or dizzy. After it runs out, the checks
    // below run at most once per DETECTION_TIME, whether or not they find anything.
    m_DetectionTimer -= frameTime;
    if (m_DetectionTimer > 0) return;
    m_DetectionTimer = DETECTION_TIME;

    ComponentSensors* sensors = m_AIEntity->Sensors();
    // A target in sight is already tracked by the eyes, so footsteps would add nothing.
    if (sensors && sensors->Eyes() && sensors->Eyes()->Target()) return;
    Gameplay::GameplayDirector* director = GameplayDirector();
    Player* player = director ? director->GetPlayer() : nullptr;
    if (!player || player->IsGhostMode || player->IsSilent || player->IsHidden() || player->IsCrouching() ||
        !player->IsMoving())
        return;
    float stealth = 0;
    if (player->Attributes())
        if (RPG::Attribute* a = player->Attributes()->Stealth()) stealth = a->ValuePercentual();
    const Engine::Vector3 ears = SensorPosition() ? SensorPosition()->Position() : PositionOf(owner);
    // Stealth shortens the range in proportion: with a range of 5 and a stealth of 0.4 footsteps
    // carry 3, and the squared distance is compared with 9.
    const float range = m_DetectionRange * (1 - stealth);
    if ((player->TargetPosition() - ears).SqrMagnitude() > range * range) return;
    Engine::NavMeshHit hit;
    // A navigation raycast that reports a hit between the two positions blocks the sound, so being
    // close is not enough.
    if (Engine::Navigation::Raycast(PositionOf(owner), PositionOf(player), hit,
                                    Engine::Navigation::ALL_AREAS))
        return;
    FactsManager* facts = m_AIEntity->Facts();
    if (!facts) return;
    const AIConfig* config = m_AIEntity->AIConfig();
    const AIConfig::FactsConfig factsConfig = config ? config->Facts : AIConfig::FactsConfig();
    Fact* fact = FactsManager::GetCachedFact();
    // Hearing gives a place and not a sighting: the fact is a lost target at the player's
    // position, and no visual target is set.
    fact->Type = EFactType::TargetLost;
    fact->Sender.Reset(m_AIEntity);
    fact->MaxDistance = factsConfig.ReportTargetDistance;
    fact->Lifetime = factsConfig.VisualTargetLifetime;
    fact->Position = PositionOf(player);
    facts->AddFact(fact, true);
}

bool SensorEars::IsNearestTo(Engine::Vector3 point) const
{
    const Agent* self = Owner();
    const Gameplay::GameplayDirector* director = GameplayDirector();
    // Without a director there are no others to compare with, so this enemy counts as the nearest.
    if (!director) return true;
    const uint64_t delivery = MessageDelivery::Current();
    NearestToNoise& shared = s_NearestToNoise;
    // Outside a delivery, for another noise, or when the nearest is gone meanwhile: look again.
    if (delivery == 0 || shared.Delivery != delivery || shared.Director != director ||
        !(shared.Point == point) || (shared.HasNearest && !shared.Nearest.Get()))
    {
        Enemy* nearest = NearestEnemy(*director, point);
        shared.Delivery = delivery;
        shared.Director = director;
        shared.Point = point;
        shared.HasNearest = nearest != nullptr;
        shared.Nearest.Reset(nearest);
    }
    const Enemy* nearest = shared.Nearest.Get();
    // When no living enemy is in play the answer is true for whoever asks.
    return !nearest || nearest == self;
}

void SensorEars::OnNoiseAppeared(Engine::Object* sender, const std::any& param)
{
    (void)param;
    Agent* owner = Owner();
    IAttractiveObject* source = dynamic_cast<IAttractiveObject*>(sender);
    if (m_IsPracticeMode || !source || !owner || !m_AIEntity) return;
    // A body or a guard resting in the spawn cache takes no noise.
    if (!owner->IsAlive() || !owner->IsSpawned()) return;
    if (m_IgnoreAlarms && IsSecurityObject(sender)) return;
    // The noise's own reach wins when it is positive; otherwise the enemy's hearing range applies.
    // The chosen value also becomes the fact's MaxDistance.
    const float range = source->MaxDistance() > 0 ? source->MaxDistance() : m_MaxHearingRange;
    const Engine::Vector3 at = source->Position();
    // The nearest enemy is looked up only when the noise is out of range. A noise with a reach of
    // 20 at a distance of 30 gives 900 against 400, so only the nearest enemy goes on.
    if ((at - PositionOf(owner)).SqrMagnitude() > range * range && !IsNearestTo(at)) return;
    const AIConfig* config = m_AIEntity->AIConfig();
    // The alert is raised before the facts manager is looked up, so an enemy without one is still
    // alerted.
    m_AIEntity->SetAlert(config ? config->AlertState.RandomDuration() : 0.0f);
    FactsManager* facts = m_AIEntity->Facts();
    if (!facts) return;
    Fact* fact = FactsManager::GetCachedFact();
    fact->Type = EFactType::TargetObject;
    fact->Sender.Reset(m_AIEntity);
    fact->TargetObject.Reset(source);
    fact->MaxDistance = range;
    fact->Lifetime = config ? config->Facts.NoiseTargetLifetime : AIConfig::FactsConfig().NoiseTargetLifetime;
    facts->AddFact(fact, false);
}

} // namespace Game::Gameplay
