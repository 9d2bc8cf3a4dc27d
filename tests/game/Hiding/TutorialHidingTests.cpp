// The tutorial's hiding places, pickups and keycard lamp, in the real level booted from the start scene:
// the player, put in front of the guard hall's cupboard, hides there with the HUD's use button (tapped
// through an input script) while a guard walks past, and climbs out onto the spot in front; taking the
// keycard lights the guard hall's lamp; the loot room holds a pickup of each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "game/GUI/HUD/InGameScreen.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/Hiding/HidingPlace.h"
#include "game/Gameplay/InteractiveObjects/HidingInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/OpenableInteractiveObject.h"
#include "game/Gameplay/Pickups/Ammo.h"
#include "game/Gameplay/Pickups/Booster.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Gameplay/Pickups/PickupGadget.h"
#include "game/Gameplay/Pickups/PickupWashingMachine.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/Player/PlayerTestSupport.h"
#include "tests/game/TutorialBoot.h"

namespace
{

using namespace Game::Gameplay;

constexpr float DT = 1.0f / 60.0f;
constexpr const char* BUTTON_INTERACT =
    "Tutorial/Screen/Canvas/InGameScreen/HUDInteractionControl/ButtonInteract";

class TutorialHiding : public TestSupport::TutorialBoot
{
protected:
    TutorialHiding() { StartAtStartScene(); }
    /// One frame as the host runs it: the input frame, the script's events due by its end, the tick.
    void Frame() override
    {
        Engine::Input::BeginFrame();
        m_Now += DT;
        if (m_Script) m_Script->PlayUntil(m_Now);
        Runtime->Tick(DT);
    }
    /// Taps the HUD's use button at the given times from now, through the input path.
    void TapUseAt(std::initializer_list<double> delays)
    {
        std::string text;
        for (double d : delays)
            text += std::to_string(m_Now + d) + " tap " + BUTTON_INTERACT + "\n";
        m_Script = std::make_unique<Engine::InputScriptPlayer>(Engine::InputScript::Parse(text, "taps"));
    }

    std::unique_ptr<Engine::InputScriptPlayer> m_Script;
    double m_Now = 0;
};

} // namespace

TEST_F(TutorialHiding, TheGuardWalksPastThePlayerInTheCupboardAndHeClimbsOutOnTheSpotInFront)
{
    GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    Player* player = director->GetPlayer();
    auto* cupboard = dynamic_cast<HidingInteractiveObject*>(Named(director, "HidingCupboard"));
    ASSERT_TRUE(player && cupboard);
    ASSERT_NE(cupboard->Mark(), nullptr) << "the cupboard carries its mark";
    ASSERT_EQ(director->Enemies().size(), 2u);

    // The guard who patrols the north side stands at its east end; once he sets off, the player is put in
    // front of the cupboard halfway along that side and hides at once.
    auto nearest = [&](Engine::Vector3 at)
    {
        float best = std::numeric_limits<float>::max();
        for (Enemy* e : director->Enemies())
            if (e) best = std::min(best, Engine::Vector3::Distance(e->Position(), at));
        return best;
    };
    Enemy* walker = nullptr;
    for (Enemy* e : director->Enemies())
        if (e && e->Position().z > 9) walker = e;
    ASSERT_NE(walker, nullptr);
    const float startX = walker->Position().x;
    ASSERT_TRUE(RunUntil([&] { return walker->Position().x < startX - 0.5f; }, 1200))
        << "the guard sets off west";

    TestSupport::OrderLog bus({"hidingPlace.player.enter", "hidingPlace.player.leave",
                               "interactiveObject.enter", "interactiveObject.leave", "player.catched"});
    player->TeleportTo(Engine::Vector3{37, 0, 10.9f}, {0, 0, 1}, false, false);
    auto* screen = dynamic_cast<Game::GUI::InGameScreen*>(director->GetSceneObject()
                                                              ->GetScene()
                                                              ->FindRoot("Tutorial")
                                                              ->GetComponent<Game::GameScene>()
                                                              ->Frontend()
                                                              ->ScreenController());
    ASSERT_NE(screen, nullptr);
    auto* control = screen->GetHUDControl<Game::GUI::HUDInteractionControl>();
    ASSERT_NE(control, nullptr);
    TapUseAt({0.1});
    ASSERT_TRUE(RunUntil([&] { return player->IsHidden(); }, 30)) << "the first tap hides him";
    EXPECT_EQ(player->InObject(), cupboard);
    ASSERT_FALSE(bus.Lines.empty());
    EXPECT_EQ(bus.Lines.front(), "interactiveObject.enter") << "offered by the cupboard's volume";
    EXPECT_TRUE(control->ButtonInteract()->GetSceneObject()->ActiveInHierarchy())
        << "the way out stays offered";

    // The guard passes within a step of the cupboard and walks on west.
    float closest = std::numeric_limits<float>::max();
    ASSERT_TRUE(RunUntil(
        [&]
        {
            closest = std::min(closest, Engine::Vector3::Distance(walker->Position(), cupboard->Position()));
            return walker->Position().x < 35.5f;
        },
        600));
    EXPECT_LT(closest, 2.0f);
    EXPECT_TRUE(player->IsHidden());

    // Inside he turns round to face the hall (a drag on the look pad turns the cupboard's camera holder),
    // and the second tap lets him out that way, 2 m ahead on the floor.
    std::string turn = std::to_string(m_Now + 0.05) + " down 1 1500 540\n";
    for (int i = 0; i <= 12; ++i)
        turn +=
            std::to_string(m_Now + 0.1 + 0.05 * i) + " move 1 " + std::to_string(1500 + 60 * i) + " 540\n";
    turn += std::to_string(m_Now + 0.8) + " up 1\n";
    m_Script = std::make_unique<Engine::InputScriptPlayer>(Engine::InputScript::Parse(turn, "turn"));
    ASSERT_TRUE(RunUntil([&] { return m_Script->Finished(); }, 90));
    EXPECT_TRUE(m_Script->Errors().empty());
    Engine::Vector3 facing = cupboard->CameraHolder()->Forward();
    facing.y = 0;
    ASSERT_LT(facing.Normalized().z, -0.9f) << "turned to the hall";
    const Engine::Vector3 spot = cupboard->CameraHolder()->Position() + facing.Normalized() * 2;
    TapUseAt({0.1});
    ASSERT_TRUE(RunUntil([&] { return !player->IsHidden(); }, 30)) << "the second tap lets him out";
    const Engine::Vector3 out = player->Position();
    EXPECT_NEAR(out.x, spot.x, 1e-2f);
    EXPECT_NEAR(out.z, spot.z, 1e-2f);
    EXPECT_NEAR(out.y, 0.05f, 1e-2f) << "on the floor, raised by 0.05";
    EXPECT_LT(player->Forward().z, -0.9f) << "facing out";
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_GT(nearest(out), 1.0f);
    std::vector<std::string> tail(bus.Lines.begin() + 1, bus.Lines.end());
    // The sensor may offer the cupboard too while he faces it; the volume offers it once.
    std::erase(tail, "interactiveObject.enter");
    EXPECT_EQ(tail, (std::vector<std::string>{"hidingPlace.player.enter", "hidingPlace.player.leave",
                                              "interactiveObject.leave"}));
}

