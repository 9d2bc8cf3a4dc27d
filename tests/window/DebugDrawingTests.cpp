// The game's debug drawings as a window collects them: which hooks run, which shapes are kept, and a
// sink that never outlives its list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/DebugDrawing.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/Misc/DebugAids.h"
#include "game/Misc/GizmoUtils.h"

namespace
{

/// Draws an arrow (three lines) and a label, and counts its runs.
struct Drawer : Engine::Component
{
    int Runs = 0;
    // When set, this component is disabled at the end of the hook, while the collection is still
    // going on.
    Engine::Component* SwitchOff = nullptr;
    void OnDebugDraw() override
    {
        ++Runs;
        Game::GizmoUtils::DrawArrowForDebug({0, 0, 0}, {0, 0, 1}, Engine::Color::Red());
        Game::GizmoUtils::DrawLabel({0, 2, 0}, "Patrol", Engine::Color::Yellow());
        if (SwitchOff) SwitchOff->SetEnabled(false);
    }
};

class DebugDrawingTest : public ::testing::Test
{
protected:
    // Two active drawers, one on an inactive object, and a marker that draws a sphere but no
    // label. First is created before Second, and the switch-off test relies on their hooks running
    // in that order.
    DebugDrawingTest()
    {
        Engine::Scene* scene = m_Runtime.Scenes().CreateScene("S");
        m_First = scene->CreateObject("First")->AddComponent<Drawer>();
        m_Second = scene->CreateObject("Second")->AddComponent<Drawer>();
        Engine::SceneObject* hidden = scene->CreateObject("Hidden");
        m_Hidden = hidden->AddComponent<Drawer>();
        hidden->SetActive(false);
        scene->CreateObject("Marker")->AddComponent<Game::PointBase>();
        m_Runtime.Tick(1.0f / 60.0f);
    }
    Engine::Runtime m_Runtime;
    Drawer* m_First = nullptr;
    Drawer* m_Second = nullptr;
    Drawer* m_Hidden = nullptr;
};

TEST_F(DebugDrawingTest, RunsTheHooksOfActiveComponentsAndKeepsTheKindsShown)
{
    // Per drawer: 3 lines and a label; the marker: a sphere of 3 x 24 segments.
    struct Case
    {
        bool Lines, Labels;
        size_t LineCount, LabelCount;
        int Runs;
    };
    // With one kind off, the hooks still run but that kind is dropped: labels alone give 0 lines
    // and 2 labels after one run each. With both off, no hook runs at all.
    const Case cases[] = {{true, false, 2 * 3 + 72, 0, 1},
                          {false, true, 0, 2, 1},
                          {true, true, 78, 2, 1},
                          {false, false, 0, 0, 0}};
    // One drawing serves all the cases, so the counts hold only if each Collect starts from an
    // empty list; otherwise the third case would add its 78 lines to the earlier ones.
    Host::DebugDrawing drawing;
    for (const Case& c : cases)
    {
        m_First->Runs = m_Second->Runs = m_Hidden->Runs = 0;
        drawing.Collect(m_Runtime, c.Lines, c.Labels);
        EXPECT_EQ(drawing.List().Lines().size(), c.LineCount) << c.Lines << c.Labels;
        EXPECT_EQ(drawing.List().Labels().size(), c.LabelCount) << c.Lines << c.Labels;
        EXPECT_EQ(m_First->Runs, c.Runs);
        EXPECT_EQ(m_Hidden->Runs, 0);
    }
    // The last case left the list empty, so labels are collected again to look at their text.
    drawing.Collect(m_Runtime, false, true);
    ASSERT_FALSE(drawing.List().Labels().empty());
    EXPECT_EQ(drawing.List().Labels()[0].Text, "Patrol");
}

TEST_F(DebugDrawingTest, AComponentSwitchedOffByAnEarlierHookIsNotDrawn)
{
    // Second is still enabled when the collection begins, so Collect has to look at the enabled
    // state just before each hook. The single label expected below is First's.
    m_First->SwitchOff = m_Second;
    Host::DebugDrawing drawing;
    drawing.Collect(m_Runtime, true, true);
    EXPECT_EQ(m_First->Runs, 1);
    EXPECT_EQ(m_Second->Runs, 0);
    EXPECT_EQ(drawing.List().Labels().size(), 1u);
}

TEST(DebugDrawing, AWireCubeIsItsTwelveEdges)
{
    Host::DebugDrawing drawing;
    // An empty runtime adds no shapes, but the call leaves the sink in place with lines switched
    // on, so the cube drawn directly afterwards lands in this list. The temporary runtime is gone
    // by then.
    drawing.Collect(*std::make_unique<Engine::Runtime>(), true, false);
    Game::GizmoUtils::DrawWireCube({1, 1, 1}, {1, 2, 3}, Engine::Color::Green());
    ASSERT_EQ(drawing.List().Lines().size(), 12u);
    // Counts edges by rounded length. A box of size 1 x 2 x 3 has four edges along each axis,
    // hence four each of lengths 1, 2 and 3.
    int lengths[4] = {};
    for (const auto& line : drawing.List().Lines())
    {
        const float length = Engine::Vector3::Distance(line.From, line.To);
        ASSERT_NEAR(length, std::round(length), 1e-5f);
        ++lengths[static_cast<int>(std::round(length))];
        // The centre is at y = 1 and the height is 2, so every edge must end at y = 0 or y = 2, a
        // distance of 1 from the centre.
        for (Engine::Vector3 end : {line.From, line.To})
            EXPECT_NEAR(std::abs(end.y - 1), 1, 1e-5f) << "on the box's faces";
    }
    EXPECT_EQ(lengths[1], 4);
    EXPECT_EQ(lengths[2], 4);
    EXPECT_EQ(lengths[3], 4);
}

TEST_F(DebugDrawingTest, TheSinkDoesNotOutliveTheDrawing)
{
    auto drawing = std::make_unique<Host::DebugDrawing>();
    drawing->Collect(m_Runtime, true, true);
    drawing.reset();
    // Drawings after the owner went reach nothing (ASan sees any use of the freed list).
    Game::GizmoUtils::DrawWireSphere({0, 0, 0}, 1, Engine::Color::White());
    Game::GizmoUtils::DrawLabel({0, 0, 0}, "gone", Engine::Color::White());
    Host::DebugDrawing again;
    again.Collect(m_Runtime, false, true);
    // Two labels, one for each active drawer: "gone" was drawn while no drawing existed and must
    // not turn up in the new list.
    EXPECT_EQ(again.List().Labels().size(), 2u);
}

} // namespace
