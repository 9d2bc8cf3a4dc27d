// The tutorial's side alcove, booted in process: the terminal and the panel as the level sets them, the
// exit's hint at the start, and a hack answered as the hacking screen answers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/Gameplay/InteractiveObjects/HackingInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/SecurityControlInteractiveObject.h"
#include "game/Gameplay/Objects/ExitInteractiveObject.h"
#include "game/Gameplay/Objects/SecurityCamera.h"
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

    // The cast gives null when the object is of another type, so the check that follows covers the
    // level's choice of component too.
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
    // Both cameras are in the list of devices, but only the corridor's can be spied through. The
    // checks below rest on the order of the list: the corridor's camera has to come first.
    std::vector<Game::Gameplay::SecurityObject*> cameras;
    for (Game::Gameplay::SecurityObject* device : devices)
        if (dynamic_cast<Game::Gameplay::SecurityCamera*>(device)) cameras.push_back(device);
    ASSERT_EQ(cameras.size(), 2u) << "the corridor's camera and the niche's";
    EXPECT_EQ(cameras[0]->GetSceneObject()->Name(), "CorridorCamera");
    EXPECT_TRUE(cameras[0]->CanSpy());
    EXPECT_FALSE(cameras[1]->CanSpy()) << "the niche's camera has no holder";

    // The log is made only now, after the start of the level, so that it holds just the messages
    // of this terminal's use.
    TestSupport::SecurityMessages sent;
    ASSERT_TRUE(terminal->Interact(player));
    EXPECT_EQ(sent.Lines, std::vector<std::string>{"hacking.request HackingTerminal"});
    auto* screen = frontend->GetView<Game::GUI::HackingScreenView>();
    ASSERT_NE(screen, nullptr) << "the in-game screen declares the hacking screen";
    ASSERT_TRUE(RunUntil([&] { return screen->IsOpened(); }, 30));

    sent.Lines.clear();
    Game::Gameplay::IHackingContext* context = terminal;
    // The views change within this call: no frame is run between it and the checks on the spy
    // view.
    context->Completed();
    EXPECT_EQ(sent.Lines, (std::vector<std::string>{"interactiveObject.activated HackingTerminal",
                                                    "security.start.spy HackingTerminal"}));
    EXPECT_EQ(director->MissionStatistics().TerminalsHacked, 1);
    EXPECT_TRUE(terminal->IsHacked());
    auto* spy = frontend->GetView<Game::GUI::SpyView>();
    ASSERT_NE(spy, nullptr);
    EXPECT_TRUE(spy->IsOpened());
    EXPECT_FALSE(screen->IsOpened()) << "the spy view replaced the hacking screen";
    EXPECT_EQ(spy->CurrentObject(), cameras[0]);
    auto* camera = dynamic_cast<Game::Gameplay::SecurityCamera*>(cameras[0]);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->IsPlayerInside()) << "the player looks through the corridor's camera";
}

