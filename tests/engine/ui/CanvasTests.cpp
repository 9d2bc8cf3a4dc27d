/*
 * The tests check how a canvas maps screen pixels to its own units, how widgets inside it are
 * placed, grouped and hit by raycasts, and how text and image values are worked out. Those on
 * UiFixture build widgets under m_CanvasObject, run UpdateLayout or Frame, and then read
 * rectangles or raycast results, since positions set through anchors reach the screen in a layout
 * pass. The plain tests create a scaler, text or image by itself, with no scene. The font test
 * also goes through FontLibrary, a table shared by the process, and empties it when done.
 */
#include <cmath>

#include "tests/engine/ui/UiFixture.h"

namespace UiTest
{

// The two ratios for 2400x1080 against 1920x1080 are 2400 / 1920 = 1.25 for width and 1080 / 1080
// = 1 for height. Match 0 takes the width ratio and match 1 the height ratio, while Expand takes
// the smaller of the two and Shrink the larger.
TEST(CanvasScalerTest, ScaleFactorByScreenAndMode)
{
    struct Case
    {
        Vector2 Screen;
        Vector2 Reference;
        EScreenMatchMode Mode;
        // The Expand row has match 0 and still expects 1.0, not the width ratio 1.25, so the match
        // value has no say in that mode.
        float Match;
        float Expected;
    } cases[] = {
        {{2400, 1080}, {1920, 1080}, EScreenMatchMode::MatchWidthOrHeight, 0.0f, 1.25f},
        {{2400, 1080}, {1920, 1080}, EScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.0f},
        // Half way in log space: sqrt(2 * 0.5) = 1.
        {{3840, 540}, {1920, 1080}, EScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},
        {{2400, 1080}, {1920, 1080}, EScreenMatchMode::Expand, 0.0f, 1.0f},
        {{2400, 1080}, {1920, 1080}, EScreenMatchMode::Shrink, 0.0f, 1.25f},
    };
    for (const Case& c : cases)
    {
        CanvasScaler scaler;
        scaler.SetUiScaleMode(EScaleMode::ScaleWithScreenSize);
        scaler.SetReferenceResolution(c.Reference);
        scaler.SetScreenMatchMode(c.Mode);
        scaler.SetMatchWidthOrHeight(c.Match);
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.Screen), c.Expected, 1e-5f)
            << c.Screen.x << "x" << c.Screen.y << " match " << c.Match;
    }
    // With no mode set, the scaler returns its fixed factor whatever the screen size is.
    CanvasScaler constant;
    constant.SetScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(constant.ComputeScaleFactor({2400, 1080}), 2.0f);
}

// Matching by width gives 2400 / 1920 = 1.25, so the canvas is 1920 units wide and 1080 / 1.25 =
// 864 units high. The reference height of 1080 is not kept, because it plays no part at match 0.
TEST_F(UiFixture, ScaledCanvasCoversTheScreenInPixels)
{
    Display::SetSize(2400, 1080);
    auto* scaler = m_CanvasObject->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(EScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1920, 1080});
    scaler->SetMatchWidthOrHeight(0.0f);
    // A 100x100 widget anchored at the top-right corner, inset by its own size.
    SceneObject* w = m_CanvasObject->CreateChild("Corner");
    auto* rt = w->AddComponent<RectTransform>();
    // Both anchors and the pivot are at (1, 1), so with no offset the widget's top-right corner
    // lies exactly on the canvas's.
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({100, 100});
    m_Canvas->UpdateLayout();

    EXPECT_FLOAT_EQ(m_Canvas->ScaleFactor(), 1.25f);
    const Vector2 size = m_CanvasObject->GetComponent<RectTransform>()->Size();
    EXPECT_FLOAT_EQ(size.x, 1920.0f);
    EXPECT_FLOAT_EQ(size.y, 864.0f);
    // The world rectangle is in pixels: 100 units x 1.25 = 125.
    const Rect r = rt->WorldRect();
    EXPECT_NEAR(r.XMax(), 2400.0f, 1e-3f);
    EXPECT_NEAR(r.YMax(), 1080.0f, 1e-3f);
    EXPECT_NEAR(r.width, 125.0f, 1e-3f);

    // Screen points come back in the widget's own units, from its pivot (its top-right corner).
    EXPECT_EQ(rt->WorldToLocalPoint({2400 - 62.5f, 1080 - 125}), (Vector2{-50, -100}));
    // The widget covers x 2275 to 2400 and y 955 to 1080, so x = 2300 is inside and x = 2200 is
    // left of it.
    EXPECT_TRUE(rt->ContainsWorldPoint({2300, 1000}));
    EXPECT_FALSE(rt->ContainsWorldPoint({2200, 1000}));

    // A new screen size is picked up by the next frame's layout, the widget staying in its corner.
    Display::SetSize(1920, 1080);
    // At 1920 wide the factor falls to 1, so the widget's 100 units are 100 pixels again.
    Frame();
    EXPECT_NEAR(rt->WorldRect().XMax(), 1920.0f, 1e-3f);
    EXPECT_NEAR(rt->WorldRect().width, 100.0f, 1e-3f);
}

