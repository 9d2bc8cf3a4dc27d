/*
 * Each frame the touch-pad move is read, scaled by a precomputed sensitivity share and applied to
 * the rig as a clamped shift. Initialize loads the settings' sensitivity range before it applies a
 * value, because the share is the value divided by that range's upper end. Later option messages
 * go through the same SetLookSensitivity and ConfigureQuality that start-up uses. Deinitialize
 * stops the pan and drops the two subscriptions, and it runs again harmlessly on destruction
 * because m_IsSubscribed guards it.
 */
#include "game/Map/MapCameraController.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/render/Light.h"
#include "engine/ui/Camera.h"
#include "game/Input/EControlType.h"
#include "game/Input/InputController.h"
#include "game/Map/MapController.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/EQualityLevel.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(MapCameraController, "Game.Gameplay.MapCameraController", BaseBehaviour);

void MapCameraController::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_HorizontalLimits);
    NJ_FIELD(v, m_VerticalLimits);
    NJ_FIELD(v, m_CameraMover);
}

void MapCameraController::Initialize(MapController* map, InputModule::InputController* input)
{
    m_Map.Reset(map);
    m_InputController.Reset(input);
    m_IsInitialized = true;
    if (const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings())
        m_SensitivitySettings = settings->GetLookSensitivity(InputModule::EControlType::Touch);
    float sensitivity = UserSettings::GetLookSensitivity(InputModule::EControlType::Touch, true);
    // A stored 0 counts as no choice made and gives way to the settings' default.
    if (sensitivity == 0) sensitivity = m_SensitivitySettings.Default;
    SetLookSensitivity(sensitivity);
    ConfigureQualitySettings();
    // A repeated Initialize takes the new map and input but must not register the two handlers a
    // second time.
    if (m_IsSubscribed) return;
    Messages::Subscribe(MessageID::Options::LookSensitivityChanged, this, &MapCameraController::OnSensitivityChanged);
    Messages::Subscribe(MessageID::Options::QualityChanged, this, &MapCameraController::OnQualityChanged);
    m_IsSubscribed = true;
}

void MapCameraController::Deinitialize()
{
    m_IsInitialized = false;
    m_LastMove = {};
    if (!m_IsSubscribed) return;
    Messages::Unsubscribe(MessageID::Options::LookSensitivityChanged, this, &MapCameraController::OnSensitivityChanged);
    Messages::Unsubscribe(MessageID::Options::QualityChanged, this, &MapCameraController::OnQualityChanged);
    m_IsSubscribed = false;
}

void MapCameraController::OnDestroyed() { Deinitialize(); }

void MapCameraController::SetLookSensitivity(float value)
{
    // The field starts at 0, so a first value of 0 also stops here: the share stays 0 and nothing
    // is written to the preferences.
    if (value == m_LookSensitivity) return;
    m_LookSensitivity = value;
    // A range without a positive upper end would divide by zero: such a sensitivity counts as none, and
    // the pan keeps its slowest speed.
    const float max = m_SensitivitySettings.Range.Max;
    // There is no cap at 1: with a Max of 10, a value of 4 gives 0.4 and a value of 12 gives 1.2,
    // a pan faster than full speed.
    m_SensitivityNormalized = max > 0 ? value / max : 0.0f;
    UserSettings::SetLookSensitivity(InputModule::EControlType::Touch, value, true);
}

void MapCameraController::OnSensitivityChanged(Engine::Object*, const std::any& param)
{
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a
    // payload that is not exactly a float is ignored.
    if (const float* value = std::any_cast<float>(&param)) SetLookSensitivity(*value);
}

void MapCameraController::OnQualityChanged(Engine::Object*, const std::any& param)
{
    // The options send the level itself; a plain number is taken as well, and nothing reads the current one.
    if (const auto* level = std::any_cast<EQualityLevel>(&param)) ConfigureQuality(static_cast<int>(*level));
    else if (const auto* number = std::any_cast<int>(&param)) ConfigureQuality(*number);
    else ConfigureQualitySettings();
}

void MapCameraController::ConfigureQualitySettings() { ConfigureQuality(Engine::QualitySettings::GetQualityLevel()); }

void MapCameraController::ConfigureQuality(int level)
{
    Engine::UI::Camera* camera = Camera();
    if (!camera) return;
    if (auto* layer = camera->GetComponent<Engine::PostProcessLayer>())
        layer->SetEnabled(level == static_cast<int>(EQualityLevel::Ultra));
}

Engine::UI::Camera* MapCameraController::Camera()
{
    // A failed search is not remembered: while no camera is found, each call searches the children
    // again.
    if (!m_Camera) m_Camera.Reset(GetComponentInChildren<Engine::UI::Camera>(true));
    return m_Camera.Get();
}

Engine::Transform* MapCameraController::CameraMover() const
{
    Engine::SceneObject* mover = m_CameraMover.Get();
    return mover ? &mover->GetTransform() : &GetSceneObject()->GetTransform();
}

Engine::Vector2 MapCameraController::GetMove() const
{
    const InputModule::InputController* input = m_InputController.Get();
    return input ? input->GetTouchPadMove() : Engine::Vector2{};
}

void MapCameraController::Move(Engine::Vector2 move)
{
    // With a frame time of 0.02 and a share of 0.1, the share is raised to 0.2 and the step is
    // 0.004, so a move of 50 shifts the rig by 0.2.
    const float step = Engine::Time::SmoothDeltaTime() * std::max(m_SensitivityNormalized, MIN_SENSITIVITY_NORMALIZED);
    Engine::Transform* rig = CameraMover();
    Engine::Vector3 p = rig->LocalPosition();
    // The limits hold even without a drag: a rig placed at x = 7 with limits -5 to 5 is pulled to
    // 5 on the first frame. Local y keeps its value.
    p.x = Engine::Mathf::Clamp(p.x - move.x * step, m_HorizontalLimits.Min, m_HorizontalLimits.Max);
    p.z = Engine::Mathf::Clamp(p.z - move.y * step, m_VerticalLimits.Min, m_VerticalLimits.Max);
    rig->SetLocalPosition(p);
}

void MapCameraController::OnFrame(float)
{
    if (!m_IsInitialized) return;
    m_LastMove = GetMove();
    Move(m_LastMove);
}

} // namespace Game::Gameplay
