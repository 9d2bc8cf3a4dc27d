/*
 * Gathers the parts of the player behind one object: most accessors read an Engine::Ref and hand
 * out a raw pointer, so other systems reach a component through the player without owning it.
 * Control arrives two ways, through the public operations and through the protected overrides of
 * the base agent's hooks. The four public flags are plain state which other code sets and reads
 * directly. Longer camera movements are declared as routines, and two handles record whether a
 * look-at or a camera animation is still running.
 */
#pragma once
// The player's agent, steered in the first person. It binds the player's components, takes pickups,
// hides and leaves hiding places, enters and leaves enterable objects, teleports, is caught, dies with
// a falling death camera, and carries the flags other systems read (paralysed, ghost mode, invisible,
// silent, hidden). One per mission, built by the spawn manager.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Agents/Agent.h"
#include "game/Settings/MissionSettings.h"

namespace Engine
{
class CharacterController;
class Collider;
class Transform;
} // namespace Engine

namespace Game::Gameplay
{

class ComponentFootSteps;
class ComponentInventory;
class ComponentPlayerController;
class ComponentStamina;
class ComponentStealthMeter;
class ComponentTools;
class Equipment;
class IHidingPlace;
class InteractiveObjectSensor;
class PeekSensor;
class Pickup;
class PlayerCamera;
class SneakAttackSensor;
class TeleportPoint;

class Player : public Agent
{
public:
    /// The player's own sounds.
    class CustomSounds
    {
    public:
        Engine::AssetRef<Engine::AudioClip> TeleportSound;
        /// Chance that the HUD adds a random pickup sound.
        float PickupSoundChance = 0;
        std::vector<Engine::AssetRef<Engine::AudioClip>> PickupSounds;

        void Reflect(Engine::FieldVisitor& v);
    };

    static constexpr float LOOK_AT_SPEED = 200;
    static constexpr float TELEPORT_FOV = 180;
    static constexpr float TELEPORT_FOV_SPEED = 190;

    Player();
    // Equipment is only forward-declared here, yet m_Equipment is a unique_ptr to it. The
    // destructor must therefore be defined where the full type is known; defaulting it in this
    // header would not compile for files that see just the declaration.
    ~Player() override;
    void Reflect(Engine::FieldVisitor& v) override;

    // ---- parts ----
    Engine::Collider* Collider() const { return m_Collider.Get(); }
    // Ref::Get is evaluated on each call and gives null once its target has been destroyed. Check
    // the result, and fetch it again rather than keeping the pointer.
    Engine::CharacterController* CharacterController() const { return m_CharacterController.Get(); }
    // Inside the class the plain name PlayerCamera finds this accessor, not the type, so the type
    // is written with its namespace here and in the field. The same holds for Equipment and
    // SneakAttackSensor.
    Gameplay::PlayerCamera* PlayerCamera() const { return m_PlayerCamera.Get(); }
    ComponentPlayerController* PlayerController() const { return m_PlayerController.Get(); }
    /// The mission inventory among the player's components, or none.
    ComponentInventory* Inventory() const;
    ComponentTools* Tools() const { return m_Tools.Get(); }
    ComponentFootSteps* Footsteps() const { return m_Footsteps.Get(); }
    ComponentStealthMeter* StealthMeter() const { return m_StealthMeter.Get(); }
    ComponentStamina* Stamina() const { return m_Stamina.Get(); }
    // Unlike the components reached through a Ref, this object is owned by the player, so the
    // pointer must not be deleted by the caller or used after the player is gone.
    Gameplay::Equipment* Equipment() const { return m_Equipment.get(); }
    InteractiveObjectSensor* InteractionSensor() const { return m_InteractionSensor.Get(); }
    Gameplay::SneakAttackSensor* SneakAttackSensor() const { return m_SneakAttackSensor.Get(); }
    PeekSensor* PeakSensor() const { return m_PeakSensor.Get(); }
    const CustomSounds& Sounds() const { return m_CustomSounds; }
    // Returns a reference into the player. Copy the list if it has to outlive the player or
    // survive a change to it.
    const std::vector<Game::Settings::LootItem>& RequiredItems() const { return m_RequiredItems; }
    IHidingPlace* CurrentHidingPlace() const { return m_CurrentHidingPlace.Get(); }

    // ---- flags ----
    bool IsParalyzed = false;
    // These flags are independent booleans with no setter logic behind them: writing one neither
    // changes another nor notifies anybody, so readers see a change when they next look.
    bool IsGhostMode = false;
    bool IsInvisible = false;
    bool IsSilent = false;
    bool CanInteract() const;

