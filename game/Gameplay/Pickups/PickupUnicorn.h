#pragma once
// A pickup that changes model instead of flying: taking it plays its effect, swaps the first model for
// the second for one second and then hides it. Its hint shows only while no take is running.
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/Pickups/Pickup.h"

namespace Game::Gameplay
{

class PickupUnicorn : public Pickup
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void SetModels(Engine::SceneObject* initial, Engine::SceneObject* final)
    {
        m_InitialModel.Set(initial);
        m_FinalModel.Set(final);
    }
    bool IsTakeRunning() const { return m_Routine.IsRunning(); }

protected:
    void OnSpawned(ItemSpawnPointBase* spawnPoint) override;
    void OnTake(Agent* owner) override;
    bool OnCanShowHint() const override { return !m_Routine.IsRunning(); }

private:
    Engine::Routine TakeRoutine();

    Engine::ObjectRef<Engine::SceneObject> m_InitialModel;
    Engine::ObjectRef<Engine::SceneObject> m_FinalModel;
    Engine::RoutineHandle m_Routine;
};

} // namespace Game::Gameplay
