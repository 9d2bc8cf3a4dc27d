// The objectives list: rows queued 1.5 s apart, completed rows held and faded, failed ones faded at
// once, rows pooled and rewritten on a change, driven by real objectives of an objectives manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Layout.h"
#include "engine/ui/Tween.h"
#include "game/GUI/Controls/TextComposer.h"
#include "game/GUI/HUD/HUDObjectives.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/ObjectiveKinds.h"
#include "game/Localization/LocalizationManager.h"
#include "tests/game/GUI/HUDTestSupport.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::GUI;
using namespace Game::Gameplay::Objectives;
using Game::Localization::LocalizationManager;

namespace
{

// An eighth of a second is exact in binary, so adding up frames gives no rounding error and the
// tests can name exact frame numbers: 8 frames are 1 s and 12 frames are the 1.5 s between two
// rows.
constexpr float FRAME = 0.125f;

// Runs the list against a real manager with four objectives. The tests change the objectives, step
// the runtime and then look at the rows; nothing is sent to the list directly.
class ObjectiveList : public TestSupport::PlayerTest
{
protected:
    ObjectiveList()
    {
        ManagerObject = DirectorObject->CreateChild("Objectives");
        Manager = ManagerObject->AddComponent<Game::Gameplay::ObjectivesManager>();
        // The text ids run from 9121 to 9124 in the order of the vector, so Objectives[1] is
        // expected to show text 9122. All four exist before the manager is initialised.
        for (int i = 0; i < 4; ++i)
        {
            auto* o =
                ManagerObject->CreateChild("Objective" + std::to_string(i))->AddComponent<WaitObjective>();
            o->SetShortDescription(9121 + i);
            Objectives.push_back(o);
        }
        Manager->Initialize(Director);

        Engine::SceneObject* root = HUDTest::ControlObject(Scene->CreateObject("HUD"), "HUDObjectives");
        Engine::SceneObject* list = root->CreateChild("List");
        list->AddComponent<Engine::UI::VerticalLayoutGroup>();
        // The single row built by hand is the template. Its check mark lies inside the check box,
        // and its text line holds one text run and one picture for the composer to use.
        Engine::SceneObject* row = HUDTest::ControlObject(list, "Row");
        row->AddComponent<Engine::UI::TransformTween>();
        Engine::UI::Image* box = HUDTest::AddImage(row, "ImageCheckBox");
        HUDTest::AddImage(box->GetSceneObject(), "ImageCheckMark");
        Engine::SceneObject* line = row->CreateChild("Line");
        line->AddComponent<TextComposer>();
        Engine::SceneObject* runs = line->CreateChild("Runs");
        runs->AddComponent<Engine::UI::HorizontalLayoutGroup>();
        HUDTest::AddText(runs, "Run");
        HUDTest::AddImage(runs, "Picture");
        row->AddComponent<HUDObjectiveListControlItem>();
        List = root->AddComponent<HUDObjectives>();
        // Initialising the list adds two rows to the template, which gives the three that the
        // first test counts.
        List->Initialize(nullptr);
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            Runtime.Tick(FRAME);
    }
    // Joins the text runs that the composer shows and passes over parts without a Text, such as
    // pictures. The result can be compared with a whole localised string however the composer
    // split it. The row must not be null.
    static std::string TextOf(const HUDObjectiveListControlItem* row)
    {
        std::string text;
        for (Engine::SceneObject* part : row->Composer()->ShownParts())
            if (const auto* run = part->GetComponent<Engine::UI::Text>()) text += run->String();
        return text;
    }
    // Finds the row that holds the objective even while that row still waits in the queue. Null
    // would match the first free row, since a free row's objective is null.
    HUDObjectiveListControlItem* RowOf(const WaitObjective* objective) const
    {
        for (const auto& r : List->Controls())
            if (r->Objective() == objective) return r.Get();
        return nullptr;
    }
    // Narrows RowOf to rows that are active, so an objective that is only queued gives null here
    // although it already has a row.
    HUDObjectiveListControlItem* Shown(const WaitObjective* objective) const
    {
        HUDObjectiveListControlItem* row = RowOf(objective);
        return row && row->GetSceneObject()->ActiveSelf() ? row : nullptr;
    }

    Engine::SceneObject* ManagerObject = nullptr;
    Game::Gameplay::ObjectivesManager* Manager = nullptr;
    std::vector<WaitObjective*> Objectives;
    HUDObjectives* List = nullptr;
};

} // namespace

TEST_F(ObjectiveList, ObjectivesActivatedTogetherAppearOneAtATime)
{
    EXPECT_EQ(List->Controls().size(), 3u) << "the template and two more";
    for (int i = 0; i < 3; ++i)
        Objectives[i]->Activate();
    // -1 stands for not seen yet, so the loop below keeps only the first frame on which each row
    // was active.
    std::vector<int> shownOn(3, -1);
    for (int frame = 1; frame <= 30; ++frame)
    {
        Step();
        for (int i = 0; i < 3; ++i)
            if (shownOn[i] < 0 && Shown(Objectives[i])) shownOn[i] = frame;
    }
    // The first row comes on the next frame and the others 12 frames apart: 12 * 0.125 s = 1.5 s.
    EXPECT_EQ(shownOn, (std::vector<int>{1, 13, 25}));
    EXPECT_EQ(TextOf(Shown(Objectives[1])), LocalizationManager::GetText(9122));
    EXPECT_FLOAT_EQ(Shown(Objectives[2])->CanvasGroup()->Alpha(), 1);
}

