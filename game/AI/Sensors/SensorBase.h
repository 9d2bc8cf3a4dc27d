#pragma once
// Base of an enemy's senses: a plain object held by the sensors component, driven through fixed
// operations that forward to hooks the senses override.
#include "engine/core/Object.h"

namespace Engine
{
class Transform;
}

namespace Game::Gameplay
{

class Agent;
class GameplayDirector;

class SensorBase
{
public:
    SensorBase(Agent* owner, Engine::Transform* sensorPosition);
    virtual ~SensorBase() = default;
    SensorBase(const SensorBase&) = delete;
    SensorBase& operator=(const SensorBase&) = delete;

    Agent* Owner() const { return m_Owner.Get(); }
    Gameplay::GameplayDirector* GameplayDirector() const { return m_Director.Get(); }
    Engine::Transform* SensorPosition() const { return m_SensorPosition; }

    /// Runs the sense's hook, then takes the practice flag.
    void Initialize();
    void Deinitialze() { OnDeinitialize(); }
    void Update(float frameTime) { OnUpdate(frameTime); }
    void Clean() { OnClean(); }
    void DrawGizmos() { OnDrawGizmos(); }

protected:
    virtual void OnInitialize() {}
    virtual void OnDeinitialize() {}
    virtual void OnClean() {}
    virtual void OnUpdate(float frameTime) { (void)frameTime; }
    virtual void OnDrawGizmos() {}

    bool m_IsPracticeMode = false;

private:
    Engine::Ref<Agent> m_Owner;
    Engine::Ref<Gameplay::GameplayDirector> m_Director;
    Engine::Transform* m_SensorPosition = nullptr;
};

} // namespace Game::Gameplay
