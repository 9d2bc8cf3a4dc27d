/*
 * Applies an area effect around a gadget: takes the enemies from the gadget's director and acts on
 * those inside a sphere centred on the gadget. One function deals damage and pushes ragdolls, the
 * other makes enemies dizzy for a computed time. Neither keeps state between calls.
 */
#include "game/Gameplay/Gadgets/GadgetEffects.h"

#include <vector>

#include "game/Agents/Agent.h"
#include "game/Agents/Enemy.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Damage/DamageTypes.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Gameplay/Physics/Ragdoll.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay
{

void BlastEnemies(GadgetBase& gadget, float radius)
{
    const Gameplay::GameplayDirector* director = gadget.GameplayDirector();
    if (!director) return;
    const Engine::Vector3 at = gadget.Position();
    const std::vector<Enemy*> enemies = director->Enemies();
    for (Enemy* enemy : enemies)
    {
        // The edge counts as inside: with radius 5, an enemy exactly 5 away compares 25 > 25,
        // which is false, so it is hit.
        if (!Engine::IsAlive(enemy) || !enemy->IsAlive() || (enemy->Position() - at).SqrMagnitude() > radius * radius)
            continue;
        // Borrowed for one hit and given back right after TakeDamage, so a receiver must not hold
        // on to it.
        DamageData* record = DamageData::GetCachedDamageData();
        record->SetFromGadget(&gadget);
        enemy->TakeDamage(*record);
        DamageData::ReturnToCache(record);
        // The hit can destroy the enemy, so it is tested again before its ragdoll is read.
        if (Engine::IsAlive(enemy))
            if (Ragdoll* ragdoll = enemy->Ragdoll())
                ragdoll->SetExplosionForce(at, radius, 2 * ragdoll->TotalMass(), 0);
    }
}

void StunEnemies(GadgetBase& gadget, float radius)
{
    const Gameplay::GameplayDirector* director = gadget.GameplayDirector();
    const Game::Settings::GadgetSettings* settings = gadget.Settings();
    if (!director || !settings) return;
    const Agent* owner = gadget.Owner();
    const RPG::AttributeManager* attributes = owner ? owner->Attributes() : nullptr;
    const RPG::Attribute* bonus = attributes ? attributes->StunDuration() : nullptr;
    // A missing owner or attribute counts as a bonus of 0. Duration 4 with bonus 0.25 gives 4 *
    // 1.25 = 5 seconds.
    const float seconds = settings->Duration() * (1 + (bonus ? bonus->ValuePercentual() : 0.0f));
    const Engine::Vector3 at = gadget.Position();
    const std::vector<Enemy*> enemies = director->Enemies();
    for (Enemy* enemy : enemies)
    {
        if (!Engine::IsAlive(enemy) || (enemy->Position() - at).SqrMagnitude() > radius * radius) continue;
        const Game::Settings::EnemyAgentSettings* own = enemy->EnemySettings();
        if (own && (own->Resists & EDebuffType::Stun) != EDebuffType::None) continue;
        enemy->Dizzy(seconds);
    }
}

} // namespace Game::Gameplay
