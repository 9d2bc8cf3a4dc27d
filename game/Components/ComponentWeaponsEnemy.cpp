/*
 * Gives an enemy the single weapon named in its agent settings and aims it for the AI.
 * OnInitialize builds the weapon and caches the AI interface, and every spawn then selects slot 0,
 * arms it and draws a new attack range into the AI's blackboard. While the enemy lives, the weapon
 * asks this component for position and direction, and the animator events provider calls back to
 * put the left hand on the weapon. Most steps tolerate a missing weapon, because unarmed enemies
 * use the same component.
 */
#include "game/Components/ComponentWeaponsEnemy.h"

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/AI/Blackboard.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Targets/Target.h"
#include "game/AI/Targets/TargetsManager.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Objects/AnimatorEventsProvider.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Gameplay/Weapons/WeaponMelee.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentWeaponsEnemy, "Game.Gameplay.ComponentWeaponsEnemy", ComponentWeapons);

void ComponentWeaponsEnemy::Reflect(Engine::FieldVisitor& v)
{
    ComponentWeapons::Reflect(v);
    NJ_FIELD(v, m_UseOwnerAttackDir);
}

void ComponentWeaponsEnemy::OnInitialize(Agent* agent)
{
    // The base call gathers the weapon holders that AssignWeapon searches further down, so it has
    // to come first.
    ComponentWeapons::OnInitialize(agent);
    if (!agent) return;
    AnimatorEventsProvider* events =
        agent->GetSceneObject()->GetComponentInChildren<AnimatorEventsProvider>(true);
    m_AnimatorEventsProvider.Reset(events);
    if (events)
    {
        // The callback is stored by another component, so it captures a Ref rather than a bare
        // this and does nothing once this component is gone.
        Engine::Ref<ComponentWeaponsEnemy> self(this);
        events->Initialize(
            [self](int layerIndex)
            {
                if (ComponentWeaponsEnemy* component = self.Get()) component->OnHandIKCallback(layerIndex);
            });
    }
    const Game::Settings::AgentSettings* settings = agent->Settings();
    const std::string weaponID = settings ? settings->WeaponID : std::string();
    auto* weaponSettings =
        Game::Settings::SettingsManager::GetSettings<Game::Settings::WeaponSettings>(weaponID);
    // An empty id is an unarmed enemy (the catcher); only a name without a record is a fault.
    if (!weaponSettings && !weaponID.empty())
        GameLog::Error(agent->GetSceneObject()->Name() + " has no weapon record \"" + weaponID + "\"");
    // The weapon lands in slot 0, as no empty-hands entry is added for enemies. The result can
    // still be null when no holder or template fits, hence the check before the hologram.
    Weapon* weapon = weaponSettings ? AssignWeapon(weaponSettings) : nullptr;
    GameplayDirector* director = agent->GameplayDirector();
    if (weapon && director && director->IsPraticeMode()) ApplyHologram(weapon);
    // Null when the agent does not implement the AI interface: no range is then written and aiming
    // falls back to a forward direction.
    m_AIEntity.Reset(dynamic_cast<IAIEntity*>(agent));
}

// Replaces every material on the weapon, inactive parts included, with one shared copy of the
// hologram material. Working on a copy keeps later changes to this weapon's look out of the
// material held by the game settings. Without a hologram material the weapon keeps its own look.
void ComponentWeaponsEnemy::ApplyHologram(Weapon* weapon)
{
    const Game::Settings::GameSettings* game = Game::Settings::SettingsManager::GameSettings();
    const Engine::Material* hologram = game ? game->Materials.EnemyHologramMaterial.Get() : nullptr;
    if (!hologram) return;
    auto copy = std::make_shared<Engine::Material>(*hologram);
    for (Engine::Renderer* renderer :
         weapon->GetSceneObject()->GetComponentsInChildren<Engine::Renderer>(true))
        renderer->ReplaceAllMaterials(copy);
}

