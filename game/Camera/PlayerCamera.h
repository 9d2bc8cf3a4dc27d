#pragma once
// The mission's first-person camera. It sits on a holder (the player's "CameraHolder", or for a while the
// holder of whatever the player looks through), animates its field of view, bobs while the player walks,
// leans to the peek sensor's point around a wall edge and switches post-processing by quality level.
#include <any>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Settings/EQualityLevel.h"

namespace Engine
{
class SceneObject;
class Transform;
namespace UI
{
class Camera;
}
} // namespace Engine

namespace Game::Gameplay
{

class CameraHeadBob;
class Player;

enum class ECameraState : int
{
    None = 0,
    MovingToPeakPoint = 1,
    Peaking = 2,
    ReturningFromPeakPoint = 3,
};

class PlayerCamera : public BaseBehaviour
{
public:
    static constexpr float PEEK_SPEED = 10;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;
    void OnDestroyed() override;

    void Initialize(Player* player);
    void OnPlayerSpawn();
    void OnPlayerRespawn();
    /// Moves the camera onto the holder: local origin, the holder's forward, no peek, level look.
    void SetCameraHolder(Engine::Transform* holder);
    void ResetCameraHolder();
    /// Animates the field of view to the target at the speed (degrees a second; at once for 0 or less).
    void SetCameraFOV(float target, float speed);
    /// Values at or below 0 are ignored.
    void SetFOV(float value, float speed);
    void ResetFOV(float speed) { SetCameraFOV(DefaultFOV, speed); }
    void SetFOV_Internal(float value);
    void TogglePeak();
    void SetCameraState(ECameraState state) { m_State = state; }
    /// Post-processing on exactly at the Ultra level.
    void ConfigureQualitySettings();
    /// While the graphics benchmark measures: post-processing off at every level.
    void ConfigureQualitySettings(EQualityLevel level);

    Engine::UI::Camera* Camera() const { return m_Camera.Get(); }
    Engine::Transform* Holder() const { return m_Holder; }
    float FOV() const;
    bool IsActiveHeadBob() const;
    void SetIsActiveHeadBob(bool active);
    bool IsPeaking() const { return m_State == ECameraState::Peaking; }
    ECameraState State() const { return m_State; }
    bool IsInitialized() const { return m_IsInitialized; }
    bool IsChangingFOV() const { return m_ChangeFoVRoutine.IsRunning(); }

    float DefaultFOV = 60;

private:
    Engine::Routine SetFOVRoutine(float target, float speed);
    void OnQualityChanged(Engine::Object* sender, const std::any& param);
    void UpdatePeek(float dt);
    /// Moves the local position towards the target; true on arrival.
    bool MoveTowardsLocal(Engine::Vector3 target, float dt);
    void SetPostProcessing(bool on);

    Engine::ObjectRef<Engine::SceneObject> m_HandsHolder;
    Engine::Ref<Engine::UI::Camera> m_Camera;
    Engine::Transform* m_Holder = nullptr;
    Engine::RoutineHandle m_ChangeFoVRoutine;
    Engine::Ref<Player> m_Owner;
    Engine::Ref<CameraHeadBob> m_HeadBob;
    bool m_IsInitialized = false;
    bool m_IsSubscribed = false;
    Engine::Vector3 m_PeakingPosition;
    Engine::Vector3 m_PeakingPoint;
    ECameraState m_State = ECameraState::None;
};

} // namespace Game::Gameplay
