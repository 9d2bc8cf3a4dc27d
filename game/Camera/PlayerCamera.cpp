/*
 * Drives the camera through a small state machine: None lets the head bob run, while the other
 * states belong to a peek. TogglePeak starts or reverses a peek, and UpdatePeek moves the camera
 * and advances the state each frame. Field of view changes run separately as a routine, one at a
 * time. Initialize comes first, since it finds the camera, head bob and holder that the rest
 * relies on.
 */
#include "game/Camera/PlayerCamera.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/render/Light.h"
#include "engine/ui/Camera.h"
#include "game/Agents/Player.h"
#include "game/Camera/CameraHeadBob.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Components/PeekSensor.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PlayerCamera, "Game.Gameplay.PlayerCamera", BaseBehaviour);

namespace
{
/// The first object of the name below `root`, depth first, inactive ones included.
Engine::SceneObject* FindDescendant(Engine::SceneObject* root, std::string_view name)
{
    // A null root skips the loop and gives null.
    for (size_t i = 0; root && i < root->ChildCount(); ++i)
    {
        Engine::SceneObject* child = root->Child(i);
        if (child->Name() == name) return child;
        if (Engine::SceneObject* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}
} // namespace

void PlayerCamera::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_HandsHolder);
}

void PlayerCamera::Initialize(Player* player)
{
    m_Owner.Reset(player);
    m_Camera.Reset(GetComponent<Engine::UI::Camera>());
    m_HeadBob.Reset(GetComponent<CameraHeadBob>());
    Engine::SceneObject* holder = player ? FindDescendant(player->GetSceneObject(), "CameraHolder") : nullptr;
    m_Holder = holder ? &holder->GetTransform() : nullptr;

    if (ComponentPlayerController* controller = player ? player->PlayerController() : nullptr)
    {
        Engine::SceneObject* hands = m_HandsHolder.Get();
        controller->SetParentFPSHands(hands ? &hands->GetTransform() : nullptr);
    }

    // Read after m_Camera is set, since FOV() returns DefaultFOV itself when there is no camera.
    // The value is what ResetFOV goes back to.
    DefaultFOV = FOV();
    if (CameraHeadBob* bob = m_HeadBob.Get()) bob->Initialize(player);

    ConfigureQualitySettings();
    // The flag keeps a repeated Initialize from subscribing twice.
    if (!m_IsSubscribed)
    {
        Messages::Subscribe(MessageID::Options::QualityChanged, this, &PlayerCamera::OnQualityChanged);
        m_IsSubscribed = true;
    }
    m_IsInitialized = true;
}

void PlayerCamera::OnDestroyed()
{
    // The subscription is bound to this object, so it must end before the object goes away.
    if (m_IsSubscribed)
        Messages::Unsubscribe(MessageID::Options::QualityChanged, this, &PlayerCamera::OnQualityChanged);
    m_IsSubscribed = false;
}

void PlayerCamera::OnQualityChanged(Engine::Object*, const std::any&) { ConfigureQualitySettings(); }

void PlayerCamera::OnPlayerSpawn()
{
    GetSceneObject()->SetActive(true);
    // Also drops any peek left over from before the spawn; the bob, which a peek switches off, is
    // turned on again next.
    SetCameraHolder(m_Holder);
    SetIsActiveHeadBob(true);
}

void PlayerCamera::OnPlayerRespawn() { OnPlayerSpawn(); }

void PlayerCamera::SetCameraHolder(Engine::Transform* holder)
{
    Engine::SceneObject* self = GetSceneObject();
    // With a null holder the camera keeps its present parent and rotation and is only centred on
    // it.
    if (holder) self->SetParent(holder->GetSceneObject(), false);
    Engine::Transform& t = self->GetTransform();
    t.SetLocalPosition(Engine::Vector3::Zero());
    // Built from the forward vector alone, so a rolled holder does not tilt the camera.
    if (holder) t.SetRotation(Engine::Quaternion::LookRotation(holder->Forward()));
    // Cancels a peek without switching the bob back on; ResetCameraHolder and OnPlayerSpawn do
    // that themselves.
    m_State = ECameraState::None;
    if (Player* owner = m_Owner.Get())
        if (ComponentPlayerController* controller = owner->PlayerController()) controller->ResetLook();
}

void PlayerCamera::ResetCameraHolder()
{
    SetCameraHolder(m_Holder);
    SetIsActiveHeadBob(true);
}

float PlayerCamera::FOV() const
{
    Engine::UI::Camera* camera = m_Camera.Get();
    return camera ? camera->FieldOfView() : DefaultFOV;
}

void PlayerCamera::SetFOV_Internal(float value)
{
    if (Engine::UI::Camera* camera = m_Camera.Get()) camera->SetFieldOfView(value);
}

void PlayerCamera::SetCameraFOV(float target, float speed)
{
    if (target == FOV()) return;
    // Two routines running together would pull the field of view towards different targets.
    StopRoutine(m_ChangeFoVRoutine);
    // In the routine a speed of 0 would never arrive and a negative one would move away from the
    // target, so both set the value directly.
    if (speed <= 0)
    {
        SetFOV_Internal(target);
        return;
    }
    m_ChangeFoVRoutine = StartRoutine(SetFOVRoutine(target, speed));
}

