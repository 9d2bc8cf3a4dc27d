/*
 * Drives the interaction part of the HUD against switches, doors, a pickup and a hiding place. The
 * fixture builds the control's object tree by hand and initialises it; a test then creates an
 * object, shows the control for it and, where a press is needed, fires the buttons' Down and Up
 * events directly, without touch input. Results are read from button visibility, the progress
 * ring, the hint items and the messages caught by a log, which has to exist before the interaction
 * that sends them. The last test initialises the control from the InGameScreen scene and checks
 * that its parts are there.
 */
#include <gtest/gtest.h>

#include "engine/serialization/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/Components/ComponentInventory.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/GUI/Controls/ProgressControl.h"
#include "game/GUI/HUD/HUDHintControl.h"
#include "game/GUI/HUD/HUDHintItem.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "game/Gameplay/Hiding/HidingPlace.h"
#include "game/Gameplay/InteractiveObjects/DoorInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/LockpickingInteractiveObject.h"
#include "game/Gameplay/Pickups/PickupWashingMachine.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;
using Game::GUI::EventButton;
using Game::GUI::HUDInteractionControl;

namespace
{

class InteractionControlTest : public TestSupport::PlayerTest
{
protected:
    InteractionControlTest()
    {
        SpawnPlayer({0, 0, -2});
        // The tree is completed before the control is added, since Initialize is handed nothing to
        // build from and the parts have to be there already.
        Engine::SceneObject* root = Scene->CreateObject("HUDInteractionControl");
        root->AddComponent<Engine::UI::CanvasGroup>();
        root->CreateChild("ImageCrosshair")->AddComponent<Engine::UI::Image>();
        for (const char* name : {"ButtonInteract", "ButtonBreak", "ButtonLockpick"})
        {
            Engine::SceneObject* b = root->CreateChild(name);
            b->AddComponent<EventButton>();
            b->CreateChild("ImageUse")->AddComponent<Engine::UI::Image>();
        }
        Engine::SceneObject* hint = root->CreateChild("HUDHintControl");
        hint->AddComponent<Engine::UI::CanvasGroup>();
        hint->AddComponent<Game::GUI::HUDHintControl>();
        Engine::SceneObject* item = hint->CreateChild("HUDHintItem");
        item->CreateChild("Icon")->AddComponent<Engine::UI::Image>();
        item->AddComponent<Game::GUI::HUDHintItem>();
        Engine::SceneObject* progress = root->CreateChild("ProgressControl");
        progress->AddComponent<Engine::UI::CanvasGroup>();
        progress->CreateChild("ImageFill")->AddComponent<Engine::UI::Image>();
        progress->AddComponent<Game::GUI::ProgressControl>();
        Control = root->AddComponent<HUDInteractionControl>();
        Control->SetGameplayDirector(Director);
        Control->Initialize(nullptr);
    }
    // The parameter type matters: std::any remembers the exact type stored, so every object is
    // converted to IInteractiveObject* first. A DoorInteractiveObject* stored as such would not
    // match a cast to the interface pointer.
    void ShowFor(IInteractiveObject* object) { Control->Show(std::any(object)); }
    static bool Visible(EventButton* b) { return b && b->GetSceneObject()->ActiveSelf(); }
    // configure runs before Initialize, so the door is set up with its lock and break settings
    // already in place. An empty configure is allowed; x keeps doors apart.
    DoorInteractiveObject* Door(const std::function<void(DoorInteractiveObject*)>& configure, float x = 0)
    {
        Engine::SceneObject* o = Scene->CreateObject("Door");
        o->GetTransform().SetPosition({x, 0, 0});
        auto* door = o->AddComponent<DoorInteractiveObject>();
        if (configure) configure(door);
        door->Initialize(Director);
        return door;
    }
    HUDInteractionControl* Control = nullptr;
};

} // namespace

TEST_F(InteractionControlTest, TheButtonsFollowWhatTheObjectOffers)
{
    struct Case
    {
        const char* name;
        bool breakable, locked, lockpick, only, inside;
        // The three expected buttons. In the rows below, Break follows breakable alone; Lockpick
        // needs locked and lockpick and goes away inside an object. The plain button is missing
        // for the door that can only be broken and for the lock-pick-only one, yet a door both
        // breakable and lock-pickable offers all three.
        bool brk, pick, use;
    } cases[] = {
        {"plain", false, false, false, false, false, false, false, true},
        {"breakable", true, false, false, false, false, true, false, false},
        {"lock-pickable", false, true, true, false, false, false, true, true},
        {"lock-pickable and breakable", true, true, true, false, false, true, true, true},
        {"lock-pick only", false, true, true, true, false, false, true, false},
        {"lock-pick only, inside an object", false, true, true, true, true, false, false, false},
        {"plain, inside an object", false, false, false, false, true, false, false, true},
    };
    // Doors of finished cases stay in the scene, so each new one is placed 5 units further on: the
    // first at x = 5, the next at 10.
    float x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DoorInteractiveObject* door = Door(
            [&](DoorInteractiveObject* d)
            {
                d->SetCanForceOpen(c.breakable);
                d->SetIsLocked(c.locked);
                d->SetCanLockpick(c.lockpick);
                d->SetCanLockpickOnly(c.only);
            },
            x += 5);
        if (c.inside)
        {
            // Any enterable object will do: the snake-camera point of another door.
            auto* point = Scene->CreateObject("Point")->AddComponent<SnakeCamTarget>();
            Player->SetInObject(point);
        }
        ShowFor(door);
        EXPECT_EQ(Visible(Control->ButtonBreak()), c.brk);
        EXPECT_EQ(Visible(Control->ButtonLockpick()), c.pick);
        EXPECT_EQ(Visible(Control->ButtonInteract()), c.use);
        Player->SetInObject(nullptr);
        Control->Hide();
    }
}

