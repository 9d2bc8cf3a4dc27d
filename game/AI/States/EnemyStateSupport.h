#pragma once
// Shared reads of the fighting and reaction states: the enemy's target, whether it is a visible agent,
// the reach of the enemy's current weapon, sound lists as clips, emotes; and a liveness token for the
// animation callbacks the attack states register.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "game/AI/Config/AIConfig.h"
#include "game/Utils/Sounds.h"

namespace Game::Gameplay
{

class Agent;
class IAIEntity;
class Target;
class WeaponSMBehaviour;

namespace EnemyStateSupport
{
/// The entity's target when it has one (HasTarget), else null.
Target* CurrentTarget(const IAIEntity* entity);
/// A target worth acting on (HasValidTarget), else null.
Target* ValidTarget(const IAIEntity* entity);
/// An agent target that is hidden while the entity's eyes may not see hidden targets.
bool IsUnseenHiddenAgent(const IAIEntity* entity, const Target* target);
/// An agent target, not hidden unless the eyes may see it hidden.
bool IsVisibleAgentTarget(const IAIEntity* entity, const Target* target);
/// The range of the agent's current weapon; 0 without one.
float CurrentWeaponRange(const Agent* agent);
bool HasCurrentWeapon(const Agent* agent);
std::vector<std::shared_ptr<const Engine::AudioClip>> Clips(const Game::Utils::Sounds& sounds);
/// One random clip of the sounds on the agent's audio source, once; nothing for none.
void PlayRandomClip(const Agent* agent, const Game::Utils::Sounds& sounds);
/// Plays the emote through the agent's emotes component; nothing for an empty identifier.
void ShowEmote(const Agent* agent, std::string_view emoteID);
/// The first emote of the list, or null.
const AIConfig::EmoteData* FirstEmote(const std::vector<AIConfig::EmoteData>& emotes);
/// The horizontal direction from a to b (zero when they coincide).
Engine::Vector3 FlatDirection(Engine::Vector3 from, Engine::Vector3 to);
} // namespace EnemyStateSupport

} // namespace Game::Gameplay
