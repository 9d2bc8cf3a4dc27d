// The tutorial's doors and safe reached as a player reaches them: the boot reaches the tutorial, the
// player stands in each object's volume south of the guard hall and the loot room, and the interaction
// control offers what the object allows. The storeroom door is locked and offers lock-picking, the
// rotten door breaks open after a 4 s hold of the break button, and the safe offers lock-picking only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Light.h"
#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "game/GUI/HUD/InGameScreen.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/DoorInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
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

class TutorialDoors : public TestSupport::TutorialBoot
{
};

} // namespace

TEST_F(TutorialDoors, TheStoreroomDoorTheRottenDoorAndTheSafeOfferWhatTheyAllow)
{
    using Game::Gameplay::DoorInteractiveObject;
    using Game::Gameplay::EDoorState;
    StartAtStartScene();
    Game::Gameplay::GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    Game::Gameplay::Player* player = director->GetPlayer();
    ASSERT_NE(player, nullptr);
    UseLog bus;
    auto* store = dynamic_cast<DoorInteractiveObject*>(Named(director, "StoreRoomDoor"));
    auto* rotten = dynamic_cast<DoorInteractiveObject*>(Named(director, "BackRoomDoor"));
    ASSERT_TRUE(store && rotten);
    Game::Gameplay::LootChestInteractiveObject* safe = nullptr;
    for (Game::Gameplay::LootChestInteractiveObject* chest : director->GetSpawnManager()->SpawnedChests())
        if (chest->Settings() && chest->Settings()->IsLocked()) safe = chest;
    ASSERT_NE(safe, nullptr) << "the mission spawns the safe at its point";

    Game::GUI::Frontend* frontend = Mission()->Frontend();
    auto* screen = dynamic_cast<Game::GUI::InGameScreen*>(frontend->ScreenController());
    ASSERT_NE(screen, nullptr);
    auto* control = screen->GetHUDControl<Game::GUI::HUDInteractionControl>();
    ASSERT_NE(control, nullptr);
    auto* lesson = frontend->GetView<Game::GUI::TutorialView>();
    ASSERT_TRUE(RunUntil([&] { return lesson->IsOpened(); }, 600)) << "the first lesson's panel";
    lesson->Close();
    auto* briefing = frontend->GetView<Game::GUI::MissionBriefingView>();
    ASSERT_TRUE(RunUntil([&] { return briefing->IsOpened(); }, 600));
    frontend->Close<Game::GUI::MissionBriefingView>();

    // The storeroom door: its portal, its link (off until the door opens) and its snake-camera point.
    EXPECT_NE(store->GetSceneObject()->GetComponent<Engine::OcclusionPortal>(), nullptr);
    auto* link = store->GetSceneObject()->GetComponent<Engine::OffMeshLink>();
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->Activated());
    EXPECT_NE(store->SnakeTarget(), nullptr);

    auto shown = [](Game::GUI::EventButton* b) { return b && b->GetSceneObject()->ActiveSelf(); };
    struct Case
    {
        const char* Name;
        Game::Gameplay::InteractiveObject* Object;
        bool Interact, Break, Lockpick;
    };
    const Case cases[] = {
        {"storeroom door", store, true, false, true},
        {"rotten door", rotten, false, true, false},
        {"safe", safe, false, false, true},
    };
    // Each object in turn, from a spot in the back room that lies in no volume.
    player->TeleportTo({41, 0, -4}, {0, 0, 1}, false, false);
    Frames(10);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Game::Gameplay::Trigger* volume = c.Object->GetTrigger();
        ASSERT_NE(volume, nullptr);
        // From the south, the side away from the guards.
        player->TeleportTo(volume->Position() + Engine::Vector3{0, 0, -0.8f}, {0, 0, 1}, false, false);
        ASSERT_TRUE(RunUntil(
            [&]
            {
                const std::any& context = control->Context();
                const auto* in = std::any_cast<Game::Gameplay::IInteractiveObject*>(&context);
                return in && *in == c.Object;
            },
            30));
        EXPECT_EQ(shown(control->ButtonInteract()), c.Interact);
        EXPECT_EQ(shown(control->ButtonBreak()), c.Break);
        EXPECT_EQ(shown(control->ButtonLockpick()), c.Lockpick);
        // Out of every volume again, so that one leave never follows the next enter.
        player->TeleportTo({41, 0, -4}, {0, 0, 1}, false, false);
        Frames(10);
    }

    // A plain use of the locked door rattles it and leaves it shut.
    player->TeleportTo(store->GetTrigger()->Position() + Engine::Vector3{0, 0, -0.8f}, {0, 0, 1}, false,
                       false);
    Frames(10);
    bus.Lines.clear();
    control->ProcessInteraction();
    EXPECT_EQ(store->State(), EDoorState::Close);
    EXPECT_TRUE(store->IsLocked());

    // The rotten door gives way after 4 s of holding the break button, and opens away from the player.
    player->TeleportTo(rotten->GetTrigger()->Position() + Engine::Vector3{0, 0, -0.8f}, {0, 0, 1}, false,
                       false);
    Frames(10);
    ASSERT_TRUE(RunUntil([&] { return control->Interaction() == rotten; }, 120)) << "offered inside its volume";
    bus.Lines.clear();
    control->StartBreak();
    Frames(234);
    EXPECT_FALSE(rotten->IsForceOpened()) << "3.9 s into the hold";
    Frames(12);
    EXPECT_TRUE(rotten->IsForceOpened());
    EXPECT_EQ(rotten->State(), EDoorState::OpenForward);
}
