// The tutorial's wall switch played off the scripted route: the boot reaches the tutorial, the player
// is put into the switch's volume, a hold without the keycard fails, and with it the switch works its
// lamp, the barrier and the toast. The mission briefing opens once the start view has gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "game/GUI/HUD/InGameScreen.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/TutorialBoot.h"
#include "tests/game/UseLog.h"

namespace
{

using Game::MessageID;
using Game::Gameplay::InteractiveObject;
using TestSupport::UseLog;

class TutorialSwitch : public TestSupport::TutorialBoot
{
};

} // namespace

TEST_F(TutorialSwitch, TheWallSwitchWorksItsLampBarrierAndToastOnceTheKeycardIsCarried)
{
    StartAtStartScene();
    Game::Gameplay::GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    Game::Gameplay::Player* player = director->GetPlayer();
    ASSERT_NE(player, nullptr);
    UseLog bus; // the boot starts the bus afresh: listen from the mission on
    InteractiveObject* wallSwitch = Named(director, "WallSwitch");
    InteractiveObject* lamp = Named(director, "Lamp");
    ASSERT_TRUE(wallSwitch && lamp && Named(director, "Panel"));
    Game::GUI::Frontend* frontend = Mission()->Frontend();
    auto* screen = dynamic_cast<Game::GUI::InGameScreen*>(frontend->ScreenController());
    ASSERT_NE(screen, nullptr);
    auto* interaction = screen->GetHUDControl<Game::GUI::HUDInteractionControl>();
    auto* toast = screen->GetHUDControl<Game::Gameplay::HUDSimpleInfo>();
    ASSERT_TRUE(interaction && toast);
    Engine::SceneObject* barrier = Mission()->GetSceneObject()->FindChild("Director/Interactive/Barrier");
    ASSERT_NE(barrier, nullptr);
    EXPECT_TRUE(barrier->ActiveSelf());

    // The briefing comes once a second has passed and no view is open: the start view has shut and the
    // tutorial's lesson panel is put away here.
    auto* briefing = frontend->GetView<Game::GUI::MissionBriefingView>();
    ASSERT_NE(briefing, nullptr);
    auto* lesson = frontend->GetView<Game::GUI::TutorialView>();
    ASSERT_NE(lesson, nullptr);
    ASSERT_TRUE(RunUntil([&] { return lesson->IsOpened(); }, 600)) << "the first lesson's panel";
    lesson->Close();
    ASSERT_TRUE(RunUntil([&] { return briefing->IsOpened(); }, 600));
    EXPECT_FALSE(frontend->GetView<Game::GUI::GameplayStartView>()->IsOpened());
    frontend->Close<Game::GUI::MissionBriefingView>();

    // Into the switch's volume; the physics step notices it.
    Game::Gameplay::Trigger* volume = wallSwitch->GetTrigger();
    ASSERT_NE(volume, nullptr);
    player->TeleportTo(volume->Position(), {-1, 0, 0}, false, false);
    ASSERT_TRUE(RunUntil([&] { return !bus.Lines.empty(); }, 30));
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"enter WallSwitch"}));
    EXPECT_TRUE(interaction->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(std::any_cast<Game::Gameplay::IInteractiveObject*>(interaction->Context()), wallSwitch);

    // Without the keycard the hold is refused.
    EXPECT_EQ(wallSwitch->GetBlockingReason(), Game::Gameplay::EBlockingType::ActivationItems);
    EXPECT_FALSE(wallSwitch->StartInteraction(player));

    Game::Gameplay::Pickup* keycard = nullptr;
    for (Game::Gameplay::Pickup* p : director->Pickups())
        if (p && p->Settings() && p->Settings()->ID() == "InventoryItem.Keycard") keycard = p;
    ASSERT_NE(keycard, nullptr);
    ASSERT_TRUE(player->TakeItem(keycard, false));
    bus.Lines.clear();
    ASSERT_TRUE(wallSwitch->StartInteraction(player));
    Frames(57);
    EXPECT_TRUE(bus.Lines.empty()) << "0.95 s into a 1 s hold";
    Frames(4);
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"activated Panel", "activated Lamp",
                                                   "activated WallSwitch", "text WallSwitch"}));
    EXPECT_FALSE(barrier->ActiveSelf());
    EXPECT_TRUE(toast->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(std::any_cast<int>(toast->Context()), 4302);
}
