#pragma once
// The senses of an enemy (eyes, patrol waypoints, ears), made when the component initialises and driven
// every frame in that order. Destroying the component ends the senses' subscriptions.
#include <memory>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "game/AI/Sensors/SensorEars.h"
#include "game/AI/Sensors/SensorEyes.h"
#include "game/AI/Sensors/SensorWaypoints.h"
#include "game/Components/AgentComponent.h"

namespace Engine
{
class SceneObject;
class Transform;
} // namespace Engine

namespace Game::Gameplay
{

class ComponentSensors : public AgentComponent
{
public:
    ~ComponentSensors() override;
    void Reflect(Engine::FieldVisitor& v) override;

    SensorEyes* Eyes() const { return m_Eyes; }
    SensorWaypoints* WayPoints() const { return m_WayPoints; }
    SensorEars* Ears() const { return m_Ears; }
    Engine::Transform* EyesPosition() const;
    /// Where the eyes sit; read when the component initialises.
    void SetEyesPosition(Engine::SceneObject* eyes) { m_EyesPosition.Set(eyes); }
    /// Cleans every sense; the enemy calls it at spawn, despawn and respawn.
    void Clean();

protected:
    void OnInitialize(Agent* agent) override;
    void OnDeinitialize(Agent* agent) override;
    void OnUpdate(float frameTime) override;
    /// Each sense draws what it covers.
    void OnDebugDraw() override;
    /// Makes the eyes; a kind of enemy (or a test) may give its own.
    virtual std::unique_ptr<SensorEyes> MakeEyes(Agent* agent);

private:
    Engine::ObjectRef<Engine::SceneObject> m_EyesPosition;
    void DeinitializeSenses();

    SensorEyes* m_Eyes = nullptr;
    SensorWaypoints* m_WayPoints = nullptr;
    SensorEars* m_Ears = nullptr;
    bool m_SensesInitialized = false;
    std::vector<std::unique_ptr<SensorBase>> m_Sensors;
};

} // namespace Game::Gameplay
