/*
 * Turns anchors, pivot, size delta and anchored position into the local x and y of the object's
 * Transform, and reads outside moves of that Transform back in. Apply writes the position and
 * remembers what it wrote; SyncFromTransform later compares the Transform with that memory to
 * detect a move or a new parent. Setters sync first, change their field and then apply again.
 * Sizes are not stored: GetRect works them out through the chain of parents on each call.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace Engine::UI
{

NJ_REGISTER_TYPE(RectTransform, "Engine.UI.RectTransform", Component);

void RectTransform::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_AnchorMin);
    NJ_FIELD(v, m_AnchorMax);
    NJ_FIELD(v, m_AnchoredPosition);
    NJ_FIELD(v, m_SizeDelta);
    NJ_FIELD(v, m_Pivot);
}

// On the first Apply nothing is remembered yet, so the stored anchored position wins over whatever
// the Transform holds.
void RectTransform::Awake() { Apply(); }

RectTransform* RectTransform::ParentRect() const
{
    SceneObject* o = GetSceneObject();
    SceneObject* p = o ? o->Parent() : nullptr;
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

// The size is the anchors' share of the parent plus the size delta. In a parent 800 wide, anchors
// 0 to 1 with delta -20 give 780, and pivot 0.5 puts the left edge at -390. Without a parent
// rectangle the delta alone is the size.
Rect RectTransform::GetRect() const
{
    Vector2 parentSize;
    if (RectTransform* p = ParentRect()) parentSize = p->Size();
    const float w = parentSize.x * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x;
    const float h = parentSize.y * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y;
    return {-m_Pivot.x * w, -m_Pivot.y * h, w, h};
}

// The point in the parent's local space from which the anchored position is measured: the pivot's
// place between the two anchors. With a parent 200 wide and centred, anchors 0 to 0.5 and pivot
// 0.5 give -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference() const
{
    RectTransform* p = ParentRect();
    if (!p) return Vector2::Zero();
    const Rect pr = p->GetRect();
    const Vector2 a{m_AnchorMin.x + (m_AnchorMax.x - m_AnchorMin.x) * m_Pivot.x,
                    m_AnchorMin.y + (m_AnchorMax.y - m_AnchorMin.y) * m_Pivot.y};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::SyncFromTransform()
{
    if (!m_Applied || !GetSceneObject()) return;
    const Vector3 local = GetTransform().LocalPosition();
    SceneObject* parent = GetSceneObject()->Parent();
    if (parent != m_LastParent)
    {
        // Moved under another parent: where the Transform now stands there is the truth.
        m_LastParent = parent;
        // The old reference belongs to the former parent, so a new one is needed before the
        // position can be expressed.
        m_LastReference = AnchorReference();
        m_AnchoredPosition = Vector2{local.x, local.y} - m_LastReference;
        m_LastLocal = local;
        return;
    }
    // Exact comparison is fine, since m_LastLocal is a copy of the value Apply wrote. Only x and y
    // count; z is left to the Transform.
    if (local.x != m_LastLocal.x || local.y != m_LastLocal.y)
    {
        // Measured against the remembered reference. If the parent was resized in the meantime, a
        // fresh reference would mix that resize into the anchored position.
        m_AnchoredPosition = Vector2{local.x, local.y} - m_LastReference;
        m_LastLocal = local;
    }
}

void RectTransform::Apply()
{
    if (!GetSceneObject()) return;
    // Must come before x and y are computed, or a direct move of the Transform would be
    // overwritten and lost.
    SyncFromTransform();
    const Vector2 ref = AnchorReference();
    Vector3 local = GetTransform().LocalPosition();
    local.x = ref.x + m_AnchoredPosition.x;
    local.y = ref.y + m_AnchoredPosition.y;
    if (local != GetTransform().LocalPosition()) GetTransform().SetLocalPosition(local);
    m_LastReference = ref;
    m_LastLocal = local;
    m_LastParent = GetSceneObject()->Parent();
    m_Applied = true;
}

void RectTransform::Refresh(bool recursive)
{
    Apply();
    if (!recursive) return;
    SceneObject* o = GetSceneObject();
    // The walk stops at a child without a RectTransform. Rectangles below such a child have no
    // parent rectangle, so a change here does not affect them.
    for (size_t i = 0; o && i < o->ChildCount(); ++i)
        if (auto* rt = o->Child(i)->GetComponent<RectTransform>()) rt->Refresh(true);
}

void RectTransform::SetAnchorMin(Vector2 a) { SetAnchors(a, m_AnchorMax); }
void RectTransform::SetAnchorMax(Vector2 a) { SetAnchors(m_AnchorMin, a); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max)
{
    // A change of parent has to be read with the old anchors, because the sync computes a
    // reference from them.
    SyncFromTransform();
    m_AnchorMin = min;
    m_AnchorMax = max;
    Refresh(true);
}

void RectTransform::SetPivot(Vector2 p)
{
    SyncFromTransform();
    m_Pivot = p;
    Refresh(true);
}

void RectTransform::SetSizeDelta(Vector2 s)
{
    SyncFromTransform();
    m_SizeDelta = s;
    Refresh(true);
}

Vector2 RectTransform::AnchoredPosition()
{
    SyncFromTransform();
    return m_AnchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 p)
{
    // If this sync were left to Apply, a pending move of the Transform would replace p.
    SyncFromTransform();
    m_AnchoredPosition = p;
    // The children are placed relative to this rectangle, so moving it needs no recursive refresh.
    Apply();
}

// Solves GetRect's formula for the delta: with a parent 400 wide and anchors 0 to 0.5, a size of
// 300 needs a delta of 100.
void RectTransform::SetSizeWithCurrentAnchors(EAxis axis, float size)
{
    Vector2 parentSize;
    if (RectTransform* p = ParentRect()) parentSize = p->Size();
    Vector2 s = m_SizeDelta;
    if (axis == EAxis::Horizontal)
        s.x = size - parentSize.x * (m_AnchorMax.x - m_AnchorMin.x);
    else
        s.y = size - parentSize.y * (m_AnchorMax.y - m_AnchorMin.y);
    SetSizeDelta(s);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const
{
    const Rect r = GetRect();
    const Transform& t = GetTransform();
    out[0] = t.TransformPoint({r.XMin(), r.YMin(), 0});
    out[1] = t.TransformPoint({r.XMin(), r.YMax(), 0});
    out[2] = t.TransformPoint({r.XMax(), r.YMax(), 0});
    out[3] = t.TransformPoint({r.XMax(), r.YMin(), 0});
}

Rect RectTransform::WorldRect() const
{
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // Once rotated, any corner can be the outermost one, so all four are compared.
    for (int i = 1; i < 4; ++i)
    {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::WorldToLocalPoint(Vector2 p) const
{
    // Uses the object's own depth, because the 2D point carries none.
    const Vector3 local = GetTransform().InverseTransformPoint({p.x, p.y, GetTransform().Position().z});
    return {local.x, local.y};
}

bool RectTransform::ContainsWorldPoint(Vector2 p) const
{
    // Back to local space, so rotated and scaled rectangles test exactly.
    const Vector2 local = WorldToLocalPoint(p);
    const Rect r = GetRect();
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

Vector3 RectTransform::LocalPosition() const { return GetTransform().LocalPosition(); }
// Goes around the anchored position on purpose of the sync: the next SyncFromTransform reads the
// move back.
void RectTransform::SetLocalPosition(Vector3 p) { GetTransform().SetLocalPosition(p); }
Vector3 RectTransform::Position() const { return GetTransform().Position(); }
void RectTransform::SetPosition(Vector3 p) { GetTransform().SetPosition(p); }

} // namespace Engine::UI