TEST_F(UiFixture, AnchoredPositionFollowsDirectTransformMoves)
{
    SceneObject* w = Widget(m_CanvasObject, "W", {100, 100}, {50, 50});
    auto* rt = w->GetComponent<RectTransform>();
    m_Canvas->UpdateLayout();
    w->GetTransform().SetPosition({300, 200, 0});
    // Read before any layout runs: the anchored position has to reflect the transform write at
    // once, or the next pass would put the widget back at (50, 50).
    EXPECT_EQ(rt->AnchoredPosition(), (Vector2{300, 200}));
    m_Canvas->UpdateLayout(); // the move survives the next layout pass
    EXPECT_EQ(rt->WorldRect().Center(), (Vector2{300, 200}));

    // Moved under another parent keeping its place on the screen, and anchored to that parent.
    SceneObject* panel = Widget(m_CanvasObject, "Panel", {500, 250}, {400, 400}, false);
    // Passing true keeps the world position, so the anchored position must be worked out anew
    // against the panel.
    w->SetParent(panel, true);
    m_Canvas->UpdateLayout();
    EXPECT_EQ(rt->WorldRect().Center(), (Vector2{300, 200}));
    // The panel is 400x400 around (500, 250), so its bottom-left corner is (300, 50), and (300,
    // 200) - (300, 50) = (0, 150).
    EXPECT_EQ(rt->AnchoredPosition(), (Vector2{0, 150})); // from the panel's bottom-left corner
    // The panel moves 100 to the right and its child goes with it, from x = 300 to x = 400.
    panel->GetComponent<RectTransform>()->SetAnchoredPosition({600, 250});
    m_Canvas->UpdateLayout();
    EXPECT_EQ(rt->WorldRect().Center(), (Vector2{400, 200}));
}

TEST_F(UiFixture, CanvasGroupsNestAlphaAndInteraction)
{
    SceneObject* outer = Widget(m_CanvasObject, "Outer", {500, 250}, {400, 400}, false);
    SceneObject* inner = Widget(outer, "Inner", {200, 200}, {100, 100});
    auto* g1 = outer->AddComponent<CanvasGroup>();
    auto* g2 = inner->AddComponent<CanvasGroup>();
    g1->SetAlpha(0.5f);
    g2->SetAlpha(0.5f);
    // Alpha multiplies down the chain: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.25f);
    EXPECT_FLOAT_EQ(inner->GetComponent<Image>()->EffectiveColor().a, 0.25f);
    g1->SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(inner));
    // Ignoring the parents cuts the chain at the inner group. Its own 0.5 is then the whole alpha,
    // and the outer group's block on interaction no longer reaches it.
    g2->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.5f);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(inner));
    g2->SetEnabled(false); // a disabled group does not count, so the parent's applies again
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(inner));
}