TEST_F(TutorialHiding, TheGuardHallHasItsDarkCornerBoxAndCupboardAndTheKeycardLightsItsLamp)
{
    GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    Engine::SceneObject* interactive = director->GetSceneObject()->FindChild("Interactive");
    ASSERT_NE(interactive, nullptr);
    Engine::SceneObject* corner = interactive->FindChild("DarkCorner");
    ASSERT_TRUE(corner && corner->GetComponent<HidingPlace>());
    EXPECT_TRUE(corner->CompareTag("HidingPlace")) << "guards' eyes know the spot by its tag";
    Engine::SceneObject* box = interactive->FindChild("HidingBox");
    ASSERT_TRUE(box && box->GetComponent<HidingBox>());
    EXPECT_TRUE(box->GetComponent<HidingBox>()->IsInitialized());
    EXPECT_NE(dynamic_cast<OpenableInteractiveObject*>(Named(director, "WallCupboard")), nullptr);

    Engine::SceneObject* lamp = interactive->FindChild("KeycardLamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->ActiveSelf());
    Pickup* keycard = nullptr;
    int keycards = 0;
    for (Pickup* p : director->Pickups())
        if (p && p->Settings() && p->Settings()->ID() == "InventoryItem.Keycard")
        {
            keycard = p;
            ++keycards;
        }
    ASSERT_NE(keycard, nullptr);
    EXPECT_EQ(keycards, 1) << "the switch's keycard is placed once";
    ASSERT_TRUE(director->GetPlayer()->TakeItem(keycard, false));
    EXPECT_TRUE(lamp->ActiveSelf());
}

TEST_F(TutorialHiding, TheLootRoomHoldsAPickupOfEachKindAndEachReachesThePlayer)
{
    GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    Player* player = director->GetPlayer();
    struct Case
    {
        const char* id;
        std::function<bool(Pickup*)> isKind;
    } cases[] = {
        {"Ammunition.RoundsBox", [](Pickup* p) { return dynamic_cast<Ammo*>(p) != nullptr; }},
        {"InventoryItem.EnergyBar", [](Pickup* p) { return dynamic_cast<Booster*>(p) != nullptr; }},
        {"InventoryItem.DecoyPack",
         [](Pickup* p)
         {
             auto* gadget = dynamic_cast<PickupGadget*>(p);
             return gadget && gadget->GadgetID() == "Gadget.Decoy";
         }},
        {"InventoryItem.Laundry",
         [](Pickup* p) { return dynamic_cast<PickupWashingMachine*>(p) != nullptr; }},
    };
    TestSupport::OrderLog bus({"pickup.collected", "player.gadget.collected"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        std::vector<Pickup*> found;
        for (Pickup* p : director->Pickups())
            if (p && p->Settings() && p->Settings()->ID() == c.id) found.push_back(p);
        ASSERT_EQ(found.size(), 1u);
        Pickup* pickup = found[0];
        EXPECT_TRUE(c.isKind(pickup));
        const Engine::Vector3 at = pickup->Position();
        EXPECT_TRUE(at.x > 44 && at.x < 52 && at.z > 0 && at.z < 8) << "in the loot room";
        EXPECT_TRUE(std::abs(at.z - 4) > 2) << "off the way through the door gaps";
        if (auto* machine = dynamic_cast<PickupWashingMachine*>(pickup))
        {
            EXPECT_FALSE(player->TakeItem(pickup, false)) << "the first try starts the wash";
            EXPECT_EQ(machine->Timer(), 30);
            continue;
        }
        EXPECT_TRUE(player->TakeItem(pickup, false));
    }
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"pickup.collected", "pickup.collected", "pickup.collected",
                                                   "player.gadget.collected"}));
}
