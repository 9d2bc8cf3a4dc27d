// The tutorial's side alcove, booted in process: the terminal and the panel as the level sets them, the
// exit's hint at the start, and a hack answered as the hacking screen answers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/Gameplay/InteractiveObjects/HackingInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/SecurityControlInteractiveObject.h"
#include "game/Gameplay/Objects/ExitInteractiveObject.h"
#include "game/Gameplay/Zones/AttractiveZone.h"
#include "tests/game/Security/SecurityLevel.h"
#include "tests/game/TutorialBoot.h"

namespace
{

using Game::Gameplay::HackingInteractiveObject;

class TutorialSecurity : public TestSupport::TutorialBoot
{
};

TEST_F(TutorialSecurity, TheAlcovesTerminalIsHackedThroughItsContext)
{
    StartAtStartScene();
    Game::Gameplay::GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    Game::GUI::Frontend* frontend = Mission()->Frontend();
    ASSERT_NE(frontend, nullptr);
    Game::Gameplay::Player* player = director->GetPlayer();
    ASSERT_NE(player, nullptr);

    auto* exit = dynamic_cast<Game::Gameplay::ExitInteractiveObject*>(Named(director, "ExitDoor"));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->Label(), "0 / 100");

    auto* panel =
        dynamic_cast<Game::Gameplay::SecurityControlInteractiveObject*>(Named(director, "SecurityPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->FinishAfterActivation());
    EXPECT_EQ(panel->ItemNameTextID(), 4323);

    auto* terminal = dynamic_cast<HackingInteractiveObject*>(Named(director, "HackingTerminal"));
    ASSERT_NE(terminal, nullptr);
    const Game::Minigames::HackingConfig* config = terminal->Config();
    EXPECT_EQ(config->TimeLimit, 30);
    EXPECT_EQ(config->MaxPuzzleLength, 4);
    EXPECT_EQ(config->MaxSolutionsLegth, 9);
    EXPECT_EQ(terminal->MaxAtempts(), 2);
    EXPECT_TRUE(terminal->CanExploit());
    const std::vector<Game::Gameplay::SecurityObject*> devices = terminal->SecurityObjects();
    Engine::SceneObject* zone = director->GetSceneObject()->FindChild("Interactive/AlarmZone");
    ASSERT_NE(zone, nullptr);
    EXPECT_NE(std::find(devices.begin(), devices.end(), zone->GetComponent<Game::Gameplay::AttractiveZone>()),
              devices.end())
        << "the guard hall's alarm zone is one of the devices it can shut down";

    TestSupport::SecurityMessages sent;
    ASSERT_TRUE(terminal->Interact(player));
    EXPECT_EQ(sent.Lines, std::vector<std::string>{"hacking.request HackingTerminal"});
    auto* screen = frontend->GetView<Game::GUI::HackingScreenView>();
    ASSERT_NE(screen, nullptr) << "the in-game screen declares the hacking screen";
    ASSERT_TRUE(RunUntil([&] { return screen->IsOpened(); }, 30));

    sent.Lines.clear();
    Game::Gameplay::IHackingContext* context = terminal;
    context->Completed();
    EXPECT_EQ(sent.Lines, std::vector<std::string>{"interactiveObject.activated HackingTerminal"});
    EXPECT_EQ(director->MissionStatistics().TerminalsHacked, 1);
    EXPECT_TRUE(terminal->IsHacked());
}

} // namespace
