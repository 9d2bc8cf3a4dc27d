/*
 * Sizes and positions child rectangles in a row, a column or a grid. ApplyLayout collects the
 * participating children, works out a slot for each from the group's own rectangle and padding,
 * and hands the result to PlaceChild, which writes straight into the child's RectTransform.
 * PreferredSize answers the opposite question, how much room the children want, and reaches nested
 * groups through PreferredSizeOf, so wanted sizes are gathered from the bottom of the tree up.
 * ApplyLayout reads the group's current size, so that size has to be settled before the children
 * are placed.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI
{

NJ_REGISTER_TYPE(LayoutElement, "Engine.UI.LayoutElement", Component);
NJ_REGISTER_TYPE(LayoutGroup, "Engine.UI.LayoutGroup", Component);
NJ_REGISTER_TYPE(HorizontalOrVerticalLayoutGroup, "Engine.UI.HorizontalOrVerticalLayoutGroup", LayoutGroup);
NJ_REGISTER_TYPE(HorizontalLayoutGroup, "Engine.UI.HorizontalLayoutGroup", HorizontalOrVerticalLayoutGroup);
NJ_REGISTER_TYPE(VerticalLayoutGroup, "Engine.UI.VerticalLayoutGroup", HorizontalOrVerticalLayoutGroup);
NJ_REGISTER_TYPE(GridLayoutGroup, "Engine.UI.GridLayoutGroup", LayoutGroup);

namespace
{
/// Column (x) and row (y) share of the free space for an alignment: left/top 0, right/bottom 1.
Vector2 AlignmentFactors(ETextAnchor a)
{
    // The enum value is read as a cell of a 3 by 3 table in row order. Value 5 gives column 2 and
    // row 1, so the factors are {1.0, 0.5}. The integer division must happen before the cast to
    // float.
    const int v = static_cast<int>(a);
    return {static_cast<float>(v % 3) * 0.5f, static_cast<float>(v / 3) * 0.5f};
}
} // namespace

void RectOffset::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_Left);
    NJ_FIELD(v, m_Right);
    NJ_FIELD(v, m_Top);
    NJ_FIELD(v, m_Bottom);
}

void LayoutElement::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_IgnoreLayout);
    NJ_FIELD(v, m_PreferredWidth);
    NJ_FIELD(v, m_PreferredHeight);
}

// --- LayoutGroup ----------------------------------------------------------------------------------

void LayoutGroup::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_Padding);
    NJ_FIELD(v, m_ChildAlignment);
}

// The first source that answers wins: layout element, then nested group, then text. Disabled
// components are passed over, so switching one off lets the next source decide.
float LayoutGroup::PreferredSizeOf(RectTransform* child, EAxis axis)
{
    SceneObject* o = child->GetSceneObject();
    const bool h = axis == EAxis::Horizontal;
    if (auto* le = o->GetComponent<LayoutElement>(); le && le->Enabled())
    {
        const float p = h ? le->PreferredWidth() : le->PreferredHeight();
        // Zero counts as a set size; only a negative value falls through. Each axis is asked
        // separately, so an element can fix the width and leave the height to the object's text.
        if (p >= 0) return p;
    }
    // Recursive: a nested group adds up its own children in the same way, down to the leaves.
    if (auto* g = o->GetComponent<LayoutGroup>(); g && g->Enabled()) return g->PreferredSize(axis);
    if (auto* t = o->GetComponent<Text>(); t && t->Enabled())
        return h ? t->PreferredWidth() : t->PreferredHeight();
    return 0.0f;
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const
{
    std::vector<RectTransform*> out;
    SceneObject* o = GetSceneObject();
    // The null test sits in the loop condition, so a component without an object yields an empty
    // list.
    for (size_t i = 0; o && i < o->ChildCount(); ++i)
    {
        SceneObject* c = o->Child(i);
        if (!c->ActiveInHierarchy() || c->IsDestroyed()) continue;
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        // Only an enabled element can keep its object out; a disabled one leaves the child in the
        // layout.
        if (auto* le = c->GetComponent<LayoutElement>(); le && le->Enabled() && le->IgnoreLayout()) continue;
        out.push_back(rt);
    }
    return out;
}

// Writes the child's fields directly because this class is a friend of RectTransform. The public
// setters would each refresh the whole subtree, while here one Refresh at the end covers all the
// changes.
void LayoutGroup::PlaceChild(RectTransform* child, float x, float y, float width, float height) const
{
    // Anchored to the group's top-left corner, so the group's size does not move the child.
    child->m_AnchorMin = child->m_AnchorMax = {0.0f, 1.0f};
    // With both anchors on one point their spread is zero, so the size delta is the full size
    // whatever the parent measures.
    child->m_SizeDelta = {width, height};
    const Vector2 pivot = child->Pivot();
    child->m_Applied = false; // the layout's position wins over any earlier move of the Transform
    // The layout counts y downwards and the rectangle counts it upwards, hence the minus sign, and
    // the position refers to the pivot rather than to a corner. A 100 by 40 child at (10, 20) with
    // pivot (0.5, 0.5) gets (60, -40).
    child->m_AnchoredPosition = {x + pivot.x * width, -(y + (1.0f - pivot.y) * height)};
    // Recursive because the new size shifts everything anchored inside the child.
    child->Refresh(true);
}

// --- Horizontal and vertical ----------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::Reflect(FieldVisitor& v)
{
    // This override replaces the base version, so padding and alignment are visited only through
    // this call.
    LayoutGroup::Reflect(v);
    NJ_FIELD(v, m_Spacing);
    NJ_FIELD(v, m_ChildControlWidth);
    NJ_FIELD(v, m_ChildControlHeight);
    NJ_FIELD(v, m_ChildForceExpandWidth);
    NJ_FIELD(v, m_ChildForceExpandHeight);
}

// A child whose axis is not controlled keeps the size it has now. PlaceChild writes that same size
// back with collapsed anchors, so repeated passes do not make it drift.
float HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform* child, EAxis axis) const
{
    const bool control = axis == EAxis::Horizontal ? m_ChildControlWidth : m_ChildControlHeight;
    if (control) return PreferredSizeOf(child, axis);
    const Vector2 s = child->Size();
    return axis == EAxis::Horizontal ? s.x : s.y;
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(EAxis axis)
{
    const auto children = LayoutChildren();
    // True when the asked axis is the one the children are lined up along: vertical for a column,
    // horizontal for a row.
    const bool main = (axis == EAxis::Vertical) == m_IsVertical;
    float size = 0;
    for (RectTransform* c : children)
    {
        const float s = ChildSize(c, axis);
        // Sizes add up along the main axis; across it the largest child decides.
        size = main ? size + s : std::max(size, s);
    }
    // The empty test matters because size() is unsigned and 0 - 1 would wrap to a huge count.
    // Three children of 50 with spacing 10 and padding 5 on both sides want 150 + 20 + 10 = 180.
    if (main && !children.empty()) size += m_Spacing * static_cast<float>(children.size() - 1);
    const float pad = axis == EAxis::Horizontal ? static_cast<float>(m_Padding.m_Left + m_Padding.m_Right)
                                                : static_cast<float>(m_Padding.m_Top + m_Padding.m_Bottom);
    return size + pad;
}

// Works in main and cross axis terms, so one loop serves rows and columns; the values are mapped
// back to x and y only at the PlaceChild call. It makes two passes, because the free space is
// known only after every main size has been summed.
void HorizontalOrVerticalLayoutGroup::ApplyLayout()
{
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    const auto children = LayoutChildren();
    if (children.empty()) return;
    const Vector2 size = self->Size();
    const float innerW = size.x - static_cast<float>(m_Padding.m_Left + m_Padding.m_Right);
    const float innerH = size.y - static_cast<float>(m_Padding.m_Top + m_Padding.m_Bottom);
    const EAxis mainAxis = m_IsVertical ? EAxis::Vertical : EAxis::Horizontal;
    const EAxis crossAxis = m_IsVertical ? EAxis::Horizontal : EAxis::Vertical;
    const float innerMain = m_IsVertical ? innerH : innerW;
    const float innerCross = m_IsVertical ? innerW : innerH;
    const bool controlMain = m_IsVertical ? m_ChildControlHeight : m_ChildControlWidth;
    const bool controlCross = m_IsVertical ? m_ChildControlWidth : m_ChildControlHeight;
    const bool expandMain = m_IsVertical ? m_ChildForceExpandHeight : m_ChildForceExpandWidth;
    const bool expandCross = m_IsVertical ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const Vector2 align = AlignmentFactors(m_ChildAlignment);
    const float alignMain = m_IsVertical ? align.y : align.x;
    const float alignCross = m_IsVertical ? align.x : align.y;

    const size_t n = children.size();
    std::vector<float> sizes(n);
    // The early return above guarantees n is at least 1, so n - 1 cannot wrap and the division by
    // n below is valid.
    float total = m_Spacing * static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i)
    {
        sizes[i] = ChildSize(children[i], mainAxis);
        total += sizes[i];
    }
    // Force-expand widens each child's slot by an equal share of the free space; a controlled child
    // fills its slot, another one sits in it by the alignment.
    const float share = expandMain ? std::max(0.0f, innerMain - total) / static_cast<float>(n) : 0.0f;
    const float used = total + share * static_cast<float>(n);
    // Leftover space, present when the slots are not expanded, goes before the first child by the
    // alignment. Clamping it at zero makes an overfull group start at its padding and run out at
    // the far end.
    float pos = (m_IsVertical ? static_cast<float>(m_Padding.m_Top) : static_cast<float>(m_Padding.m_Left)) +
                std::max(0.0f, innerMain - used) * alignMain;
    for (size_t i = 0; i < n; ++i)
    {
        RectTransform* c = children[i];
        const float slot = sizes[i] + share;
        const float mainSize = controlMain ? slot : sizes[i];
        // For a controlled child slot and mainSize are equal, so the offset is zero and alignment
        // has no effect inside the slot.
        const float mainPos = pos + (slot - mainSize) * alignMain;
        float crossSize = ChildSize(c, crossAxis);
        // Stretching across needs both flags; an uncontrolled child keeps its own cross size even
        // when expansion is on.
        if (controlCross && expandCross) crossSize = innerCross;
        const float crossPos =
            (m_IsVertical ? static_cast<float>(m_Padding.m_Left) : static_cast<float>(m_Padding.m_Top)) +
            (innerCross - crossSize) * alignCross;
        if (m_IsVertical)
            PlaceChild(c, crossPos, mainPos, crossSize, mainSize);
        else
            PlaceChild(c, mainPos, crossPos, mainSize, crossSize);
        pos += slot + m_Spacing;
    }
}

// --- Grid -----------------------------------------------------------------------------------------

void GridLayoutGroup::Reflect(FieldVisitor& v)
{
    LayoutGroup::Reflect(v);
    NJ_FIELD(v, m_StartCorner);
    NJ_FIELD(v, m_StartAxis);
    NJ_FIELD(v, m_CellSize);
    NJ_FIELD(v, m_Spacing);
    NJ_FIELD(v, m_Constraint);
    NJ_FIELD(v, m_ConstraintCount);
}

// Finds how many cells exist each way and after how many children a line wraps. A fixed count
// decides one direction and the child count the other; the flexible mode fits both to the group's
// current size.
void GridLayoutGroup::CellCounts(int n, int& columns, int& rows, int& perMainAxis) const
{
    auto* self = GetComponent<RectTransform>();
    const Vector2 size = self ? self->Size() : Vector2{};
    const float innerW = size.x - static_cast<float>(m_Padding.m_Left + m_Padding.m_Right);
    const float innerH = size.y - static_cast<float>(m_Padding.m_Top + m_Padding.m_Bottom);
    auto fit = [](float inner, float cell, float spacing)
    {
        // A step of zero or less cannot be divided by, so such a grid gets a single cell in that
        // direction.
        if (cell + spacing <= 0) return 1;
        // N cells have only N - 1 gaps, so one extra spacing is added to make the division even.
        // An inner width of 320 with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001
        // keeps a rounding error from dropping a cell that just fits.
        return std::max(1, static_cast<int>(std::floor((inner + spacing + 0.001f) / (cell + spacing))));
    };
    int countX = 1, countY = 1;
    if (m_Constraint == EGridConstraint::FixedColumnCount)
    {
        countX = FixedCount();
        // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
        countY = (n + countX - 1) / countX;
    }
    else if (m_Constraint == EGridConstraint::FixedRowCount)
    {
        countY = FixedCount();
        countX = (n + countY - 1) / countY;
    }
    else
    {
        countX = fit(innerW, m_CellSize.x, m_Spacing.x);
        countY = fit(innerH, m_CellSize.y, m_Spacing.y);
    }
    countX = std::max(countX, 1);
    countY = std::max(countY, 1);
    if (m_StartAxis == EAxis::Horizontal)
    {
        perMainAxis = countX;
        // Limited to the number of children so that alignment centres the cells in use: 2 children
        // in a line with room for 5 count as 2 columns. perMainAxis keeps the unclamped wrap
        // length.
        columns = std::clamp(countX, 1, std::max(n, 1));
        rows = std::clamp(countY, 1, std::max(1, (n + perMainAxis - 1) / perMainAxis));
    }
    else
    {
        perMainAxis = countY;
        rows = std::clamp(countY, 1, std::max(n, 1));
        columns = std::clamp(countX, 1, std::max(1, (n + perMainAxis - 1) / perMainAxis));
    }
}

// Unlike CellCounts this never reads the group's current size, so the wanted size does not depend
// on the size it was last given. An empty grid still asks for at least one cell each way.
float GridLayoutGroup::PreferredSize(EAxis axis)
{
    const int n = static_cast<int>(LayoutChildren().size());
    int cols = 1, rows = 1;
    if (m_Constraint == EGridConstraint::FixedColumnCount)
    {
        cols = FixedCount();
        rows = std::max(1, (n + cols - 1) / cols);
    }
    else if (m_Constraint == EGridConstraint::FixedRowCount)
    {
        rows = FixedCount();
        cols = std::max(1, (n + rows - 1) / rows);
    }
    else
    {
        // Flexible mode asks for a nearly square block: 5 children give ceil(2.24) = 3 columns and
        // then 2 rows.
        cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
        rows = std::max(1, (n + cols - 1) / cols);
    }
    if (axis == EAxis::Horizontal)
        return static_cast<float>(m_Padding.m_Left + m_Padding.m_Right) +
               m_CellSize.x * static_cast<float>(cols) + m_Spacing.x * static_cast<float>(cols - 1);
    return static_cast<float>(m_Padding.m_Top + m_Padding.m_Bottom) +
           m_CellSize.y * static_cast<float>(rows) + m_Spacing.y * static_cast<float>(rows - 1);
}

void GridLayoutGroup::ApplyLayout()
{
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    const auto children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    int columns = 1, rows = 1, perMain = 1;
    CellCounts(n, columns, rows, perMain);
    const Vector2 size = self->Size();
    const float innerW = size.x - static_cast<float>(m_Padding.m_Left + m_Padding.m_Right);
    const float innerH = size.y - static_cast<float>(m_Padding.m_Top + m_Padding.m_Bottom);
    // The block of cells is aligned as a whole, so its full extent is needed before the first cell
    // can be placed.
    const float needW =
        static_cast<float>(columns) * m_CellSize.x + static_cast<float>(columns - 1) * m_Spacing.x;
    const float needH = static_cast<float>(rows) * m_CellSize.y + static_cast<float>(rows - 1) * m_Spacing.y;
    const Vector2 align = AlignmentFactors(m_ChildAlignment);
    const float startX = static_cast<float>(m_Padding.m_Left) + (innerW - needW) * align.x;
    const float startY = static_cast<float>(m_Padding.m_Top) + (innerH - needH) * align.y;
    const bool fromRight =
        m_StartCorner == EGridCorner::UpperRight || m_StartCorner == EGridCorner::LowerRight;
    const bool fromBottom =
        m_StartCorner == EGridCorner::LowerLeft || m_StartCorner == EGridCorner::LowerRight;
    for (int i = 0; i < n; ++i)
    {
        // Counted from the start corner at first and mirrored afterwards. With a wrap length of 3,
        // child 5 lands at x 2, y 1 when the lines run horizontally and at x 1, y 2 when they run
        // vertically.
        int x = 0, y = 0;
        if (m_StartAxis == EAxis::Horizontal)
        {
            x = i % perMain;
            y = i / perMain;
        }
        else
        {
            x = i / perMain;
            y = i % perMain;
        }
        // Mirrors the index inside the block: with 3 columns, x 0 becomes 2. The block itself
        // stays where the alignment put it.
        if (fromRight) x = columns - 1 - x;
        if (fromBottom) y = rows - 1 - y;
        PlaceChild(children[static_cast<size_t>(i)],
                   startX + (m_CellSize.x + m_Spacing.x) * static_cast<float>(x),
                   startY + (m_CellSize.y + m_Spacing.y) * static_cast<float>(y), m_CellSize.x, m_CellSize.y);
    }
}

} // namespace Engine::UI
