/*
 * Carries out a crowbar swing: it breaks the object in front of the camera and stuns or kills an
 * enemy within sneak-attack reach. OnInitialize registers the effects with the director's effect
 * manager, and OnTimingdone later runs TryBreak and TryStun. Each of them makes its own cast
 * through GetRaycastHit, with its own range and layers, and effects are optional throughout.
 */
#include "game/Gameplay/Tools/CrowbarTool.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/SneakAttackSensor.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "game/Gameplay/Objects/BreakableObject.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Gameplay/Utils/RaycastUtils.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(CrowbarTool, "Game.Gameplay.CrowbarTool", Tool);

void CrowbarTool::Reflect(Engine::FieldVisitor& v)
{
    Tool::Reflect(v);
    NJ_FIELD(v, m_StunHitEffect);
    NJ_FIELD(v, m_SneakAttackSound);
    NJ_FIELD(v, m_ImpactData);
}

void CrowbarTool::OnInitialize()
{
    Player* player = Owner();
    GameplayDirector* director = player ? player->GameplayDirector() : nullptr;
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    m_EffectManager.Reset(effects);
    // Without an effect manager the templates stay unset; breaking and stunning still work, only
    // without these effects.
    if (!effects) return;
    if (!m_StunHitEffect.IsEmpty()) m_StunHitTemplate.Reset(effects->RegisterEffect(m_StunHitEffect));
    for (ImpactData& row : m_ImpactData)
        row.SetEffectTemplate(
            effects->RegisterEffect(Engine::AssetRef<Engine::SceneTemplate>(row.EffectPath)));
}

// The two attempts are independent, so one swing can both break an object and hit an enemy.
void CrowbarTool::OnTimingdone()
{
    TryBreak();
    TryStun();
}

// Sweeps a sphere of RAY_RADIUS along the camera's view, so a target slightly off the centre still
// counts, and ignores triggers. Without a player or camera it returns an empty hit.
Engine::RaycastHit CrowbarTool::GetRaycastHit(float range, int layerMask) const
{
    Player* player = Owner();
    PlayerCamera* camera = player ? player->PlayerCamera() : nullptr;
    if (!camera) return {};
    const Engine::Transform& t = camera->GetSceneObject()->GetTransform();
    // The buffer is held by reference, while the chosen hit is returned by value, so callers keep
    // no pointer into the buffer.
    Utils::RaycastUtils::HitBuffer& hits = Utils::RaycastUtils::RaycastHits();
    const int count = Engine::Physics::SphereCastAll(t.Position(), RAY_RADIUS, t.Forward(), hits, range,
                                                     layerMask, Engine::EQueryTriggerInteraction::Ignore);
    return Utils::RaycastUtils::GetFirstHitInfo(hits, count);
}

void CrowbarTool::TryBreak()
{
    const Engine::RaycastHit hit = GetRaycastHit(RANGE, Utils::LayerMasks::TargetOfPlayersProjectiles);
    Engine::SceneObject* object = hit.GetSceneObject();
    BreakableObject* breakable = object ? object->GetComponentInChildren<BreakableObject>(false) : nullptr;
    if (!breakable) return;
    // The surface is the tag of the breakable's own object, which may be a child of the object
    // that was hit.
    const std::string& tag = breakable->GetSceneObject()->Tag();
    // A hit at the start of the cast carries no point: no effect for it.
    EffectManager* effects = m_EffectManager.Get();
    auto row =
        std::find_if(m_ImpactData.begin(), m_ImpactData.end(),
                     [&](const ImpactData& r)
                     { return std::find(r.Surfaces.begin(), r.Surfaces.end(), tag) != r.Surfaces.end(); });
    // No matching row means no effect, but the object is broken all the same.
    if (effects && row != m_ImpactData.end() && hit.Distance() > 0)
        if (GameplayEffect* effect = effects->GetEffect(row->EffectTemplate()))
        {
            effect->GetSceneObject()->GetTransform().SetForward(hit.Normal());
            effect->Activate(hit.Point());
        }
    Player* player = Owner();
    const Engine::Vector3 forward = player ? player->Forward() : Engine::Vector3::Forward();
    // The push is mainly downwards with a fifth of the player's forward: facing (0, 0, 1) gives
    // (0, -1, 0.2) times BREAK_FORCE. The direction is not normalized, so it is slightly longer
    // than 1.
    breakable->Break((Engine::Vector3::Down() + forward * 0.2f) * BREAK_FORCE);
}

