/*
 * Tracks how widgets are hovered, pressed and selected, shows that as a tint, and builds buttons,
 * toggles and sliders on top; scrolling is handled by a separate component. Events set flags, and
 * ApplyState reduces the flags to one state and one colour. Links to other components are a scene
 * path plus a cached reference: Resolve fills the cache on demand, while setters fill it directly
 * and clear the path. Toggle and slider values pass through a Set method that ignores unchanged
 * values and updates the visuals before it calls listeners.
 */
#include "engine/ui/Selectable.h"

#include "engine/wiring/Wiring.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI
{

NJ_REGISTER_TYPE(Selectable, "Engine.UI.Selectable", Component);
NJ_REGISTER_TYPE(Button, "Engine.UI.Button", Selectable);
NJ_REGISTER_TYPE(Toggle, "Engine.UI.Toggle", Selectable);
NJ_REGISTER_TYPE(ToggleGroup, "Engine.UI.ToggleGroup", Component);
NJ_REGISTER_TYPE(Slider, "Engine.UI.Slider", Selectable);
NJ_REGISTER_TYPE(ScrollRect, "Engine.UI.ScrollRect", Component);

namespace Detail
{
// The path is searched only while the cache gives null. It needs a scene, so the function returns
// null for a component that has no object or whose object has no scene.
template <class T> T* Resolve(const Component* self, const std::string& path, Ref<T>& cache)
{
    if (T* t = cache.Get()) return t;
    if (path.empty() || !self->GetSceneObject()) return nullptr;
    Scene* scene = self->GetSceneObject()->GetScene();
    SceneObject* o = scene ? scene->FindByPath(path) : nullptr;
    T* t = o ? o->GetComponent<T>() : nullptr;
    // A failed search stores null, so the next call tries again and can find an object that was
    // added later.
    cache.Reset(t);
    return t;
}
// The template's body lives in this file, so the types used from other source files have to be
// instantiated here.
template Graphic* Resolve<Graphic>(const Component*, const std::string&, Ref<Graphic>&);
template ToggleGroup* Resolve<ToggleGroup>(const Component*, const std::string&, Ref<ToggleGroup>&);
template RectTransform* Resolve<RectTransform>(const Component*, const std::string&, Ref<RectTransform>&);
} // namespace Detail

void ColorBlock::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_NormalColor);
    NJ_FIELD(v, m_HighlightedColor);
    NJ_FIELD(v, m_PressedColor);
    NJ_FIELD(v, m_SelectedColor);
    NJ_FIELD(v, m_DisabledColor);
    NJ_FIELD(v, m_ColorMultiplier);
    NJ_FIELD(v, m_FadeDuration);
}

// --- Selectable -----------------------------------------------------------------------------------

void Selectable::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_Interactable);
    NJ_FIELD(v, m_Transition);
    NJ_FIELD(v, m_Colors);
    v.VisitReference("m_TargetGraphic", m_TargetGraphic, "component",
                     TypeRegistry::Instance().Get<Graphic>());
}

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable()
{
    // A widget switched off in the middle of a press forgets it; no release follows.
    EventSystem::EndPressesOn(GetSceneObject());
    // The flags are cleared before ApplyState, so the widget is left with its normal or disabled
    // tint rather than a pressed one.
    m_IsPointerDown = false;
    m_IsPointerInside = false;
    m_HasSelection = false;
    ApplyState();
}

// Switching off also gives up the current selection, so a disabled widget does not stay selected.
// m_Interactable is changed first, so callbacks that run during the deselection already see the
// new value.
void Selectable::SetInteractable(bool v)
{
    if (m_Interactable == v) return;
    m_Interactable = v;
    if (!v)
    {
        if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelected() == GetSceneObject())
            es->SetSelected(nullptr);
    }
    ApplyState();
}

// The widget's own flag is not enough: CanvasGroup must allow interaction for the object as well.
bool Selectable::IsInteractable() const
{
    return m_Interactable && CanvasGroup::AllowsInteraction(GetSceneObject());
}