/// One frame as the host runs it, with the input script's events due by its end.
class TutorialCameraWalk : public TestSupport::TutorialBoot
{
protected:
    TutorialCameraWalk() { DismissBriefing = true; }
    void Frame() override
    {
        // The order matters: the input's frame is begun, the clock moves to the frame's end, the
        // events due by then are fed in, and only then does the game tick, so that it can react to
        // them in the same frame.
        Engine::Input::BeginFrame();
        m_Now += 1.0 / 60.0;
        if (m_Script) m_Script->PlayUntil(m_Now);
        Runtime->Tick(1.0f / 60.0f);
        DismissOpenBriefing();
    }
    /// Plays input events given at times from now, one "seconds event" a line.
    void Play(const std::vector<std::pair<double, std::string>>& events)
    {
        // The script's times are on the clock of m_Now, so m_Now is added to each: at 2 seconds,
        // an event given as 0.1 is written for 2.1.
        std::string text;
        for (const auto& [at, event] : events)
            text += std::to_string(m_Now + at) + " " + event + "\n";
        // The new script player takes the place of the old one, and events not yet played are
        // dropped with it. Callers therefore run enough frames after Play to get past their last
        // event.
        m_Script = std::make_unique<Engine::InputScriptPlayer>(Engine::InputScript::Parse(text, "walk"));
    }
    /// Half a turn on the look pad: the look lesson is done and the player may walk.
    void LookAround()
    {
        // Pointer 1 goes down at x 1000 and takes 25 steps of 30, one every 0.05 s, up to x 1750
        // at 1.3 s. The 100 frames run below last about 1.67 s, past the release at 1.4 s.
        std::vector<std::pair<double, std::string>> events{{0.05, "down 1 1000 540"}};
        for (int i = 1; i <= 25; ++i)
            events.emplace_back(0.05 + 0.05 * i, "move 1 " + std::to_string(1000 + 30 * i) + " 540");
        events.emplace_back(1.4, "up 1");
        Play(events);
        Frames(100);
    }
    /// The joystick held forward for `seconds`.
    void Walk(double seconds)
    {
        // Pointer 0 moves by a single unit first and then to 300 from its start, where it stays
        // until it is released.
        Play({{0.05, "down 0 400 500"},
              {0.1, "move 0 400 501"},
              {0.15, "move 0 400 800"},
              {0.15 + seconds, "up 0"}});
        // Half a second beyond the walk covers the 0.15 s before the stick is held and the
        // release: Walk(3) lets go at 3.15 s and runs 210 frames, or 3.5 s.
        Frames(static_cast<int>((seconds + 0.5) * 60));
    }
    std::unique_ptr<Engine::InputScriptPlayer> m_Script;
    // The clock the scripts are timed by, in seconds; only Frame moves it.
    double m_Now = 0;
};

// Notes who raised each alarm, in order, for as long as it lives. The destructor has to undo the
// subscription with the same message, object and method, so that no alarm is delivered to an
// object that is gone.
class AlarmedLog : public Engine::Object
{
public:
    AlarmedLog() { Game::Messages::Subscribe(Game::MessageID::Security::Alarmed, this, &AlarmedLog::On); }
    ~AlarmedLog() override
    {
        Game::Messages::Unsubscribe(Game::MessageID::Security::Alarmed, this, &AlarmedLog::On);
    }
    std::vector<std::string> Senders;

private:
    void On(Engine::Object* sender, const std::any&)
    {
        // A sender that is null or no component is kept as "-", so that its alarm still counts.
        const auto* c = dynamic_cast<const Engine::Component*>(sender);
        Senders.push_back(c ? c->GetSceneObject()->Name() : "-");
    }
};

TEST_F(TutorialCameraWalk, TheCorridorCameraSeesThePlayerInItsNicheButNotOnTheWalkingLine)
{
    StartAtStartScene();
    Game::Gameplay::GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    Game::Gameplay::Player* player = director->GetPlayer();
    ASSERT_NE(player, nullptr);
    AlarmedLog alarms;
    LookAround();
    // Along the corridor's middle, past the niche's mouth, facing the corridor's east door.
    player->TeleportTo(Engine::Vector3{19, 0, 4.5f}, {1, 0, 0}, false, false);
    Walk(3);
    // The player has to have covered 4.5 units from x 19; without this check an empty log could
    // just mean that nobody moved.
    EXPECT_GT(player->Position().x, 23.5f);
    EXPECT_TRUE(alarms.Senders.empty()) << "the walking line is out of view";
    // Then turned to the niche and a walk into it.
    player->TeleportTo(Engine::Vector3{24, 0, 4.5f}, {0, 0, -1}, false, false);
    Walk(1.5);
    EXPECT_LT(player->Position().z, 3.0f) << "in the niche";
    ASSERT_FALSE(alarms.Senders.empty());
    EXPECT_EQ(alarms.Senders.front(), "CorridorCamera");
    // Only the corridor camera's alarms are counted; alarms that others raise after its first do
    // not matter here.
    EXPECT_EQ(std::count(alarms.Senders.begin(), alarms.Senders.end(), "CorridorCamera"), 1)
        << "one alarm while the player stays in view";
}

} // namespace
