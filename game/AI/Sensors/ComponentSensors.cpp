/*
 * Builds the three senses of an agent and passes initialisation, updates, cleaning and debug
 * drawing on to them. The vector owns the senses, while the typed pointers beside it give direct
 * access to the same objects and are valid only as long as the vector holds them.
 */
#include "game/AI/Sensors/ComponentSensors.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentSensors, "Game.Gameplay.ComponentSensors", AgentComponent);

ComponentSensors::~ComponentSensors() { DeinitializeSenses(); }

void ComponentSensors::DeinitializeSenses()
{
    // Both OnDeinitialize and the destructor come through here; the flag lets the senses be ended
    // once for each initialisation, whichever comes first.
    if (!m_SensesInitialized) return;
    m_SensesInitialized = false;
    for (const std::unique_ptr<SensorBase>& s : m_Sensors)
        s->Deinitialze();
}

void ComponentSensors::Reflect(Engine::FieldVisitor& v)
{
    AgentComponent::Reflect(v);
    NJ_FIELD(v, m_EyesPosition);
}

Engine::Transform* ComponentSensors::EyesPosition() const
{
    // Null when no eyes object is set; the eyes and ears then measure from the owner's own
    // position.
    Engine::SceneObject* o = m_EyesPosition.Get();
    return o ? &o->GetTransform() : nullptr;
}

std::unique_ptr<SensorEyes> ComponentSensors::MakeEyes(Agent* agent)
{
    return std::make_unique<SensorEyes>(agent, EyesPosition());
}

void ComponentSensors::OnInitialize(Agent* agent)
{
    AgentComponent::OnInitialize(agent);
    m_Sensors.clear();
    m_Sensors.reserve(3);
    std::unique_ptr<SensorEyes> eyes = MakeEyes(agent);
    m_Eyes = eyes.get();
    m_Sensors.push_back(std::move(eyes));
    auto waypoints = std::make_unique<SensorWaypoints>(agent);
    m_WayPoints = waypoints.get();
    m_Sensors.push_back(std::move(waypoints));
    auto ears = std::make_unique<SensorEars>(agent, EyesPosition());
    m_Ears = ears.get();
    m_Sensors.push_back(std::move(ears));
    // The senses are initialised only after the typed pointers are set and the vector is full.
    for (const std::unique_ptr<SensorBase>& s : m_Sensors)
        s->Initialize();
    m_SensesInitialized = true;
}

void ComponentSensors::OnDeinitialize(Agent* agent)
{
    DeinitializeSenses();
    AgentComponent::OnDeinitialize(agent);
}

void ComponentSensors::OnUpdate(float frameTime)
{
    AgentComponent::OnUpdate(frameTime);
    // The order matters: the ears skip their footstep check when the eyes hold a target, so the
    // eyes must have updated first.
    for (const std::unique_ptr<SensorBase>& s : m_Sensors)
        s->Update(frameTime);
}

void ComponentSensors::Clean()
{
    for (const std::unique_ptr<SensorBase>& s : m_Sensors)
        s->Clean();
}

void ComponentSensors::OnDebugDraw()
{
    std::vector<SensorBase*> senses;
    senses.reserve(m_Sensors.size());
    for (const std::unique_ptr<SensorBase>& sense : m_Sensors)
        senses.push_back(sense.get());
    for (SensorBase* sense : senses)
        sense->DrawGizmos();
}

} // namespace Game::Gameplay