void ComponentWeaponsEnemy::DrawWeaponRange()
{
    Weapon* weapon = CurrentWeapon();
    IAIEntity* ai = m_AIEntity.Get();
    Blackboard* blackboard = ai ? ai->Blackboard() : nullptr;
    if (!weapon || !blackboard || dynamic_cast<WeaponMelee*>(weapon)) return;
    // The random factor makes enemies with the same weapon stop at different distances, inside its
    // reach: a range of 20 gives a value between 14 and 18.
    blackboard->WeaponRange = weapon->Range() * Engine::Random::Range(MIN_RANGE_FACTOR, MAX_RANGE_FACTOR);
}

void ComponentWeaponsEnemy::OnSpawned(Agent* agent)
{
    // The base selects slot 0, which DrawWeaponRange needs in order to find the current weapon.
    ComponentWeapons::OnSpawned(agent);
    DrawWeaponRange();
    SetWeaponIndex(0);
    Arm();
    if (Weapon* weapon = CurrentWeapon()) weapon->SetActive(true);
}

// A lost life resets the blackboard; the range is drawn again so that ranged enemies do not measure
// against 0 afterwards.
void ComponentWeaponsEnemy::OnRespawned(Agent* agent)
{
    ComponentWeapons::OnRespawned(agent);
    DrawWeaponRange();
}

// Replaces the base mask, which is meant for the player's projectiles, so that enemy shots look
// for enemy targets' layers.
int ComponentWeaponsEnemy::GetTargetLayerMask() { return Utils::LayerMasks::TargetOfEnemyProjectiles; }

Engine::Vector3 ComponentWeaponsEnemy::GetAttackPosition()
{
    Weapon* weapon = CurrentWeapon();
    return weapon ? weapon->AttackPosition()->Position() : Engine::Vector3::Zero();
}

// A valid target agent takes precedence over everything else, including m_UseOwnerAttackDir, which
// only chooses between the owner's and the weapon's forward as the fallback. The vector to a
// target is not normalized: from (0,1,4) to (0,1,10) it is (0,0,6), so its length is the distance.
// With no target, weapon or owner, the result is the world's forward.
Engine::Vector3 ComponentWeaponsEnemy::GetAttackDirection()
{
    Weapon* weapon = CurrentWeapon();
    Agent* owner = Owner();
    const Engine::Transform* reference = m_UseOwnerAttackDir || !weapon
                                             ? (owner ? &owner->GetSceneObject()->GetTransform() : nullptr)
                                             : weapon->AttackPosition();
    IAIEntity* ai = m_AIEntity.Get();
    TargetsManager* targets = ai ? ai->Targets() : nullptr;
    if (targets && targets->HasValidTarget())
        if (Agent* target = targets->Target()->TargetAgent())
            return target->TargetPosition() - GetAttackPosition();
    return reference ? reference->Forward() : Engine::Vector3::Forward();
}

// Runs on the animator's IK callback, whatever the layer. Without a grip target on the weapon, or
// when the owner is dead or dizzy, it returns before touching the animator, so the hand is not
// pinned to the weapon in those states.
void ComponentWeaponsEnemy::OnHandIKCallback(int)
{
    Weapon* weapon = CurrentWeapon();
    Engine::Transform* target = weapon ? weapon->LeftHandIKTarget() : nullptr;
    Agent* owner = Owner();
    if (!target || !owner || !owner->IsAlive()) return;
    IAIEntity* ai = m_AIEntity.Get();
    if (Blackboard* blackboard = ai ? ai->Blackboard() : nullptr; blackboard && blackboard->IsDizzy()) return;
    Engine::Animator* animator = owner->Animator();
    if (!animator) return;
    // A weight of 1 puts the hand fully on the target, with no blend from the animated pose.
    animator->SetIKPositionWeight(Engine::EAvatarIKGoal::LeftHand, 1);
    animator->SetIKRotationWeight(Engine::EAvatarIKGoal::LeftHand, 1);
    animator->SetIKPosition(Engine::EAvatarIKGoal::LeftHand, target->Position());
    animator->SetIKRotation(Engine::EAvatarIKGoal::LeftHand, target->Rotation());
}

} // namespace Game::Gameplay