    // ---- agent queries ----
    bool IsCrouching() const override;
    bool IsMoving() const override;
    // Reads a flag of its own. It is not derived from IsInvisible or from CurrentHidingPlace, so
    // code that changes the hiding state has to keep m_IsHidden in step.
    bool IsHidden() const override { return m_IsHidden; }
    float NormalizedSpeed() const override;
    Engine::Vector3 Velocity() const override;
    EMovementType MovementType() const override;

    // ---- operations ----
    bool TakeItem(Pickup* pickup, bool force);
    void Catch(Agent* attacker);
    void UseHidingPlace(IHidingPlace* place);
    void LeaveHidingPlace(IHidingPlace* place);
    void InvalidateHidingPlace(bool forceLeave);
    void EnterObject(IEnterableObject* object);
    void ExitObject(IEnterableObject* object);
    void SetCameraParent(Engine::Transform* holder, float fov, float fovSpeed);
    void ReturnCamera();
    void TeleportTo(Engine::Vector3 position, Engine::Vector3 forward, bool fovEffect, bool sound);
    void TeleportTo(TeleportPoint* point, bool fovEffect, bool sound);
    // Plain assignment without counting. If two systems paralyse the player and one then passes
    // false, the player is free although the other has not released it.
    void SetIsParalyzed(bool paralyzed) { IsParalyzed = paralyzed; }
    void SetDeathCamera(bool disarm, bool hidden);
    void ReturnDeathCamera();
    bool IsCameraAnimating() const { return m_CameraAnimationRoutine.IsRunning(); }
    bool IsLookingAt() const { return m_LookAtRoutine.IsRunning(); }

protected:
    void OnInitialize() override;
    void OnInitialized() override;
    // The record is passed by non-const reference, so whatever is changed in it here is seen by
    // the caller afterwards.
    void OnTakeDamage(DamageData& record) override;
    void OnDied() override;
    void OnHeal() override;
    void OnPullFromObject(Agent* attacker) override;
    void OnSpawn(AgentSpawnPoint* point) override;
    void OnRespawn(Gameplay::SpawnPoint* point) override;
    Engine::Vector3 GetTargetPosition() const override;
    void SetPositionAndRotation(Engine::Vector3 position, Engine::Vector3 forward) override;

private:
    void SetHeadBob(bool on);
    void Arm();
    void Disarm();
    Engine::Transform* CameraTransform() const;
    // The direction is taken by value, so a routine that is still running after the call does not
    // depend on the caller's variable.
    Engine::Routine ForceLookAtTowardRoutine(Engine::Vector3 direction);
    Engine::Routine CameraFallRoutine();
    Engine::Routine CameraStandUpRoutine();
    Engine::Routine AnimateCameraRoutine(Engine::Transform* transform, Engine::Vector3 target,
                                         float rollAngle, float verticalSpeed, float rollSpeed);

    CustomSounds m_CustomSounds;
    Engine::Ref<Engine::Collider> m_Collider;
    Engine::Ref<Gameplay::PlayerCamera> m_PlayerCamera;
    Engine::Ref<Engine::CharacterController> m_CharacterController;
    Engine::Ref<ComponentPlayerController> m_PlayerController;
    Engine::Ref<ComponentInventory> m_Inventory;
    Engine::Ref<ComponentTools> m_Tools;
    Engine::Ref<ComponentFootSteps> m_Footsteps;
    Engine::Ref<ComponentStealthMeter> m_StealthMeter;
    Engine::Ref<ComponentStamina> m_Stamina;
    std::unique_ptr<Gameplay::Equipment> m_Equipment;
    Engine::Ref<InteractiveObjectSensor> m_InteractionSensor;
    Engine::Ref<Gameplay::SneakAttackSensor> m_SneakAttackSensor;
    Engine::Ref<PeekSensor> m_PeakSensor;
    // Look-at and camera animation have separate handles, so IsLookingAt and IsCameraAnimating can
    // be true independently of each other.
    Engine::RoutineHandle m_LookAtRoutine;
    Engine::RoutineHandle m_CameraAnimationRoutine;
    // Held as a Ref, so a hiding place that is destroyed while in use reads as null instead of
    // leaving a dangling pointer.
    Engine::Ref<IHidingPlace> m_CurrentHidingPlace;
    std::vector<Game::Settings::LootItem> m_RequiredItems;
    bool m_IsHidden = false;
    bool m_CanInteract = true;
};

} // namespace Game::Gameplay
