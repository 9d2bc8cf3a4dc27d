/*
 * Free functions through which the enemy states reach an entity's target or an agent's weapon,
 * sound and emotes without repeating the chain of null checks. They keep no state between calls.
 * In the target and weapon lookups a null entity or agent, or a missing component on the way,
 * reads the same as having nothing there: null, false or 0. The visibility test builds on the
 * hidden test, which looks at the target's agent first and then at the entity's eyes.
 */
#include "game/AI/States/EnemyStateSupport.h"

#include "engine/audio/AudioSource.h"
#include "game/AI/IAIEntity.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/AI/Sensors/SensorEyes.h"
#include "game/AI/Targets/Target.h"
#include "game/AI/Targets/TargetsManager.h"
#include "game/Agents/Agent.h"
#include "game/Components/ComponentEmotes.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Extensions/ArrayExtensions.h"
#include "game/Gameplay/Weapons/Weapon.h"

namespace Game::Gameplay::EnemyStateSupport
{

Target* CurrentTarget(const IAIEntity* entity)
{
    TargetsManager* targets = entity ? entity->Targets() : nullptr;
    return targets && targets->HasTarget() ? targets->Target() : nullptr;
}

Target* ValidTarget(const IAIEntity* entity)
{
    TargetsManager* targets = entity ? entity->Targets() : nullptr;
    return targets && targets->HasValidTarget() ? targets->Target() : nullptr;
}

// An entity without sensors or eyes counts as unable to see hidden agents, so a hidden agent gives
// true for it. A null target, a target of another type or an agent that is not hidden gives false.
bool IsUnseenHiddenAgent(const IAIEntity* entity, const Target* target)
{
    if (!target || target->Type() != ETargetType::Agent) return false;
    const Agent* agent = target->TargetAgent();
    if (!agent || !agent->IsHidden()) return false;
    const ComponentSensors* sensors = entity ? entity->Sensors() : nullptr;
    const SensorEyes* eyes = sensors ? sensors->Eyes() : nullptr;
    return !(eyes && eyes->CanSeeHiddenTarget);
}

bool IsVisibleAgentTarget(const IAIEntity* entity, const Target* target)
{
    // Not the plain opposite of IsUnseenHiddenAgent: a null target or an object fails both tests.
    return target && target->Type() == ETargetType::Agent && target->TargetAgent() &&
           !IsUnseenHiddenAgent(entity, target);
}

bool HasCurrentWeapon(const Agent* agent)
{
    const ComponentWeapons* weapons = agent ? agent->WeaponComponent() : nullptr;
    return weapons && weapons->CurrentWeapon();
}

float CurrentWeaponRange(const Agent* agent)
{
    const ComponentWeapons* weapons = agent ? agent->WeaponComponent() : nullptr;
    const Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
    return weapon ? weapon->Range() : 0.0f;
}

std::vector<std::shared_ptr<const Engine::AudioClip>> Clips(const Game::Utils::Sounds& sounds)
{
    std::vector<std::shared_ptr<const Engine::AudioClip>> clips;
    clips.reserve(sounds.Clips.size());
    for (const Engine::AssetRef<Engine::AudioClip>& clip : sounds.Clips)
        clips.push_back(clip.Shared());
    return clips;
}

void PlayRandomClip(const Agent* agent, const Game::Utils::Sounds& sounds)
{
    std::shared_ptr<const Engine::AudioClip> clip = ArrayExtensions::GetRandomElement(sounds.Clips).Shared();
    Engine::AudioSource* audio = agent ? agent->Audio() : nullptr;
    if (clip && audio) audio->PlayOneShot(clip);
}

void ShowEmote(const Agent* agent, std::string_view emoteID)
{
    if (emoteID.empty()) return;
    if (ComponentEmotes* emotes = agent ? agent->Emotes() : nullptr) emotes->ShowEmote(emoteID);
}

const AIConfig::EmoteData* FirstEmote(const std::vector<AIConfig::EmoteData>& emotes)
{
    return emotes.empty() ? nullptr : &emotes.front();
}

Engine::Vector3 FlatDirection(Engine::Vector3 from, Engine::Vector3 to)
{
    Engine::Vector3 d = to - from;
    d.y = 0;
    // The length test keeps Normalized away from a near-zero vector; 1e-10 squared is a distance
    // of 0.00001. From (0, 0, 0) to (3, 5, 4) the height is dropped, and (3, 0, 4), of length 5,
    // becomes (0.6, 0, 0.8).
    return d.SqrMagnitude() < 1e-10f ? Engine::Vector3::Zero() : d.Normalized();
}

} // namespace Game::Gameplay::EnemyStateSupport