void PlayerCamera::SetFOV(float value, float speed)
{
    if (value <= 0) return;
    SetCameraFOV(value, speed);
}

Engine::Routine PlayerCamera::SetFOVRoutine(float target, float speed)
{
    const float direction = target > FOV() ? 1.0f : -1.0f;
    while (FOV() != target)
    {
        const float next = FOV() + direction * speed * Engine::Time::DeltaTime();
        // The clamp lands exactly on the target, which the equality tests need. From 60 to 55 at
        // speed 100 with 0.02 second frames, the values are 58, 56 and then 55 instead of 54.
        SetFOV_Internal(direction > 0 ? std::min(next, target) : std::max(next, target));
        // Ends in the frame of arrival instead of waiting one more.
        if (FOV() == target) break;
        co_await Engine::NextFrame{};
    }
}

bool PlayerCamera::IsActiveHeadBob() const
{
    CameraHeadBob* bob = m_HeadBob.Get();
    return bob && bob->IsActive;
}

void PlayerCamera::SetIsActiveHeadBob(bool active)
{
    if (CameraHeadBob* bob = m_HeadBob.Get()) bob->IsActive = active;
}

void PlayerCamera::TogglePeak()
{
    Player* owner = m_Owner.Get();
    switch (m_State)
    {
    case ECameraState::None:
    {
        // Only with a known point: a zero point would send the camera to the world origin.
        PeekSensor* sensor = owner ? owner->PeakSensor() : nullptr;
        if (!sensor || !sensor->CanPeak()) return;
        m_PeakingPoint = GetSceneObject()->GetTransform().InverseTransformPoint(sensor->PeakPoint());
        SetIsActiveHeadBob(false);
        // UpdatePeek compares the player's position with this one to notice that they walked away.
        m_PeakingPosition = owner->Position();
        m_State = ECameraState::MovingToPeakPoint;
        break;
    }
    // A second toggle turns the camera round even if it has not reached the point yet.
    case ECameraState::MovingToPeakPoint:
    case ECameraState::Peaking:
        m_PeakingPoint = Engine::Vector3::Zero();
        m_PeakingPosition = Engine::Vector3::Zero();
        m_State = ECameraState::ReturningFromPeakPoint;
        break;
    // A toggle during the return is ignored; a new peek has to wait for None.
    case ECameraState::ReturningFromPeakPoint:
        break;
    }
}

bool PlayerCamera::MoveTowardsLocal(Engine::Vector3 target, float dt)
{
    Engine::Transform& t = GetSceneObject()->GetTransform();
    // MoveTowards does not overshoot. With 0.02 second frames a step is 0.2 units, so a target 0.5
    // away is reached in three frames.
    t.SetLocalPosition(Engine::Vector3::MoveTowards(t.LocalPosition(), target, PEEK_SPEED * dt));
    return (t.LocalPosition() - target).SqrMagnitude() < 1e-10f;
}

void PlayerCamera::UpdatePeek(float dt)
{
    if (m_State == ECameraState::Peaking)
    {
        Player* owner = m_Owner.Get();
        // Moving more than 0.1 units from where the peek began ends it. As this test comes first,
        // the way back starts in the same frame.
        if (owner && Engine::Vector3::Distance(owner->Position(), m_PeakingPosition) > 0.1f)
            m_State = ECameraState::ReturningFromPeakPoint;
    }
    if (m_State == ECameraState::MovingToPeakPoint)
    {
        if (MoveTowardsLocal(m_PeakingPoint, dt)) m_State = ECameraState::Peaking;
    }
    else if (m_State == ECameraState::ReturningFromPeakPoint)
    {
        // The local origin is the holder's own position, where the camera rests outside a peek.
        if (MoveTowardsLocal(Engine::Vector3::Zero(), dt))
        {
            m_State = ECameraState::None;
            SetIsActiveHeadBob(true);
        }
    }
}

void PlayerCamera::OnFrame(float dt)
{
    if (!m_IsInitialized) return;
    UpdatePeek(dt);
    // Bob and peek both write the local position, so the bob waits for None. Running after
    // UpdatePeek, it can resume in the very frame the return ends.
    if (m_State == ECameraState::None)
        if (CameraHeadBob* bob = m_HeadBob.Get()) bob->UpdateBob(dt);
}

void PlayerCamera::SetPostProcessing(bool on)
{
    // A camera without the layer is left as it is.
    if (Engine::PostProcessLayer* layer = GetComponent<Engine::PostProcessLayer>()) layer->SetEnabled(on);
}

void PlayerCamera::ConfigureQualitySettings()
{
    SetPostProcessing(Engine::QualitySettings::GetQualityLevel() == static_cast<int>(EQualityLevel::Ultra));
}

void PlayerCamera::ConfigureQualitySettings(EQualityLevel level)
{
    (void)level;
    // May run before Initialize, so the camera reference is fetched here if it is still empty.
    if (!m_Camera.Get()) m_Camera.Reset(GetComponent<Engine::UI::Camera>());
    SetPostProcessing(false);
}

} // namespace Game::Gameplay
