// The tutorial's workshop and yard booted in process: the bear's gadget, a trap put out on the player's
// path that the guards hear and that the HUD's escape bar frees him from, and a guard whose patrol passes
// the passage once the planks are down.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/GUI/HUD/HUDActivableItemControl.h"
#include "game/GUI/HUD/HUDPanels.h"
#include "game/GUI/HUD/HUDSmallControls.h"
#include "game/Gameplay/InteractiveObjects/LevelDevices.h"
#include "game/Gameplay/InteractiveObjects/TimedDevices.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Managers/TrapsManager.h"
#include "game/Gameplay/Objects/BearTrap.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/ItemSettings.h"
#include "game/Spawn/SpawnPoints.h"
#include "tests/game/Player/PlayerTestSupport.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::Gameplay;
using Game::MessageID;

namespace
{

constexpr double DT = 1.0 / 60.0;
constexpr const char* BUTTON_INTERACT =
    "Tutorial/Screen/Canvas/InGameScreen/HUDInteractionControl/ButtonInteract";

// Boots the tutorial in process and plays touch input from scripts, on a clock of its own that
// moves 1/60 s a frame. Tests step the game through Frame, then read the world through the
// director and by object paths.
class TutorialDevices : public TestSupport::TutorialBoot
{
protected:
    // The input state is shared by the whole process; a finger left down here would otherwise
    // still be down in the next test.
    ~TutorialDevices() override { Engine::Input::Reset(); }
    /// One frame as the host runs it: the input frame, the script's events due by its end, the tick.
    void Frame() override
    {
        // The order matters: the input frame opens first, the clock moves to the frame's end, and
        // the events due by then are played before the tick, so the game sees them in this same
        // frame.
        Engine::Input::BeginFrame();
        m_Now += DT;
        if (m_Script) m_Script->PlayUntil(m_Now);
        Runtime->Tick(static_cast<float>(DT));
        DismissOpenBriefing();
    }
    /// Plays script lines whose times count from now.
    void Play(const std::vector<std::pair<double, std::string>>& lines)
    {
        // Delays are turned into absolute times by adding the present clock. The new script takes
        // the place of the old one, so lines not yet played are dropped.
        std::string text;
        for (const auto& [delay, event] : lines)
            text += std::to_string(m_Now + delay) + " " + event + "\n";
        m_Script = std::make_unique<Engine::InputScriptPlayer>(Engine::InputScript::Parse(text, "script"));
    }
    GameplayDirector* Boot()
    {
        StartAtStartScene();
        return RunningDirector();
    }
    /// Half a turn on the look pad: the look lesson is done and the player may walk.
    void LookAround()
    {
        // The pointer goes from x 1000 to 1750 in 25 moves of 30 pixels, 0.05 s apart, the last at
        // 1.3 s. It lifts at 1.4 s, and the 100 frames (about 1.67 s) cover it all.
        std::vector<std::pair<double, std::string>> events{{0.05, "down 1 1000 540"}};
        for (int i = 1; i <= 25; ++i)
            events.emplace_back(0.05 + 0.05 * i, "move 1 " + std::to_string(1000 + 30 * i) + " 540");
        events.emplace_back(1.4, "up 1");
        Play(events);
        Frames(100);
    }
    Engine::SceneObject* Find(const std::string& path) const
    {
        Engine::SceneObject* o = Runtime->Scenes().ActiveScene()->FindByPath(path);
        // A missing path is recorded as a failure that names it, and null is still returned to the
        // caller.
        EXPECT_NE(o, nullptr) << path;
        return o;
    }

