/*
 * Turns touches and the left mouse button into widget events: enter and exit, down, up, click,
 * drag and selection. Each frame the current system, the one enabled last, updates a `Pointer` per
 * finger or mouse, finds the topmost graphic under it by raycast and passes it to the press, move
 * or release step. The pointer remembers its pressed, hovered and dragged objects between frames,
 * and `SyncData` copies them into the event data that handlers see. Handlers may switch the system
 * off or end a press midway, so clearing is put off and the state is read again after events.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI
{

NJ_REGISTER_TYPE(EventSystem, "Engine.UI.EventSystem", Component);

// --- Raycasting -----------------------------------------------------------------------------------

namespace
{

// `Sequence` numbers the graphics in the order of the walk over all canvases, and a higher one
// counts as being on top.
struct Hit
{
    int Order;
    size_t Sequence;
    Graphic* G;
};

// `order` is passed by value, so an override holds for its own branch only, while `seq` is shared
// by the whole raycast.
void CollectHits(SceneObject* o, int order, Vector2 point, size_t& seq, std::vector<Hit>& hits)
{
    if (!o->ActiveInHierarchy()) return;
    if (auto* c = o->GetComponent<Canvas>())
        if (c->Enabled() && c->OverrideSorting()) order = c->SortingOrder();
    std::vector<Graphic*> graphics;
    o->GetComponents(graphics);
    for (Graphic* g : graphics)
    {
        // Counted for skipped graphics too; only the relative order matters, so gaps do no harm.
        ++seq;
        if (!g->IsActiveAndEnabled() || !g->RaycastTarget()) continue;
        RectTransform* rt = g->GetRectTransform();
        if (!rt || !rt->ContainsWorldPoint(point)) continue;
        if (!CanvasGroup::AllowsRaycasts(o)) continue;
        hits.push_back({order, seq, g});
    }
    for (size_t i = 0; i < o->ChildCount(); ++i)
        CollectHits(o->Child(i), order, point, seq, hits);
}

// A disabled canvas does not end the search, so canvases below it can stand in as roots. A
// world-space canvas ends it without being added, which keeps its branch out of screen raycasts.
void CollectRootCanvases(SceneObject* o, std::vector<Canvas*>& out)
{
    if (!o->ActiveInHierarchy()) return;
    if (auto* c = o->GetComponent<Canvas>())
        if (c->Enabled())
        {
            if (c->RenderMode() != ERenderMode::WorldSpace) out.push_back(c);
            return; // canvases below belong to this one
        }
    for (size_t i = 0; i < o->ChildCount(); ++i)
        CollectRootCanvases(o->Child(i), out);
}

std::vector<Canvas*> RootCanvases()
{
    std::vector<Canvas*> out;
    Runtime* rt = Runtime::Current();
    if (!rt) return out;
    auto visit = [&](Scene* s)
    {
        if (!s) return;
        for (SceneObject* root : s->Roots())
            CollectRootCanvases(root, out);
    };
    for (size_t i = 0; i < rt->Scenes().SceneCount(); ++i)
        visit(rt->Scenes().GetSceneAt(i));
    // Visited last, so at equal sorting order its widgets come out above those of the other
    // scenes.
    visit(&rt->Scenes().PersistentScene());
    return out;
}

} // namespace

std::vector<Graphic*> RaycastAll(Vector2 screenPoint)
{
    std::vector<Hit> hits;
    size_t seq = 0;
    for (Canvas* c : RootCanvases())
        CollectHits(c->GetSceneObject(), c->SortingOrder(), screenPoint, seq, hits);
    // Topmost first: hits of (order, sequence) (0, 1), (0, 5) and (2, 3) come out as (2, 3), (0,
    // 5), (0, 1).
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b)
                     { return a.Order != b.Order ? a.Order > b.Order : a.Sequence > b.Sequence; });
    std::vector<Graphic*> out;
    out.reserve(hits.size());
    for (const Hit& h : hits)
        out.push_back(h.G);
    return out;
}

Graphic* RaycastTopmost(Vector2 screenPoint)
{
    auto all = RaycastAll(screenPoint);
    return all.empty() ? nullptr : all.front();
}

// --- EventSystem ----------------------------------------------------------------------------------

namespace
{
// In the order of enabling; the last entry is the current system.
std::vector<Ref<EventSystem>>& EnabledSystems()
{
    static std::vector<Ref<EventSystem>> list;
    return list;
}
} // namespace

void EventSystem::Reflect(FieldVisitor& v) { NJ_FIELD(v, m_DragThreshold); }

// Taking over the selection sends no select or deselect events, because the same object stays
// selected.
void EventSystem::OnEnable()
{
    auto& list = EnabledSystems();
    std::erase_if(list, [](const Ref<EventSystem>& r) { return r.IsNull(); });
    if (!list.empty() && !m_ReportedSecond)
    {
        // A scene and an additive scene that each bring one: only this one, the newest, processes.
        m_ReportedSecond = true;
        Log::Warning("A second event system is enabled on '" + GetSceneObject()->Name() + "' while '" +
                     list.back()->GetSceneObject()->Name() +
                     "' is; only the one enabled last processes input and holds the selection");
    }
    // One selection: the new current system takes it over.
    if (!list.empty())
        if (EventSystem* previous = list.back().Get(); previous && !m_Selected.Get())
            m_Selected = std::exchange(previous->m_Selected, {});
    // Added only now: until here `list.back()` is the system being replaced.
    list.emplace_back(this);
}

void EventSystem::OnDisable()
{
    // Asked before the list changes, since afterwards this system can no longer be the current
    // one.
    const bool wasCurrent = Current() == this;
    std::erase_if(EnabledSystems(),
                  [this](const Ref<EventSystem>& r) { return r.IsNull() || r.Get() == this; });
    // The selection goes back to the system that is current now.
    if (EventSystem* next = Current(); wasCurrent && next && !next->m_Selected.Get())
        next->m_Selected = std::exchange(m_Selected, {});
    // Switched off by a handler of an event being sent: the pointer being worked on must outlive it.
    if (m_Processing)
        m_ClearPointers = true;
    else
        m_Pointers.clear();
}

EventSystem* EventSystem::Current()
{
    auto& list = EnabledSystems();
    std::erase_if(list, [](const Ref<EventSystem>& r) { return r.IsNull(); });
    return list.empty() ? nullptr : list.back().Get();
}

// Deselects the old object, then selects the new one; null only clears. Calls made by the handlers
// of either event are refused, so the two events cannot nest.
void EventSystem::SetSelected(SceneObject* object)
{
    if (m_Selecting)
    {
        Log::Warning("A selection was asked for while the selection was changing; ignored");
        return;
    }
    SceneObject* old = m_Selected.Get();
    if (old == object) return;
    m_Selecting = true;
    BaseEventData e;
    if (old) ExecuteEvent<IDeselectHandler>(old, e, &IDeselectHandler::OnDeselect);
    // Changed between the two events: `OnDeselect` still finds the old object selected, `OnSelect`
    // the new one.
    m_Selected.Reset(object);
    e.Reset();
    if (object) ExecuteEvent<ISelectHandler>(object, e, &ISelectHandler::OnSelect);
    m_Selecting = false;
}

bool EventSystem::IsPointerOverWidget(int pointerId) const
{
    auto it = m_Pointers.find(pointerId);
    return it != m_Pointers.end() && it->second.Enter.Get() != nullptr;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const
{
    auto it = m_Pointers.find(pointerId);
    // Points into `m_Pointers`, so it must not be kept once the pointer's entry is gone, as after
    // a finger lifts.
    return it != m_Pointers.end() ? &it->second.Data : nullptr;
}

void EventSystem::OnFrame(float) { Process(); }

namespace
{
SceneObject* Over(Vector2 p)
{
    Graphic* g = RaycastTopmost(p);
    return g ? g->GetSceneObject() : nullptr;
}

std::vector<SceneObject*> Chain(SceneObject* o)
{
    std::vector<SceneObject*> out;
    for (; o; o = o->Parent())
        out.push_back(o);
    return out;
}
} // namespace

// The references turn null when their objects are destroyed, but the event data holds plain
// pointers. Copying them again before events keeps handlers from seeing stale objects.
void EventSystem::SyncData(Pointer& p, SceneObject* over)
{
    p.Data.CurrentRaycast = over;
    p.Data.PointerPress = p.Press.Get();
    p.Data.RawPointerPress = p.RawPress.Get();
    p.Data.PointerEnter = p.Enter.Get();
    p.Data.PointerDrag = p.Drag.Get();
}

// Going from C in A > B > C to D in A > D, the shared ancestor is A: C and B get an exit, D an
// enter, and A hears nothing. A null `over` sends exits up the whole chain.
void EventSystem::UpdateHover(Pointer& p, SceneObject* over)
{
    SceneObject* old = p.Enter.Get();
    if (old == over) return;
    // Exit from the old object up to the first ancestor both share, then enter down to the new.
    const auto oldChain = Chain(old), newChain = Chain(over);
    SceneObject* common = nullptr;
    for (SceneObject* o : oldChain)
        if (std::find(newChain.begin(), newChain.end(), o) != newChain.end())
        {
            common = o;
            break;
        }
    // Set before the events go out, so a handler asking `IsPointerOverWidget` gets the new state.
    p.Enter.Reset(over);
    SyncData(p, p.Data.CurrentRaycast);
    for (SceneObject* o : oldChain)
    {
        if (o == common) break;
        // One data object serves all the events, so it is reset before each.
        p.Data.Reset();
        ExecuteEvent<IPointerExitHandler>(o, p.Data, &IPointerExitHandler::OnPointerExit);
    }
    // Enters run from the outermost object inwards, the reverse of the exits.
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
    {
        SceneObject* o = *it;
        // The shared ancestor and everything above it were already entered.
        if (common && (o == common || common->IsChildOf(o))) continue;
        p.Data.Reset();
        ExecuteEvent<IPointerEnterHandler>(o, p.Data, &IPointerEnterHandler::OnPointerEnter);
    }
}

// Leaves the drag target and the raw press alone, so a drag under way goes on after the press has
// ended.
void EventSystem::EndPress(Pointer& p)
{
    p.Press.Reset();
    p.PressHandlers.clear();
    p.Data.EligibleForClick = false;
    p.Data.PointerPress = nullptr;
}

// Covers every enabled system, not just the current one.
void EventSystem::EndPressesOn(const SceneObject* object)
{
    for (auto& r : EnabledSystems())
        if (EventSystem* es = r.Get())
            for (auto& [id, p] : es->m_Pointers)
                if (p.Press.Get() == object) es->EndPress(p);
}

namespace
{
// Remembers which components could take the press, so that `ProcessInput` can notice later when
// one of them is gone or switched off.
template <class Handler> std::vector<Ref<Component>> HandlersOn(SceneObject* o)
{
    std::vector<Ref<Component>> out;
    if (!o) return out;
    std::vector<Component*> comps;
    o->GetComponents(comps);
    for (Component* c : comps)
        if (dynamic_cast<Handler*>(c) && c->IsActiveAndEnabled()) out.emplace_back(c);
    return out;
}
} // namespace

// The selection is cleared before `OnPointerDown` is sent, so a handler that selects its own
// widget keeps that selection.
void EventSystem::PressPointer(Pointer& p)
{
    SceneObject* over = Over(p.Data.Position);
    p.Down = true;
    p.Data.PressPosition = p.Data.Position;
    p.Data.EligibleForClick = true;
    p.Data.Dragging = false;
    p.Data.Delta = Vector2::Zero();
    SyncData(p, over);
    UpdateHover(p, over);

    // Pressing anything other than the selection (or its selectable parent) clears it.
    if (FindEventHandler<ISelectHandler>(over) != m_Selected.Get()) SetSelected(nullptr);

    SceneObject* pressed = FindEventHandler<IPointerDownHandler>(over);
    // Recorded before the event, so a handler that ends the press through `EndPressesOn` finds it.
    p.Press.Reset(pressed);
    p.RawPress.Reset(over);
    SyncData(p, over);
    if (pressed)
    {
        // Taken before the handlers run: one that switches itself off in `OnPointerDown` is still
        // listed, and the next `ProcessInput` ends the press.
        p.PressHandlers = HandlersOn<IPointerDownHandler>(pressed);
        p.Data.Reset();
        ExecuteEvent<IPointerDownHandler>(pressed, p.Data, &IPointerDownHandler::OnPointerDown);
    }
    else
    {
        // Without a down handler the click handler becomes the pressed object, so a widget that
        // only listens for clicks still gets them.
        p.Press.Reset(FindEventHandler<IPointerClickHandler>(over));
        p.PressHandlers = HandlersOn<IPointerClickHandler>(p.Press.Get());
    }
    p.Data.ClickCount = 1;
    // Looked up apart from the press, as the two can be different objects, such as a button inside
    // a draggable list.
    p.Drag.Reset(FindEventHandler<IDragHandler>(over));
    SyncData(p, over);
}

void EventSystem::MovePointer(Pointer& p)
{
    SceneObject* over = Over(p.Data.Position);
    SyncData(p, over);
    UpdateHover(p, over);
    SceneObject* drag = p.Drag.Get();
    // A pointer that is up, or has nothing to drag, only hovers.
    if (!p.Down || !drag) return;
    // Measured from where the press began, so slow moves add up: with a threshold of 10, three
    // moves of 4 pixels in one direction start the drag on the third, at 12.
    if (!p.Data.Dragging && Vector2::Distance(p.Data.Position, p.Data.PressPosition) >= m_DragThreshold)
    {
        p.Data.Dragging = true;
        p.Data.Reset();
        ExecuteEvent<IBeginDragHandler>(drag, p.Data, &IBeginDragHandler::OnBeginDrag);
        // A drag that starts on something else than the pressed widget takes the pointer from it.
        SceneObject* pressed = p.Press.Get();
        if (pressed && pressed != drag)
        {
            p.Data.Reset();
            ExecuteEvent<IPointerUpHandler>(pressed, p.Data, &IPointerUpHandler::OnPointerUp);
            // With the press gone, `ReleasePointer` sends neither a second up nor a click.
            EndPress(p);
            p.RawPress.Reset();
        }
        SyncData(p, over);
    }
    // The call that begins a drag also sends its first `OnDrag` if the pointer moved in this
    // frame. A resting pointer sends none.
    if (p.Data.Dragging && p.Data.Delta != Vector2::Zero())
    {
        p.Data.Reset();
        ExecuteEvent<IDragHandler>(drag, p.Data, &IDragHandler::OnDrag);
    }
}

// Events go out in the order up, click, end of drag. A canceled pointer gets the up and the end of
// drag, but never the click.
void EventSystem::ReleasePointer(Pointer& p, bool canceled)
{
    SceneObject* over = Over(p.Data.Position);
    SyncData(p, over);
    if (SceneObject* pressed = p.Press.Get())
    {
        p.Data.Reset();
        ExecuteEvent<IPointerUpHandler>(pressed, p.Data, &IPointerUpHandler::OnPointerUp);
        // The press is read again because the up handler may have ended it. The pointer must also
        // still be over the same click handler, so sliding off a button before lifting does not
        // click it.
        if (!canceled && p.Data.EligibleForClick && p.Press.Get() == pressed &&
            FindEventHandler<IPointerClickHandler>(over) == pressed)
        {
            p.Data.Reset();
            ExecuteEvent<IPointerClickHandler>(pressed, p.Data, &IPointerClickHandler::OnPointerClick);
        }
    }
    // An end is sent only for a drag that began, so begin and end stay paired.
    if (SceneObject* drag = p.Drag.Get(); drag && p.Data.Dragging)
    {
        p.Data.Reset();
        ExecuteEvent<IEndDragHandler>(drag, p.Data, &IEndDragHandler::OnEndDrag);
    }
    // Cleared after the events, so their handlers still see the press and the drag in the data.
    p.Down = false;
    p.Data.Dragging = false;
    EndPress(p);
    p.RawPress.Reset();
    p.Drag.Reset();
    SyncData(p, over);
}

void EventSystem::Process()
{
    // A handler that calls `Process` must not start a second pass over pointers that are in use.
    if (m_Processing) return;
    if (Current() != this)
    {
        // Another system processes the input; this one starts afresh if it becomes current again.
        m_Pointers.clear();
        return;
    }
    m_Processing = true;
    ProcessInput();
    m_Processing = false;
    // A handler switched the system off during the pass. The entries are dropped only now, when no
    // `Pointer` reference is in use any more.
    if (m_ClearPointers)
    {
        m_ClearPointers = false;
        m_Pointers.clear();
    }
}

// Runs in a fixed order: ends dead presses, handles the touches, cancels vanished fingers, drops
// idle entries, then handles the mouse. Dead presses go first so that a release in this same frame
// cannot click them.
void EventSystem::ProcessInput()
{
    // A press whose widget went inactive or was switched off is over: no release or click follows,
    // even when the widget comes back before the pointer lifts.
    for (auto& [id, p] : m_Pointers)
    {
        SceneObject* pressed = p.Press.Get();
        if (!pressed) continue;
        bool over = !pressed->ActiveInHierarchy();
        // One lost handler is enough to end the press, even if others on the object still work.
        for (const auto& h : p.PressHandlers)
            over = over || !h.Get() || !h.Get()->IsActiveAndEnabled();
        if (over) EndPress(p);
    }

    std::vector<int> seen;
    for (const Touch& t : Input::Touches())
    {
        seen.push_back(t.FingerId);
        // Creates the entry when the finger is new.
        Pointer& p = m_Pointers[t.FingerId];
        p.Data.PointerId = t.FingerId;
        p.Data.Position = t.Position;
        p.Data.Delta = t.DeltaPosition;
        switch (t.Phase)
        {
        case ETouchPhase::Began:
            if (!p.Down) PressPointer(p);
            break;
        case ETouchPhase::Moved:
        case ETouchPhase::Stationary:
            if (!p.Down)
                PressPointer(p); // a finger already down when this system started
            else
                MovePointer(p);
            break;
        case ETouchPhase::Ended:
        case ETouchPhase::Canceled:
            if (p.Down) ReleasePointer(p, t.Phase == ETouchPhase::Canceled);
            // A lifted finger hovers over nothing. This sends the exits and empties `Enter`, which
            // lets the cleanup below drop the entry.
            UpdateHover(p, nullptr);
            break;
        }
        if (m_ClearPointers) return; // switched off by a handler: no more events
    }
    // Fingers that vanished without an end (the host reset its input) are canceled.
    std::vector<int> gone;
    // Negative ids are skipped, as the mouse is never among the touches. The ids are collected
    // first, so no handler runs while the map is being walked.
    for (auto& [id, p] : m_Pointers)
        if (id >= 0 && std::find(seen.begin(), seen.end(), id) == seen.end()) gone.push_back(id);
    for (int id : gone)
    {
        Pointer& p = m_Pointers[id];
        if (p.Down) ReleasePointer(p, true);
        UpdateHover(p, nullptr);
        if (m_ClearPointers) return;
    }
    for (auto it = m_Pointers.begin(); it != m_Pointers.end();)
        if (it->first >= 0 && !it->second.Down && !it->second.Enter.Get())
            it = m_Pointers.erase(it);
        else
            ++it;

    // The left mouse button as pointer -1; it hovers while it moves.
    const bool down = Input::GetMouseButtonDown(0), held = Input::GetMouseButton(0),
               up = Input::GetMouseButtonUp(0);
    auto mouseIt = m_Pointers.find(-1);
    // The mouse gets its entry at the first button activity and keeps it, since the cleanup above
    // spares negative ids.
    if (down || held || up || mouseIt != m_Pointers.end())
    {
        Pointer& p = m_Pointers[-1];
        p.Data.PointerId = -1;
        const Vector2 pos = Input::MousePosition();
        p.Data.Delta = pos - p.Data.Position;
        p.Data.Position = pos;
        // A button already held when the entry is made only hovers; a press needs the frame in
        // which it goes down.
        if (down && !p.Down)
            PressPointer(p);
        else if (p.Down || p.Data.Delta != Vector2::Zero())
            MovePointer(p);
        // Not an alternative to the branch above: a button that goes down and up within one frame
        // is pressed and released here, and can still click.
        if (up && p.Down) ReleasePointer(p, false);
    }
}

} // namespace Engine::UI
