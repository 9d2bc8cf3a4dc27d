/*
 * Decides whether the enemy sees the player and turns that into a current target, an alert and
 * facts. A timed scan in OnUpdate asks CanSeeValidTarget; a sighting leads to UpdateTarget, while
 * a lost target is noted, given a short grace period and then reported by TryReportTargetLost.
 * SetTarget keeps the target and its last position and direction in step. Messages from hiding
 * places switch CanSeeHiddenTarget, which both the sight test and the loss report obey.
 * GetAwarnessState answers a separate question, how exposed an agent is to these eyes, without
 * changing anything.
 */
#include "game/AI/Sensors/SensorEyes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Targets/TargetsManager.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Gameplay/Utils/RaycastUtils.h"
#include "game/Misc/GizmoUtils.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"

namespace Game::Gameplay
{

namespace
{

IAIEntity* EntityOf(Agent* owner) { return dynamic_cast<IAIEntity*>(owner); }

AIConfig::EyesSensorsConfig ConfigOf(IAIEntity* entity)
{
    // An owner that is no AI entity, or has no config, gets a default-constructed eyes config.
    AIConfig* config = entity ? entity->AIConfig() : nullptr;
    return config ? config->Eyes : AIConfig::EyesSensorsConfig();
}

Engine::Vector3 Flat(Engine::Vector3 v) { return {v.x, 0, v.z}; }

/// Horizontal angle in degrees; 0 when either direction has no length.
float FlatAngle(Engine::Vector3 a, Engine::Vector3 b)
{
    a = Flat(a);
    b = Flat(b);
    if (a.SqrMagnitude() < 1e-10f || b.SqrMagnitude() < 1e-10f) return 0;
    return Engine::Vector3::Angle(a, b);
}

Engine::Vector3 PositionOf(const Agent* agent)
{
    Engine::Transform* t = agent ? agent->Transform() : nullptr;
    return t ? t->Position() : Engine::Vector3::Zero();
}

} // namespace

// The view mask includes the player's layer because the cast has to hit him. The awareness mask
// leaves it out, because there a hit means that something blocks the view.
SensorEyes::SensorEyes(Agent* owner, Engine::Transform* eyesPosition)
    : SensorBase(owner, eyesPosition),
      m_LayerMask(Utils::LayerMasks::Default | Utils::LayerMasks::Player | Utils::LayerMasks::Interaction),
      m_AwarenessLayer(Utils::LayerMasks::Default | Utils::LayerMasks::Interaction),
      m_AIEntity(EntityOf(owner)), m_Blackboard(m_AIEntity ? m_AIEntity->Blackboard() : nullptr),
      m_Config(ConfigOf(m_AIEntity)), m_NearSightRange(m_Config.NearSightRange),
      m_MidSightRange(m_Config.MiddleSightRange), m_LongSightRange(m_Config.SightRange),
      m_NearSightAngle(m_Config.NearSightAngle), m_MidSightAngle(m_Config.MiddleSightAngle),
      m_LongSightAngle(m_Config.SightAngle),
      m_SightData{SightData(m_NearSightRange, m_NearSightAngle, 1.5f, 1.5f),
                  SightData(m_MidSightRange, m_MidSightAngle, 1.25f, 1.25f),
                  SightData(m_LongSightRange, m_LongSightAngle, 1.25f, 1.25f)},
      m_Suspicion(std::make_unique<SuspicionController>(m_AIEntity, m_MidSightRange, m_SuspicionChargeTime,
                                                        m_SuspicionDischargeTime))
{
}

SensorEyes::~SensorEyes() = default;

void SensorEyes::OnInitialize()
{
    Messages::Subscribe(MessageID::HidingPlace::PlayerEnter, this, &SensorEyes::OnHidingPlaceEnter);
    Messages::Subscribe(MessageID::HidingPlace::PlayerLeave, this, &SensorEyes::OnHidingPlaceLeave);
}

void SensorEyes::OnDeinitialize()
{
    Messages::Unsubscribe(MessageID::HidingPlace::PlayerEnter, this, &SensorEyes::OnHidingPlaceEnter);
    Messages::Unsubscribe(MessageID::HidingPlace::PlayerLeave, this, &SensorEyes::OnHidingPlaceLeave);
}

Player* SensorEyes::GetPlayer() const
{
    // The director is asked only while no player is remembered, so a player that is gone is looked
    // up again.
    if (Player* cached = m_TargetStatic.Get()) return cached;
    Gameplay::GameplayDirector* director = GameplayDirector();
    Player* player = director ? director->GetPlayer() : nullptr;
    if (player) m_TargetStatic.Reset(player);
    return player;
}

Engine::Vector3 SensorEyes::EyesPosition() const
{
    if (Engine::Transform* t = SensorPosition()) return t->Position();
    return PositionOf(Owner());
}

Engine::Vector3 SensorEyes::EyesForward() const
{
    if (Engine::Transform* t = SensorPosition()) return t->Forward();
    Agent* owner = Owner();
    return owner && owner->Transform() ? owner->Transform()->Forward() : Engine::Vector3::Forward();
}

// The factor that scales sight ranges and angles: 1 leaves them whole, and a stealth of 0.25 gives
// 0.75. Despite their names the two MAX constants act as lower bounds, so standing up or facing an
// alerted enemy limits how much stealth can help.
float SensorEyes::GetStealthModifier(Agent* target) const
{
    float stealth = 0;
    if (target && target->Attributes())
        if (RPG::Attribute* a = target->Attributes()->Stealth()) stealth = a->ValuePercentual();
    float m = std::clamp(1 - stealth, 0.0f, 1.0f);
    if (target && !target->IsCrouching()) m = std::max(m, MAX_STANDING_STEALTH_MODIFIER);
    if (m_Blackboard && m_Blackboard->IsAlerted()) m = std::max(m, MAX_ALERTED_STEALTH_MODIFIER);
    return m;
}

bool SensorEyes::IsInLineOfSight(Engine::Vector3 direction, float radius, float maxRange) const
{
    Utils::RaycastUtils::HitBuffer& hits = Utils::RaycastUtils::RaycastHits();
    const int count =
        Engine::Physics::SphereCastAll(EyesPosition(), radius, direction.Normalized(), hits, maxRange,
                                       m_LayerMask, Engine::EQueryTriggerInteraction::Ignore);
    // Only the first hit decides: whatever stands in front of the player hides him, and a cast
    // that hits nothing counts as not seen.
    if (count <= 0) return false;
    const Engine::RaycastHit first = Utils::RaycastUtils::GetFirstHitInfo(hits, count);
    Engine::SceneObject* o = first.GetSceneObject();
    if (!o) return false;
    if (o->CompareTag("Player")) return true;
    // An occupied hiding place shows its occupant.
    if (!o->CompareTag("HidingPlace")) return false;
    const IHidingPlace* place = o->GetComponentInParent<IHidingPlace>(true);
    return place && place->Player();
}

bool SensorEyes::IsValidLineOfSight(float radius) const
{
    Player* player = GetPlayer();
    if (!player) return false;
    const Engine::Vector3 to = player->TargetPosition() - EyesPosition();
    // The cast is as long as the distance to the player, so things well behind him play no part.
    return IsInLineOfSight(to, radius, to.Magnitude());
}

// The cheap tests come first and the sphere cast last, so physics is queried only for a player
// already within range and angle.
bool SensorEyes::CanSeeValidTarget(bool seeHiddenTarget) const
{
    if (m_IsPracticeMode) return false;
    Player* player = GetPlayer();
    if (!player || !player->IsAlive() || player->IsGhostMode || player->IsInvisible) return false;
    // A hidden player can still be seen if he moves, if the caller asks for hidden targets, or if
    // this enemy watched him go in.
    if (player->IsHidden() && !player->IsMoving() && !seeHiddenTarget && !CanSeeHiddenTarget) return false;
    const float m = GetStealthModifier(player);
    const Engine::Vector3 to = player->TargetPosition() - EyesPosition();
    const float d = to.Magnitude();
    if (d > m * m_LongSightRange) return false;
    // The distance picks a single zone, and only that zone's angle is tested. With a factor of
    // 0.5, a long range of 20 shrinks to 10 and a zone angle of 120 to 60, which is 30 degrees to
    // either side.
    float zoneAngle = m_LongSightAngle;
    if (d <= m * m_NearSightRange)
        zoneAngle = m_NearSightAngle;
    else if (d <= m * m_MidSightRange)
        zoneAngle = m_MidSightAngle;
    if (FlatAngle(EyesForward(), to) >= m * zoneAngle * 0.5f) return false;
    return IsInLineOfSight(to, 0.01f, d);
}

SensorEyes::EAwareness SensorEyes::GetAwarnessState(Agent* agent) const
{
    if (!agent) return EAwareness::Hidden;
    // The current target is in danger whatever the distance, angle or cover.
    if (agent == m_Target.Get()) return EAwareness::Danger;
    const Engine::Vector3 eyes = EyesPosition();
    const Engine::Vector3 point = agent->TargetPosition();
    const Engine::Vector3 to = point - eyes;
    const float angle = FlatAngle(EyesForward(), to);
    const float d = to.Magnitude();
    const float m = GetStealthModifier(agent);
    EAwareness best = EAwareness::Hidden;
    // Unlike the sight test, this tries the zones in turn and keeps the worst result. The
    // comparison needs the enum to rise from Hidden through Warning to Danger.
    for (const SightData& zone : m_SightData)
    {
        EAwareness a = EAwareness::Hidden;
        if (angle <= zone.DangerAngle * m * 0.5f && d <= zone.DangerRange * m)
            a = EAwareness::Danger;
        else if (angle <= zone.WarningAngle * m * 0.5f && d <= zone.WarningRange * m)
            a = EAwareness::Warning;
        if (a > best) best = a;
        if (best == EAwareness::Danger) break;
    }
    // The line is cast only when a zone matched, and anything it hits between the eyes and the
    // agent cancels the result.
    if (best != EAwareness::Hidden && Engine::Physics::Linecast(eyes, point, nullptr, m_AwarenessLayer,
                                                                Engine::EQueryTriggerInteraction::Ignore))
        best = EAwareness::Hidden;
    return best;
}

void SensorEyes::OnUpdate(float frameTime)
{
    if (m_IsPracticeMode || !m_Blackboard) return;
    // Cleared before the suspicion update, so these states stop it from counting a sighting made
    // by an earlier scan. Fear does no more than this; the scan below still runs.
    if (m_Blackboard->IsDizzy() || m_Blackboard->IsCharmed() || m_Blackboard->IsFear()) m_HadTarget = false;
    // Suspicion runs for a dead owner too, so its marker goes with the death.
    m_Suspicion->Update(frameTime, m_HadTarget);
    Agent* owner = Owner();
    if (!owner || !owner->IsAlive()) return;
    // A dizzy or charmed enemy gives up its target without the grace period. The loss data must be
    // filled before the report reads it; with no target both calls do nothing.
    if (m_Blackboard->IsDizzy() || m_Blackboard->IsCharmed())
    {
        FillTargetLostData();
        TryReportTargetLost();
        m_TargetLostData.Clear();
        SetTarget(nullptr);
        return;
    }
    // The scan runs at most once per SCAN_TIME; in between, suspicion keeps working from the last
    // scan's m_HadTarget.
    m_CheckTimer -= frameTime;
    if (m_CheckTimer > 0) return;
    m_CheckTimer = SCAN_TIME;

    const bool seen = CanSeeValidTarget(false);
    m_Suspicion->ConfirmTargetState();
    Player* player = GetPlayer();
    const bool standing = player && !player->IsCrouching() && !player->IsHidden();
    const float now = Engine::Time::TimeSinceLevelLoad();
    if (seen)
    {
        // A standing player in the open becomes the target at once, while a crouching or hidden
        // one does so only when suspicion has reached awareness.
        if (m_Suspicion->IsAware() || standing) UpdateTarget();
        m_TargetLostData.Clear();
    }
    else
    {
        // The first scan that misses the target stores its last position and a deadline two scan
        // times ahead. A sighting before then clears the data, and nothing is reported.
        if (m_Target.Get() && !m_TargetLostData.Agent.Get())
        {
            FillTargetLostData();
            m_TargetLostData.Timer = now + 2 * SCAN_TIME;
        }
        else if (m_TargetLostData.Agent.Get() && now > m_TargetLostData.Timer)
        {
            // If the report keeps the target because the enemy saw him hide, clearing the data
            // lets the next missed scan start a new grace period.
            TryReportTargetLost();
            m_TargetLostData.Clear();
        }
    }
    // Records plain sight and not whether a target was taken, so suspicion can build up against a
    // crouching player.
    m_HadTarget = seen;
}

void SensorEyes::UpdateTarget()
{
    // The entity cannot be null here: OnUpdate returns early without a blackboard, and the
    // blackboard comes from the entity.
    FactsManager* facts = m_AIEntity->Facts();
    const AIConfig* config = m_AIEntity->AIConfig();
    const AIConfig::FactsConfig factsConfig = config ? config->Facts : AIConfig::FactsConfig();
    if (m_Target.Get() && facts)
        if (Fact* fact = facts->GetFact(EFactType::TargetVisual))
        {
            // While a visual fact exists it is renewed instead of adding another on each scan, and
            // setting the same target again refreshes its last position and direction.
            fact->Lifetime = factsConfig.VisualTargetLifetime;
            facts->PrioritizeFact(fact);
            SetTarget(m_Target.Get());
            return;
        }
    SetTarget(GetPlayer());
    if (!facts) return;
    Fact* fact = FactsManager::GetCachedFact();
    fact->Type = EFactType::TargetVisual;
    fact->Sender.Reset(m_AIEntity);
    fact->TargetVisual = m_Target;
    fact->MaxDistance = factsConfig.ReportTargetDistance;
    fact->Lifetime = factsConfig.VisualTargetLifetime;
    // The fact goes to this enemy's own manager and is then sent on. It must not be touched after
    // ReturnFact gives it back to the cache.
    facts->ReceiveFact(*fact);
    facts->SendFact(*fact);
    FactsManager::ReturnFact(fact);
}

void SensorEyes::SetTarget(Agent* agent)
{
    m_Target.Reset(agent);
    if (agent)
    {
        Engine::Transform* t = agent->Transform();
        const Engine::Vector3 forward = t ? t->Forward() : Engine::Vector3::Zero();
        // A direction too short to normalise is stored as zero, which leaves the reported position
        // unshifted later.
        m_LastTargetDir = forward.Magnitude() < 1e-5f ? Engine::Vector3::Zero() : forward.Normalized();
        m_LastTargetPosition = PositionOf(agent);
        m_AIEntity->SetAlert(1);
    }
    else
    {
        // Clearing leaves the entity alone, so OnClean also works for an owner that is no AI
        // entity.
        m_LastTargetDir = Engine::Vector3::Zero();
        m_LastTargetPosition = Engine::Vector3::Zero();
    }
}

void SensorEyes::FillTargetLostData()
{
    Agent* target = m_Target.Get();
    if (!target) return;
    m_TargetLostData.Agent.Reset(target);
    m_TargetLostData.Direction = m_LastTargetDir;
    // A stored position of zero is taken as unset and replaced by the enemy's own position.
    m_TargetLostData.Position =
        m_LastTargetPosition.SqrMagnitude() > 0 ? m_LastTargetPosition : PositionOf(Owner());
}

void SensorEyes::TryReportTargetLost()
{
    Agent* agent = m_TargetLostData.Agent.Get();
    if (!agent) return;
    // An enemy that saw the player hide keeps him as target, so no loss is reported.
    if (agent->IsHidden() && CanSeeHiddenTarget) return;
    // A player inside the hiding box is dropped without a trace to follow.
    if (agent->IsHidden() && dynamic_cast<HidingBox*>(agent->InObject()))
    {
        SetTarget(nullptr);
        return;
    }
    // A dead agent is dropped without a fact, since there is nobody left to search for.
    if (agent->IsAlive())
        if (FactsManager* facts = m_AIEntity->Facts())
        {
            const AIConfig* config = m_AIEntity->AIConfig();
            const AIConfig::FactsConfig factsConfig = config ? config->Facts : AIConfig::FactsConfig();
            Fact* fact = FactsManager::GetCachedFact();
            fact->Type = EFactType::TargetLost;
            fact->Sender.Reset(m_AIEntity);
            fact->MaxDistance = factsConfig.ReportTargetDistance;
            fact->TargetVisual.Reset(agent);
            fact->Direction = m_TargetLostData.Direction;
            // The search point lies 1.5 ahead of the last position along the target's facing: (4,
            // 0, 2) with direction (1, 0, 0) gives (5.5, 0, 2).
            fact->Position = m_TargetLostData.Position + m_TargetLostData.Direction * 1.5f;
            fact->Lifetime = factsConfig.VisualTargetLifetime;
            facts->AddFact(fact, true);
        }
    SetTarget(nullptr);
}

void SensorEyes::OnHidingPlaceEnter(Engine::Object* sender, const std::any& param)
{
    (void)param;
    if (const auto* place = dynamic_cast<const IHidingPlace*>(sender); place && place->IsInvisibleAfterEnter()) return;
    Player* player = GetPlayer();
    // Only an enemy that already has the player as its target, and is close enough, remembers
    // where he went.
    if (!player || player != m_Target.Get()) return;
    if (Engine::Vector3::Distance(PositionOf(player), PositionOf(Owner())) <= DISTANCE_TO_SEE_HIDDEN_TARGET)
        CanSeeHiddenTarget = true;
}

void SensorEyes::OnHidingPlaceLeave(Engine::Object* sender, const std::any& param)
{
    (void)sender;
    (void)param;
    // Reset before the early returns, because knowledge of the hiding place must not outlast the
    // player's stay in it.
    CanSeeHiddenTarget = false;
    if (!m_AIEntity) return;
    FactsManager* facts = m_AIEntity->Facts();
    TargetsManager* targets = m_AIEntity->Targets();
    Fact* fact = facts ? facts->GetLastFactToInspect() : nullptr;
    // The rest applies only when the enemy is dealing with an agent and its last fact to inspect
    // is a sighting; other targets are left alone.
    if (!targets || targets->Target()->Type() != ETargetType::Agent || !fact ||
        fact->Type != EFactType::TargetVisual)
        return;
    // Fact, target and the eyes' own state are dropped together, so the next sighting starts
    // afresh.
    fact->IsValid = false;
    targets->Target()->Clear();
    OnClean();
}

void SensorEyes::OnClean()
{
    m_Suspicion->Clean();
    CanSeeHiddenTarget = false;
    m_HadTarget = false;
    // The target is dropped silently: no loss is reported, and pending loss data is cleared too.
    SetTarget(nullptr);
    m_TargetLostData.Clear();
}

void SensorEyes::OnDrawGizmos()
{
    static const Engine::Color colours[] = {{1, 0.2f, 0.2f, 1}, {1, 0.6f, 0.1f, 1}, {1, 1, 0.2f, 1}};
    constexpr int SEGMENTS = 12;
    Player* player = GetPlayer();
    // Drawn with the player's current modifier, so the fans shrink and grow with his stealth;
    // without a player they show full size.
    const float m = player ? GetStealthModifier(player) : 1.0f;
    const Engine::Vector3 eyes = EyesPosition();
    Engine::Vector3 forward = EyesForward();
    forward.y = 0;
    forward = forward.SqrMagnitude() > 0 ? forward.Normalized() : Engine::Vector3::Forward();
    for (size_t i = 0; i < m_SightData.size(); ++i)
    {
        // Capped at 180 to either side, so that a fan never wraps over itself.
        const float half = std::min(m_SightData[i].DangerAngle * m * 0.5f, 180.0f);
        const float range = m_SightData[i].DangerRange * m;
        // Starting at the eyes makes the first line the fan's near edge; the line after the loop
        // closes the other side.
        Engine::Vector3 previous = eyes;
        for (int s = 0; s <= SEGMENTS; ++s)
        {
            // Spreads the points evenly from one edge to the other: with a half angle of 60, s = 0
            // gives -60, s = 6 gives 0 and s = 12 gives 60.
            const float angle = -half + 2 * half * static_cast<float>(s) / SEGMENTS;
            const Engine::Vector3 point =
                eyes + Engine::Quaternion::AngleAxis(angle, Engine::Vector3::Up()) * forward * range;
            GizmoUtils::DrawLine(previous, point, colours[i]);
            previous = point;
        }
        GizmoUtils::DrawLine(previous, eyes, colours[i]);
    }
}

} // namespace Game::Gameplay
