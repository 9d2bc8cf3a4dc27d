#pragma once
// Interactive widgets: the selectable base with its colour tint, button, toggle, slider, scroll area.
// Widget references set in scene files (target graphic, slider fill, scroll content) are object
// paths from the scene root, resolved on first use; code sets them directly.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI
{

class Graphic;
class RectTransform;

namespace Detail
{
/// The referenced component: the cached one while it lives, else looked up by path once more.
template <class T> T* Resolve(const Component* self, const std::string& path, Ref<T>& cache);
} // namespace Detail

enum class ESelectionState : int
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Selected = 3,
    Disabled = 4
};

enum class ETransition : int
{
    None = 0,
    ColorTint = 1
};

struct ColorBlock
{
    Color m_NormalColor = Color::White();
    Color m_HighlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color m_PressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color m_SelectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color m_DisabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float m_ColorMultiplier = 1.0f;
    /// Kept for a renderer; headless tints change at once.
    float m_FadeDuration = 0.1f;
    void Reflect(FieldVisitor& v);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler
{
public:
    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool v);
    /// Interactable itself and not switched off by a canvas group above it.
    bool IsInteractable() const;
    /// The graphic it tints: the one set, else the graphic on its own object.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    ETransition Transition() const { return m_Transition; }
    void SetTransition(ETransition t);
    const ColorBlock& Colors() const { return m_Colors; }
    void SetColors(const ColorBlock& c);

    ESelectionState CurrentSelectionState() const;
    bool IsPressed() const { return m_IsPointerDown && m_IsPointerInside && IsActiveAndEnabled(); }
    bool IsPointerDown() const { return m_IsPointerDown; }
    bool IsHighlighted() const { return m_IsPointerInside && !m_IsPointerDown; }
    bool HasSelection() const { return m_HasSelection; }
    /// Makes it the event system's selection.
    void Select();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

protected:
    void ApplyState();

    bool m_Interactable = true;
    ETransition m_Transition = ETransition::ColorTint;
    ColorBlock m_Colors;
    std::string m_TargetGraphic;

private:
    mutable Ref<Graphic> m_TargetGraphicRef;
    bool m_IsPointerDown = false;
    bool m_IsPointerInside = false;
    bool m_HasSelection = false;
};

class Button : public Selectable, public IPointerClickHandler
{
public:
    /// Listeners of the click; RemoveAllListeners keeps the ones the scene wired.
    UIEvent<>& OnClick() { return m_OnClick; }
    void OnPointerClick(PointerEventData& e) override;
    /// Clicks it as a press on the widget would, when it is active and interactable.
    void Press();

private:
    UIEvent<> m_OnClick;
};

class Toggle;

/// Keeps at most one of its toggles on.
class ToggleGroup : public Component
{
public:
    void Reflect(FieldVisitor& v) override;
    /// Whether the toggle that is on may be switched off, leaving none on.
    bool AllowSwitchOff() const { return m_AllowSwitchOff; }
    void SetAllowSwitchOff(bool v) { m_AllowSwitchOff = v; }
    bool AnyTogglesOn() const;
    /// The first toggle that is on, or null.
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    /// Switches the others off after `on` turned on.
    void NotifyToggleOn(Toggle* on, bool notify);

    bool m_AllowSwitchOff = false;
    std::vector<Ref<Toggle>> m_Toggles;
};

class Toggle : public Selectable, public IPointerClickHandler
{
public:
    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The group it belongs to: the one set, else the one named by path.
    ToggleGroup* Group() const;
    void SetGroup(ToggleGroup* group);

    bool IsOn() const { return m_IsOn; }
    /// Sets the state; the value-changed listeners run when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    UIEvent<bool>& OnValueChanged() { return m_OnValueChanged; }
    /// The check mark, shown while on.
    Graphic* CheckGraphic() const;
    void SetCheckGraphic(Graphic* g);

    void OnPointerClick(PointerEventData& e) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowCheck();

    bool m_IsOn = true;
    std::string m_Graphic;
    mutable Ref<Graphic> m_GraphicRef;
    std::string m_Group;
    mutable Ref<ToggleGroup> m_GroupRef;
    Ref<ToggleGroup> m_RegisteredIn;
    UIEvent<bool> m_OnValueChanged;
};

enum class ESliderDirection : int
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3
};

class Slider : public Selectable, public IDragHandler
{
public:
    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;

    float MinValue() const { return m_MinValue; }
    void SetMinValue(float v);
    float MaxValue() const { return m_MaxValue; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool v);
    float Value() const { return m_Value; }
    /// Clamped to the range (and rounded with whole numbers); listeners run when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    ESliderDirection Direction() const { return m_Direction; }
    void SetDirection(ESliderDirection d);
    UIEvent<float>& OnValueChanged() { return m_OnValueChanged; }
    void SetFillRect(RectTransform* rt);
    void SetHandleRect(RectTransform* rt);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void ValueFromPointer(Vector2 screen);

    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    float m_Value = 0.0f;
    ESliderDirection m_Direction = ESliderDirection::LeftToRight;
    std::string m_FillRect;
    std::string m_HandleRect;
    mutable Ref<RectTransform> m_FillRef, m_HandleRef;
    UIEvent<float> m_OnValueChanged;
};

enum class EMovementType : int
{
    Unrestricted = 0,
    /// Kept in bounds like Clamped; there is no spring-back headless.
    Elastic = 1,
    Clamped = 2
};

/// A viewport over a larger content rectangle, moved by dragging or by code.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler
{
public:
    void Reflect(FieldVisitor& v) override;

    RectTransform* Content() const;
    void SetContent(RectTransform* rt);
    /// The viewport: the one set, else its own rectangle.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* rt);
    bool Horizontal() const { return m_Horizontal; }
    void SetHorizontal(bool v) { m_Horizontal = v; }
    bool Vertical() const { return m_Vertical; }
    void SetVertical(bool v) { m_Vertical = v; }
    EMovementType MovementType() const { return m_MovementType; }
    void SetMovementType(EMovementType m) { m_MovementType = m; }
    bool IsDragging() const { return m_Dragging; }

    /// 0 with the content's left (bottom) edge at the viewport's, 1 with its right (top) edge there.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    UIEvent<Vector2>& OnValueChanged() { return m_OnValueChanged; }
    void StopMovement() {}

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    /// Content bounds in viewport space.
    Rect ContentBounds() const;
    void Clamp();

    std::string m_Content;
    std::string m_Viewport;
    mutable Ref<RectTransform> m_ContentRef, m_ViewportRef;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    EMovementType m_MovementType = EMovementType::Elastic;
    bool m_Dragging = false;
    UIEvent<Vector2> m_OnValueChanged;
};

} // namespace Engine::UI
