#pragma once
// The rectangle of a widget inside its parent's rectangle: anchors, pivot, size and anchored position.
// It drives the object's Transform (local x and y); anything that moves the Transform directly is
// read back as a new anchored position.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine::UI
{

enum class EAxis : int
{
    Horizontal = 0,
    Vertical = 1
};

class RectTransform : public Component
{
public:
    void Reflect(FieldVisitor& v) override;
    void Awake() override;

    Vector2 AnchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(Vector2 a);
    Vector2 AnchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(Vector2 a);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 Pivot() const { return m_Pivot; }
    void SetPivot(Vector2 p);
    Vector2 SizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vector2 s);
    Vector2 AnchoredPosition();
    void SetAnchoredPosition(Vector2 p);
    /// Sets the size along one axis whatever the anchors' spread.
    void SetSizeWithCurrentAnchors(EAxis axis, float size);

    /// The rectangle in local space, relative to the pivot.
    Rect GetRect() const;
    Vector2 Size() const
    {
        Rect r = GetRect();
        return {r.width, r.height};
    }
    /// World corners: bottom left, top left, top right, bottom right. For a screen-space canvas these
    /// are screen pixels.
    void GetWorldCorners(Vector3 out[4]) const;
    /// The axis-aligned bounds of the world corners.
    Rect WorldRect() const;
    /// True when the world point lies inside the (possibly rotated) rectangle, edges included. On a
    /// screen-space canvas world points are screen pixels.
    bool ContainsWorldPoint(Vector2 p) const;
    /// A world (screen) point in the rectangle's local space, relative to its pivot.
    Vector2 WorldToLocalPoint(Vector2 p) const;

    Vector3 LocalPosition() const;
    void SetLocalPosition(Vector3 p);
    Vector3 Position() const;
    void SetPosition(Vector3 p);

    /// The rect transform of the parent object, or null.
    RectTransform* ParentRect() const;
    /// Re-applies the anchors to the Transform after the parent's rectangle changed; the whole
    /// subtree when asked.
    void Refresh(bool recursive = false);

private:
    friend class Canvas;
    friend class LayoutGroup;
    Vector2 AnchorReference() const;
    void SyncFromTransform();
    void Apply();

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_AnchoredPosition;
    Vector2 m_SizeDelta{100.0f, 100.0f};
    Vector2 m_Pivot{0.5f, 0.5f};

    bool m_Applied = false;
    Vector2 m_LastReference;
    Vector3 m_LastLocal;
    SceneObject* m_LastParent = nullptr;
};

} // namespace Engine::UI