TEST_F(InteractionControlTest, InstantUsesAndLockPickingShareHalfASecond)
{
    TestSupport::OrderLog bus({"interactiveObject.activated"});
    auto* object = Scene->CreateObject("Switch")->AddComponent<InteractiveObject>();
    object->Initialize(Director);
    ShowFor(object);
    // The tap at 0 counts, the one at 0.25 is refused, and the one at 0.5 counts again. The
    // refused tap must not restart the wait, or the last would come only 0.25 s after it.
    const float taps[] = {0, 0.25f, 0.5f};
    float now = 0;
    for (float at : taps)
    {
        Seconds(at - now);
        now = at;
        Control->ButtonInteract()->Down().Invoke(Control->ButtonInteract());
    }
    EXPECT_EQ(bus.Count("interactiveObject.activated"), 2) << "at 0 and 0.5 s";
    EXPECT_FALSE(Control->ProcessInteractionTimer()) << "the last tap closed the gate for lock-picking too";
}

TEST_F(InteractionControlTest, HoldsFillTheRingAndBreakingHidesItAtOne)
{
    auto* object = Scene->CreateObject("Valve")->AddComponent<InteractiveObject>();
    object->SetActivationDuration(1);
    object->Initialize(Director);
    ShowFor(object);
    Control->ButtonInteract()->Down().Invoke(Control->ButtonInteract());
    EXPECT_TRUE(Control->Progress()->IsActive());
    for (int i = 0; i < 30; ++i)
    {
        // The object's progress is advanced by the test itself, and the frame after it lets the
        // control take the new value. 30 steps of DT make up half of the 1 s duration, with the
        // tolerance allowing for a frame or so.
        object->UpdateInteraction(DT);
        Frames(1);
    }
    EXPECT_NEAR(Control->Progress()->Progress(), 0.5f, 0.03f);
    Control->ButtonInteract()->Up().Invoke(Control->ButtonInteract());
    EXPECT_FALSE(Control->Progress()->IsActive());
    EXPECT_EQ(object->ActivationProgress(), 0);

    DoorInteractiveObject* door = Door(
        [](DoorInteractiveObject* d)
        {
            d->SetCanForceOpen(true);
            d->SetForceOpenDuration(0.5f);
        });
    ShowFor(door);
    Control->ButtonBreak()->Down().Invoke(Control->ButtonBreak());
    EXPECT_EQ(Control->BreakingObject(), door);
    // No Up event is sent: the loop ends when the control lets go of the door by itself. The 0.5 s
    // duration needs about 30 frames, and the cap of 40 stops a break that never ends.
    for (int i = 0; i < 40 && Control->BreakingObject(); ++i)
    {
        door->UpdateInteraction(DT);
        Frames(1);
    }
    EXPECT_EQ(door->Progress(), 1);
    EXPECT_EQ(Control->BreakingObject(), nullptr) << "no release needed";
    EXPECT_FALSE(Control->Progress()->IsActive());
}