void CrowbarTool::TryStun()
{
    Player* player = Owner();
    SneakAttackSensor* sensor = player ? player->SneakAttackSensor() : nullptr;
    // The sensor decides whether a sneak attack is possible at all, and also supplies the reach
    // and layers of the cast below.
    if (!sensor || !sensor->IsActive()) return;
    const Engine::RaycastHit hit = GetRaycastHit(sensor->MaxDistance(), sensor->Mask());
    Engine::SceneObject* object = hit.GetSceneObject();
    if (!object) return;
    Enemy* enemy = object->GetComponent<Enemy>();
    // The cast may strike a hit zone instead of the enemy's own object; the zone's owner is then
    // used, and an owner that is not an Enemy gives null.
    if (!enemy)
        if (HitZone* zone = object->GetComponent<HitZone>()) enemy = dynamic_cast<Enemy*>(zone->Owner());
    if (!enemy) return;
    // Played before the settings are looked at, so an enemy that resists the stun is still heard
    // being hit.
    PlayOneShot(m_SneakAttackSound.Shared());
    const auto* settings = dynamic_cast<const Game::Settings::EnemyAgentSettings*>(enemy->Settings());
    GameplayDirector* director = player->GameplayDirector();
    // The kill does not depend on the impact effect being found, and it returns before the stun,
    // its statistic and its message. Settings of another type leave `settings` null and lead to
    // the stun.
    if (settings && settings->KillOnSneakAttack)
    {
        SurfaceManager* surfaces = director ? director->GetGameplayManager<SurfaceManager>() : nullptr;
        EffectManager* effects = m_EffectManager.Get();
        GameplayEffect* impact = surfaces ? surfaces->GetImpactEffect(object->Tag()) : nullptr;
        if (GameplayEffect* effect =
                impact && effects && hit.Distance() > 0 ? effects->GetEffect(impact) : nullptr)
        {
            effect->Activate(hit.Point());
            effect->GetSceneObject()->GetTransform().SetForward(hit.Normal());
        }
        enemy->Kill();
        return;
    }
    // Resists is a set of flags, so only its Stun bit matters here; a resisting enemy is neither
    // dizzied nor counted.
    if (settings && (settings->Resists & EDebuffType::Stun) != EDebuffType::None) return;
    RPG::AttributeManager* attributes = player->Attributes();
    const RPG::Attribute* stun = attributes ? attributes->StunDuration() : nullptr;
    // The attribute lengthens the stun in proportion: a ValuePercentual of 0.25 gives 1.25 times
    // STUN_SECONDS, and a missing attribute gives the plain duration.
    enemy->Dizzy(STUN_SECONDS + STUN_SECONDS * (stun ? stun->ValuePercentual() : 0.0f));
    if (EffectManager* effects = m_EffectManager.Get())
        if (GameplayEffect* effect = effects->GetEffect(m_StunHitTemplate.Get()))
            effect->Activate(sensor->HitPosition());
    if (director) director->MissionStatistics().SneakAttacks++;
    // std::any matches exact types only, so the cast makes the payload an Agent pointer rather
    // than an Enemy pointer; receivers have to ask for that type.
    Messages::Send(MessageID::Player::CrowbarDisabledEnemy, this, static_cast<Agent*>(enemy));
}

} // namespace Game::Gameplay
