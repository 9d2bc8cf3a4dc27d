/*
 * Makes the lock-picking game the whole of an object's use. OnInitialized prepares the lock state
 * and finds the manager, Lockpick launches the game with them, and the game's callback ends in
 * OnLockpickFinished.
 */
#include "game/Gameplay/InteractiveObjects/LockpickingInteractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/LockItems/LockTypes.h"
#include "game/Gameplay/LockItems/LockpickManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(LockpickingInteractiveObject, "Game.Gameplay.LockpickingInteractiveObject",
                 InteractiveObject);

void LockpickingInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_Difficulty);
    NJ_FIELD(v, m_DeactivateOnCompleted);
}

void LockpickingInteractiveObject::OnInitialized()
{
    // Created once and handed to each launch, so a new try after a failure gets the same state
    // object.
    m_LockCaseCurrentState = std::make_shared<LockItems::LockCaseCurrentState>(true);
    Gameplay::GameplayDirector* director = Director();
    m_LockpickManager.Reset(director ? director->GetLockpickManager() : nullptr);
}

void LockpickingInteractiveObject::OnInteraction(Agent*)
{
    SetIsFinished(false);
    Lockpick();
}

void LockpickingInteractiveObject::Lockpick()
{
    LockpickManager* manager = m_LockpickManager.Get();
    if (!manager) return;
    Engine::Ref<LockpickingInteractiveObject> self(this);
    manager->LaunchGame(
        m_Difficulty,
        [self](bool success)
        {
            // The game can outlast this object, so the callback does nothing once it has gone.
            if (LockpickingInteractiveObject* o = self.Get()) o->OnLockpickFinished(success);
        },
        m_LockCaseCurrentState);
}

void LockpickingInteractiveObject::OnLockpickFinished(bool success)
{
    SetIsFinished(success);
    if (!success || !m_DeactivateOnCompleted) return;
    Engine::Ref<LockpickingInteractiveObject> self(this);
    ActivateRemoteControl(InteractingAgent());
    // The linked objects are used before this one is hidden, and that use may destroy it, hence
    // the check.
    if (self) GetSceneObject()->SetActive(false);
}

} // namespace Game::Gameplay
