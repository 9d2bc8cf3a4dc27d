/*
 * Plays a random effect from the mission's list at a taken pickup. Initialisation registers each
 * template with the director's effect manager, and PlaceMoneyFor later asks that manager for an
 * effect of the chosen template. Both steps do nothing without an effect manager.
 */
#include "game/Gameplay/Managers/MoneyManager.h"

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Pickups/Pickup.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(MoneyManager, "Game.Gameplay.MoneyManager", GameplayManager);

void MoneyManager::Reflect(Engine::FieldVisitor& v)
{
    GameplayManager::Reflect(v);
    NJ_FIELD(v, m_EffectTemplates);
}

void MoneyManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    if (!effects) return;
    for (const auto& effectTemplate : m_EffectTemplates)
        effects->RegisterEffect(effectTemplate);
}

void MoneyManager::PlaceMoneyFor(Pickup* pickup)
{
    if (!pickup || m_EffectTemplates.empty()) return;
    GameplayDirector* director = Director();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    if (!effects) return;
    // A single template is taken directly, without drawing a random number. Otherwise the index
    // relies on Range leaving out its upper bound: three templates give 0, 1 or 2.
    const auto& effectTemplate =
        m_EffectTemplates.size() == 1
            ? m_EffectTemplates.front()
            : m_EffectTemplates[Engine::Random::Range(0, static_cast<int>(m_EffectTemplates.size()))];
    // GetEffect may return null; the pickup then goes without an effect.
    if (GameplayEffect* effect = effects->GetEffect(effectTemplate))
        effect->Activate(pickup->Position(), nullptr, 0, {});
}

} // namespace Game::Gameplay
