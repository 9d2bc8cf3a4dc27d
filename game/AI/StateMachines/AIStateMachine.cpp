/*
 * Each frame flows from OnUpdate through the validity check into the current state's Update, so a
 * state entered this frame is also updated this frame. The list built at initialisation owns the
 * states, while the current state is a plain pointer to one of them or to the default. Every
 * replacement goes in the order exit, choose, enter, because the exit changes what the choice may
 * return.
 */
#include "game/AI/StateMachines/AIStateMachine.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/AI/IAIEntity.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Misc/GizmoUtils.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AIStateMachine, "Game.Gameplay.AIStateMachine", AgentComponent);

namespace
{
// Seconds between two validity checks, so a state that becomes invalid can still run for up to
// about this long.
constexpr float VALIDITY_INTERVAL = 0.2f;
}

AIStateMachine::~AIStateMachine() = default;

void AIStateMachine::OnInitialize(Agent* agent)
{
    AgentComponent::OnInitialize(agent);
    m_AIEntity = dynamic_cast<IAIEntity*>(agent);
    // The entity must be set before this call, since the kinds hand it to the constructors of
    // their states.
    GetStates(m_States);
    m_CanFear = m_CanCharm = m_CanDizzy = false;
    for (const std::shared_ptr<AIState>& s : m_States)
    {
        if (!s) continue;
        m_CanFear = m_CanFear || s->ProvidesFear();
        m_CanCharm = m_CanCharm || s->ProvidesCharm();
        m_CanDizzy = m_CanDizzy || s->ProvidesDizzy();
    }
}

void AIStateMachine::OnDeinitialize(Agent* agent)
{
    // The pointer is dropped before the list that keeps its state alive is emptied.
    m_CurrentState = nullptr;
    m_States.clear();
    AgentComponent::OnDeinitialize(agent);
}

void AIStateMachine::OnSpawn(Agent* agent)
{
    AgentComponent::OnSpawn(agent);
    if (Agent* owner = Owner())
        if (Engine::NavMeshAgent* nav = owner->NavMeshAgent())
        {
            nav->SetUpdatePosition(true);
            nav->SetUpdateRotation(true);
            if (owner->Settings()) nav->SetSpeed(owner->Settings()->Speed);
        }
    for (const std::shared_ptr<AIState>& s : m_States)
        if (s) s->Spawn();
}

void AIStateMachine::OnDespawn(Agent* agent)
{
    AgentComponent::OnDespawn(agent);
    for (const std::shared_ptr<AIState>& s : m_States)
        if (s) s->Despawn();
}

void AIStateMachine::Clean()
{
    // Exit comes before the cleaning below because it sets a reactivation time, which Clean then
    // resets; the other way round the state would stay blocked after a respawn.
    if (m_CurrentState) m_CurrentState->ExitState();
    for (const std::shared_ptr<AIState>& s : m_States)
        if (s) s->Clean();
    m_CurrentState = nullptr;
}

AIState* AIStateMachine::GetNextState()
{
    // Walks from the highest priority down. The default at the end is returned without a
    // successful validity check, so the enemy has something to do even while its idle state waits
    // for reactivation.
    for (auto it = m_States.rbegin(); it != m_States.rend(); ++it)
        if (*it && (*it)->IsValid()) return it->get();
    return GetDefaultState();
}

bool AIStateMachine::IsPursuitState() const { return m_CurrentState && m_CurrentState->CountsAsPursuit(); }

void AIStateMachine::OnUpdate(float frameTime)
{
    AgentComponent::OnUpdate(frameTime);
    Agent* owner = Owner();
    // A dead enemy's machine runs on (its death state); only an inactive object stops it.
    if (!owner || !owner->GetSceneObject() || !owner->GetSceneObject()->ActiveInHierarchy()) return;
    Engine::NavMeshAgent* nav = owner->NavMeshAgent();
    // Without a director (a machine tested alone) the game counts as running.
    if (const Gameplay::GameplayDirector* director = owner->GameplayDirector();
        director && !director->IsGameRunning())
    {
        // Returning here also holds the validity timer still, so the current state resumes where
        // it was.
        if (nav) nav->Stop();
        return;
    }
    // A stop set by a state lasts until the next frame.
    if (nav) nav->SetIsStopped(false);

    if (!m_CurrentState)
    {
        m_CurrentState = GetNextState();
        if (m_CurrentState) m_CurrentState->EnterState();
    }
    m_UpdateTimer -= frameTime;
    if (m_UpdateTimer <= 0)
    {
        // The full interval is set again without carrying the overshoot: at 0.03 s a frame the
        // check comes every 7 frames, or 0.21 s.
        m_UpdateTimer = VALIDITY_INTERVAL;
        if (m_CurrentState && !m_CurrentState->IsValid())
        {
            m_CurrentState->ExitState();
            m_CurrentState = GetNextState();
            if (m_CurrentState) m_CurrentState->EnterState();
        }
    }
    if (m_CurrentState) m_CurrentState->Update(frameTime);
}

namespace
{
/// A state's class name without its namespaces ("PatrolState").
std::string ClassName(const AIState& state)
{
    const char* mangled = typeid(state).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it is copied into the string and then
    // released with free, which accepts null.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // "Game::Gameplay::PatrolState" is cut two characters past the last "::", leaving
    // "PatrolState".
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
} // namespace

void AIStateMachine::OnDebugDraw()
{
    if (!m_CurrentState) return;
    m_CurrentState->DrawGizmos();
    // The enemy is labelled above its head with what it is doing.
    const Engine::Vector3 head = GetSceneObject()->GetTransform().Position() + Engine::Vector3(0, 2.2f, 0);
    GizmoUtils::DrawLabel(head, ClassName(*m_CurrentState), Engine::Color::Yellow());
}

} // namespace Game::Gameplay
