/*
 * Steps a progress control frame by frame and checks its group's alpha and its image's fill. The
 * fixture builds the objects but leaves Initialize to each test, so the state before it can be
 * checked too. Time moves only through Frames, whose default step of 0.025 s makes four frames one
 * whole fade of a tenth of a second.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/Controls/ProgressControl.h"

using Game::GUI::ProgressControl;

namespace
{

class ProgressControlTest : public ::testing::Test
{
protected:
    ProgressControlTest()
    {
        Engine::SceneObject* o = scene->CreateObject("ProgressControl");
        group = o->AddComponent<Engine::UI::CanvasGroup>();
        fill = o->CreateChild("ImageFill")->AddComponent<Engine::UI::Image>();
        control = o->AddComponent<ProgressControl>();
    }
    void Frames(int n, float dt = 0.025f)
    {
        for (int i = 0; i < n; ++i)
            runtime.Tick(dt);
    }
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("HUD");
    Engine::UI::CanvasGroup* group = nullptr;
    Engine::UI::Image* fill = nullptr;
    ProgressControl* control = nullptr;
};

} // namespace

TEST_F(ProgressControlTest, NothingRunsBeforeInitialisation)
{
    control->Show();
    control->SetProgress(0.5f);
    Frames(4);
    EXPECT_EQ(group->Alpha(), 1) << "the group keeps its own alpha";
    EXPECT_EQ(fill->FillAmount(), 1) << "the fill is not even found yet";
}

TEST_F(ProgressControlTest, ShowingAndHidingFadeInATenthOfASecond)
{
    control->Initialize();
    EXPECT_EQ(group->Alpha(), 0);
    EXPECT_FALSE(control->IsVisible());
    control->Show();
    control->SetProgress(0.4f);
    // Two frames are 0.05 s, half of the fade.
    Frames(2);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.4f);
    Frames(2);
    EXPECT_EQ(group->Alpha(), 1);

    // Hiding keeps the last fill while it fades out; the object stays active.
    control->Hide(false);
    // Ignored while hiding: the fill stays at 0.4 although 0.9 is set.
    control->SetProgress(0.9f);
    Frames(2);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.4f);
    EXPECT_TRUE(control->IsVisible());

    // Shown again half-way: fill 0 at once, fading in from where the alpha is.
    control->Show();
    EXPECT_EQ(fill->FillAmount(), 0);
    // One frame adds a quarter to the 0.5 where the hiding stopped.
    Frames(1);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.75f);
    // More than the one frame still needed, so Hide(true) drops the alpha from a full 1.
    Frames(4);
    control->Hide(true);
    EXPECT_EQ(group->Alpha(), 0);
    EXPECT_TRUE(control->GetSceneObject()->ActiveSelf());
}
