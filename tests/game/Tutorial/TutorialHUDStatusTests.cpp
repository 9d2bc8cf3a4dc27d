// The real tutorial in process, with the HUD scene: the player panel's loot pop and total, its alarm
// frame during a pursuit, and a medkit used through its loadout item after a hit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/Components/ComponentInventory.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/PeekSensor.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/HUDPlayerControl.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/GUI/HUD/HUDRadar.h"
#include "game/GUI/HUD/HUDSneakShade.h"
#include "game/GUI/HUD/HUDRadarItem.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Equipment/Equipment.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Settings/ItemSettings.h"
#include "game/Utils/NumericUtils.h"
#include "tests/game/Player/PlayerTestSupport.h"
#include "tests/game/Tutorial/TutorialPlay.h"

namespace
{

// Plays the tutorial with its HUD and checks that the controls on screen follow the state of the
// game. Each test starts the tutorial itself, looks its controls up by path and changes something
// through the player, the director, a message or a button. It then runs a few frames before
// reading the HUD back, because many controls catch up only as frames pass. Where the text or
// state must change at once, the read follows with no frame between. Frame budgets count 60 frames
// to the second.
class TutorialStatus : public TestSupport::TutorialPlay
{
protected:
    // Paths are relative to the in-game screen. The scene is looked up again on each call, and a
    // missing scene or root gives null, so callers that need the object assert on it first.
    Engine::SceneObject* HUD(const std::string& path) const
    {
        Engine::Scene* active = Runtime->Scenes().ActiveScene();
        Engine::SceneObject* root = active ? active->FindRoot("Tutorial") : nullptr;
        return root ? root->FindChild("Screen/Canvas/InGameScreen/" + path) : nullptr;
    }
};

} // namespace

TEST_F(TutorialStatus, LootPopsOnThePanelAndAPursuitLightsItsAlarmFrame)
{
    StartTutorial();
    Engine::SceneObject* alarm = HUD("HUDPlayerControl/FramePlayer/FrameAlarm");
    Engine::SceneObject* portrait = HUD("HUDPlayerControl/FramePlayer/ImagePlayer");
    Engine::SceneObject* money = HUD("HUDPlayerControl/TextMoneyAdded");
    Engine::SceneObject* total = HUD("HUDPlayerControl/TextCurrent");
    ASSERT_TRUE(alarm && portrait && money && total);

    // A loot pickup of the level: the amount pops with its plus and the total follows.
    Game::Gameplay::Pickup* loot = nullptr;
    // There is no break, so the last pickup of the category wins. Null entries and pickups without
    // settings are passed over.
    for (Game::Gameplay::Pickup* p : Director->Pickups())
        if (p && p->Settings() && p->Settings()->Category() == "Item") loot = p;
    ASSERT_NE(loot, nullptr) << "the tutorial holds loot";
    ASSERT_TRUE(ThePlayer->TakeItem(loot, true));
    Frames(2);
    const int value = ThePlayer->Inventory()->LootValue();
    ASSERT_GT(value, 0);
    EXPECT_TRUE(money->ActiveSelf());
    EXPECT_EQ(money->GetComponent<Engine::UI::Text>()->String().substr(0, 1), "+");
    // The expected text is formatted from the inventory's own value, so the check holds whichever
    // pickup was taken.
    EXPECT_EQ(total->GetComponent<Engine::UI::Text>()->String(),
              Game::Utils::NumericUtils::ToPriceText(value, "."));

    // The director's pursuit flag lights the frame within half a second, and it goes as quickly. No guard
    // chases here, so the director's own check would clear the flag: it is held set every frame.
    EXPECT_FALSE(alarm->ActiveSelf());
    // Half a second is 30 frames, and one more is allowed for the frame in which the change lands.
    // The flag is set before each read, so a clear made during the previous frame does not last.
    EXPECT_TRUE(RunUntil(
        [&]
        {
            Director->SetIsPursuit(true);
            return alarm->ActiveSelf();
        },
        31));
    // The portrait and the alarm frame take turns: one is off while the other is on.
    EXPECT_FALSE(portrait->ActiveSelf());
    Director->SetIsPursuit(false);
    EXPECT_TRUE(RunUntil(
        [&]
        {
            Director->SetIsPursuit(false);
            return !alarm->ActiveSelf();
        },
        31));
    EXPECT_TRUE(portrait->ActiveSelf());
}