TEST_F(UiFixture, RaycastFindsTheTopmostTargetThroughNestedGroups)
{
    SceneObject* back = Widget(m_CanvasObject, "Back", {500, 250}, {1000, 500});
    SceneObject* panel = Widget(m_CanvasObject, "Panel", {500, 250}, {400, 400}, false);
    // The panel's bottom-left corner is (300, 50), so (200, 200) inside it is (500, 250) on the
    // screen, the point p used below.
    SceneObject* front = Widget(panel, "Front", {200, 200}, {100, 100});
    m_Canvas->UpdateLayout();
    const Vector2 p{500, 250};

    EXPECT_EQ(RaycastTopmost(p)->GetSceneObject(), front);
    // Back and Front are the two hits. The panel covers p as well but, created with false, is not
    // a raycast target.
    EXPECT_EQ(RaycastAll(p).size(), 2u);
    EXPECT_EQ(RaycastTopmost({10, 10})->GetSceneObject(), back);

    auto* group = panel->AddComponent<CanvasGroup>();
    // The panel's group also covers its child, so Front is passed over and the ray reaches Back.
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(RaycastTopmost(p)->GetSceneObject(), back);
    auto* own = front->AddComponent<CanvasGroup>();
    // Front's own group still blocks raycasts, and with the parent ignored that is what counts.
    own->SetIgnoreParentGroups(true);
    EXPECT_EQ(RaycastTopmost(p)->GetSceneObject(), front);
    own->SetIgnoreParentGroups(false);

    group->SetBlocksRaycasts(true);
    // The flag on the image takes Front out of the hits by itself, with both groups blocking
    // raycasts again.
    front->GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(RaycastTopmost(p)->GetSceneObject(), back);
    front->GetComponent<Image>()->SetRaycastTarget(true);
    // An inactive parent removes its children from the hits, though Front itself was not switched
    // off.
    panel->SetActive(false);
    EXPECT_EQ(RaycastTopmost(p)->GetSceneObject(), back);
    panel->SetActive(true);

    // A second canvas with a higher sorting order draws, and is hit, over the first.
    SceneObject* overlay = m_Scene->CreateObject("Overlay");
    overlay->AddComponent<RectTransform>();
    auto* c2 = overlay->AddComponent<Canvas>();
    c2->SetSortingOrder(5);
    SceneObject* top = Widget(overlay, "Top", {500, 250}, {10, 10});
    // The second canvas needs a layout pass of its own before its widgets can be hit where they
    // belong.
    c2->UpdateLayout();
    EXPECT_EQ(RaycastTopmost(p)->GetSceneObject(), top);
    // The new order counts at the next raycast, with no layout in between. Top still lies under p
    // but is now behind the first canvas.
    c2->SetSortingOrder(-1);
    EXPECT_EQ(RaycastTopmost(p)->GetSceneObject(), front);
}

TEST_F(UiFixture, RotatedWidgetsAreHitWithinTheirTurnedRectangle)
{
    SceneObject* w = Widget(m_CanvasObject, "Diamond", {500, 250}, {100, 100});
    // The turn is about the widget's centre, so its corners point along the axes, 50 x sqrt(2) =
    // 70.7 away.
    w->GetTransform().SetLocalEulerAngles({0, 0, 45});
    m_Canvas->UpdateLayout();
    EXPECT_EQ(RaycastTopmost({500, 315})->GetSceneObject(), w); // inside the top point (70.7 up)
    // A point is inside the diamond while its two offsets add up to at most 70.7. Here they are 45
    // + 45 = 90.
    EXPECT_EQ(RaycastTopmost({545, 295}), nullptr);            // inside the upright square, outside the diamond
}

