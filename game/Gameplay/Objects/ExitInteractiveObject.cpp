/*
 * Decides when the mission's exit may be used and ends the mission through the director when it
 * is. The exit-on-interaction flag skips the loot check and blanks the hint; otherwise the
 * director decides.
 */
#include "game/Gameplay/Objects/ExitInteractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Utils/Format.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ExitInteractiveObject, "Game.Gameplay.ExitInteractiveObject", InteractiveObject);

void ExitInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_ExitOnInteraction);
}

bool ExitInteractiveObject::OnCanInteract(Agent*)
{
    if (m_ExitOnInteraction) return true;
    ::Game::Gameplay::GameplayDirector* director = Director();
    // Without a director the loot check cannot be made, so the exit refuses.
    return director && director->CanFinishGame();
}

void ExitInteractiveObject::OnInteraction(Agent*)
{
    if (::Game::Gameplay::GameplayDirector* director = Director()) director->FinishGame();
}

// Clears the finished mark as each use ends, so it does not outlast that use.
void ExitInteractiveObject::OnInteractionFinished(Agent*) { SetIsFinished(false); }

std::string ExitInteractiveObject::GetHintText() const
{
    if (m_ExitOnInteraction) return {};
    const ::Game::Gameplay::GameplayDirector* director = Director();
    const Player* player = director ? director->GetPlayer() : nullptr;
    const ComponentInventory* inventory = player ? player->Inventory() : nullptr;
    // Each missing link in the chain counts as 0: with no player and a minimum of 300 the hint
    // reads "0 / 300".
    const int carried = inventory ? inventory->LootValue() : 0;
    const int minimum = director ? director->MinLootPrice() : 0;
    return Utils::Format("{0} / {1}", carried, minimum);
}

} // namespace Game::Gameplay