TEST_F(TutorialStatus, AMedkitUsedThroughItsItemAfterAHitHeals)
{
    StartTutorial();
    const auto* medkit =
        Game::Settings::SettingsManager::GetSettings<Game::Settings::ConsumableItemSettings>("Consumable.Medkit");
    ASSERT_NE(medkit, nullptr);
    Game::Gameplay::Equipment* loadout = ThePlayer->Equipment();
    // Two are added so the count can tell the two attempts apart: the refused use must leave 2,
    // the successful one must leave 1.
    loadout->AddExtraItem(typeid(Game::Gameplay::ConsumableEquipment), medkit);
    loadout->AddExtraItem(typeid(Game::Gameplay::ConsumableEquipment), medkit);
    Game::Gameplay::IActivableItem* item = ThePlayer->Consumables()->GetItem("Consumable.Medkit");
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->Amount(), 2);
    // The return value alone would not show whether a refused use costs a medkit; the final count
    // of 1 does.
    EXPECT_EQ(item->Activate(), Game::Gameplay::EItemActivationResult::Failed) << "at full health";

    Game::Gameplay::DamageData* hit = Game::Gameplay::DamageData::GetCachedDamageData();
    hit->Damage = 50;
    ThePlayer->TakeDamage(*hit);
    // The damage record is borrowed from a cache, so it goes back once the hit is dealt and is not
    // touched afterwards.
    Game::Gameplay::DamageData::ReturnToCache(hit);
    const float hurt = ThePlayer->Health();
    // The hit must really cost health, or the medkit would be refused again as it was at full
    // health.
    ASSERT_LT(hurt, ThePlayer->MaxHealth());
    EXPECT_EQ(item->Activate(), Game::Gameplay::EItemActivationResult::Activated);
    EXPECT_GT(ThePlayer->Health(), hurt);
    EXPECT_EQ(item->Amount(), 1);
    // One entry, not two: the refused attempt leaves no trace in the mission's statistics.
    EXPECT_EQ(Director->MissionStatistics().ConsumablesUsed, std::vector<std::string>{"Consumable.Medkit"});
    EXPECT_TRUE(ThePlayer->Gadgets()->Cache().empty()) << "no gadget objects in the tutorial";
}

TEST_F(TutorialStatus, AnInteractionMarkerShowsItsContactTextThenTheDistance)
{
    StartTutorial();
    Game::Gameplay::InteractiveObject* target = nullptr;
    // Any object able to show an Interaction marker will do; the last one found is kept.
    for (Game::Gameplay::InteractiveObject* o : Director->InteractiveObjects())
        if (o && o->CanDisplay(Game::GUI::ERadarItemType::Interaction)) target = o;
    ASSERT_NE(target, nullptr);
    Game::Messages::Send(Game::MessageID::HUD::RadarShowItem, target, std::any(Game::GUI::ERadarItemType::Interaction));
    auto* radar = HUD("HUDRadar")->GetComponent<Game::GUI::HUDRadar>();
    // The marker is asked for straight after the message, so it has to be in place before another
    // frame runs.
    Game::GUI::HUDRadarItem* marker = radar->GetRadarItem(Game::GUI::ERadarItemType::Interaction, target);
    ASSERT_NE(marker, nullptr) << "from the scene's pre-cache";
    auto* navigated = dynamic_cast<Game::GUI::HUDNavigatedRadarItem*>(marker);
    ASSERT_NE(navigated, nullptr);
    EXPECT_EQ(navigated->Text()->String(), "Use");
    Frames(57); // 0.95 s
    EXPECT_EQ(navigated->Text()->String(), "Use");
    // The change falls near the one-second mark: after 57 frames the contact text still stands,
    // and after 62, about 1.03 s, the distance has replaced it.
    Frames(5);
    const std::string distance = navigated->Text()->String();
    // A text such as "12 m" passes both checks, while "12.5 m" would fail the second for its dot.
    EXPECT_EQ(distance.substr(distance.size() - 2), " m");
    EXPECT_EQ(distance.find('.'), std::string::npos) << "whole metres";
    Game::Messages::Send(Game::MessageID::HUD::RadarHideItem, target, std::any(Game::GUI::ERadarItemType::Interaction));
    // The radar keeps the marker for its target until the closing animation is over, so the lookup
    // is repeated for up to a second.
    EXPECT_TRUE(RunUntil([&] { return radar->GetRadarItem(Game::GUI::ERadarItemType::Interaction, target) == nullptr; }, 60))
        << "after its end tween";
}