TEST_F(InteractionControlTest, ARefusalExplainsItselfAndSaysSo)
{
    struct Case
    {
        const char* name;
        EBlockingType reason;
        size_t items;
        // Null means that none of the three watched messages goes out, as for waiting, attempts
        // and script.
        const char* message;
    } cases[] = {
        {"blockers", EBlockingType::OtherObjects, 1, "player.interction.blocked"},
        {"items", EBlockingType::ActivationItems, 1, "player.interction.failed.item.required"},
        {"waiting", EBlockingType::WaitingForFinish, 1, nullptr},
        {"tool", EBlockingType::Tool, 1, "player.interction.failed.tool.required"},
        {"attempts", EBlockingType::Attempts, 0, nullptr},
        {"script", EBlockingType::Script, 0, nullptr},
    };
    auto* blocker = Scene->CreateObject("Blocker")->AddComponent<InteractiveObject>();
    blocker->Initialize(Director);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::BusLog bus({"player.interction.blocked", "player.interction.failed.item.required",
                                 "player.interction.failed.tool.required"});
        auto* object = Scene->CreateObject("Locked")->AddComponent<InteractiveObject>();
        // Blockers, items and tool are all filled in for every case, so the outcome depends on the
        // reported reason alone and not on what the object happens to have.
        object->SetBlockers({blocker}, 0);
        object->SetActivationItems({"InventoryItem.Keycard"});
        object->SetActivationTool("Tool.SmartAutoLockpick");
        // Captured by value because the object keeps the blocking test and stays in the scene
        // after this row of the loop is done.
        const EBlockingType reason = c.reason;
        object->SetBlockingTest([reason] { return reason; });
        object->Initialize(Director);
        Control->Hide();
        Control->TryShowInteractiveObjectHint(object);
        const size_t shown = c.items ? Control->HintItems().size() : 0;
        EXPECT_EQ(shown, c.items);
        EXPECT_EQ(bus.Params.size(), c.message ? 1u : 0u);
        if (!bus.Params.empty())
        {
            EXPECT_EQ(Game::Messages::ParamObject<InteractiveObject>(bus.Params[0]), object);
        }
        if (c.items > 0)
        {
            EXPECT_TRUE(Control->HintControl()->GetSceneObject()->ActiveSelf());
            EXPECT_TRUE(Control->HintControl()->Widget(0)->GetSceneObject()->ActiveSelf());
        }

        object->SetIsHintHidden(true);
        TestSupport::BusLog quiet({"player.interction.blocked"});
        Control->TryShowInteractiveObjectHint(object);
        EXPECT_TRUE(quiet.Params.empty()) << "a hidden hint sends nothing";
    }
}

TEST_F(InteractionControlTest, APickupThatCannotBeTakenShowsItselfAsTheHint)
{
    Engine::SceneObject* o = Scene->CreateObject("Washer");
    auto* machine = o->AddComponent<PickupWashingMachine>();
    Game::Settings::ItemSettings shirt;
    machine->Initialize(&shirt, Director);
    machine->Spawn(nullptr);
    TestSupport::BusLog bus({"player.interction.blocked"});
    ShowFor(machine);
    Control->ProcessInteraction();
    ASSERT_EQ(Control->HintItems().size(), 1u);
    // The cast turns the machine into its IHintItem base, whose address may differ from the
    // object's own, so like is compared with like.
    EXPECT_EQ(Control->HintItems()[0], static_cast<const IHintItem*>(machine));
    EXPECT_EQ(bus.Params.size(), 1u);
    EXPECT_EQ(machine->Timer(), 30) << "the first try started the wash";
}

TEST_F(InteractionControlTest, ThePlayerHiddenInAPlaceKeepsTheButtons)
{
    auto* spot = Scene->CreateObject("Corner")->AddComponent<HidingPlace>();
    auto* object = Scene->CreateObject("Switch")->AddComponent<InteractiveObject>();
    object->Initialize(Director);
    ShowFor(object);
    // He hides after the control is shown, so there is a visible button for Hide to leave alone;
    // once he has left the place, the same Hide call removes it.
    Player->UseHidingPlace(spot);
    Control->Hide();
    EXPECT_TRUE(Visible(Control->ButtonInteract())) << "he can still get out";
    Player->LeaveHidingPlace(spot);
    Control->Hide();
    EXPECT_FALSE(Visible(Control->ButtonInteract()));
}

TEST_F(InteractionControlTest, TheHUDScenesControlFindsItsParts)
{
    Engine::Scene* hud = Runtime.Scenes().CreateScene("HUD");
    std::vector<std::string> problems;
    const bool built = Engine::SceneFiles::Build("InGameScreen", *hud, &problems);
    ASSERT_TRUE(built) << (problems.empty() ? "" : problems.front());
    HUDInteractionControl* control = nullptr;
    for (Engine::SceneObject* root : hud->Roots())
        if (!control) control = root->GetComponentInChildren<HUDInteractionControl>(true);
    ASSERT_NE(control, nullptr);
    control->SetGameplayDirector(Director);
    control->Initialize(nullptr);
    EXPECT_NE(control->ButtonInteract(), nullptr);
    EXPECT_NE(control->ButtonBreak(), nullptr);
    EXPECT_NE(control->ButtonLockpick(), nullptr);
    EXPECT_NE(control->ImageCrosshair(), nullptr);
    // Asserted rather than expected, because the next line goes through the pointer; the buttons
    // above are only compared with null.
    ASSERT_NE(control->Progress(), nullptr);
    EXPECT_NE(control->Progress()->ImageFill(), nullptr);
    ASSERT_NE(control->HintControl(), nullptr);
    EXPECT_EQ(control->HintControl()->WidgetCount(), 1u);
}
