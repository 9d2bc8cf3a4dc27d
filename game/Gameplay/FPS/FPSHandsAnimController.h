#pragma once
// The animation controller of the player's first-person arms. It hands the arms' animator the weapon
// type to hold ("Weapon"), the movement speed ("Move"), a one-update attack pulse ("Attack") and a
// one-update tool request ("Tool"), and reports back the ends of the arm and disarm states and the
// start, timing point and end of a tool state through handlers that the weapons and the tool
// component set. The player's controller component owns it; the handlers it gives the animator's
// state behaviours hold it through a liveness guard, as the animator can outlive it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/Animations/AnimBehaviour.h"
#include "game/Animations/AnimController.h"
#include "game/Settings/ItemSettings.h"

namespace Engine
{
class SceneObject;
class Transform;
} // namespace Engine

namespace Game::Gameplay
{

class FPSHandsAnimController : public AnimController
{
public:
    using WeaponHandler = std::function<void(Settings::EWeaponAnimType)>;
    using ToolHandler = std::function<void(EToolType)>;

    FPSHandsAnimController();
    FPSHandsAnimController(const FPSHandsAnimController&) = delete;
    FPSHandsAnimController& operator=(const FPSHandsAnimController&) = delete;

    /// Sets the attack pulse for the next update.
    void Attack() { m_IsAttack = true; }
    /// Requests the tool's state for the next update; the use counts as active from now on.
    void UseTool(EToolType toolType);

    /// The child named "Weapon" under the arms' animator; weapons and tools are made under it.
    Engine::Transform* WeaponHolder() const;
    bool IsArmed() const { return m_IsArmed; }
    bool IsToolActive() const { return m_IsToolActive; }
    Settings::EWeaponAnimType WeaponAnimType() const { return m_WeaponAnimType; }
    void SetWeaponAnimType(Settings::EWeaponAnimType type) { m_WeaponAnimType = type; }
    float MovementSpeed() const { return m_MovementSpeed; }
    void SetMovementSpeed(float speed) { m_MovementSpeed = speed; }

    WeaponHandler Armed;
    WeaponHandler Disarmed;
    ToolHandler ToolStart;
    ToolHandler ToolTimingDone;
    ToolHandler ToolExit;

protected:
    void OnInitialize() override;
    void OnSpawned() override;
    void OnDespawned() override;
    void OnUpdate() override;

private:
    void OnWeaponStateExit(WeaponSMBehaviour* behaviour);
    void OnToolStateEnter(ToolSMBehaviour* behaviour);
    void OnToolTiming(ToolSMBehaviour* behaviour);
    void OnToolStateExit(ToolSMBehaviour* behaviour);
    /// Wraps a member so that it does nothing once this controller is gone.
    template <class B> std::function<void(B*)> Guarded(void (FPSHandsAnimController::*method)(B*));

    Engine::Ref<Engine::SceneObject> m_WeaponHolder;
    bool m_IsArmed = false;
    bool m_IsToolActive = false;
    int m_WeaponParamID = 0;
    int m_AttackParamID = 0;
    int m_ToolParamID = 0;
    int m_MoveParamID = 0;
    std::vector<WeaponSMBehaviour*> m_WeaponSMs;
    std::vector<ToolSMBehaviour*> m_ToolSMs;
    Settings::EWeaponAnimType m_WeaponAnimType = Settings::EWeaponAnimType::None;
    float m_MovementSpeed = 0;
    bool m_IsAttack = false;
    EToolType m_Tool = EToolType::None;
    std::shared_ptr<FPSHandsAnimController*> m_Guard;
};

} // namespace Game::Gameplay