TEST_F(TutorialStatus, TheCrouchButtonAndTheCrouchKeySwapTheIconAndTheShade)
{
    StartTutorial();
    Engine::SceneObject* buttonObject = HUD("HUDCrouchControl/Button");
    Engine::SceneObject* shade = HUD("HUDSneakShade");
    ASSERT_TRUE(buttonObject && shade);
    auto* button = buttonObject->GetComponent<Game::GUI::EventButton>();
    auto* icon = buttonObject->GetComponent<Engine::UI::Image>();
    // The button is not there from the first frame, and presses before it is active would prove
    // nothing. Up to ten seconds are allowed.
    ASSERT_TRUE(RunUntil([&] { return buttonObject->ActiveInHierarchy(); }, 600)) << "the crouch button comes";
    EXPECT_EQ(icon->Sprite(), "UI/Circle") << "the crouch icon while standing";
    // The log is opened just before the first press, so the counts below cover this tap and this
    // key alone.
    TestSupport::OrderLog bus({"player.crouch", "player.stand.up"});

    Engine::UI::PointerEventData e;
    // One tap is the whole sequence of down, up and click. All three are delivered, and together
    // they must crouch the player exactly once.
    button->OnPointerDown(e);
    button->OnPointerUp(e);
    button->OnPointerClick(e);
    Frames(2);
    EXPECT_EQ(bus.Count("player.crouch"), 1);
    EXPECT_TRUE(ThePlayer->PlayerController()->IsCrouching());
    EXPECT_TRUE(shade->ActiveSelf());
    EXPECT_EQ(icon->Sprite(), "UI/Ring") << "the stand-up icon while crouching";

    // A key is down for the frame after its press, as the host's frame begins it; the crouch settles first.
    Frames(60);
    Engine::Input::BeginFrame();
    Engine::Input::SetKey(Engine::EKeyCode::C, true);
    Frames(1);
    // The release gets a frame of its own, so the game sees one full press and the count below
    // stays at one.
    Engine::Input::BeginFrame();
    Engine::Input::SetKey(Engine::EKeyCode::C, false);
    Frames(1);
    Engine::Input::BeginFrame();
    // Standing up and the shade's fading out need time, so half a second passes before they are
    // read.
    Frames(30);
    EXPECT_EQ(bus.Count("player.stand.up"), 1) << "the \"Crouch\" button of the keyboard";
    EXPECT_FALSE(shade->ActiveSelf());
    EXPECT_EQ(icon->Sprite(), "UI/Circle");
}

