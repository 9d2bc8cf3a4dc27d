/*
 * Checks a yes/no dialog on a small object tree built in code: how its texts are converted, and
 * what each button answers. The fixture builds the view and its named children first and
 * initializes the Frontend last. The tests open the dialog through that Frontend, press a button
 * by its child name and read the answer back from the view. One view serves every opening, so what
 * an earlier answer left behind must be gone when the dialog is shown again.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/YesNoView.h"
#include "tests/game/GUI/GUITestSupport.h"

using namespace Game::GUI;
using Decision = YesNoView::EDecision;

namespace
{

class YesNoViewTest : public ::testing::Test
{
protected:
    YesNoViewTest()
    {
        Engine::SceneObject* root = scene->CreateObject("UI");
        Engine::SceneObject* o = root->CreateChild("YesNo");
        view = o->AddComponent<YesNoView>();
        for (const char* name : {"ButtonCancel", "ButtonReject", "ButtonAccept"})
            o->CreateChild(name)->AddComponent<Engine::UI::Button>();
        // Children are found while inactive too.
        Engine::SceneObject* panel = o->CreateChild("Panel");
        panel->CreateChild("TextTitle")->AddComponent<Engine::UI::Text>();
        panel->CreateChild("TextDescription")->AddComponent<Engine::UI::Text>();
        panel->SetActive(false);
        frontend = root->AddComponent<Frontend>();
        frontend->Initialize(&fakeScene);
    }
    void Press(const char* name)
    {
        view->GetSceneObject()->FindChild(name)->GetComponent<Engine::UI::Button>()->Press();
    }

    // Members initialize in the order they are declared, and the scene is made from the runtime,
    // so the runtime has to stay first.
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Map");
    GUITest::FakeScene fakeScene;
    YesNoView* view = nullptr;
    Frontend* frontend = nullptr;
};

} // namespace

TEST_F(YesNoViewTest, TitleAndDescriptionTurnBackslashNIntoLineBreaks)
{
    frontend->ShowDialog<YesNoView>();
    EXPECT_EQ(view->Title(), "");
    // In the source "\\n" is two characters, a backslash and an n. The view swaps that pair for a
    // line feed followed by a carriage return, in that order.
    view->Configure("Practice\\nmode?", "No rewards\\nin practice");
    EXPECT_EQ(view->Title(), "Practice\n\rmode?");
    EXPECT_EQ(view->Description(), "No rewards\n\rin practice");
    view->SetTitle("one line");
    EXPECT_EQ(view->Title(), "one line");
}

TEST_F(YesNoViewTest, EachButtonAnswersAndClosesAndReopeningStartsFromNone)
{
    const struct
    {
        const char* button;
        Decision expected;
    } cases[] = {{"ButtonAccept", Decision::Accept},
                 {"ButtonReject", Decision::Reject},
                 {"ButtonCancel", Decision::Reject}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(frontend->ShowDialog<YesNoView>(), view);
        EXPECT_EQ(view->Decision(), Decision::None);
        Press(c.button);
        // The answer is read after the press has closed the dialog, so closing must not reset it;
        // only the next ShowDialog brings back None.
        EXPECT_EQ(view->Decision(), c.expected);
        EXPECT_FALSE(view->IsOpened());
        EXPECT_TRUE(frontend->OpenedViews().empty());
    }
}
