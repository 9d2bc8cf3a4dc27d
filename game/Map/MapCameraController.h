#pragma once
// The city map's camera rig: pans over the city with the touch pad of the scene's input, against the
// finger so that the city follows the drag, inside fixed limits of the rig's local x and z and at the
// map's own touch look sensitivity (never below a fifth of full speed). The camera post-processes only
// at the Ultra quality level. It does nothing before Initialize.
#include <any>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Settings/GameSettings.h"
#include "game/Utils/FloatRange.h"

namespace Engine
{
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

class MapController;

class MapCameraController : public BaseBehaviour
{
public:
    /// The slowest pan, as a share of full speed.
    static constexpr float MIN_SENSITIVITY_NORMALIZED = 0.2f;

    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(MapController* map, InputModule::InputController* input);
    void Deinitialize();
    /// Stores a new sensitivity and its share of the range's upper end, also in the device preferences.
    void SetLookSensitivity(float value);
    /// Post-processing on exactly at Ultra.
    void ConfigureQualitySettings();

    bool IsInitialized() const { return m_IsInitialized; }
    MapController* Map() const { return m_Map.Get(); }
    InputModule::InputController* Input() const { return m_InputController.Get(); }
    /// The touch-pad move read in the last frame.
    Engine::Vector2 LastMove() const { return m_LastMove; }
    float LookSensitivity() const { return m_LookSensitivity; }
    float SensitivityNormalized() const { return m_SensitivityNormalized; }
    const Game::Utils::FloatRange& HorizontalLimits() const { return m_HorizontalLimits; }
    const Game::Utils::FloatRange& VerticalLimits() const { return m_VerticalLimits; }
    /// The rig moved: the one set, else this object.
    Engine::Transform* CameraMover() const;
    void SetCameraMover(Engine::SceneObject* mover) { m_CameraMover.Set(mover); }
    /// The camera among the children, found on first need.
    Engine::UI::Camera* Camera();

    void OnSensitivityChanged(Engine::Object* sender, const std::any& param);
    void OnQualityChanged(Engine::Object* sender, const std::any& param);
    void OnFrame(float dt) override;
    void OnDestroyed() override;

private:
    Engine::Vector2 GetMove() const;
    void Move(Engine::Vector2 move);
    void ConfigureQuality(int level);

    Game::Utils::FloatRange m_HorizontalLimits{-5, 5};
    Game::Utils::FloatRange m_VerticalLimits{-2, 3};
    Engine::ObjectRef<Engine::SceneObject> m_CameraMover;
    Engine::Ref<InputModule::InputController> m_InputController;
    bool m_IsInitialized = false;
    float m_LookSensitivity = 0;
    float m_SensitivityNormalized = 0;
    Settings::SensitivitySettings m_SensitivitySettings;
    Engine::Ref<Engine::UI::Camera> m_Camera;
    Engine::Ref<MapController> m_Map;
    Engine::Vector2 m_LastMove;
    bool m_IsSubscribed = false;
};

} // namespace Game::Gameplay
