/*
 * Runs a countdown inside an animator state and calls the users' handlers on entry, on exit and
 * when the countdown runs out. OnStateEnter loads the timer from a reflected field, OnStateUpdate
 * takes dt off it, and the handlers are called through Raise. The classes differ in what follows a
 * timeout: AnimBehaviour stops, ToolSMBehaviour re-arms if the state loops, and WeaponSMBehaviour
 * re-arms with the state's length. Users of weapon states find them with GetBehaviour and bind
 * handlers through WeaponSMBehaviourExtensions.
 */
#include "game/Animations/AnimBehaviour.h"

#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AnimBehaviour, "Game.Gameplay.AnimBehaviour", Engine::StateMachineBehaviour);
NJ_REGISTER_TYPE(ToolSMBehaviour, "Game.Gameplay.ToolSMBehaviour", Engine::StateMachineBehaviour);
NJ_REGISTER_TYPE(WeaponSMBehaviour, "Game.Gameplay.WeaponSMBehaviour", Engine::StateMachineBehaviour);

namespace
{

/// Calls a handler through a copy, so that a handler replacing itself stays alive while it runs.
template <class H, class B>
void Raise(const H& handler, B* behaviour)
{
    // Calling an empty std::function would throw.
    if (!handler) return;
    H copy = handler;
    copy(behaviour);
}

} // namespace

// ---- AnimBehaviour ----

void AnimBehaviour::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_State);
    NJ_FIELD(v, m_Time);
}

void AnimBehaviour::OnStateEnter(Engine::Animator&, const Engine::AnimatorStateInfo&, int)
{
    // Each entry restarts the countdown in full, so time left over from a state that was left
    // early does not carry over.
    m_Timer = m_Time;
    Raise(StateEnter, this);
}

void AnimBehaviour::OnStateUpdate(Engine::Animator&, const Engine::AnimatorStateInfo&, int, float dt)
{
    // Zero means switched off or already fired. With m_Time 0.5 and dt 0.2 the timer goes to 0.3,
    // then 0.1, then below zero, so TimerDone fires on the third update.
    if (m_Timer == 0) return;
    m_Timer -= dt;
    if (m_Timer > 0) return;
    // The check at the top tests for exactly 0, so a timer left negative would fire again on every
    // update.
    m_Timer = 0;
    Raise(TimerDone, this);
}

void AnimBehaviour::OnStateExit(Engine::Animator&, const Engine::AnimatorStateInfo&, int)
{
    Raise(StateExit, this);
}

// ---- ToolSMBehaviour ----

void ToolSMBehaviour::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ToolType);
    NJ_FIELD(v, m_Timing);
}

void ToolSMBehaviour::OnStateEnter(Engine::Animator&, const Engine::AnimatorStateInfo&, int)
{
    Raise(StateEnter, this);
    m_Timer = m_Timing;
}

void ToolSMBehaviour::OnStateUpdate(Engine::Animator&, const Engine::AnimatorStateInfo& state, int, float dt)
{
    // After its one action a state that does not loop rests at 0 here until it is entered again.
    if (m_Timing <= 0 || m_Timer <= 0) return;
    m_Timer -= dt;
    if (m_Timer >= 0) return;
    // A looping state acts again at the same point of its next pass.
    m_Timer = state.Loop ? state.Length + m_Timing : 0;
    Raise(TimingDone, this);
}

void ToolSMBehaviour::OnStateExit(Engine::Animator&, const Engine::AnimatorStateInfo&, int)
{
    Raise(StateExit, this);
}

// ---- WeaponSMBehaviour ----

void WeaponSMBehaviour::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_Type);
    NJ_FIELD(v, m_Timing);
    NJ_FIELD(v, m_AnimType);
}

void WeaponSMBehaviour::OnStateEnter(Engine::Animator&, const Engine::AnimatorStateInfo&, int)
{
    Raise(StateEnter, this);
    m_Timer = m_Timing;
}

void WeaponSMBehaviour::OnStateUpdate(Engine::Animator&, const Engine::AnimatorStateInfo& state, int,
                                      float dt)
{
    // A timing of 0 or less also rules out the re-arming below, as the code never gets there. With
    // a timing of 0.3 and a length of 1, the action comes about 0.3 seconds after entry and then
    // about once a second until the state is left.
    if (m_Timing <= 0 || m_Timer <= 0) return;
    m_Timer -= dt;
    if (m_Timer >= 0) return;
    // Re-armed with the state's length whether or not the state loops.
    m_Timer = state.Length;
    Raise(TimingDone, this);
}

void WeaponSMBehaviour::OnStateExit(Engine::Animator&, const Engine::AnimatorStateInfo&, int)
{
    Raise(StateExit, this);
}

void WeaponSMBehaviour::Clear()
{
    // A handler may clear its own behaviour, since Raise is then running a copy and not the field
    // emptied here.
    StateEnter = {};
    StateExit = {};
    TimingDone = {};
}

WeaponSMBehaviour* WeaponSMBehaviour::GetBehaviour(const Engine::Animator* animator, EType type)
{
    if (!animator) return nullptr;
    for (WeaponSMBehaviour* b : animator->GetBehaviours<WeaponSMBehaviour>())
        if (b->Type() == type) return b;
    return nullptr;
}

void WeaponSMBehaviourExtensions::Register(WeaponSMBehaviour* b, Handler enter, Handler timingDone,
                                           Handler exit)
{
    if (!b) return;
    // All three are replaced together, so an empty argument removes the handler that was set
    // before.
    b->StateEnter = std::move(enter);
    b->TimingDone = std::move(timingDone);
    b->StateExit = std::move(exit);
}

void WeaponSMBehaviourExtensions::RegisterEnter(WeaponSMBehaviour* b, Handler enter)
{
    // Replaces this one handler and leaves the other two, as RegisterExit and RegisterTiming do
    // for theirs.
    if (b) b->StateEnter = std::move(enter);
}

void WeaponSMBehaviourExtensions::RegisterExit(WeaponSMBehaviour* b, Handler exit)
{
    if (b) b->StateExit = std::move(exit);
}

void WeaponSMBehaviourExtensions::RegisterTiming(WeaponSMBehaviour* b, Handler timingDone)
{
    if (b) b->TimingDone = std::move(timingDone);
}

void WeaponSMBehaviourExtensions::Clear(WeaponSMBehaviour* b)
{
    if (b) b->Clear();
}

} // namespace Game::Gameplay
