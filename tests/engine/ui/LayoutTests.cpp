/*
 * The tests put children under grid, row and column groups and compare where they land and how
 * large they become. A test builds a group, sets its options, adds children and runs Frame, or
 * ApplyLayout in one case, since changes to options or children show up in the rectangles after a
 * layout. Screen y grows upwards, so items further down have smaller y values.
 */
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Layout.h"
#include "tests/engine/ui/UiFixture.h"

namespace UiTest
{

// Supplies a group with a known place on the screen, x 100 to 500 and y 100 to 400, from which the
// expected corners are worked out by hand.
class LayoutFixture : public UiFixture
{
protected:
    /// A 400x300 group whose top-left corner is at (100, 400) on the screen.
    SceneObject* Group(const char* name)
    {
        SceneObject* g = m_CanvasObject->CreateChild(name);
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        // With the pivot at the top-left, the anchored position is that corner itself.
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({400, 300});
        rt->SetAnchoredPosition({100, 400});
        return g;
    }
    static Vector2 TopLeft(SceneObject* o)
    {
        const Rect r = o->GetComponent<RectTransform>()->WorldRect();
        // The top edge is YMax, because y grows upwards.
        return {r.XMin(), r.YMax()};
    }
};

// The first cell starts at (100 + 10, 400 - 20) = (110, 380). Columns are 100 + 10 = 110 apart and
// rows 50 + 5 = 55, so the second row is at y = 325. Cell 4 moves up into the place left by the
// inactive cell 3.
TEST_F(LayoutFixture, GridPlacesCellsFromTheStartCorner)
{
    SceneObject* g = Group("Grid");
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 5});
    RectOffset pad;
    pad.m_Left = 10;
    pad.m_Top = 20;
    grid->SetPadding(pad);
    grid->SetConstraint(EGridConstraint::FixedColumnCount);
    grid->SetConstraintCount(2);
    SceneObject* cells[5];
    for (int i = 0; i < 5; ++i)
        cells[i] = Widget(g, "Cell" + std::to_string(i), {0, 0}, {7, 7});
    cells[3]->SetActive(false); // inactive children take no cell
    Frame();

    struct Case
    {
        int Cell;
        Vector2 TopLeft;
    } cases[] = {{0, {110, 380}}, {1, {220, 380}}, {2, {110, 325}}, {4, {220, 325}}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(TopLeft(cells[c.Cell]), c.TopLeft) << "cell " << c.Cell;
        // The grid overrides the children's own size of 7x7.
        EXPECT_EQ(cells[c.Cell]->GetComponent<RectTransform>()->Size(), (Vector2{100, 50}));
    }

    // The filling order is mirrored within the block of two columns, but the block stays at the
    // left. Cell 0 goes to x = 220, not to the group's right edge.
    grid->SetStartCorner(EGridCorner::UpperRight);
    Frame();
    EXPECT_EQ(TopLeft(cells[0]), (Vector2{220, 380}));
    EXPECT_EQ(TopLeft(cells[1]), (Vector2{110, 380}));

    // Flexible: as many columns as fit the width (3 of 110 in 390), rows below.
    grid->SetStartCorner(EGridCorner::UpperLeft);
    // Three columns need 3 x 100 + 2 x 10 = 320 of the 390, and a fourth would need 430. Cell 3,
    // active again, therefore starts the second row.
    grid->SetConstraint(EGridConstraint::Flexible);
    cells[3]->SetActive(true);
    Frame();
    EXPECT_EQ(TopLeft(cells[2]), (Vector2{330, 380}));
    EXPECT_EQ(TopLeft(cells[3]), (Vector2{110, 325}));
}