// Falls back to a graphic on the same object when no target is set or the path finds nothing.
Graphic* Selectable::TargetGraphic() const
{
    if (Graphic* g = Detail::Resolve(this, m_TargetGraphic, m_TargetGraphicRef)) return g;
    return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* g)
{
    m_TargetGraphicRef.Reset(g);
    // If the old path stayed, passing null would bring the former graphic back through Resolve.
    // With it cleared, null means the graphic on the widget's own object.
    m_TargetGraphic.clear();
    ApplyState();
}

void Selectable::SetTransition(ETransition t)
{
    m_Transition = t;
    ApplyState();
}

void Selectable::SetColors(const ColorBlock& c)
{
    m_Colors = c;
    ApplyState();
}

// The order of the tests is the priority. A widget that is both hovered and selected shows
// Selected, and a press beats both. Disabled comes first and only hides the flags, so the earlier
// state shows again once interaction is allowed.
ESelectionState Selectable::CurrentSelectionState() const
{
    if (!IsInteractable()) return ESelectionState::Disabled;
    if (IsPressed()) return ESelectionState::Pressed;
    if (m_HasSelection) return ESelectionState::Selected;
    if (m_IsPointerInside) return ESelectionState::Highlighted;
    return ESelectionState::Normal;
}

// Safe to call at any time, as it recomputes the tint from the current flags; each method that
// changes a flag or a setting ends with it.
void Selectable::ApplyState()
{
    if (m_Transition != ETransition::ColorTint) return;
    Graphic* g = TargetGraphic();
    if (!g) return;
    Color c = m_Colors.m_NormalColor;
    switch (CurrentSelectionState())
    {
    case ESelectionState::Normal:
        c = m_Colors.m_NormalColor;
        break;
    case ESelectionState::Highlighted:
        c = m_Colors.m_HighlightedColor;
        break;
    case ESelectionState::Pressed:
        c = m_Colors.m_PressedColor;
        break;
    case ESelectionState::Selected:
        c = m_Colors.m_SelectedColor;
        break;
    case ESelectionState::Disabled:
        c = m_Colors.m_DisabledColor;
        break;
    }
    const float m = m_Colors.m_ColorMultiplier;
    // The multiplier scales alpha too: with 0.5, an opaque colour becomes half transparent.
    g->SetTintColor({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::Select()
{
    // Does nothing while the event system is already changing the selection, so a selection
    // callback cannot start a nested change from here.
    if (EventSystem* es = EventSystem::Current(); es && !es->AlreadySelecting())
        es->SetSelected(GetSceneObject());
}

void Selectable::OnPointerDown(PointerEventData&)
{
    if (IsInteractable()) Select();
    // Recorded even when interaction is not allowed. The tint stays Disabled because
    // CurrentSelectionState tests that first.
    m_IsPointerDown = true;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData&)
{
    m_IsPointerDown = false;
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    m_IsPointerInside = true;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&)
{
    m_IsPointerInside = false;
    ApplyState();
}

void Selectable::OnSelect(BaseEventData&)
{
    m_HasSelection = true;
    ApplyState();
}

void Selectable::OnDeselect(BaseEventData&)
{
    m_HasSelection = false;
    ApplyState();
}

// --- Button ---------------------------------------------------------------------------------------

void Button::Press()
{
    // The check lives here rather than in OnPointerClick, so a press made from code obeys the same
    // conditions as a click.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    // Listeners added in code run before the operations bound in the scene.
    m_OnClick.Invoke();
    // Operations that the scene bound to this button's click.
    Wiring::Raise(GetSceneObject(), WireEvents::CLICK);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// --- Toggle ---------------------------------------------------------------------------------------

void ToggleGroup::Reflect(FieldVisitor& v) { NJ_FIELD(v, m_AllowSwitchOff); }

// A toggle is held once however often it registers, so enabling it again cannot produce double
// notifications.
void ToggleGroup::Register(Toggle* t)
{
    for (auto& r : m_Toggles)
        if (r.Get() == t) return;
    m_Toggles.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t)
{
    // Also drops references that have become null, which keeps the list from collecting dead
    // entries.
    std::erase_if(m_Toggles, [t](const Ref<Toggle>& r) { return r.IsNull() || r.Get() == t; });
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

// Returns the first one in registration order if several are on.
Toggle* ToggleGroup::ActiveToggle() const
{
    for (auto& r : m_Toggles)
        if (Toggle* t = r.Get(); t && t->IsOn()) return t;
    return nullptr;
}

// Switching off is allowed for the duration of the loop, because Toggle::Set refuses to turn a
// toggle off in a group that must keep one on. The group's own setting is put back afterwards.
void ToggleGroup::SetAllTogglesOff(bool notify)
{
    const bool allow = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    // Loops over a copy, since a listener may register or unregister toggles and so change the
    // list.
    for (auto& r : std::vector<Ref<Toggle>>(m_Toggles))
        if (Toggle* t = r.Get()) t->Set(false, notify);
    m_AllowSwitchOff = allow;
}

// Turns off every other registered toggle. It writes m_IsOn directly, because Toggle::Set would
// refuse to switch one off when the group does not allow it.
void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify)
{
    for (auto& r : std::vector<Ref<Toggle>>(m_Toggles))
        if (Toggle* t = r.Get(); t && t != on && t->IsOn())
        {
            // The state and the check mark are changed before the listener runs, so the listener
            // sees the toggle as off.
            t->m_IsOn = false;
            t->ShowCheck();
            if (notify) t->m_OnValueChanged.Invoke(false);
        }
}

void Toggle::Reflect(FieldVisitor& v)
{
    Selectable::Reflect(v);
    NJ_FIELD(v, m_IsOn);
    v.VisitReference("m_Graphic", m_Graphic, "component", TypeRegistry::Instance().Get<Graphic>());
    v.VisitReference("m_Group", m_Group, "component", TypeRegistry::Instance().Get<ToggleGroup>());
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (ToggleGroup* g = Group())
    {
        g->Register(this);
        // Remembers the group that really holds this toggle. OnDisable leaves that group even if
        // the link has changed since.
        m_RegisteredIn.Reset(g);
        // Enabling turns the others off without notifying them. When several toggles start on, the
        // last one enabled stays on.
        if (m_IsOn) g->NotifyToggleOn(this, false);
    }
    ShowCheck();
}

void Toggle::OnDisable()
{
    Selectable::OnDisable();
    if (ToggleGroup* g = m_RegisteredIn.Get()) g->Unregister(this);
    m_RegisteredIn.Reset();
}

ToggleGroup* Toggle::Group() const { return Detail::Resolve(this, m_Group, m_GroupRef); }

void Toggle::SetGroup(ToggleGroup* group)
{
    // The old group is left before the new one is joined, so the toggle is never in both.
    if (ToggleGroup* old = m_RegisteredIn.Get()) old->Unregister(this);
    m_RegisteredIn.Reset();
    m_GroupRef.Reset(group);
    m_Group.clear();
    // A disabled toggle only stores the link; OnEnable registers it later.
    if (group && IsActiveAndEnabled())
    {
        group->Register(this);
        m_RegisteredIn.Reset(group);
        // Unlike OnEnable, this tells the listeners of the toggles that get switched off.
        if (m_IsOn) group->NotifyToggleOn(this, true);
    }
}

Graphic* Toggle::CheckGraphic() const { return Detail::Resolve(this, m_Graphic, m_GraphicRef); }

void Toggle::SetCheckGraphic(Graphic* g)
{
    m_GraphicRef.Reset(g);
    m_Graphic.clear();
    ShowCheck();
}

void Toggle::ShowCheck()
{
    if (Graphic* g = CheckGraphic())
    {
        Color t = g->TintColor();
        // Only alpha is changed, so the check graphic keeps the rest of its tint while hidden.
        t.a = m_IsOn ? 1.0f : 0.0f;
        g->SetTintColor(t);
    }
}

void Toggle::Set(bool on, bool notify)
{
    if (m_IsOn == on) return;
    // Uses the group the toggle is registered in, not the linked one. A disabled toggle is in no
    // group and can be switched freely.
    ToggleGroup* group = m_RegisteredIn.Get();
    // In a group that must keep one on, the toggle that is on stays on.
    if (!on && group && !group->AllowSwitchOff() && IsActiveAndEnabled()) return;
    // The new state is stored before the group switches the others off, so their listeners already
    // find an active toggle. Those listeners run before this toggle's own.
    m_IsOn = on;
    ShowCheck();
    if (on && group) group->NotifyToggleOn(this, notify);
    if (notify) m_OnValueChanged.Invoke(on);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::OnPointerClick(PointerEventData&)
{
    if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!m_IsOn);
}

// --- Slider ---------------------------------------------------------------------------------------

void Slider::Reflect(FieldVisitor& v)
{
    Selectable::Reflect(v);
    v.VisitReference("m_FillRect", m_FillRect, "component", TypeRegistry::Instance().Get<RectTransform>());
    v.VisitReference("m_HandleRect", m_HandleRect, "component",
                     TypeRegistry::Instance().Get<RectTransform>());
    NJ_FIELD(v, m_Direction);
    NJ_FIELD(v, m_MinValue);
    NJ_FIELD(v, m_MaxValue);
    NJ_FIELD(v, m_WholeNumbers);
    NJ_FIELD(v, m_Value);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    // Brings a stored value into range without notifying. Set returns early when the value was
    // already valid, so the visuals are updated separately.
    Set(m_Value, false);
    UpdateVisuals();
}

// The two limits may be given in either order. Whole numbers are rounded after clamping, halves
// away from zero: 2.5 in a range of 0 to 10 becomes 3.
float Slider::ClampValue(float v) const
{
    const float lo = std::fmin(m_MinValue, m_MaxValue), hi = std::fmax(m_MinValue, m_MaxValue);
    float c = Mathf::Clamp(v, lo, hi);
    if (m_WholeNumbers) c = std::round(c);
    return c;
}

void Slider::Set(float v, bool notify)
{
    const float c = ClampValue(v);
    if (c == m_Value) return;
    m_Value = c;
    UpdateVisuals();
    if (notify) m_OnValueChanged.Invoke(c);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v)
{
    m_MinValue = v;
    Set(m_Value, true);
    // The handle can move even if the value does not. Value 5 in 0 to 10 sits at 0.5; raising the
    // minimum to 4 puts it at 1/6, yet Set returns early because the value is unchanged.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v)
{
    m_MaxValue = v;
    Set(m_Value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v)
{
    m_WholeNumbers = v;
    Set(m_Value, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const
{
    // An empty range has no position to compute, so the slider shows its start.
    if (m_MinValue == m_MaxValue) return 0.0f;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, m_Value);
}

void Slider::SetNormalizedValue(float t)
{
    // SetValue clamps and rounds the result: 0.37 on a whole-number slider from 0 to 10 gives 3.7
    // and then 4.
    SetValue(Mathf::LerpUnclamped(m_MinValue, m_MaxValue, Mathf::Clamp01(t)));
}

void Slider::SetDirection(ESliderDirection d)
{
    m_Direction = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rt)
{
    m_FillRef.Reset(rt);
    m_FillRect.clear();
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rt)
{
    m_HandleRef.Reset(rt);
    m_HandleRect.clear();
    UpdateVisuals();
}

// Moves the fill and the handle through their anchors, so both follow the size of their parent
// without a new update. Either one may be missing.
void Slider::UpdateVisuals()
{
    const bool vertical =
        m_Direction == ESliderDirection::BottomToTop || m_Direction == ESliderDirection::TopToBottom;
    const bool reverse =
        m_Direction == ESliderDirection::RightToLeft || m_Direction == ESliderDirection::TopToBottom;
    const float t = NormalizedValue();
    if (RectTransform* fill = Detail::Resolve(this, m_FillRect, m_FillRef))
    {
        Vector2 mn = fill->AnchorMin(), mx = fill->AnchorMax();
        // References to the anchor components along the slider's axis; the other axis keeps its
        // anchors.
        float& lo = vertical ? mn.y : mn.x;
        float& hi = vertical ? mx.y : mx.x;
        if (reverse)
        {
            // A reversed fill grows from the far edge: 0.25 spans 0.75 to 1.
            lo = 1.0f - t;
            hi = 1.0f;
        }
        else
        {
            lo = 0.0f;
            hi = t;
        }
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = Detail::Resolve(this, m_HandleRect, m_HandleRef))
    {
        Vector2 mn = handle->AnchorMin(), mx = handle->AnchorMax();
        // Both anchors get the same place, so the handle moves but keeps its own size along the
        // axis.
        const float p = reverse ? 1.0f - t : t;
        (vertical ? mn.y : mn.x) = p;
        (vertical ? mx.y : mx.x) = p;
        handle->SetAnchors(mn, mx);
    }
}

void Slider::ValueFromPointer(Vector2 screen)
{
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // In local space, so the result holds for scaled and rotated sliders as well.
    const Vector3 local =
        GetTransform().InverseTransformPoint({screen.x, screen.y, GetTransform().Position().z});
    const Rect r = rt->GetRect();
    const bool vertical =
        m_Direction == ESliderDirection::BottomToTop || m_Direction == ESliderDirection::TopToBottom;
    const bool reverse =
        m_Direction == ESliderDirection::RightToLeft || m_Direction == ESliderDirection::TopToBottom;
    // The position is taken over the slider's whole rectangle. With a width of 200 and pivot 0.5,
    // a local x of 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
    float t = vertical ? Mathf::InverseLerp(r.YMin(), r.YMax(), local.y)
                       : Mathf::InverseLerp(r.XMin(), r.XMax(), local.x);
    if (reverse) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e)
{
    // The base call handles selection and the pressed tint; the value then jumps to the pointer
    // without waiting for a drag.
    Selectable::OnPointerDown(e);
    if (IsActiveAndEnabled() && IsInteractable()) ValueFromPointer(e.Position);
}

void Slider::OnDrag(PointerEventData& e)
{
    // The pointer may leave the rectangle during a drag; SetNormalizedValue clamps, so the value
    // stops at the end.
    if (IsActiveAndEnabled() && IsInteractable()) ValueFromPointer(e.Position);
}

// --- ScrollRect -----------------------------------------------------------------------------------

void ScrollRect::Reflect(FieldVisitor& v)
{
    v.VisitReference("m_Content", m_Content, "component", TypeRegistry::Instance().Get<RectTransform>());
    v.VisitReference("m_Viewport", m_Viewport, "component", TypeRegistry::Instance().Get<RectTransform>());
    NJ_FIELD(v, m_Horizontal);
    NJ_FIELD(v, m_Vertical);
    NJ_FIELD(v, m_MovementType);
}

RectTransform* ScrollRect::Content() const { return Detail::Resolve(this, m_Content, m_ContentRef); }

void ScrollRect::SetContent(RectTransform* rt)
{
    m_ContentRef.Reset(rt);
    m_Content.clear();
}

// Without a separate viewport the scroll area's own rectangle is the window.
RectTransform* ScrollRect::Viewport() const
{
    if (RectTransform* v = Detail::Resolve(this, m_Viewport, m_ViewportRef)) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* rt)
{
    m_ViewportRef.Reset(rt);
    m_Viewport.clear();
}

// Expresses the content's corners in the viewport's local space, so the result can be compared
// directly with view->GetRect(). Taking the minimum and maximum covers content that is rotated
// against the viewport. The result is empty if either one is missing.
Rect ScrollRect::ContentBounds() const
{
    RectTransform* content = Content();
    RectTransform* view = Viewport();
    if (!content || !view) return {};
    Vector3 c[4];
    content->GetWorldCorners(c);
    const Transform& vt = view->GetTransform();
    Vector3 lo = vt.InverseTransformPoint(c[0]), hi = lo;
    for (int i = 1; i < 4; ++i)
    {
        const Vector3 p = vt.InverseTransformPoint(c[i]);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// On each axis 0 means the lower edges of content and view meet, and 1 means the upper edges do;
// for y, 1 is therefore the top. A view from -50 to 50 over content from -150 to 150 gives 100 /
// 200 = 0.5.
Vector2 ScrollRect::NormalizedPosition() const
{
    RectTransform* view = Viewport();
    if (!Content() || !view) return {};
    const Rect b = ContentBounds();
    const Rect v = view->GetRect();
    auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize)
    {
        const float range = contentSize - viewSize;
        // Content as large as the view leaves nothing to divide by, so the answer is one of the
        // two ends, chosen by which side the content is shifted to.
        if (std::fabs(range) < 1e-4f) return viewMin > contentMin + 1e-4f ? 1.0f : 0.0f;
        return (viewMin - contentMin) / range;
    };
    return {axis(v.x, v.width, b.x, b.width), axis(v.y, v.height, b.y, b.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p)
{
    RectTransform* content = Content();
    RectTransform* view = Viewport();
    if (!content || !view) return;
    const Rect b = ContentBounds();
    const Rect v = view->GetRect();
    // Offset wanted in viewport space, turned into the content parent's space through its scale.
    const float wantX = v.x - p.x * (b.width - v.width);
    // The inverse of the formula in NormalizedPosition. With a view from -50 to 50 and content 300
    // long, position 1 puts the lower edge at -50 - 200 = -250 and the upper edge at 50, level
    // with the view.
    const float wantY = v.y - p.y * (b.height - v.height);
    Vector3 delta{wantX - b.x, wantY - b.y, 0};
    const Vector3 world = view->GetTransform().TransformVector(delta);
    const Transform* parent = content->GetTransform().Parent();
    const Vector3 local = parent ? parent->InverseTransformDirection(world) : world;
    const Vector3 scale = parent ? parent->LossyScale() : Vector3::One();
    Vector2 ap = content->AnchoredPosition();
    // A parent scale of zero would divide by zero, so that axis stays put.
    ap.x += scale.x != 0 ? local.x / scale.x : 0;
    ap.y += scale.y != 0 ? local.y / scale.y : 0;
    content->SetAnchoredPosition(ap);
    // Reports the position measured after the move, which can differ from p, for instance on an
    // axis that could not move.
    m_OnValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::SetHorizontalNormalizedPosition(float x)
{
    // SetNormalizedPosition takes both axes, so the other one is read back and passed on.
    SetNormalizedPosition({x, NormalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y)
{
    SetNormalizedPosition({NormalizedPosition().x, y});
}

// Pulls the content back inside the view after a move. Unrestricted movement skips it.
void ScrollRect::Clamp()
{
    RectTransform* view = Viewport();
    if (m_MovementType == EMovementType::Unrestricted || !view) return;
    Vector2 p = NormalizedPosition();
    const Rect b = ContentBounds();
    const Rect v = view->GetRect();
    // Content smaller than the view sticks to its start.
    const float x = b.width <= v.width ? 0.0f : Mathf::Clamp01(p.x);
    const float y = b.height <= v.height ? 0.0f : Mathf::Clamp01(p.y);
    // SetNormalizedPosition moves the content and notifies listeners, so it is called only when a
    // correction is needed.
    if (x != p.x || y != p.y) SetNormalizedPosition({x, y});
}

void ScrollRect::OnBeginDrag(PointerEventData&)
{
    // OnDrag depends on this flag, so a drag that begins while the component is disabled has no
    // effect.
    if (IsActiveAndEnabled()) m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e)
{
    RectTransform* content = Content();
    if (!m_Dragging || !content) return;
    const Transform* parent = content->GetTransform().Parent();
    const Vector3 scale = parent ? parent->LossyScale() : Vector3::One();
    Vector2 ap = content->AnchoredPosition();
    // Dividing by the parent's scale keeps the content under the pointer: a move of 10 at scale 2
    // is 5 units. An axis that is switched off ignores its part of the movement.
    if (m_Horizontal && scale.x != 0) ap.x += e.Delta.x / scale.x;
    if (m_Vertical && scale.y != 0) ap.y += e.Delta.y / scale.y;
    content->SetAnchoredPosition(ap);
    // Runs before the notification, so listeners receive the corrected position.
    Clamp();
    m_OnValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnEndDrag(PointerEventData&) { m_Dragging = false; }

} // namespace Engine::UI