    std::unique_ptr<Engine::InputScriptPlayer> m_Script;
    double m_Now = 0;
};

TEST_F(TutorialDevices, TheBearsRoarHandsTheDecoyOverAndOpensItsDen)
{
    GameplayDirector* director = Boot();
    ASSERT_NE(director, nullptr);
    auto* bear = Find("Tutorial/Director/Devices/Bear")->GetComponent<BearInteractiveObject>();
    ASSERT_NE(bear, nullptr);
    EXPECT_FALSE(Find("Tutorial/Director/Devices/Bear/Den")->ActiveSelf());
    TestSupport::BusLog gadgets({std::string(MessageID::Player::GadgetCollected)});
    ASSERT_TRUE(bear->Interact(director->GetPlayer()));
    ASSERT_TRUE(RunUntil([&] { return !gadgets.Senders.empty(); }, 300)) << "the roar state is left";
    EXPECT_EQ(gadgets.Senders[0], bear);
    // any_cast needs the exact type the sender put in, a pointer to const settings; another type
    // throws and fails the test.
    EXPECT_EQ(std::any_cast<const Game::Settings::GadgetSettings*>(gadgets.Params[0])->ID(), "Gadget.Decoy");
    EXPECT_TRUE(Find("Tutorial/Director/Devices/Bear/Den")->ActiveSelf());
}

TEST_F(TutorialDevices, EachRoarOfTheTappedBearPutsOneMoreDecoyAmongThePlayersGadgets)
{
    GameplayDirector* director = Boot();
    ASSERT_NE(director, nullptr);
    Player* player = director->GetPlayer();
    ComponentGadgets* gadgets = player->Gadgets();
    ASSERT_NE(gadgets, nullptr);
    ASSERT_EQ(gadgets->GetItem("Gadget.Decoy"), nullptr) << "the tutorial starts with no gadgets";
    // The pool may already hold objects for other gadgets, so growth is counted from here: one
    // more after the first roar, two after the second.
    const size_t pooled = gadgets->Cache().size();
    // In the bear's volume, facing it.
    player->TeleportTo({-2.0f, 0, 13}, {-1, 0, 0}, false, false);
    TestSupport::BusLog collected({std::string(MessageID::Player::GadgetCollected)});
    for (int roar = 1; roar <= 2; ++roar)
    {
        Frames(10);
        Play({{0.05, std::string("tap ") + BUTTON_INTERACT}});
        // The log is never cleared in the loop, so it holds one entry for each roar so far.
        ASSERT_TRUE(RunUntil([&] { return collected.Senders.size() == static_cast<size_t>(roar); }, 300))
            << "roar " << roar;
        ASSERT_TRUE(m_Script->Finished());
        EXPECT_TRUE(m_Script->Errors().empty());
        Frames(2);
        IActivableItem* decoy = gadgets->GetItem("Gadget.Decoy");
        ASSERT_NE(decoy, nullptr) << "roar " << roar;
        EXPECT_EQ(decoy->Amount(), roar);
        ASSERT_EQ(gadgets->Cache().size(), pooled + roar) << "an object made for each unit";
        EXPECT_TRUE(gadgets->Cache().back().Get() != nullptr);
        // The HUD's gadget row offers it with a button of its own.
        auto* row = Find("Tutorial/Screen/Canvas/InGameScreen/HUDGadgets")->GetComponent<Game::GUI::HUDActivableItemsPanel>();
        ASSERT_NE(row, nullptr);
        const auto& offered = row->Items();
        // The second roar raises the amount of the same item, so the row must still list it once
        // and not add a second button.
        EXPECT_EQ(std::count(offered.begin(), offered.end(), decoy), 1) << "roar " << roar;
        EXPECT_EQ(row->Controls().size(), offered.size());
    }
}

TEST_F(TutorialDevices, ATrapOnThePlayersPathSpringsAndTheNearestGuardHearsIt)
{
    GameplayDirector* director = Boot();
    ASSERT_NE(director, nullptr);
    Player* player = director->GetPlayer();
    auto* traps = director->GetGameplayManager<TrapsManager>();
    ASSERT_NE(traps, nullptr);
    // In the guards' hall, out of their sight behind the west shelves.
    BearTrap* trap = traps->SpawnTrap({30.6f, 0, 5.4f});
    ASSERT_NE(trap, nullptr);
    EXPECT_TRUE(trap->IsActive());
    TestSupport::OrderLog order(
        {std::string(MessageID::Trap::Triggered), std::string(MessageID::Noise::Appeared)});
    // 2.1 units short of the trap: five frames here show that nothing springs at a distance before
    // he is put right on it.
    player->TeleportTo({28.5f, 0, 5.4f}, {1, 0, 0}, false, false);
    Frames(5);
    EXPECT_TRUE(order.Lines.empty());
    player->TeleportTo({30.6f, 0, 5.4f}, {1, 0, 0}, false, false);
    ASSERT_TRUE(RunUntil([&] { return order.Lines.size() >= 2; }, 60));
    EXPECT_EQ(order.Lines[0], "trap.triggered");
    EXPECT_EQ(order.Lines[1], "noise.appeared");
    EXPECT_EQ(trap->Victim(), player);
    bool heard = false;
    for (Enemy* guard : director->Enemies())
        for (const Fact* fact : guard->Facts()->Facts())
            heard |= fact->Type == EFactType::TargetObject &&
                     fact->TargetObject.Get() == static_cast<IAttractiveObject*>(trap);
    EXPECT_TRUE(heard) << "a guard takes the trap as the noise to inspect";
    trap->Despawn();
    EXPECT_TRUE(traps->SpawnedTraps().empty());
}

TEST_F(TutorialDevices, ATrapWalkedIntoIsEscapedByHoldingTheHUDsBarForItsDisarmTime)
{
    // The mission's briefing comes once the look lesson is done; the player taps it away at once.
    DismissBriefing = true;
    GameplayDirector* director = Boot();
    ASSERT_NE(director, nullptr);
    Player* player = director->GetPlayer();
    auto* traps = director->GetGameplayManager<TrapsManager>();
    ASSERT_NE(traps, nullptr);
    constexpr const char* BAR = "Tutorial/Screen/Canvas/InGameScreen/HUDTrapEscapeControl";
    auto* escape = Find(BAR)->GetComponent<Game::GUI::HUDTrapEscapeControl>();
    ASSERT_NE(escape, nullptr);
    EXPECT_FALSE(escape->GetSceneObject()->ActiveSelf());

    LookAround();
    // Just inside the guards' hall's west door, two metres ahead of the player, out of the guards'
    // sight behind the shelf post there.
    BearTrap* trap = traps->SpawnTrap({30.6f, 0, 4.5f});
    ASSERT_NE(trap, nullptr);
    // The bar is called directly while the player is still away from the trap, which shows that it
    // appears from this call by itself; the trap springs later, when he walks in.
    escape->TrapTriggered(trap);
    EXPECT_TRUE(escape->GetSceneObject()->ActiveSelf());
    // Starts 2.1 units from the trap, facing it along x, so pushing the stick forward walks him
    // onto it.
    player->TeleportTo({28.5f, 0, 4.5f}, {1, 0, 0}, false, false);
    Frames(2);
    TestSupport::OrderLog order(
        {std::string(MessageID::Trap::Triggered), std::string(MessageID::Noise::Appeared)});
    TestSupport::BusLog noises({std::string(MessageID::Noise::Appeared)});
    // The joystick walks him in; the bar is held 3.1 s once he has stopped.
    const double start = m_Now;
    // Pointer 0 drags the stick by 200 pixels from 0.1 s and lifts at 2.4 s; pointer 2 presses the
    // bar from 3.0 s to 6.1 s.
    Play({{0.1, "down 0 300 500"},
          {0.15, "move 0 300 600"},
          {0.2, "move 0 300 700"},
          {2.4, "up 0"},
          {3.0, std::string("down 2 ") + BAR},
          {6.1, std::string("up 2 ") + BAR}});
    ASSERT_TRUE(RunUntil([&] { return order.Lines.size() >= 2; }, 170))
        << "the player at x " << player->Position().x;
    EXPECT_EQ(order.Lines[0], "trap.triggered");
    EXPECT_EQ(order.Lines[1], "noise.appeared");
    ASSERT_FALSE(noises.Senders.empty());
    EXPECT_EQ(noises.Senders[0], static_cast<Engine::Object*>(trap)) << "the trap is the noise's source";
    EXPECT_EQ(trap->Victim(), player);
    bool heard = false;
    for (Enemy* guard : director->Enemies())
        for (const Fact* fact : guard->Facts()->Facts())
            heard |= fact->Type == EFactType::TargetObject &&
                     fact->TargetObject.Get() == static_cast<IAttractiveObject*>(trap);
    EXPECT_TRUE(heard) << "a guard takes the trap as the noise to inspect";

    // 2.9 s into the hold the trap still holds; by its end the bar is full and the trap gone.
    while (m_Now < start + 5.9)
        Frame();
    EXPECT_TRUE(trap->IsActive());
    EXPECT_TRUE(escape->IsPressed());
    EXPECT_GT(escape->Fill(), 0.9f);
    // Half a second more, to about 6.4 s, goes past the release at 6.1 s, so the trap has to let
    // go within the hold or right at its end.
    Frames(30);
    EXPECT_FALSE(trap->IsActive());
    EXPECT_TRUE(traps->SpawnedTraps().empty()) << "back in the pool";
    EXPECT_FALSE(escape->GetSceneObject()->ActiveSelf());
    // A script cut short, or one with a line it could not play, would mean that the checks above
    // did not test the hold described.
    ASSERT_TRUE(m_Script->Finished());
    EXPECT_TRUE(m_Script->Errors().empty());
}

TEST_F(TutorialDevices, AGuardsPatrolPassesThePassageOnceThePlanksAreDown)
{
    GameplayDirector* director = Boot();
    ASSERT_NE(director, nullptr);
    Player* player = director->GetPlayer();
    // Out of the passage's line, behind the start room's west end.
    player->TeleportTo({-3, 0, 1}, {0, 0, -1}, false, false);
    Engine::SceneObject* devices = Find("Tutorial/Director/Devices");
    auto waypoint = [&](const char* name, Engine::Vector3 at)
    {
        Engine::SceneObject* o = devices->CreateChild(name);
        o->GetTransform().SetPosition(at);
        return o->AddComponent<PatrolWaypoint>();
    };
    // The two ends lie on either side of the plank wall on one line, x 0, so the straight way
    // between them, from z 22.5 to z 11.5, leads through the passage.
    PatrolWaypoint* yard = waypoint("YardEnd", {0, 0, 22.5f});
    PatrolWaypoint* workshop = waypoint("WorkshopEnd", {0, 0, 11.5f});
    Engine::SceneObject* o = devices->CreateChild("YardGuard");
    o->GetTransform().SetPosition({0, 0, 22.5f});
    auto* point = o->AddComponent<EnemySpawnPoint>();
    point->SetAgentID("Agent.Guard");
    point->PatrolWaypoints().emplace_back(yard);
    point->PatrolWaypoints().emplace_back(workshop);
    // The guard starts on the same spot as its first waypoint, and so begins its patrol on the
    // yard side.
    Enemy* guard = director->GetSpawnManager()->SpawnEnemy(point, true);
    ASSERT_NE(guard, nullptr);

    // Keeps the smallest z reached in 1200 frames, or 20 s. The start value is far larger than the
    // positions used here, so the first frame replaces it.
    float nearest = 1e9f;
    for (int i = 0; i < 60 * 20; ++i)
    {
        Frames(1);
        nearest = std::min(nearest, guard->Position().z);
    }
    EXPECT_GT(nearest, 16.2f) << "the planks and their obstacle keep it in the yard";

    auto* wall = Find("Tutorial/Director/Devices/PlankWall")->GetComponent<PlankWallInteractiveObject>();
    ASSERT_NE(wall, nullptr);
    wall->RemoteInteraction(player);
    // 15.0 lies beyond the 16.2 that the guard could not pass before, so reaching it means the
    // planks' place was crossed.
    const bool through = RunUntil([&] { return guard->Position().z < 15.0f; }, 60 * 30);
    EXPECT_TRUE(through) << "the guard at z " << guard->Position().z;
}

} // namespace