TEST_F(LayoutFixture, GridWithANonPositiveCountFromAFileLaysOutAsOneColumnOrRow)
{
    // The values are the numbers stored in the scene text: 1 fixes the columns and 2 the rows.
    for (int constraint : {1, 2})
    {
        const std::string name = "Grid" + std::to_string(constraint);
        // The zero count comes in through the stored field, so SetConstraintCount is never called
        // and can't correct it. The grid has to cope with it during layout.
        const std::string text = R"({"objects":[{"name":")" + name + R"(","components":[{"type":"Engine.UI.RectTransform"},
            {"type":"Engine.UI.GridLayoutGroup","fields":{"m_Constraint":)" +
                                 std::to_string(constraint) + R"(,"m_ConstraintCount":0}}]}]})";
        ASSERT_TRUE(SceneFiles::BuildFromText(text, "grid.json", *m_Scene));
        SceneObject* g = m_Scene->FindRoot(name);
        auto* grid = g->GetComponent<GridLayoutGroup>();
        ASSERT_NE(grid, nullptr);
        for (const char* name : {"A", "B"})
            g->CreateChild(name)->AddComponent<RectTransform>();
        // The grid is a root object outside the fixture's canvas, so its layout is run by hand.
        grid->ApplyLayout();
        // Two cells in one column (or row): the block is two cells long across the other axis.
        const EAxis along = constraint == 1 ? EAxis::Vertical : EAxis::Horizontal;
        const float cell = constraint == 1 ? grid->CellSize().y : grid->CellSize().x;
        const float spacing = constraint == 1 ? grid->Spacing().y : grid->Spacing().x;
        // A count of 0 works as 1. Two children then give two rows or two columns, with one
        // spacing between them.
        EXPECT_FLOAT_EQ(grid->PreferredSize(along), 2 * cell + spacing) << constraint;
    }
}

TEST_F(LayoutFixture, GridCentresItsBlockByAlignment)
{
    SceneObject* g = Group("Grid");
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 100});
    // The alignment moves the block of cells as a whole within the group.
    grid->SetChildAlignment(ETextAnchor::MiddleCenter);
    SceneObject* a = Widget(g, "A", {0, 0}, {1, 1});
    Widget(g, "B", {0, 0}, {1, 1});
    Frame();
    // Two cells of 100 in 400 leave 100 on each side; one row of 100 in 300 leaves 100 above.
    EXPECT_EQ(TopLeft(a), (Vector2{200, 300}));
}

TEST_F(LayoutFixture, HorizontalRowSizesTextsToTheirPreferredWidth)
{
    SceneObject* g = Group("Row");
    auto* row = g->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(10);
    // With expansion off the free width stays empty and the children keep their preferred widths.
    // Heights are not controlled either, so they stay at 40.
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    row->SetChildControlHeight(false);
    SceneObject* a = Widget(g, "A", {0, 0}, {1, 40}, false);
    a->AddComponent<Text>()->SetString("abcd"); // 4 x 0.5 x 14 = 28 wide
    SceneObject* b = Widget(g, "B", {0, 0}, {1, 40}, false);
    // A layout element supplies a preferred width for a child that has no text to measure.
    b->AddComponent<LayoutElement>()->SetPreferredWidth(50);
    Frame();
    EXPECT_EQ(TopLeft(a), (Vector2{100, 400}));
    EXPECT_FLOAT_EQ(a->GetComponent<RectTransform>()->Size().x, 28.0f);
    // 100 + 28 + 10 = 138: the group's left edge, A's width and the spacing.
    EXPECT_EQ(TopLeft(b), (Vector2{138, 400}));
    EXPECT_FLOAT_EQ(b->GetComponent<RectTransform>()->Size().y, 40.0f);
    // The row's own preferred width is 28 + 10 + 50 = 88.
    EXPECT_FLOAT_EQ(row->PreferredSize(EAxis::Horizontal), 88.0f);

    // Force-expand shares the free width: (400 - 88) / 2 more for each.
    row->SetChildForceExpandWidth(true);
    Frame();
    EXPECT_FLOAT_EQ(a->GetComponent<RectTransform>()->Size().x, 28.0f + 156.0f);
    EXPECT_EQ(TopLeft(b), (Vector2{100 + 184 + 10, 400}));
}

TEST_F(LayoutFixture, VerticalColumnStacksDownwards)
{
    SceneObject* g = Group("Column");
    auto* col = g->AddComponent<VerticalLayoutGroup>();
    // The children keep their height of 30, so B starts at 400 - 30 = 370. Width is left at its
    // defaults, which stretch 10 to the group's full 400.
    col->SetChildControlHeight(false);
    col->SetChildForceExpandHeight(false);
    SceneObject* a = Widget(g, "A", {0, 0}, {10, 30});
    SceneObject* b = Widget(g, "B", {0, 0}, {10, 30});
    Frame();
    EXPECT_EQ(TopLeft(a), (Vector2{100, 400}));
    EXPECT_EQ(TopLeft(b), (Vector2{100, 370}));
    EXPECT_FLOAT_EQ(a->GetComponent<RectTransform>()->Size().x, 400.0f); // controlled and expanded
}

} // namespace UiTest
