/*
 * Plays one level from start to end: a scene built from a fixture file, an input script that
 * steers the player, and a table of timed actions standing in for button presses. The fixture
 * resets the shared input, messages and settings, builds the scene, connects loot, camera and
 * player to the director, and only then initialises and spawns the player. The test advances
 * script, scene and presses on one clock, then checks the outcome and the exact order of the
 * messages.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "engine/serialization/SceneFile.h"
#include "game/Components/ComponentInventory.h"
#include "game/Components/InteractiveObjectSensor.h"
#include "game/Components/PeekSensor.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;

namespace
{

// A file that cannot be opened gives an empty string here, so a missing fixture shows up in the
// caller's checks and not in this function.
std::string ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(NIGHTJAR_SOURCE_DIR) + "/tests/game/Player/Fixtures/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The fixture level built into the mission scene, its player initialised and spawned at the origin.
class PlayerLevelRun : public TestSupport::MissionTest
{
protected:
    static constexpr float DT = 1.0f / 60;

    PlayerLevelRun()
    {
        Engine::Input::Reset();
        Game::Messages::Initialize();
        Game::Settings::SettingsManager::Shutdown();
        Game::Settings::SettingsManager::Initialize();
        std::vector<std::string> problems;
        // GoogleTest's fatal assertions cannot be used in a constructor, so a failed build is
        // recorded as a failure and the lines below still run.
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(ReadFixture("PlayerLevel.json"), "PlayerLevel.json",
                                                      *Scene, &problems));
        EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
        Player = Scene->FindByPath("Agents/Player")->GetComponent<Game::Gameplay::Player>();
        Camera = Scene->FindByPath("Cameras/PlayerCamera")->GetComponent<PlayerCamera>();
        Box = Scene->FindRoot("HidingBox")->GetComponent<HidingBox>();
        Loot = Scene->FindRoot("Loot")->GetComponent<Pickup>();
        m_Vase.m_ID = "Vase";
        m_Vase.m_FullID = "Item.Vase";
        Loot->Initialize(&m_Vase, Director);
        // The id matches the full id of the vase given to the pickup; through this entry the taken
        // loot is worth 120 in the inventory.
        m_Entry.ItemID = "Item.Vase";
        m_Entry.RealPrice = 120;
        // The list holds a pointer, so the entry is a member that lives as long as the fixture and
        // not a local of this constructor.
        Director->LootItems().push_back(&m_Entry);
        Director->SetPlayerCamera(Camera);
        Director->SetPlayer(Player);
        m_Settings.Speed = 2;
        m_Settings.CrouchSpeed = 1.2f;
        m_Settings.Health = 100;
        // Comes after the director knows the camera and the player and after the settings are
        // filled in, as both are passed on here.
        Player->Initialize(Director, &m_Settings);
        Player->Spawn(nullptr);
    }
    ~PlayerLevelRun() override
    {
        Engine::Input::Reset();
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }

    Game::Gameplay::Player* Player = nullptr;
    PlayerCamera* Camera = nullptr;
    HidingBox* Box = nullptr;
    Pickup* Loot = nullptr;

private:
    Game::Settings::ItemSettings m_Vase;
    Game::Settings::LootItem m_Entry;
    Game::Settings::PlayerAgentSettings m_Settings;
};

} // namespace

TEST_F(PlayerLevelRun, AScriptedWalkUnderTheBeamToTheLootTheCornerAndTheBox)
{
    Engine::InputScript script = Engine::InputScript::Parse(ReadFixture("PlayerWalk.txt"), "PlayerWalk.txt");
    // Checked before the script is moved into its player on the next line.
    ASSERT_TRUE(script.Errors.empty());
    Engine::InputScriptPlayer input(std::move(script));
    TestSupport::OrderLog bus({"player.crouch", "player.stand.up", "interactiveObject.enter",
                               "interactiveObject.leave", "pickup.collected", "loot.collected",
                               "hidingPlace.player.enter", "hidingPlace.player.leave"});
    ComponentPlayerController* controller = Player->PlayerController();

    // What the HUD buttons will do, at the times a player would press them.
    struct Press
    {
        float at;
        std::function<void()> action;
    };
    bool refusedUnderBeam = false, peeked = false;
    // Must stay sorted by time: the loop looks only at the next entry, so a late one would hold
    // back those after it.
    const Press presses[] = {
        {0.3f, [&] { controller->Crouch(); }},
        {1.6f,
         [&]
         {
             controller->StandUp();
             // Kept at this moment, because by the end of the run the player is standing again.
             refusedUnderBeam = controller->IsCrouching();
         }},
        {2.6f,
         [&] {
             // Takes whatever the sensor offers at 2.6 s, so the scripted walk must have the loot
             // in view by then.
             Player->TakeItem(dynamic_cast<Pickup*>(Player->InteractionSensor()->ActiveInteraction()), false);
         }},
        {2.8f, [&] { controller->StandUp(); }},
        {4.1f, [&] { controller->TogglePeak(); }},
        {4.6f, [&] { peeked = Camera->IsPeaking(); }},
        {5.0f, [&] { controller->TogglePeak(); }},
        {5.5f, [&] { Player->UseHidingPlace(Box); }},
        {6.0f, [&] { Player->LeaveHidingPlace(Box); }},
    };
    size_t next = 0;
    double now = 0;
    // The clock moves first, then the input up to that time is played and the scene ticks with it.
    // Presses come after the tick, so their effect on the movement shows from the next frame. The
    // end at 6.5 s leaves half a second after the last press.
    while (now < 6.5)
    {
        now += DT;
        input.PlayUntil(now);
        Runtime.Tick(DT);
        // A loop and not a single test, so that presses falling due in the same frame run
        // together, in table order.
        while (next < std::size(presses) && now >= presses[next].at)
            presses[next++].action();
    }
    EXPECT_TRUE(input.Finished());
    EXPECT_TRUE(input.Errors().empty());
    EXPECT_TRUE(refusedUnderBeam) << "no headroom under the beam";
    EXPECT_TRUE(peeked);
    EXPECT_TRUE(Loot->IsTaken());
    EXPECT_EQ(Player->Inventory()->LootValue(), 120);
    EXPECT_GT(Player->Position().z, 4.0f);
    EXPECT_EQ(Camera->State(), ECameraState::None);
    EXPECT_FALSE(Player->IsHidden());
    // The single stand-up is the one at 2.8 s; the refused one at 1.6 s sends nothing. The
    // sensor's leave follows the collection, since taking the loot removes what it was looking at.
    EXPECT_EQ(bus.Lines,
              (std::vector<std::string>{"player.crouch", "interactiveObject.enter", "pickup.collected",
                                        "loot.collected", "interactiveObject.leave", "player.stand.up",
                                        "hidingPlace.player.enter", "hidingPlace.player.leave"}));
}