TEST_F(ObjectiveList, ACompletedRowHoldsASecondFadesAndIsFreeOnTheTenthFrame)
{
    Objectives[0]->Activate();
    Step(20);
    HUDObjectiveListControlItem* row = Shown(Objectives[0]);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->ImageCheckMark()->GetSceneObject()->ActiveSelf());
    Objectives[0]->Complete();
    // No frame has passed since Complete, so the mark must be set by the change itself and not by
    // an update.
    EXPECT_TRUE(row->ImageCheckMark()->GetSceneObject()->ActiveSelf());
    Step(8);
    EXPECT_FLOAT_EQ(row->CanvasGroup()->Alpha(), 1) << "held a second";
    Step();
    // One frame takes 0.625 off the alpha, a fade of 0.2 s in all. The next frame would go below
    // zero, and there the row is switched off and released.
    EXPECT_FLOAT_EQ(row->CanvasGroup()->Alpha(), 0.375f);
    EXPECT_TRUE(row->GetSceneObject()->ActiveSelf());
    Step();
    EXPECT_FALSE(row->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(row->Objective(), nullptr) << "free again";
}

TEST_F(ObjectiveList, AFailedRowFadesAtOnce)
{
    Objectives[0]->Activate();
    Step(2);
    HUDObjectiveListControlItem* row = Shown(Objectives[0]);
    ASSERT_NE(row, nullptr);
    Objectives[0]->Fail();
    Step();
    // The same first fade step as for a completed row, but on the first frame after the failure,
    // with no second of holding before it.
    EXPECT_FLOAT_EQ(row->CanvasGroup()->Alpha(), 0.375f);
    Step();
    EXPECT_FALSE(row->GetSceneObject()->ActiveSelf());
}

TEST_F(ObjectiveList, AnObjectiveCompletedWhileQueuedIsNeverShown)
{
    Objectives[0]->Activate();
    Objectives[1]->Activate();
    Step();
    // The first objective has left the queue by now, while the second already owns a row that is
    // not yet active.
    HUDObjectiveListControlItem* waiting = RowOf(Objectives[1]);
    ASSERT_NE(waiting, nullptr);
    Objectives[1]->Complete();
    EXPECT_EQ(List->Queue().size(), 0u);
    EXPECT_EQ(waiting->Objective(), nullptr) << "its row is free";
    // Five seconds, well past the 1.5 s after which the second row would have appeared.
    Step(40);
    EXPECT_EQ(Shown(Objectives[1]), nullptr);
    EXPECT_FALSE(waiting->GetSceneObject()->ActiveSelf());
    EXPECT_NE(Shown(Objectives[0]), nullptr);
}

TEST_F(ObjectiveList, AHiddenNotificationGetsNoRow)
{
    Objectives[0]->SetHideNotification(true);
    Objectives[0]->Activate();
    EXPECT_TRUE(List->Queue().empty());
    EXPECT_EQ(List->ScheduleTimer(), 0);
    Step(20);
    EXPECT_EQ(RowOf(Objectives[0]), nullptr);
}

TEST_F(ObjectiveList, AFourthObjectiveMakesAFourthRow)
{
    for (WaitObjective* o : Objectives)
        o->Activate();
    EXPECT_EQ(List->Controls().size(), 4u);
    // The fourth row is due on frame 1 + 3 * 12 = 37, so 40 frames are just enough.
    Step(40);
    for (WaitObjective* o : Objectives)
        EXPECT_NE(Shown(o), nullptr);
}

TEST_F(ObjectiveList, ARowRewritesItsTextWhenItsObjectiveChanges)
{
    Objectives[0]->Activate();
    Step(2);
    HUDObjectiveListControlItem* row = Shown(Objectives[0]);
    ASSERT_NE(row, nullptr);
    Objectives[0]->SetShortDescription(9124);
    Objectives[0]->OnChanged();
    Step();
    EXPECT_EQ(TextOf(row), LocalizationManager::GetText(9124));
}

TEST_F(ObjectiveList, AShownObjectiveActivatedAgainIsShownAgainFromFullAlpha)
{
    Objectives[0]->Activate();
    Step(2);
    HUDObjectiveListControlItem* row = Shown(Objectives[0]);
    ASSERT_NE(row, nullptr);
    // Stands in for a row caught halfway through a fade; without it the final check could not tell
    // whether the alpha had been reset.
    row->CanvasGroup()->SetAlpha(0.5f);
    Objectives[0]->Deactivate();
    Objectives[0]->Activate();
    EXPECT_EQ(List->Queue().size(), 1u);
    // The row first appeared on frame 1 and the next may follow on frame 13. Two frames have run,
    // so 14 more pass that point.
    Step(14);
    EXPECT_EQ(Shown(Objectives[0]), row);
    EXPECT_FLOAT_EQ(row->CanvasGroup()->Alpha(), 1);
}
