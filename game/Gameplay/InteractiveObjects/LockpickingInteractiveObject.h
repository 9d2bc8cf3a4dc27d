#pragma once
// An object whose whole use is the lock-picking minigame, such as a safe that releases linked objects
// when cracked. A use clears its finished flag and starts the game (so its linked objects are used
// remotely as the game starts); success finishes it and, with m_DeactivateOnCompleted, uses the linked
// objects once more and hides the object. A failure leaves it usable again.
#include <memory>

#include "engine/core/Object.h"
#include "game/Gameplay/InteractiveObjects/ILockpickInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

namespace Game::Gameplay
{

class LockpickManager;

class LockpickingInteractiveObject : public InteractiveObject, public ILockpickInteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void SetDifficulty(int difficulty) { m_Difficulty = difficulty; }
    void SetDeactivateOnCompleted(bool deactivate) { m_DeactivateOnCompleted = deactivate; }

    // ---- ILockpickInteractiveObject ----
    bool CanLockpick() const override { return !IsFinished(); }
    bool CanLockpickOnly() const override { return true; }
    bool CanSaveState() const override { return true; }
    std::shared_ptr<LockItems::LockCaseCurrentState> LockCaseCurrentState() const override
    {
        return m_LockCaseCurrentState;
    }
    void Lockpick() override;

protected:
    void OnInitialized() override;
    void OnInteraction(Agent* agent) override;

private:
    void OnLockpickFinished(bool success);

    int m_Difficulty = 0;
    bool m_DeactivateOnCompleted = false;
    Engine::Ref<LockpickManager> m_LockpickManager;
    std::shared_ptr<LockItems::LockCaseCurrentState> m_LockCaseCurrentState;
};

} // namespace Game::Gameplay
