#include "game/Gameplay/Objects/ExitInteractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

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
    return director && director->CanFinishGame();
}

void ExitInteractiveObject::OnInteraction(Agent*)
{
    if (::Game::Gameplay::GameplayDirector* director = Director()) director->FinishGame();
}

void ExitInteractiveObject::OnInteractionFinished(Agent*) { SetIsFinished(false); }

} // namespace Game::Gameplay
