#pragma once
// Pointer and selection events. The event system reads the touches and the mouse each frame, finds
// the topmost widget under each pointer and sends down, up, click, enter, exit and drag to the
// handlers on it; it also keeps the current selection.
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine::UI
{

class Graphic;

class BaseEventData
{
public:
    virtual ~BaseEventData() = default;
    /// A receiver marks the event used so that later receivers can tell.
    void Use() { m_Used = true; }
    bool Used() const { return m_Used; }
    void Reset() { m_Used = false; }

private:
    bool m_Used = false;
};

class PointerEventData : public BaseEventData
{
public:
    /// The finger id of a touch; -1 for the left mouse button.
    int PointerId = 0;
    Vector2 Position;
    Vector2 Delta;
    Vector2 PressPosition;
    /// The object that received the down (or, with no down handler, the click handler).
    SceneObject* PointerPress = nullptr;
    /// The object first hit at the press.
    SceneObject* RawPointerPress = nullptr;
    /// The object the pointer is over.
    SceneObject* PointerEnter = nullptr;
    SceneObject* PointerDrag = nullptr;
    /// The topmost widget under the pointer this frame.
    SceneObject* CurrentRaycast = nullptr;
    bool EligibleForClick = false;
    bool Dragging = false;
    int ClickCount = 0;
};

// Handler interfaces; a component implements those it wants.
class IPointerDownHandler
{
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler
{
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler
{
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler
{
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler
{
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class ISelectHandler
{
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler
{
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& e) = 0;
};
class IBeginDragHandler
{
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler
{
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler
{
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

/// Sends an event to every active and enabled handler on one object, in component order; the
/// event's used flag is shared between them. True when any handler received it.
template <class Handler, class Data>
bool ExecuteEvent(SceneObject* target, Data& data, void (Handler::*fn)(Data&))
{
    if (!target || !target->ActiveInHierarchy()) return false;
    std::vector<Component*> comps;
    target->GetComponents(comps);
    bool any = false;
    for (Component* c : comps)
    {
        auto* h = dynamic_cast<Handler*>(c);
        if (!h || !c->IsActiveAndEnabled()) continue;
        any = true;
        (h->*fn)(data);
    }
    return any;
}

/// The nearest object from `object` upwards with an active and enabled handler of the kind.
template <class Handler> SceneObject* FindEventHandler(SceneObject* object)
{
    for (SceneObject* o = object; o; o = o->Parent())
    {
        if (!o->ActiveInHierarchy()) continue;
        std::vector<Component*> comps;
        o->GetComponents(comps);
        for (Component* c : comps)
            if (dynamic_cast<Handler*>(c) && c->IsActiveAndEnabled()) return o;
    }
    return nullptr;
}

/// Topmost raycast target under a screen point among the screen-space canvases: higher sorting
/// order first, then later in drawing order (later siblings draw over earlier ones). Graphics that
/// are hidden, not raycast targets, or under a canvas group that does not block raycasts are
/// passed through.
Graphic* RaycastTopmost(Vector2 screenPoint);
/// Every hit, topmost first.
std::vector<Graphic*> RaycastAll(Vector2 screenPoint);

class EventSystem : public Component
{
public:
    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame(float dt) override;

    /// The event system enabled last: the only one that processes input, and the one whose selection
    /// widgets use. Enabling a second one while another is enabled is logged once.
    static EventSystem* Current();

    SceneObject* CurrentSelected() const { return m_Selected.Get(); }
    /// Deselects the old selection and selects the new one (null to clear); ignored while a
    /// selection change is under way.
    void SetSelected(SceneObject* object);
    bool AlreadySelecting() const { return m_Selecting; }

    float DragThreshold() const { return m_DragThreshold; }
    void SetDragThreshold(float px) { m_DragThreshold = px; }

    /// True while the pointer (finger id, -1 for the mouse) is over a widget.
    bool IsPointerOverWidget(int pointerId) const;
    /// The state of a pointer that is down or hovering, or null.
    const PointerEventData* GetPointer(int pointerId) const;

    /// Reads the input and sends the events; run in its frame update, callable by tests. Does nothing
    /// unless this is the current event system.
    void Process();
    /// Ends every press held on the object without a release or click; a widget calls it when it
    /// is switched off.
    static void EndPressesOn(const SceneObject* object);

private:
    struct Pointer
    {
        PointerEventData Data;
        Ref<SceneObject> Press, RawPress, Enter, Drag;
        /// The components that took the press; the press ends when one of them is switched off.
        std::vector<Ref<Component>> PressHandlers;
        bool Down = false;
    };
    void ProcessInput();
    void EndPress(Pointer& p);
    void PressPointer(Pointer& p);
    void ReleasePointer(Pointer& p, bool canceled);
    void MovePointer(Pointer& p);
    void UpdateHover(Pointer& p, SceneObject* over);
    void SyncData(Pointer& p, SceneObject* over);

    Ref<SceneObject> m_Selected;
    bool m_Selecting = false;
    bool m_Processing = false;
    bool m_ClearPointers = false;
    bool m_ReportedSecond = false;
    float m_DragThreshold = 10.0f;
    std::map<int, Pointer> m_Pointers;
};

} // namespace Engine::UI