// Crouched under something low, the button cannot stand the player up; with the headroom back it can.
// A respawn leaves the sneak shade showing exactly while the player crouches, whatever it showed before.
TEST_F(TutorialStatus, TheCrouchButtonWaitsForHeadroomAndARespawnShowsTheShadeByThePosture)
{
    StartTutorial();
    Engine::SceneObject* buttonObject = HUD("HUDCrouchControl/Button");
    Engine::SceneObject* shadeObject = HUD("HUDSneakShade");
    ASSERT_TRUE(buttonObject && shadeObject);
    auto* button = buttonObject->GetComponent<Game::GUI::EventButton>();
    auto* shade = shadeObject->GetComponent<Game::GUI::HUDSneakShade>();
    ASSERT_TRUE(button && shade);
    ASSERT_TRUE(RunUntil([&] { return buttonObject->ActiveInHierarchy(); }, 600));
    Game::Gameplay::ComponentPlayerController* controller = ThePlayer->PlayerController();
    controller->Crouch();
    Frames(60);
    ASSERT_TRUE(controller->IsCrouching());
    // The button is usable while crouched in the open, so the later refusal can only come from the
    // ceiling.
    EXPECT_TRUE(button->IsInteractable());

    Engine::SceneObject* ceiling = ThePlayer->GetSceneObject()->GetScene()->CreateObject("LowCeiling");
    // The slab is 0.2 thick and centred 1.4 above the player's position, so it spans 1.3 to 1.5:
    // clear of the crouched player, in the way of a standing one.
    ceiling->GetTransform().SetPosition(ThePlayer->Position() + Engine::Vector3{0, 1.4f, 0});
    ceiling->AddComponent<Engine::BoxCollider>()->SetSize({2, 0.2f, 2});
    Frames(2);
    EXPECT_FALSE(button->IsInteractable()) << "no headroom";
    Engine::Destroy(ceiling);
    // The removal and the button's next look at the headroom both need frames to take effect.
    Frames(2);
    EXPECT_TRUE(button->IsInteractable());

    const struct
    {
        bool Crouched;
        float Target;
    } cases[] = {{true, Game::GUI::HUDShade::SHOW_SCALE}, {false, Game::GUI::HUDShade::HIDE_SCALE}};
    for (const auto& c : cases)
    {
        if (c.Crouched != controller->IsCrouching())
        {
            if (c.Crouched)
                controller->Crouch();
            else
                controller->StandUp();
            // The posture must settle before the respawn is sent, since the shade is judged by it.
            Frames(60);
        }
        ASSERT_EQ(controller->IsCrouching(), c.Crouched);
        // The shade showing the other way, as after a capture.
        if (c.Crouched)
            shade->Hide();
        else
            shade->Show();
        Game::Messages::Send(Game::MessageID::Player::Respawned, ThePlayer);
        // The target scale is read at once, as the respawn sets it directly. The object's active
        // state follows the animation, so it is read ten frames later.
        EXPECT_EQ(shade->TargetScale(), c.Target) << "crouched " << c.Crouched;
        Frames(10);
        EXPECT_EQ(shadeObject->ActiveSelf(), c.Crouched) << "crouched " << c.Crouched;
    }
}

// At a wall's edge the lean button comes up; pressed, the camera leans out, and the icon follows the lean
// and its end (here not through the button) within a quarter of a second.
TEST_F(TutorialStatus, TheLeanButtonComesAtAWallEdgeAndItsIconFollowsTheLeanWithinAQuarterSecond)
{
    StartTutorial();
    Engine::SceneObject* lean = HUD("HUDPeakControl");
    ASSERT_NE(lean, nullptr);
    auto* icon = lean->FindChild("Button")->GetComponent<Engine::UI::Image>();
    auto* button = lean->FindChild("Button")->GetComponent<Engine::UI::Button>();
    // Half a second gives the sensor time to look, so a hidden button means no edge was found
    // rather than no check was made.
    Frames(30);
    EXPECT_FALSE(lean->ActiveSelf()) << "no edge at the start";

    // A wall across the view whose right edge is just ahead to the right.
    const Engine::Vector3 at = ThePlayer->Position();
    Engine::SceneObject* wall = ThePlayer->GetSceneObject()->GetScene()->CreateObject("Wall");
    // Relative to the player the wall runs from -3.0 to 0.6 in x, and its near face lies at 0.5 in
    // z. The edge is therefore 0.6 to the right and half a metre ahead.
    wall->GetTransform().SetPosition(at + Engine::Vector3{-1.2f, 1.5f, 0.6f});
    wall->AddComponent<Engine::BoxCollider>()->SetSize({3.6f, 3, 0.2f});
    // Turned 59 degrees from +z towards +x, the line of sight crosses the near face's plane at 0.5
    // * tan 59, about 0.83, just past the edge at 0.6. The near corner itself lies at about 50
    // degrees, so a small change of angle or wall position can lose the edge.
    const float r = 59 * 3.14159265f / 180;
    ThePlayer->GetTransform().SetForward({std::sin(r), 0, std::cos(r)});
    ASSERT_TRUE(RunUntil([&] { return lean->ActiveSelf(); }, 30)) << "the edge brings the button";
    ASSERT_TRUE(ThePlayer->PeakSensor()->CanPeak());
    EXPECT_EQ(icon->Sprite(), "UI/Circle");

    // The icon is read every quarter of a second: it follows the camera within 16 frames of each change.
    Game::Gameplay::PlayerCamera* camera = ThePlayer->PlayerCamera();
    // Counts the frames until the icon shows the sprite, with 0 if it already does. The cap of 60
    // ends the wait for a sprite that never comes, and that result fails the limit of 16.
    const auto framesTo = [&](const char* sprite)
    {
        int frames = 0;
        while (icon->Sprite() != sprite && frames < 60)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    };
    button->Press();
    // Counting starts once the camera is leaning, not at the press, because the camera's own delay
    // is not part of the icon's quarter second.
    ASSERT_TRUE(RunUntil([&] { return camera->IsPeaking(); }, 120)) << "the camera leans out";
    EXPECT_LE(framesTo("UI/Ring"), 16);
    // Ending the lean on the camera bypasses the button, so the icon can return only by reading
    // the camera's state.
    camera->TogglePeak();
    ASSERT_FALSE(camera->IsPeaking());
    EXPECT_LE(framesTo("UI/Circle"), 16) << "the lean ended without the button";
    Engine::Destroy(wall);
}

