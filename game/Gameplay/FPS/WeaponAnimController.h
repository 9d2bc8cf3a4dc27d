#pragma once
// The animation controller of an animator on a weapon held by an agent: the arm or disarm state
// ("State"), the owner's speed ("Speed") and the attack trigger, with the ends of the arm and disarm
// states reported through two handlers. Nothing in the game makes one yet; it is kept for weapon
// models that animate themselves.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/Animations/AnimBehaviour.h"
#include "game/Animations/AnimController.h"

namespace Game::Gameplay
{

class Agent;

class WeaponAnimController : public AnimController
{
public:
    enum class WeaponState : int
    {
        Disarm = 0,
        Arm = 1
    };

    WeaponAnimController();
    WeaponAnimController(const WeaponAnimController&) = delete;
    WeaponAnimController& operator=(const WeaponAnimController&) = delete;

    void Initialize(Agent* owner, Engine::Animator* animator);
    void Arm();
    void Disarm();
    void Attack();
    /// Stored only; nothing reads it.
    void Speed(float speed) { m_Speed = speed; }

    bool IsArmed() const { return m_IsArmed; }
    Agent* Owner() const { return m_Owner.Get(); }
    WeaponState State() const { return m_State; }
    std::function<void()> Armed;
    std::function<void()> Disarmed;

protected:
    void OnUpdate() override;

private:
    void OnStateExit(WeaponSMBehaviour* behaviour);

    bool m_IsArmed = false;
    Engine::Ref<Agent> m_Owner;
    int m_StateParamID = 0;
    int m_AttackParamID = 0;
    int m_SpeedParamID = 0;
    WeaponState m_State = WeaponState::Disarm;
    float m_Speed = 0;
    std::vector<WeaponSMBehaviour*> m_Behaviours;
    bool m_HasStateParam = false;
    bool m_HasSpeedParam = false;
    std::shared_ptr<WeaponAnimController*> m_Guard;
};

} // namespace Game::Gameplay