// The width is the sum of the characters' advances times the font size. A character without an
// entry in Advances takes DefaultAdvance, and a space takes SpaceAdvance, so "Wa b" is 2.25 x 20 =
// 45.
TEST(TextTest, PreferredWidthFromFontMetrics)
{
    FontMetrics metrics;
    metrics.DefaultAdvance = 0.5f;
    metrics.SpaceAdvance = 0.25f;
    metrics.Advances[U'W'] = 1.0f;
    FontLibrary::Register("Fonts/Test", metrics);
    Text t;
    t.SetFont("Fonts/Test");
    t.SetFontSize(20);
    t.SetString("Wa b");
    EXPECT_FLOAT_EQ(t.PreferredWidth(), (1.0f + 0.5f + 0.25f + 0.5f) * 20.0f);
    t.SetString("ab\nWWW"); // the widest line counts
    EXPECT_FLOAT_EQ(t.PreferredWidth(), 3.0f * 20.0f);
    t.SetString("\xD0\xB4\xD0\xB0"); // two Cyrillic letters are two characters, not four bytes
    EXPECT_FLOAT_EQ(t.PreferredWidth(), 1.0f * 20.0f);
    // The colour and bold tags add nothing, but the unknown <x> is drawn as text and adds three
    // default advances, 1.5. The sum is 4.0, or 80 at size 20.
    t.SetString("<color=#226df7>+W</color> <b>a</b> <x>"); // markup takes no room, unknown tags do
    EXPECT_FLOAT_EQ(t.PreferredWidth(), (0.5f + 1.0f + 0.25f + 0.5f + 0.25f + 1.5f) * 20.0f);
    // With rich text off even a known tag is plain text, so <b> counts as three characters.
    t.SetSupportRichText(false);
    t.SetString("<b>");
    EXPECT_FLOAT_EQ(t.PreferredWidth(), 1.5f * 20.0f);
    // A font that was not registered falls back to half the font size per character: 2 x 0.5 x 20
    // = 20.
    t.SetFont("Fonts/Unknown");
    t.SetString("ab");
    EXPECT_FLOAT_EQ(t.PreferredWidth(), 20.0f);
    // The library is shared, so the test font is removed before other tests run.
    FontLibrary::Clear();
}

TEST(TextTest, RedrawMarkAndUpperCase)
{
    Text t;
    // Cleared first, so that the mark checked next can come from SetString alone.
    t.ClearRedraw();
    t.SetString("x");
    EXPECT_TRUE(t.NeedsRedraw());
    t.ClearRedraw();
    // Setting an equal string changes nothing and must not cause a redraw.
    t.SetString("x");
    EXPECT_FALSE(t.NeedsRedraw());

    // The strings are UTF-8 bytes. A change of case may alter both bytes of a letter, as D1 80
    // becoming D0 A0, so bytes can't be shifted one by one. The sharp s stays as it is. Its
    // literals are split because the following E is a hex digit and would become part of the
    // escape.
    struct Case
    {
        const char* In;
        const char* Out;
    } cases[] = {
        {"play now", "PLAY NOW"},
        {"\xC3\xA1gua", "\xC3\x81GUA"},                           // Portuguese
        {"\xC5\x99\xC3\xAD\xC5\xBE", "\xC5\x98\xC3\x8D\xC5\xBD"}, // Czech
        {"\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0 \xD1\x91", "\xD0\x98\xD0\x93\xD0\xA0\xD0\x90 \xD0\x81"}, // Russian
        {"stra\xC3\x9F"
         "e 42",
         "STRA\xC3\x9F"
         "E 42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text::ToUpper(c.In), c.Out) << c.In;
}

// Values outside 0 to 1 are pulled to the nearer end when they are set: 1.5 reads back as 1 and
// -0.5 as 0.
TEST(ImageTest, FillAmountIsClamped)
{
    Image img;
    img.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(img.FillAmount(), 1.0f);
    img.SetFillAmount(-0.5f);
    EXPECT_FLOAT_EQ(img.FillAmount(), 0.0f);
}

} // namespace UiTest
