#pragma once
// State behaviours that tell their users when a state is entered and left, and when a point in it is
// reached: AnimBehaviour for animated level objects (once per entry), ToolSMBehaviour for the hands'
// tool states (again every loop), WeaponSMBehaviour for weapon actions (re-armed with the state's
// length). Handlers are set by their users and skipped while unset; a handler must hold its receiver
// weakly, as the animator owns the behaviour.
#include <functional>

#include "engine/animation/StateMachineBehaviour.h"
#include "game/Settings/ItemSettings.h"

namespace Engine
{
class Animator;
}

namespace Game::Gameplay
{

class AnimBehaviour : public Engine::StateMachineBehaviour
{
public:
    using Handler = std::function<void(AnimBehaviour*)>;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer,
                       float dt) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;

    /// Tells the states of one model apart.
    int State() const { return m_State; }
    Handler StateEnter;
    Handler StateExit;
    Handler TimerDone;

private:
    int m_State = 0;
    /// Seconds after entering at which TimerDone fires; 0: never.
    float m_Time = 0;
    float m_Timer = 0;
};

enum class EToolType : int
{
    None = 0,
    Crowbar = 1,
    Rake = 2
};

class ToolSMBehaviour : public Engine::StateMachineBehaviour
{
public:
    using Handler = std::function<void(ToolSMBehaviour*)>;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer,
                       float dt) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;

    EToolType ToolType() const { return m_ToolType; }
    Handler StateEnter;
    Handler StateExit;
    Handler TimingDone;

private:
    EToolType m_ToolType = EToolType::None;
    /// Seconds into the state at which the tool acts; 0 or less: never.
    float m_Timing = 0;
    float m_Timer = 0;
};

class WeaponSMBehaviour : public Engine::StateMachineBehaviour
{
public:
    enum class EType : int
    {
        None = 0,
        Arm = 1,
        Disarm = 2,
        Attack = 3,
        Aiming = 4
    };
    using Handler = std::function<void(WeaponSMBehaviour*)>;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer,
                       float dt) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;

    EType Type() const { return m_Type; }
    Settings::EWeaponAnimType AnimType() const { return m_AnimType; }
    /// Drops all three handlers.
    void Clear();
    /// The animator's first weapon behaviour of that type, or null.
    static WeaponSMBehaviour* GetBehaviour(const Engine::Animator* animator, EType type);

    Handler StateEnter;
    Handler StateExit;
    Handler TimingDone;

private:
    EType m_Type = EType::None;
    /// Seconds into the state of the action (for an attack, the hit or shot); 0 or less: never.
    float m_Timing = 0;
    Settings::EWeaponAnimType m_AnimType = Settings::EWeaponAnimType::None;
    float m_Timer = 0;
};

/// Handler binding that does nothing for a missing behaviour.
struct WeaponSMBehaviourExtensions
{
    using Handler = WeaponSMBehaviour::Handler;
    static void Register(WeaponSMBehaviour* b, Handler enter, Handler timingDone, Handler exit);
    static void RegisterEnter(WeaponSMBehaviour* b, Handler enter);
    static void RegisterExit(WeaponSMBehaviour* b, Handler exit);
    static void RegisterTiming(WeaponSMBehaviour* b, Handler timingDone);
    static void Clear(WeaponSMBehaviour* b);
};

} // namespace Game::Gameplay
