/*
 * Drives HUD widgets directly on scene objects built in code: a button that reports presses and
 * holds, a button with a cooldown, a composer that mixes text with pictures, and a hint item. A
 * base fixture owns the runtime, one scene and one root object, and the tests hang named children
 * and components below that root before they call Initialize. Calls such as OnPointerDown, Press
 * or Compose act at once, while holds, cooldowns and fitted widths need frames, which the tests
 * run through Step. A derived fixture adds the tree the composer works on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/GUI/Controls/TextComposer.h"
#include "game/GUI/HUD/HUDAnimatedButton.h"
#include "game/GUI/HUD/HUDHintItem.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/TestSupport.h"

using namespace Game::GUI;

namespace
{

// Gives every test its own runtime, scene and root object, so no children or components carry over
// from one test to the next.
class Widgets : public ::testing::Test
{
protected:
    // The members below are already built when this body runs, and the destructor body runs before
    // they are destroyed. The messages are therefore up for a shorter span than the runtime and
    // its scene.
    Widgets() { Game::Messages::Initialize(); }
    ~Widgets() override { Game::Messages::Deinitialize(); }
    void Step(int frames = 1) { GUITest::Step(runtime, frames); }

    // The order of these three declarations matters: scene is created through runtime and ui
    // through scene, so each initialiser uses the member above it.
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("HUD");
    Engine::SceneObject* ui = scene->CreateObject("Screen");
};

/// Counts a button's events.
struct Events
{
    // The listeners write to these counters through a captured this. The object must stay where it
    // was built, and the button must fire no event after it is gone.
    int down = 0, up = 0, click = 0, pressed = 0;
    explicit Events(EventButton* b)
    {
        b->Down().AddListener([this](EventButton*) { ++down; });
        b->Up().AddListener([this](EventButton*) { ++up; });
        b->Click().AddListener([this](EventButton*) { ++click; });
        b->Pressed().AddListener([this](EventButton*) { ++pressed; });
    }
};

} // namespace

// Follows one button through four situations with counters that are not reset in between, so each
// expected number is a running total. Pressed ends at 4: three held frames in the first part and
// one before the button is hidden.
TEST_F(Widgets, AnEventButtonReportsPressReleaseClickAndHold)
{
    EventButton* button = ui->CreateChild("Crouch")->AddComponent<EventButton>();
    int toolkitClicks = 0;
    button->OnClick().AddListener([&toolkitClicks] { ++toolkitClicks; });
    Events events(button);

    Engine::UI::PointerEventData down;
    // The handler marks the event data as used. That is how a later receiver of the same press can
    // tell that it has been taken.
    button->OnPointerDown(down);
    EXPECT_TRUE(down.Used());
    EXPECT_TRUE(button->IsDown());
    // Pressed comes once per frame while held and not from the press itself, so three frames give
    // 3.
    Step(3);
    EXPECT_EQ(events.pressed, 3);
    // Release and click each get event data of their own, since the data of the press is already
    // marked as used.
    Engine::UI::PointerEventData up, click;
    button->OnPointerUp(up);
    button->OnPointerClick(click);
    // Two frames after the release must leave the count of held frames at 3.
    Step(2);
    EXPECT_EQ(events.down, 1);
    EXPECT_EQ(events.up, 1);
    EXPECT_EQ(events.click, 1);
    EXPECT_EQ(toolkitClicks, 1);
    EXPECT_EQ(events.pressed, 3);

    // A down another receiver used starts no hold.
    Engine::UI::PointerEventData used;
    used.Use();
    button->OnPointerDown(used);
    EXPECT_FALSE(button->IsDown());
    EXPECT_EQ(events.down, 1);

    // Hidden while held: the hold ends without an Up.
    button->Show();
    EXPECT_TRUE(button->IsButtonActive());
    Engine::UI::PointerEventData again;
    button->OnPointerDown(again);
    // One held frame raises pressed from 3 to 4, and this press raises down to 2.
    Step(1);
    button->Hide();
    EXPECT_FALSE(button->IsButtonActive());
    EXPECT_FALSE(button->IsDown());
    button->Show();
    // Showing the button again does not resume the old hold, so these two frames add nothing.
    Step(2);
    EXPECT_EQ(events.pressed, 4);
    EXPECT_EQ(events.up, 1);

    // Not interactable: nothing, and never held.
    button->SetInteractable(false);
    Engine::UI::PointerEventData d2, u2, c2;
    button->OnPointerDown(d2);
    button->OnPointerUp(u2);
    button->OnPointerClick(c2);
    EXPECT_FALSE(button->IsDown());
    // The 2 comes from the first press and the one before hiding. Neither the used press nor this
    // one on a disabled button was counted.
    EXPECT_EQ(events.down, 2);
    EXPECT_EQ(events.up, 1);
    EXPECT_EQ(events.click, 1);
}

// The notification has two states, armed and not armed. An accepted press or a running cooldown
// arms it, and a frame that finds the progress at 0 disarms it.
TEST_F(Widgets, AnAnimatedButtonAnnouncesTheEndOfItsCooldownOnce)
{
    Frontend* frontend = ui->AddComponent<Frontend>();
    Engine::SceneObject* o = ui->CreateChild("Gadget");
    HUDAnimatedButton* button = o->AddComponent<HUDAnimatedButton>();
    // Starts at an alpha other than 1, so that the later check proves Initialize sets it.
    o->AddComponent<Engine::UI::CanvasGroup>()->SetAlpha(0.3f);
    Engine::UI::Button* click = o->CreateChild("Button")->AddComponent<Engine::UI::Button>();
    Engine::UI::Image* fill = o->CreateChild("ImageFill")->AddComponent<Engine::UI::Image>();
    auto* ready = o->CreateChild("Ready")->AddComponent<Engine::UI::TweenSequence>();
    auto* refused = o->CreateChild("Refused")->AddComponent<Engine::UI::TweenSequence>();
    button->SetTweens(ready, refused);
    GUITest::FakeScene fake;
    frontend->Initialize(&fake);

    // The callbacks below capture these three by reference, so the test steers the button by
    // changing accept and progress and needs no new Initialize. The first callback answers a
    // press, the second supplies the cooldown that the fill image shows.
    bool accept = true;
    float progress = 0;
    int asked = 0;
    for (int round = 0; round < 2; ++round) // initialised again, a click still asks once
        button->Initialize(
            frontend, [&] { ++asked; return accept; }, [&] { return progress; });
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(fill->FillAmount(), 0);
    EXPECT_EQ(o->GetComponent<Engine::UI::CanvasGroup>()->Alpha(), 1);
    // Initialize has left the object inactive, so it is switched on by hand before the press.
    o->SetActive(true);

    // A press accepted with no cooldown: announced on the next frame.
    click->Press();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(button->IsReadyNotificationArmed());
    // Progress is still 0, so this first frame already counts as the end of the cooldown.
    Step(1);
    EXPECT_FALSE(button->IsReadyNotificationArmed());

    // A refused press arms nothing.
    accept = false;
    click->Press();
    EXPECT_FALSE(button->IsReadyNotificationArmed());

    // Shown during a cooldown: its end is announced; shown after it: silent.
    progress = 0.6f;
    button->Show();
    Step(1);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.6f);
    EXPECT_TRUE(button->IsReadyNotificationArmed());
    progress = 0;
    Step(1);
    EXPECT_FALSE(button->IsReadyNotificationArmed());
    button->Show();
    EXPECT_FALSE(button->IsReadyNotificationArmed());
}

namespace
{

// Builds a root with the composer and below it one horizontal line holding one text and one image.
// The tree is complete before Initialize is called.
class Composer : public Widgets
{
protected:
    Composer()
    {
        Engine::SceneObject* root = ui->CreateChild("Objective");
        composer = root->AddComponent<TextComposer>();
        list = root->CreateChild("Line");
        list->AddComponent<Engine::UI::HorizontalLayoutGroup>();
        Engine::SceneObject* run = list->CreateChild("Run");
        run->AddComponent<Engine::UI::RectTransform>();
        run->AddComponent<Engine::UI::Text>();
        Engine::SceneObject* image = list->CreateChild("Picture");
        image->AddComponent<Engine::UI::RectTransform>();
        image->AddComponent<Engine::UI::Image>();
        composer->Initialize();
    }
    /// The shown parts in layout order: a run as its text, an image as "[" sprite "]".
    std::vector<std::string> Parts() const
    {
        // An object contributes an entry for each of the two components it has. A picture that is
        // shown without a sprite would appear as a pair of empty brackets and fail the comparison.
        std::vector<std::string> out;
        for (Engine::SceneObject* o : composer->ShownParts())
        {
            if (auto* t = o->GetComponent<Engine::UI::Text>()) out.push_back(t->String());
            if (auto* i = o->GetComponent<Engine::UI::Image>()) out.push_back("[" + i->Sprite() + "]");
        }
        return out;
    }
    static Game::Settings::SpriteRef Sprite(const char* path)
    {
        Game::Settings::SpriteRef s;
        s.SetPath(path);
        return s;
    }

    TextComposer* composer = nullptr;
    Engine::SceneObject* list = nullptr;
};

} // namespace

// Each placeholder takes the next usable icon from left to right. Two adjacent placeholders leave
// no empty run between them, a placeholder without an icon still splits the text around it, and
// surplus icons are ignored. In the null case the first icon is passed over and the placeholder
// takes B.
TEST_F(Composer, RunsAndPicturesStandInTextOrder)
{
    using V = std::vector<std::string>;
    struct Case
    {
        const char* text;
        std::vector<const char*> icons;
        V parts;
    } cases[] = {
        {"Open $image$ now", {"Key"}, V{"Open ", "[Key]", " now"}},
        {"$image$ first", {"Key"}, V{"[Key]", " first"}},
        {"Two $image$$image$ together", {"A", "B"}, V{"Two ", "[A]", "[B]", " together"}},
        {"More $image$ than $image$ sprites", {"A"}, V{"More ", "[A]", " than ", " sprites"}},
        {"Fewer $image$ places", {"A", "B", "C"}, V{"Fewer ", "[A]", " places"}},
        {"Null icons $image$ skipped", {"", "B"}, V{"Null icons ", "[B]", " skipped"}},
        {"Plain text", {}, V{"Plain text"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<Game::Settings::SpriteRef> icons;
        for (const char* i : c.icons) icons.push_back(Sprite(i));
        // The same composer serves all the cases, so each one also checks that no part of the case
        // before it is still shown.
        composer->Compose(c.text, icons);
        EXPECT_EQ(Parts(), c.parts);
    }
    EXPECT_TRUE(TextComposer::IsTextComposed("a $image$"));
    // The placeholder must match in full; one missing letter makes it ordinary text.
    EXPECT_FALSE(TextComposer::IsTextComposed("a $imag$"));
}

// Four placeholders split the text into five runs, which gives 5 texts, 4 images and 9 shown
// parts.
TEST_F(Composer, ComposingAgainReusesItsRunsAndPicturesAndFitsWidthsAFrameLater)
{
    const std::vector<Game::Settings::SpriteRef> icons = {Sprite("A"), Sprite("B"), Sprite("C"), Sprite("D")};
    const std::string text = "a $image$ b $image$ c $image$ d $image$ e";
    composer->Compose(text, icons);
    const size_t children = list->ChildCount();
    EXPECT_EQ(composer->PooledTexts(), 5u);
    EXPECT_EQ(composer->PooledImages(), 4u);
    // The short text needs a single run, so the parts that are not needed have to be hidden and
    // kept. If they were dropped or made anew, the child count after the next long text could
    // differ.
    composer->Compose("short", {});
    composer->Compose(text, icons);
    EXPECT_EQ(list->ChildCount(), children);
    EXPECT_EQ(Parts().size(), 9u);

    composer->Compose("A rather long run", {});
    Engine::SceneObject* run = composer->ShownParts().front();
    auto* rect = run->GetComponent<Engine::UI::RectTransform>();
    const float before = rect->SizeDelta().x;
    const float preferred = run->GetComponent<Engine::UI::Text>()->PreferredWidth();
    // Guards the check below: if the width fitted at once, comparing it after a frame would prove
    // nothing.
    ASSERT_NE(before, preferred);
    Step(1);
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, preferred);
}

TEST_F(Composer, SettingsReferencesShowTheirOwnRecordsIcons)
{
    TestSupport::MemoryContent content;
    // One record has an icon and the other has none. Both are in the content before the settings
    // manager is initialised.
    content.Add<Game::Settings::InventoryItemSettings>("InventoryItem", "Keycard").m_Icon.SetPath("Icons/Keycard");
    content.Add<Game::Settings::InventoryItemSettings>("InventoryItem", "Plain");
    Game::Settings::SettingsManager::Initialize();
    // No icon list is passed here; the picture comes from the record the reference names. The
    // reported identifier is the part after "id=", without the brackets.
    composer->Compose("[id=InventoryItem.Keycard] to the door");
    EXPECT_EQ(Parts(), (std::vector<std::string>{"[Icons/Keycard]", " to the door"}));
    EXPECT_EQ(composer->SettingsIDs(), (std::vector<std::string>{"InventoryItem.Keycard"}));
    // A reference to nothing, or to a record without an icon, keeps its own place empty.
    composer->Compose("Use [id=InventoryItem.Gone] or [id=InventoryItem.Plain] or [id=InventoryItem.Keycard]");
    // The one picture comes last, after both " or " runs. Had the icon moved up to the first free
    // place, it would follow "Use ".
    EXPECT_EQ(Parts(), (std::vector<std::string>{"Use ", " or ", " or ", "[Icons/Keycard]"}));
    Game::Settings::SettingsManager::Shutdown();
}

TEST_F(Widgets, AHintItemShowsItsLabelOrTheTextOfItsIdentifier)
{
    TestSupport::MemoryContent content;
    // The first token of the line is the identifier that LabelID returns below, and the rest is
    // the text expected on the hint.
    content.Texts["Texts/en"] = "77 Wall switch\n";
    struct Item : Game::Gameplay::IHintItem
    {
        Game::Settings::SpriteRef icon;
        std::string label;
        // Returned by reference, so the icon has to be a member that lives as long as the item.
        const Game::Settings::SpriteRef& Icon() const override { return icon; }
        int LabelID() const override { return 77; }
        std::string Label() const override { return label; }
        bool CanShow() const override { return true; }
    } item;
    item.icon.SetPath("Icons/Switch");

    Engine::SceneObject* o = ui->CreateChild("HintItem");
    HUDHintItem* hint = o->AddComponent<HUDHintItem>();
    Engine::SceneObject* icon = o->CreateChild("Icon");
    Engine::UI::Image* image = icon->AddComponent<Engine::UI::Image>();
    icon->SetActive(false); // found though inactive
    Engine::UI::Text* text = o->CreateChild("Text")->AddComponent<Engine::UI::Text>();
    hint->Initialize(nullptr);
    hint->SetItem(&item);
    EXPECT_EQ(image->Sprite(), "Icons/Switch");
    EXPECT_EQ(text->String(), "Wall switch");
    // Changing the item alone is not relied on to refresh the hint; SetItem is called again with
    // the same item to show the new label. A label of its own takes precedence over the text of
    // the identifier.
    item.label = "Fuse box";
    hint->SetItem(&item);
    EXPECT_EQ(text->String(), "Fuse box");

    // Without an active "Text" child only the icon is set.
    Engine::SceneObject* bare = ui->CreateChild("Bare");
    HUDHintItem* iconOnly = bare->AddComponent<HUDHintItem>();
    bare->CreateChild("Icon")->AddComponent<Engine::UI::Image>();
    Engine::SceneObject* hiddenText = bare->CreateChild("Text");
    hiddenText->AddComponent<Engine::UI::Text>();
    // Hidden before Initialize, because that is when the hint looks for its children. An inactive
    // icon is still found, an inactive text is not.
    hiddenText->SetActive(false);
    iconOnly->Initialize(nullptr);
    EXPECT_EQ(iconOnly->Text(), nullptr);
    // Text() is null at this point, so SetItem has to leave the text out.
    iconOnly->SetItem(&item);
}
