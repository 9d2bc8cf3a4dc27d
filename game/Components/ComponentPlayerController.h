#pragma once
// First-person movement and looking for the player. Each frame it moves the capsule from the touch
// joystick, turns the body and tilts the camera from the touch pad (on the smoothed frame time, so a
// paused game does not turn), and decides the movement type that footsteps, senses and the HUD read. It
// crouches and stands with a smooth head movement, sprints straight ahead while the sprint button is
// held, forwards the peek toggle to the camera and keeps the look sensitivity in step with the options.
#include <any>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/Agents/EMovementType.h"
#include "game/Components/AgentComponent.h"
#include "game/Gameplay/FPS/FPSHandsAnimController.h"
#include "game/Input/EControlType.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/IAttributeModifier.h"
#include "game/Utils/FloatRange.h"

namespace Engine
{
class Animator;
class CharacterController;
class SceneObject;
class Transform;
namespace UI
{
class Camera;
}
} // namespace Engine

namespace Game::InputModule
{
class InputController;
}

namespace Game::Gameplay
{

class Player;

class ComponentPlayerController : public AgentComponent, public RPG::IAttributeModifier
{
public:
    static constexpr float HEIGHT_SPEED = 8;

    ComponentPlayerController();
    ~ComponentPlayerController() override;
    void Reflect(Engine::FieldVisitor& v) override;

    // ---- state ----
    bool IsCrouching() const { return m_IsCrouching; }
    bool IsSpectator() const { return m_IsSpectator; }
    void SetIsSpectator(bool spectator);
    float CurrentSpeed() const { return m_CurrentSpeed; }
    EMovementType MovementType() const { return m_MovementType; }
    /// The move's length over the speed it is measured against (crouch or normal); 0 for a divisor of
    /// 0 or less.
    float NormalizedSpeed() const;
    bool IsMoveLocked() const { return m_IsMoveLocked; }
    void SetMoveLocked(bool locked) { m_IsMoveLocked = locked; }
    bool IsLookLocked() const { return m_IsLookLocked; }
    void SetLookLocked(bool locked) { m_IsLookLocked = locked; }
    bool IsSprint() const { return m_IsSprint; }
    float LookSensitivity() const { return m_LookSensitivity; }
    float VerticalLook() const { return m_VerticalLook; }
    bool IsChangingHeight() const { return m_ChangeHeightRoutine.IsRunning(); }
    int PickupParam() const { return m_PickupParam; }
    FPSHandsAnimController& FPSHandsController() { return m_FPSHandController; }
    Engine::Transform* FPSHands() const;
    Engine::Transform* Head() const;

    // ---- operations ----
    void Crouch();
    void StandUp();
    void CrouchIfNeeded();
    bool CanStand() const;
    bool IsGrounded() const;
    /// Sprint for this frame; the sprint button calls it every frame while held.
    void Sprint() { m_IsSprint = true; }
    void TogglePeak();
    void SetMovementSpeed(float speed);
    void SetLookSensitivity(float value);
    void SetParentFPSHands(Engine::Transform* parent);
    void ResetLook() { m_VerticalLook = 0; }
    void PlayPickukHeavyObjectAnimation();
    void AttackMelee() { m_AttackMeleeParam = true; }
    void ResetAgent();
    void ResetAnimParams();
    bool GetIsMoving() const;
    /// The debug keys: Tab toggles the spectator mode, Left Shift speeds it up.
    void CheckDebugKeys();

    // ---- IAttributeModifier ----
    const Settings::SpriteRef& Icon() const override { return m_Icon; }
    void GetModifiers(std::vector<RPG::AttributeData*>& modifiers) override;

protected:
    void OnInitialize(Agent* agent) override;
    void OnDeinitialize(Agent* agent) override;
    void OnSpawn(Agent* agent) override;
    void OnRespawned(Agent* agent) override;
    void OnDespawn(Agent* agent) override;
    void OnUpdate(float dt) override;

private:
    void UpdateMovement(float t);
    void UpdateLook(float t);
    void Fly(float t);
    void OnLookSensitivityChanged(Engine::Object* sender, const std::any& param);
    void RegisterModifier(bool on);
    Engine::Routine SetHeightRoutine(bool stand, float speed);

    Engine::ObjectRef<Engine::SceneObject> m_Head;
    Engine::ObjectRef<Engine::Animator> m_FPSArmsAnimator;
    RPG::AttributeData m_StealthAttributeData;
    Game::Utils::FloatRange m_LookClampAngle{-80, 80};
    bool m_IsCrouching = false;
    Engine::Ref<Engine::CharacterController> m_CharacterController;
    Engine::Ref<Player> m_PlayerOwner;
    float m_LookSensitivity = 0;
    EMovementType m_MovementType = EMovementType::None;
    float m_CurrentSpeed = 0;
    float m_StandingHeight = 0;
    float m_StandingCenterY = 0;
    float m_StandingHeadHeight = 0;
    int m_PickupParam = 0;
    int m_StandLayer = 0;
    bool m_AttackMeleeParam = false;
    bool m_IsMoveLocked = false;
    bool m_IsLookLocked = false;
    bool m_IsSpectator = false;
    bool m_IsSprint = false;
    bool m_IsSubscribed = false;
    InputModule::EControlType m_ControlType = InputModule::EControlType::Touch;
    Engine::Ref<InputModule::InputController> m_InputController;
    Engine::RoutineHandle m_ChangeHeightRoutine;
    float m_NormalSpeed = 0;
    float m_CrouchSpeed = 0;
    float m_VerticalLook = 0;
    Engine::Vector3 m_MoveVector;
    Engine::Ref<Engine::UI::Camera> m_Camera;
    Engine::Ref<Engine::Animator> m_Animator;
    FPSHandsAnimController m_FPSHandController;
    Settings::SpriteRef m_Icon;
    bool m_IsRegistered = false;
};

} // namespace Game::Gameplay
