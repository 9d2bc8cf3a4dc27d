#pragma once
// What the blasts of mines and grenades do to the mission's enemies. Both walk a copy of the spawned
// enemies: a hit that kills and despawns one does not skip the next.
namespace Game::Gameplay
{

class GadgetBase;

/// Every living enemy within the radius of the gadget takes the gadget's damage; a ragdoll (of one
/// killed by it) is thrown by an explosion impulse.
void BlastEnemies(GadgetBase& gadget, float radius);
/// Every enemy within the radius whose settings do not resist stun is dizzy for the record's duration,
/// lengthened by the owner's stun-duration bonus.
void StunEnemies(GadgetBase& gadget, float radius);

} // namespace Game::Gameplay
