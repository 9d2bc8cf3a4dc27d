/*
 * Checks how HUD controls show, hide, click and fill, mostly on small object trees built in code.
 * A HUD control gets its components and children first and is then initialised, driven through its
 * public calls and checked on the scene objects. The click test collects hook and event calls in
 * one shared log, so that their order can be compared. One test builds the InGameScreen scene
 * instead and looks controls up by type name.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/HUDButtonControl.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/Controls/ProgressBarControl.h"

using namespace Game::GUI;
using Engine::Color;

namespace
{
// Outlives a single test, which is why SetUp empties it. The button's overrides and the test's
// listener write to the same list, so it records their relative order.
std::vector<std::string> g_Log;

struct LoggingButton : HUDButtonControl
{
    void OnButtonClicked() override { g_Log.push_back("hook"); }
    void OnHintHidden() override { g_Log.push_back("hint hidden"); }
};

class HUDFixture : public ::testing::Test
{
protected:
    void SetUp() override { g_Log.clear(); }
    Engine::Runtime runtime;
    // Members are initialised in declaration order, so runtime has to stay above scene, whose
    // initialiser calls it.
    Engine::Scene* scene = runtime.Scenes().CreateScene("HUD");
};
} // namespace

// Hide(true) sets the group's alpha to 0 and deactivates the object but keeps the context 1; the
// next Show replaces it with 2, and Hide(false) clears it.
TEST_F(HUDFixture, HidingForVisibilityKeepsTheContextUntilTheNextShow)
{
    Engine::SceneObject* o = scene->CreateObject("HUDCrouch");
    auto* group = o->AddComponent<Engine::UI::CanvasGroup>();
    auto* control = o->AddComponent<HUDControl>();
    control->Initialize(nullptr);
    EXPECT_EQ(control->CanvasGroup(), group);

    control->Show(1);
    control->Hide(true);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_EQ(std::any_cast<int>(control->Context()), 1);
    EXPECT_FALSE(o->ActiveSelf());

    control->Show(2);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_EQ(std::any_cast<int>(control->Context()), 2);
    EXPECT_TRUE(o->ActiveSelf());

    control->Hide(false);
    EXPECT_FALSE(control->Context().has_value());
}

// The same Show(1) and Hide(true) as above, but no CanvasGroup is added and the context is gone
// afterwards: keeping it depends on the group.
TEST_F(HUDFixture, WithoutCanvasGroupVisibilityOnlyHidingDropsTheContext)
{
    auto* control = scene->CreateObject("HUDPause")->AddComponent<HUDControl>();
    control->Initialize(nullptr);
    control->Show(1);
    control->Hide(true);
    EXPECT_FALSE(control->Context().has_value());
}

TEST_F(HUDFixture, AClickRunsTheHookThenTheEventThenHidesTheHint)
{
    Engine::SceneObject* o = scene->CreateObject("HUDHide");
    Engine::SceneObject* buttonObject = o->CreateChild("Button");
    auto* button = buttonObject->AddComponent<Engine::UI::Button>();
    auto* icon = buttonObject->CreateChild("Icon")->AddComponent<Engine::UI::Image>();
    Engine::SceneObject* hint = o->CreateChild("Hint");
    hint->SetActive(false);
    auto* control = o->AddComponent<LoggingButton>();
    control->Initialize(nullptr);
    control->Initialize(nullptr); // a second set-up must not double the click
    EXPECT_EQ(control->Button(), button);
    EXPECT_EQ(control->Image(), icon);
    EXPECT_EQ(control->Hint(), hint);

    control->ButtonClicked().AddListener(
        [&](HUDButtonControl* c)
        {
            EXPECT_EQ(c, control);
            g_Log.push_back("event");
        });
    control->ShowHint();
    EXPECT_TRUE(hint->ActiveSelf());
    button->Press();
    // Three entries also show that the repeated Initialize added no second subscription: a click
    // handled twice would log more.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"hook", "event", "hint hidden"}));
    EXPECT_FALSE(hint->ActiveSelf());

    g_Log.clear();
    control->Deinitialize();
    button->Press();
    EXPECT_TRUE(g_Log.empty());
}

// The HUD scene's controls that point the player at themselves: each carries its own "Hint" child,
// authored hidden, that shows and hides with the control; a button control's click hides it again.
TEST_F(HUDFixture, TheHUDScenesControlsThatPointAtThemselvesCarryAHiddenHint)
{
    const std::string previousRoot = Engine::Resources::ContentRoot();
    Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    std::vector<std::string> problems;
    const bool built = Engine::SceneFiles::Build("InGameScreen", *scene, &problems);
    // Restored before the assertion, because a failed ASSERT returns from the test at once and
    // would leave the changed root to later tests.
    Engine::Resources::SetContentRoot(previousRoot);
    ASSERT_TRUE(built) << (problems.empty() ? "" : problems.front());
    struct Row
    {
        const char* Type;
        bool IsButton;
    };
    const Row rows[] = {
        {"Game.GUI.HUDCrouchControl", false},
        {"Game.GUI.HUDPlayerControl", false},
        {"Game.GUI.HUDHintsForAds", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Type);
        HUDControl* control = nullptr;
        for (Engine::SceneObject* root : scene->Roots())
            for (HUDControl* c : root->GetComponentsInChildren<HUDControl>(true))
                if (c->GetTypeInfo() && c->GetTypeInfo()->Name == row.Type) control = c;
        ASSERT_NE(control, nullptr);
        control->Initialize(nullptr);
        Engine::SceneObject* hint = control->Hint();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->Parent(), control->GetSceneObject()) << "its own hint, not a nested control's";
        EXPECT_FALSE(hint->ActiveSelf());
        EXPECT_FALSE(control->IsHintVisible());

        control->ShowHint();
        EXPECT_TRUE(hint->ActiveSelf());
        if (row.IsButton)
        {
            auto* button = dynamic_cast<HUDButtonControl*>(control);
            ASSERT_TRUE(button && button->Button());
            button->Button()->Press();
        }
        else
            control->HideHint();
        EXPECT_FALSE(hint->ActiveSelf());
        EXPECT_FALSE(control->IsHintVisible());
    }
}

// --- Progress bar ---------------------------------------------------------------------------------

namespace
{
// Builds the object tree a progress bar works on: the background image sits on the control's own
// object, fill and label on named children. The control is added last, when those parts exist. The
// struct deletes nothing it points to.
struct Bar
{
    explicit Bar(Engine::Scene* scene)
    {
        Engine::SceneObject* o = scene->CreateObject("Progress");
        background = o->AddComponent<Engine::UI::Image>();
        fill = o->CreateChild("ImageProgressBar")->AddComponent<Engine::UI::Image>();
        label = o->CreateChild("TextProgress")->AddComponent<Engine::UI::Text>();
        control = o->AddComponent<ProgressBarControl>();
    }
    Engine::UI::Image* background;
    Engine::UI::Image* fill;
    Engine::UI::Text* label;
    ProgressBarControl* control;
};
} // namespace

TEST_F(HUDFixture, ProgressTextsAreWholePerCentsWithTwoDigitsAtLeast)
{
    struct Case
    {
        float progress;
        const char* caption;
        bool postfix;
        const char* text;
        // Expected both as the image's fill amount and as the control's progress, so it is the
        // clamped value: -0.5 gives 0 and 1.5 gives 1.
        float fill;
    };
    // Percentages are rounded and padded to two digits: 0.05 reads 05, 0.994 is 99.4 and reads 99,
    // 0.125 is 12.5 and reads 13. Without the postfix the per cent sign is dropped.
    const Case cases[] = {
        {0.05f, "", true, "05%", 0.05f},
        {1.0f, "", true, "100%", 1.0f},
        {-0.5f, "", true, "00%", 0.0f},
        {1.5f, "", true, "100%", 1.0f},
        {0.5f, "Loading", true, "Loading 50%", 0.5f},
        {0.125f, "", false, "13", 0.125f},
        {0.994f, "", true, "99%", 0.994f},
    };
    Bar bar(scene);
    for (const Case& c : cases)
    {
        bar.control->SetText(c.caption);
        bar.control->SetShowPercentualPostfix(c.postfix);
        bar.control->SetProgress(c.progress);
        EXPECT_EQ(bar.label->String(), c.text) << c.progress;
        EXPECT_FLOAT_EQ(bar.fill->FillAmount(), c.fill) << c.progress;
        EXPECT_FLOAT_EQ(bar.control->Progress(), c.fill) << c.progress;
    }
}

TEST_F(HUDFixture, TheFirstMatchingColourRangeWins)
{
    Bar bar(scene);
    bar.background->SetColor(Color::Blue());
    // Both ends of a range count as inside: 0.3 fits both ranges and takes red from the first, 0.0
    // is red too, and 0.31 is green. 0.95 fits neither and turns the fill white.
    bar.control->SetColorMap({{{0.0f, 0.3f}, Color::Red()}, {{0.3f, 0.9f}, Color::Green()}});
    const std::pair<float, Color> cases[] = {
        {0.3f, Color::Red()}, {0.31f, Color::Green()}, {0.0f, Color::Red()}, {0.95f, Color::White()}};
    for (const auto& [progress, color] : cases)
    {
        bar.control->SetProgress(progress);
        EXPECT_EQ(bar.fill->GetColor(), color) << progress;
    }
    EXPECT_EQ(bar.background->GetColor(), Color::Blue());

    bar.control->SetThresholdBackgroundColor(true);
    bar.control->SetProgress(0.5f);
    EXPECT_EQ(bar.background->GetColor(), Color::Green());
}

TEST_F(HUDFixture, WithoutColourMapTheColoursStay)
{
    Bar bar(scene);
    // Yellow differs from the white used when a map has no match, so the test tells "no map" from
    // "no match".
    bar.fill->SetColor(Color::Yellow());
    bar.control->SetProgress(0.7f);
    EXPECT_EQ(bar.fill->GetColor(), Color::Yellow());
}

TEST_F(HUDFixture, ReactivationResetsTheProgressButNotTheImages)
{
    Bar bar(scene);
    bar.control->SetProgress(0.6f);
    bar.control->GetSceneObject()->SetActive(false);
    bar.control->GetSceneObject()->SetActive(true);
    // Progress reads 0 again while the fill image keeps 0.6, so after a reactivation the two can
    // disagree.
    EXPECT_FLOAT_EQ(bar.control->Progress(), 0);
    EXPECT_FLOAT_EQ(bar.fill->FillAmount(), 0.6f);
}