// Once the loot reaches the mission's minimum, every text of the player panel turns the finished colour.
TEST_F(TutorialStatus, ThePanelTurnsTheFinishedColourWhenTheLootReachesTheMinimum)
{
    StartTutorial();
    auto* panel = HUD("HUDPlayerControl")->GetComponent<Game::GUI::HUDPlayerControl>();
    auto* total = HUD("HUDPlayerControl/TextCurrent")->GetComponent<Engine::UI::Text>();
    ASSERT_TRUE(panel && total);
    // The mission must start short of its minimum, or the loop below would stop before taking
    // anything.
    ASSERT_FALSE(Director->CanFinishGame());
    const Engine::Color finished = panel->FinishedColor();
    // Alpha is left out, so a text that is partly faded still counts as having the finished
    // colour.
    const auto isFinished = [&](const Engine::Color c) { return c.r == finished.r && c.g == finished.g && c.b == finished.b; };
    ASSERT_FALSE(isFinished(total->GetColor()));
    // The loop walks a copy, because taking a pickup may change the director's own collection.
    const std::vector<Game::Gameplay::Pickup*> pickups(Director->Pickups().begin(), Director->Pickups().end());
    for (Game::Gameplay::Pickup* loot : pickups)
    {
        if (Director->CanFinishGame()) break;
        if (!loot || !loot->Settings() || loot->Settings()->Category() != "Item") continue;
        // These checks run before each pickup, so they also cover the state left by the one
        // before: loot still short of the minimum must not change the panel.
        EXPECT_FALSE(panel->IsFinished());
        EXPECT_FALSE(isFinished(total->GetColor()));
        ThePlayer->TakeItem(loot, true);
        Frames(2);
    }
    // The loop also ends when the pickups run out, so reaching the minimum has to be confirmed
    // separately.
    ASSERT_TRUE(Director->CanFinishGame()) << "the tutorial's loot reaches its minimum";
    EXPECT_TRUE(panel->IsFinished());
    // The change must reach each text found under the panel, not just the total that was watched
    // in the loop.
    for (const Engine::UI::Text* text : panel->GetSceneObject()->GetComponentsInChildren<Engine::UI::Text>(true))
        EXPECT_TRUE(isFinished(text->GetColor())) << text->GetSceneObject()->Name();
}

