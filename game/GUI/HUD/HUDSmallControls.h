#pragma once
// Small HUD controls beside the movement buttons: the drop and unlock buttons (whose messages nothing
// receives yet), the pursuit alert frame, the buy button, and the hold-to-free bar of the bear trap.
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/EventSystem.h"
#include "game/GUI/BaseLogic/HUDButtonControl.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class Button;
class Image;
class Text;
} // namespace UI
} // namespace Engine
namespace Game::Gameplay
{
class BearTrap;
}

namespace Game::GUI
{

class EventButton;

/// Sends "hud.dropitem.request".
class HUDDropControl : public HUDButtonControl
{
public:
    void OnButtonClicked() override;
};

/// The red frame ("Frame") shown exactly while the mission director reports a pursuit.
class HUDAlertControl : public HUDControl
{
public:
    void OnInitialize() override;
    void OnUpdate() override;
    Engine::SceneObject* Frame() const { return m_Frame.Get(); }

private:
    Engine::Ref<Engine::UI::Image> m_ImageAlert;
    Engine::Ref<Engine::SceneObject> m_Frame;
};

/// A shop button: its icon ("Image"), its text, and "ImageDisabled" shown while it is not interactable.
class HUDBuyButton : public HUDButtonControl
{
public:
    void OnInitialize() override;
    const std::string& Icon() const;
    void SetIcon(std::string sprite);
    Engine::UI::Text* Text() const { return m_Text.Get(); }
    bool Interactable() const;
    void SetInteractable(bool interactable);

private:
    Engine::Ref<Engine::UI::Image> m_Icon;
    Engine::Ref<Engine::UI::Text> m_Text;
    Engine::Ref<Engine::SceneObject> m_ImageDisabled;
};

/// The bear trap's hold-to-free bar ("Progress"): held, the remaining time runs down; released, it runs
/// back up at the same rate; at 0 the trap lets the player go.
class HUDTrapEscapeControl : public GUIBehaviour, public Engine::UI::IPointerDownHandler, public Engine::UI::IPointerUpHandler
{
public:
    /// The lowest finite float: the bar has not started.
    static constexpr float NOT_STARTED = std::numeric_limits<float>::lowest();

    void OnInitialize() override;
    void OnUpdate() override;
    void OnShow() override;
    void OnHide() override;
    void OnPointerDown(Engine::UI::PointerEventData& e) override;
    void OnPointerUp(Engine::UI::PointerEventData& e) override;

    void TrapTriggered(Gameplay::BearTrap* trap);
    Gameplay::BearTrap* Trap() const { return m_Trap.Get(); }
    bool IsPressed() const { return m_IsPressed; }
    float RemainingDisarmTime() const { return m_RemainingDisarmTime; }
    float Fill() const;

private:
    Engine::Ref<Gameplay::BearTrap> m_Trap;
    Engine::Ref<Engine::UI::Image> m_Progress;
    bool m_IsPressed = false;
    float m_RemainingDisarmTime = NOT_STARTED;
};

/// Sends "lock.unlockButtonClicked" on a click of its unlock button.
class HUDUnLockControl : public HUDControl
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void SetUnLockButton(Engine::UI::Button* button);

private:
    void OnUnLockClicked();

    Engine::Ref<EventButton> m_Button;
    Engine::ObjectRef<Engine::UI::Button> m_UnLockButton;
    int m_ClickListener = -1;
};

} // namespace Game::GUI
