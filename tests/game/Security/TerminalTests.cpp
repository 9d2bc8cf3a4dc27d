// The exit's hint, the hacking terminal and the security panel, used by the mission's player.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/InteractiveObjects/HackingInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/SecurityControlInteractiveObject.h"
#include "game/Gameplay/Objects/ExitInteractiveObject.h"
#include "tests/game/Security/SecurityLevel.h"

using namespace Game::Gameplay;
using TestSupport::LoggedDevice;

namespace
{

class ExitTest : public TestSupport::SecurityLevel
{
};

TEST_F(ExitTest, TheHintTellsTheLootCarriedAgainstTheMinimum)
{
    auto* exit = Point<ExitInteractiveObject>("Exit", {0, 1, 4});
    Begin();
    Director->SetMinLootPrice(400);
    ThePlayer->Inventory()->SetLootValue(150);
    EXPECT_FALSE(exit->Interact(ThePlayer));
    EXPECT_TRUE(Director->IsGameRunning());
    EXPECT_EQ(exit->Label(), "150 / 400");
    // Loot equal to the minimum is enough; 150 of 400 was refused above and left the game running.
    ThePlayer->Inventory()->SetLootValue(400);
    // No frame and no use lies between the new loot value and this read, so the label is worked
    // out from the player's loot at the moment it is asked for.
    EXPECT_EQ(exit->Label(), "400 / 400");
    EXPECT_TRUE(exit->Interact(ThePlayer));
    EXPECT_FALSE(Director->IsGameRunning()) << "the use finishes the game";
}

TEST_F(ExitTest, AnExitOnInteractionNeedsNoLootShowsNoHintAndCanBeUsedAgain)
{
    Begin();
    Director->SetMinLootPrice(400);
    auto* hatch = Point<ExitInteractiveObject>("Hatch", {2, 1, 4});
    Engine::JsonError error;
    // The hatch is made after Begin, so the test fills its fields from JSON and then registers it
    // by hand; the fields come first so that they are set when the director takes it in.
    ASSERT_TRUE(Engine::Json::Read(R"({"m_ExitOnInteraction": true, "m_FinishAfterActivation": true})",
                                   *hatch, &error));
    Director->RegisterGameplayObject(hatch);
    EXPECT_EQ(hatch->Label(), "");
    EXPECT_TRUE(hatch->Interact(ThePlayer));
    EXPECT_FALSE(hatch->IsFinished()) << "re-armed after the finishing use";
    // The first use finished the game. It is set running again so that the second use tests the
    // hatch itself and not the state of the game.
    Director->SetIsGameRunning(true);
    EXPECT_TRUE(hatch->Interact(ThePlayer));
}

class TerminalTest : public TestSupport::SecurityLevel
{
protected:
    HackingInteractiveObject* Terminal(const std::string& name = "Terminal")
    {
        return Point<HackingInteractiveObject>(name, {0, 1, 2});
    }
};

TEST_F(TerminalTest, TheDevicesComeFromTheOverrideOrTheManagerActiveOnesOnly)
{
    LoggedDevice* camera = Device("Camera", true);
    Device("Off", true, false);
    LoggedDevice* zone = Device("Zone");
    // Off and Spare are made inactive. Spare is also named in the override, which shows that the
    // override picks the devices but an inactive one is still left out.
    LoggedDevice* inactive = Device("Spare", true, false);
    HackingInteractiveObject* all = Terminal("All");
    HackingInteractiveObject* chosen = Terminal("Chosen");
    chosen->SetObjectsOverride({inactive, zone});
    Begin();
    EXPECT_EQ(all->SecurityObjects(), (std::vector<SecurityObject*>{camera, zone}));
    EXPECT_EQ(all->GetSpyableObjectsCount(), 1);
    EXPECT_EQ(chosen->SecurityObjects(), std::vector<SecurityObject*>{zone});
    EXPECT_EQ(chosen->GetSpyableObjectsCount(), 0);
    // The terminal was already asked for its devices before the camera went, so the second answer
    // shows that the list is not kept from the first call.
    Engine::DestroyImmediate(camera->GetSceneObject());
    EXPECT_EQ(all->SecurityObjects(), std::vector<SecurityObject*>{zone})
        << "a destroyed device leaves the list";
}

TEST_F(TerminalTest, AWrongPickCostsByTheMissionsDifficulty)
{
    HackingInteractiveObject* terminal = Terminal();
    Begin();
    // The index is the difficulty's number: difficulty 1 costs 2 and difficulty 4 costs 8, while 0
    // and 5 cost nothing.
    const float penalties[] = {0, 2, 3, 6, 8, 0};
    for (int difficulty = 0; difficulty < 6; ++difficulty)
    {
        Mission.Difficulty = static_cast<Game::Settings::EDifficulty>(difficulty);
        // The penalty is taken over when the terminal is initialised, so each round sets the
        // mission's difficulty first and then initialises the terminal again.
        terminal->Initialize(Director);
        EXPECT_EQ(terminal->Config()->TimePenalty, penalties[difficulty]) << "difficulty " << difficulty;
    }
}

TEST_F(TerminalTest, TheFirstUseRequestsTheHackAndTheHackActivatesTheTerminal)
{
    Device("Camera", true);
    HackingInteractiveObject* terminal = Terminal();
    Begin();
    // A first use only asks for the hack: it returns true, counts the attempt and notes who is
    // hacking. Activation waits for Completed, which sends the activated message before the one
    // that starts the spying.
    EXPECT_TRUE(terminal->Interact(ThePlayer));
    EXPECT_EQ(Sent.Lines, std::vector<std::string>{"hacking.request Terminal"}) << "no activation yet";
    EXPECT_EQ(terminal->Attempt(), 1);
    EXPECT_EQ(terminal->HackingAgent(), ThePlayer);
    EXPECT_FALSE(terminal->WasActivated());

    Sent.Lines.clear();
    static_cast<Game::Gameplay::IHackingContext*>(terminal)->Completed();
    EXPECT_EQ(Sent.Lines, (std::vector<std::string>{"interactiveObject.activated Terminal",
                                                    "security.start.spy Terminal"}));
    EXPECT_TRUE(terminal->IsHacked());
    EXPECT_EQ(Director->MissionStatistics().TerminalsHacked, 1);

    Sent.Lines.clear();
    // A hacked terminal goes straight to spying: no request, no second activation message and no
    // new attempt.
    EXPECT_TRUE(terminal->Interact(ThePlayer));
    EXPECT_EQ(Sent.Lines, std::vector<std::string>{"security.start.spy Terminal"}) << "no second hack";
    EXPECT_EQ(terminal->Attempt(), 1);
}

TEST_F(TerminalTest, AHackedTerminalWithoutASpyableDeviceSucceedsAndShowsNothing)
{
    Device("Zone");
    HackingInteractiveObject* terminal = Terminal();
    Begin();
    ASSERT_TRUE(terminal->Interact(ThePlayer));
    // With no device to spy through, the hack still activates the terminal, but the spy message is
    // left out both here and on the next use.
    terminal->Completed();
    EXPECT_EQ(Sent.Lines,
              (std::vector<std::string>{"hacking.request Terminal", "interactiveObject.activated Terminal"}));
    Sent.Lines.clear();
    EXPECT_TRUE(terminal->Interact(ThePlayer));
    EXPECT_TRUE(Sent.Lines.empty());
}

TEST_F(TerminalTest, AFailedHackFinishesTheTerminalByItsAttemptsOrItsFlags)
{
    // How a series of hacks leaves the terminal. A MaxAttempts above 0 decides alone and the flags
    // are ignored, as the second case with both set shows; at 0 the attempts are unlimited and a
    // failure finishes the terminal only when both flags are set.
    struct Case
    {
        const char* Name;
        int MaxAttempts;
        bool FinishOnFailed, FinishAfterActivation;
        // The outcome of each attempt in turn: true answers the request with Completed, false with
        // Failed.
        std::vector<bool> Hacks;
        bool Finished;
    } cases[] = {
        {"2 attempts, failed twice", 2, false, false, {false, false}, true},
        {"2 attempts, failed once", 2, true, true, {false}, false},
        {"2 attempts, failed then hacked", 2, false, false, {false, true}, false},
        {"unlimited, neither flag", 0, false, false, {false}, false},
        {"unlimited, finish on failed only", 0, true, false, {false}, false},
        {"unlimited, finish after activation only", 0, false, true, {false}, false},
        {"unlimited, both flags", 0, true, true, {false}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case gets its own terminal, so attempts counted and listeners added in one do not
        // reach the next.
        HackingInteractiveObject* terminal = Terminal(c.Name);
        terminal->SetMaxAtempts(c.MaxAttempts);
        terminal->SetFinishOnFailed(c.FinishOnFailed);
        terminal->SetFinishAfterActivation(c.FinishAfterActivation);
        Director->RegisterGameplayObject(terminal);
        int failures = 0;
        terminal->InteractionFailed().AddListener([&failures] { ++failures; });
        for (bool hacked : c.Hacks)
        {
            ASSERT_TRUE(terminal->Interact(ThePlayer));
            if (hacked)
                terminal->Completed();
            else
                terminal->Failed();
        }
        EXPECT_EQ(terminal->IsFinished(), c.Finished);
        EXPECT_EQ(failures, static_cast<int>(std::count(c.Hacks.begin(), c.Hacks.end(), false)));
    }
}

TEST_F(TerminalTest, AResetKeepsTheHackAndGhostModeSkipsTheChecks)
{
    Device("Camera", true);
    HackingInteractiveObject* terminal = Terminal();
    terminal->SetIsResetable(true);
    terminal->SetActivationItems({"InventoryItem.Keycard"});
    Begin();
    EXPECT_FALSE(terminal->Interact(ThePlayer)) << "the keycard is missing";
    EXPECT_EQ(terminal->HackingAgent(), nullptr);
    // Ghost mode lets the player past the missing keycard. The count of 1 after this use shows
    // that the refused one was not taken as an attempt.
    ThePlayer->IsGhostMode = true;
    ASSERT_TRUE(terminal->Interact(ThePlayer));
    EXPECT_EQ(terminal->Attempt(), 1);
    terminal->Completed();
    // Reset takes back the attempt and the agent but not the hack, so the next use needs neither a
    // new request nor Completed.
    terminal->Reset();
    EXPECT_EQ(terminal->Attempt(), 0);
    EXPECT_EQ(terminal->HackingAgent(), nullptr);
    EXPECT_TRUE(terminal->IsHacked());
    Sent.Lines.clear();
    ASSERT_TRUE(terminal->Interact(ThePlayer));
    EXPECT_EQ(Sent.Lines, std::vector<std::string>{"security.start.spy Terminal"});
}

TEST_F(TerminalTest, ThePanelSwitchesTheDevicesOffWhateverTheManagersTimers)
{
    Device("Camera", true);
    Device("Zone");
    auto* panel = Point<SecurityControlInteractiveObject>("Panel", {1, 1, 2});
    Begin();
    // The manager's timer now stands at 120 and would refuse a second shutdown. The panel gets
    // through because it works by way of the director, whose message comes before the panel's own
    // activation.
    ASSERT_TRUE(Security->DeactivateSecuritySystem());
    Calls.clear();
    EXPECT_TRUE(panel->Interact(ThePlayer));
    EXPECT_EQ(Calls,
              (std::vector<std::string>{"Camera OnObjectDeactivated 120", "Zone OnObjectDeactivated 120"}));
    EXPECT_EQ(Sent.Lines, (std::vector<std::string>{"security.deactivated Director 120",
                                                    "interactiveObject.activated Panel"}));
    EXPECT_TRUE(panel->Interact(ThePlayer)) << "usable again without m_FinishAfterActivation";
    EXPECT_EQ(Security->DeactivationReuseTime(), 120);
}

} // namespace
