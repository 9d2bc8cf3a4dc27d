#pragma once
// Layout groups place and size their children: in a row, in a column or in a grid. They run with the
// canvas's layout pass each late frame, parents before children.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI
{

class RectTransform;

struct RectOffset
{
    int m_Left = 0;
    int m_Right = 0;
    int m_Top = 0;
    int m_Bottom = 0;
    void Reflect(FieldVisitor& v);
};

/// Overrides the sizes a layout group reads for its object, or keeps it out of the layout.
class LayoutElement : public Component
{
public:
    void Reflect(FieldVisitor& v) override;
    bool IgnoreLayout() const { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool v) { m_IgnoreLayout = v; }
    /// Negative: not set.
    float PreferredWidth() const { return m_PreferredWidth; }
    void SetPreferredWidth(float w) { m_PreferredWidth = w; }
    float PreferredHeight() const { return m_PreferredHeight; }
    void SetPreferredHeight(float h) { m_PreferredHeight = h; }

private:
    bool m_IgnoreLayout = false;
    float m_PreferredWidth = -1.0f;
    float m_PreferredHeight = -1.0f;
};

class LayoutGroup : public Component
{
public:
    void Reflect(FieldVisitor& v) override;
    /// Places the children now.
    virtual void ApplyLayout() = 0;
    /// The size the group wants along an axis, from its children.
    virtual float PreferredSize(EAxis axis) = 0;

    const RectOffset& Padding() const { return m_Padding; }
    void SetPadding(const RectOffset& p) { m_Padding = p; }
    ETextAnchor ChildAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(ETextAnchor a) { m_ChildAlignment = a; }

    /// The size a child reports to a layout: a layout element's, a nested group's, a text's, else 0.
    static float PreferredSizeOf(RectTransform* child, EAxis axis);

protected:
    /// Active children that take part in the layout, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    /// Puts a child's rectangle at (x, y) from the group's top-left inner corner, y downwards.
    void PlaceChild(RectTransform* child, float x, float y, float width, float height) const;

    RectOffset m_Padding;
    ETextAnchor m_ChildAlignment = ETextAnchor::UpperLeft;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
public:
    void Reflect(FieldVisitor& v) override;
    void ApplyLayout() override;
    float PreferredSize(EAxis axis) override;

    float Spacing() const { return m_Spacing; }
    void SetSpacing(float s) { m_Spacing = s; }
    bool ChildControlWidth() const { return m_ChildControlWidth; }
    void SetChildControlWidth(bool v) { m_ChildControlWidth = v; }
    bool ChildControlHeight() const { return m_ChildControlHeight; }
    void SetChildControlHeight(bool v) { m_ChildControlHeight = v; }
    bool ChildForceExpandWidth() const { return m_ChildForceExpandWidth; }
    void SetChildForceExpandWidth(bool v) { m_ChildForceExpandWidth = v; }
    bool ChildForceExpandHeight() const { return m_ChildForceExpandHeight; }
    void SetChildForceExpandHeight(bool v) { m_ChildForceExpandHeight = v; }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_IsVertical(vertical) {}

private:
    float ChildSize(RectTransform* child, EAxis axis) const;

    float m_Spacing = 0.0f;
    bool m_ChildControlWidth = true;
    bool m_ChildControlHeight = true;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
    bool m_IsVertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

enum class EGridCorner : int
{
    UpperLeft = 0,
    UpperRight = 1,
    LowerLeft = 2,
    LowerRight = 3
};

enum class EGridConstraint : int
{
    Flexible = 0,
    FixedColumnCount = 1,
    FixedRowCount = 2
};

class GridLayoutGroup : public LayoutGroup
{
public:
    void Reflect(FieldVisitor& v) override;
    void ApplyLayout() override;
    float PreferredSize(EAxis axis) override;

    Vector2 CellSize() const { return m_CellSize; }
    void SetCellSize(Vector2 s) { m_CellSize = s; }
    Vector2 Spacing() const { return m_Spacing; }
    void SetSpacing(Vector2 s) { m_Spacing = s; }
    EGridCorner StartCorner() const { return m_StartCorner; }
    void SetStartCorner(EGridCorner c) { m_StartCorner = c; }
    EAxis StartAxis() const { return m_StartAxis; }
    void SetStartAxis(EAxis a) { m_StartAxis = a; }
    EGridConstraint Constraint() const { return m_Constraint; }
    void SetConstraint(EGridConstraint c) { m_Constraint = c; }
    int ConstraintCount() const { return m_ConstraintCount; }
    void SetConstraintCount(int n) { m_ConstraintCount = n < 1 ? 1 : n; }

private:
    /// Columns and rows the children fill.
    void CellCounts(int n, int& columns, int& rows, int& perMainAxis) const;
    /// The fixed column or row count; a scene file may hold one below one.
    int FixedCount() const { return m_ConstraintCount < 1 ? 1 : m_ConstraintCount; }

    Vector2 m_CellSize{100.0f, 100.0f};
    Vector2 m_Spacing;
    EGridCorner m_StartCorner = EGridCorner::UpperLeft;
    EAxis m_StartAxis = EAxis::Horizontal;
    EGridConstraint m_Constraint = EGridConstraint::Flexible;
    int m_ConstraintCount = 2;
};

} // namespace Engine::UI
