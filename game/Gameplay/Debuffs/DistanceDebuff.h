#pragma once
// A debuff that sends out a wave from where it is: the radius grows by its speed every frame up to its
// maximum distance, and every enemy of the mission the wave reaches is stunned once per activation.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/Gameplay/Debuffs/Debuff.h"

namespace Engine
{
class SceneObject;
}

namespace Game::Gameplay
{

class DistanceDebuff : public Debuff
{
public:
    DistanceDebuff() { m_EnemiesHit.reserve(8); }

    void Reflect(Engine::FieldVisitor& v) override;

    void SetMaxDistance(float distance) { m_MaxDistance = distance; }
    void SetSpeed(float speed) { m_Speed = speed; }
    void SetScaleObject(Engine::SceneObject* object) { m_ScaleObject.Set(object); }
    bool IsWaveRunning() const { return m_Routine.IsRunning(); }
    const std::vector<Engine::Ref<Agent>>& EnemiesHit() const { return m_EnemiesHit; }

protected:
    void OnInitialize() override;
    void OnActivate() override;
    /// A wave cut short ends as a finished one does: the visible wave back home and hidden.
    void OnDeactivate() override;

private:
    Engine::Routine WaveRoutine();
    void EndWave();

    float m_MaxDistance = 1;
    float m_Speed = 1;
    Engine::ObjectRef<Engine::SceneObject> m_ScaleObject;
    std::vector<Engine::Ref<Agent>> m_EnemiesHit;
    Engine::RoutineHandle m_Routine;
    Engine::Ref<Engine::SceneObject> m_Parent;
};

} // namespace Game::Gameplay
