#include "game/GUI/HUD/HUDControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "game/GUI/HUD/HUDPanels.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"
#include "game/Gameplay/Items/IActivableItem.h"
#include "game/Input/TouchJoystick.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDHideControl, "Game.GUI.HUDHideControl", HUDButtonControl);
NJ_REGISTER_TYPE(HUDPauseControl, "Game.GUI.HUDPauseControl", HUDButtonControl);
NJ_REGISTER_TYPE(HUDEventButtonControl, "Game.GUI.HUDEventButtonControl", HUDControl);
NJ_REGISTER_TYPE(HUDAttackControl, "Game.GUI.HUDAttackControl", HUDEventButtonControl);
NJ_REGISTER_TYPE(HUDSneakAttackControl, "Game.GUI.HUDSneakAttackControl", HUDEventButtonControl);
NJ_REGISTER_TYPE(HUDCrosshairControl, "Game.GUI.HUDCrosshairControl", HUDControl);
NJ_REGISTER_TYPE(HUDPlayerControl, "Game.GUI.HUDPlayerControl", HUDControl);
NJ_REGISTER_TYPE(HUDCrouchControl, "Game.GUI.HUDCrouchControl", HUDEventButtonControl);
NJ_REGISTER_TYPE(HUDSnakeCamControl, "Game.GUI.HUDSnakeCamControl", HUDControl);
NJ_REGISTER_TYPE(HUDJoystickControl, "Game.GUI.HUDJoystickControl", HUDControl);
NJ_REGISTER_TYPE(HUDWeaponControl, "Game.GUI.HUDWeaponControl", HUDButtonControl);
NJ_REGISTER_TYPE(HUDSprint, "Game.GUI.HUDSprint", HUDEventButtonControl);
NJ_REGISTER_TYPE(HUDMapButton, "Game.GUI.HUDMapButton", HUDButtonControl);
NJ_REGISTER_TYPE(HUDPeakControl, "Game.GUI.HUDPeakControl", HUDButtonControl);
NJ_REGISTER_TYPE(HUDActivableItemsPanel, "Game.GUI.HUDActivableItemsPanel", GUIBehaviour);
NJ_REGISTER_TYPE(HUDShade, "Game.GUI.HUDShade", GUIBehaviour);
NJ_REGISTER_TYPE(HUDInvisibilityShade, "Game.GUI.HUDInvisibilityShade", HUDShade);
NJ_REGISTER_TYPE(HUDVisionShade, "Game.GUI.HUDVisionShade", HUDShade);
NJ_REGISTER_TYPE(HUDFPSCounter, "Game.GUI.HUDFPSCounter", GUIBehaviour);

void HUDHideControl::Show(Gameplay::IHidingPlace* place)
{
    SetHidingPlace(place);
    GUIBehaviour::Show();
}

Gameplay::IHidingPlace* HUDHideControl::HidingPlace() const { return m_HidingPlace.Get(); }

void HUDHideControl::SetHidingPlace(Gameplay::IHidingPlace* place) { m_HidingPlace.Reset(place); }

void HUDJoystickControl::Configure(InputModule::TouchJoystick* joystick, InputModule::EBehaviour behaviour,
                                   bool isLeft)
{
    m_Joystick.Reset(joystick);
    m_Behaviour = behaviour;
    m_IsLeft = isLeft;
    m_ImagePivot.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImagePivot", true));
    m_ImageThumb.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageThumb", true));
    if (Engine::UI::RectTransform* rect = GetComponent<Engine::UI::RectTransform>())
    {
        // The scene places it for the left thumb; the right side mirrors that place.
        Engine::Vector2 position = rect->AnchoredPosition();
        if (!m_IsConfigured) m_DefaultPosition = {std::abs(position.x), position.y};
        const Engine::Vector2 corner{isLeft ? 0.0f : 1.0f, 0.0f};
        rect->SetAnchors(corner, corner);
        position = {isLeft ? m_DefaultPosition.x : -m_DefaultPosition.x, m_DefaultPosition.y};
        rect->SetAnchoredPosition(position);
        m_DefaultPosition = position;
    }
    if (behaviour == InputModule::EBehaviour::Hidden) SetActive(false);
    m_IsConfigured = true;
}

void HUDJoystickControl::OnUpdate()
{
    const InputModule::TouchJoystick* joystick = Joystick();
    auto* rect = GetComponent<Engine::UI::RectTransform>();
    auto* thumb = dynamic_cast<Engine::UI::Image*>(m_ImageThumb.Get());
    auto* pivot = dynamic_cast<Engine::UI::Image*>(m_ImagePivot.Get());
    if (!m_IsConfigured || !joystick || !rect) return;
    Engine::UI::RectTransform* thumbRect = thumb ? thumb->GetRectTransform() : nullptr;
    const Engine::Vector2 move = joystick->Move();
    if (move.SqrMagnitude() < 1e-10f)
    {
        rect->SetAnchoredPosition(m_DefaultPosition);
        if (thumbRect) thumbRect->SetAnchoredPosition(Engine::Vector2::Zero());
        return;
    }
    Engine::UI::Canvas* canvas = GetComponentInParent<Engine::UI::Canvas>(true);
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    if (m_Behaviour != InputModule::EBehaviour::Static && scale > 0)
    {
        const Engine::Vector2 corner{m_IsLeft ? 0.0f : static_cast<float>(Engine::UI::Display::Width()), 0.0f};
        rect->SetAnchoredPosition((joystick->Pivot() - corner) / scale);
    }
    const Engine::UI::RectTransform* pivotRect = pivot ? pivot->GetRectTransform() : nullptr;
    const float radius = pivotRect ? pivotRect->GetRect().width * 0.5f - THUMB_OFFSET : 0.0f;
    if (thumbRect) thumbRect->SetAnchoredPosition(move * std::max(radius, 0.0f));
}

InputModule::TouchJoystick* HUDJoystickControl::Joystick() const
{
    return dynamic_cast<InputModule::TouchJoystick*>(m_Joystick.Get());
}

void HUDActivableItemsPanel::Hide(Gameplay::IActivableItem* except)
{
    m_Except.Reset(except);
    GUIBehaviour::Hide();
}

Gameplay::IActivableItem* HUDActivableItemsPanel::HiddenExcept() const { return m_Except.Get(); }

} // namespace Game::GUI