// The wall switch's Interaction marker comes from the player's interaction sensor: shown while he faces the
// switch from within 3 m, gone when he turns away.
TEST_F(TutorialStatus, TheSwitchsMarkerShowsWhileThePlayerFacesItUpClose)
{
    StartTutorial();
    Game::Gameplay::InteractiveObject* target = nullptr;
    for (Game::Gameplay::InteractiveObject* o : Director->InteractiveObjects())
        if (o && o->GetSceneObject()->Name() == "WallSwitch") target = o;
    ASSERT_NE(target, nullptr);
    auto* radar = HUD("HUDRadar")->GetComponent<Game::GUI::HUDRadar>();
    ASSERT_NE(radar, nullptr);
    // The radar is asked afresh on each call, since the marker comes and goes while the test runs.
    const auto marker = [&] { return radar->GetRadarItem(Game::GUI::ERadarItemType::Interaction, target); };
    // The sensor gets half a second to act, so the missing marker reflects the distance and not a
    // check that has yet to run.
    Frames(30);
    EXPECT_EQ(marker(), nullptr) << "out of reach at the start";

    const Engine::Vector3 switchAt = target->GetSceneObject()->GetTransform().Position();
    // Two metres from the switch along +x, well inside the 3 m reach. Facing -x looks at the
    // switch and +x looks away from it.
    const Engine::Vector3 stand{switchAt.x + 2, 0, switchAt.z};
    ThePlayer->TeleportTo(stand, Engine::Vector3{-1, 0, 0}, false, false);
    EXPECT_TRUE(RunUntil([&] { return marker() != nullptr; }, 60)) << "facing it from 2 m";

    // The spot is the same as before, so the turn alone must remove the marker. The longer wait
    // leaves room for its closing animation.
    ThePlayer->TeleportTo(stand, Engine::Vector3{1, 0, 0}, false, false);
    EXPECT_TRUE(RunUntil([&] { return marker() == nullptr; }, 90)) << "turned away";
}

// In the portable box's area the hide button comes up for the box; a press puts the box on and swaps its
// image for the unhide one, a second takes it off again.
TEST_F(TutorialStatus, TheHideButtonPutsTheBoxOnAndTakesItOff)
{
    StartTutorial();
    Engine::SceneObject* hide = HUD("HUDHideControl");
    ASSERT_NE(hide, nullptr);
    auto* control = hide->GetComponent<Game::GUI::HUDHideControl>();
    auto* button = hide->FindChild("Button")->GetComponent<Engine::UI::Button>();
    Engine::SceneObject* imageHide = hide->FindChild("Button/ImageHide");
    Engine::SceneObject* imageUnhide = hide->FindChild("Button/ImageUnhide");
    ASSERT_TRUE(control && button && imageHide && imageUnhide);
    Engine::SceneObject* boxObject = Director->GetSceneObject()->FindChild("Interactive/HidingBox");
    ASSERT_NE(boxObject, nullptr);
    auto* box = boxObject->GetComponent<Game::Gameplay::HidingBox>();
    ASSERT_NE(box, nullptr);
    Frames(10);
    // Either half may hold alone at the start; what must not happen is a visible button with a
    // hiding place behind it.
    EXPECT_FALSE(control->HidingPlace() && hide->ActiveSelf());

    const Engine::Vector3 at = boxObject->GetTransform().Position();
    // The player stands 1.2 m from the box along +x and looks back at it.
    ThePlayer->TeleportTo({at.x + 1.2f, 0, at.z}, Engine::Vector3{-1, 0, 0}, false, false);
    // Both conditions must hold in the same frame: a visible button tied to another hiding place
    // would not do.
    ASSERT_TRUE(RunUntil([&] { return hide->ActiveSelf() && control->HidingPlace() == box; }, 30))
        << "the box's area brings the button for the box";
    EXPECT_TRUE(imageHide->ActiveSelf());
    EXPECT_FALSE(imageUnhide->ActiveSelf());

    button->Press();
    Frames(2);
    EXPECT_TRUE(ThePlayer->IsHidden());
    // Both sides must agree: the player counts as hidden, and the box knows who is inside it.
    EXPECT_EQ(box->Player(), ThePlayer);
    EXPECT_FALSE(imageHide->ActiveSelf());
    EXPECT_TRUE(imageUnhide->ActiveSelf());

    // The same button now works the other way, going by whether the player is hidden, so the first
    // press must have taken effect before this one.
    button->Press();
    Frames(2);
    EXPECT_FALSE(ThePlayer->IsHidden());
    EXPECT_TRUE(imageHide->ActiveSelf());
}
