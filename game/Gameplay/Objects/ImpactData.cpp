/*
 * Registers the impact row and defines its template setter here, where GameplayEffect's own header
 * is included.
 */
#include "game/Gameplay/Objects/ImpactData.h"

#include "game/Gameplay/Effects/GameplayEffect.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ImpactData, "Game.Gameplay.ImpactData");

void ImpactData::SetEffectTemplate(GameplayEffect* effectTemplate) { m_EffectTemplate.Reset(effectTemplate); }

} // namespace Game::Gameplay
