// The tutorial level's objectives as the game loads them: the sequence starts with the look step once
// the mission runs, the player's own input completes the first steps, and being seen on the go-to
// restarts its phase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "game/Gameplay/Objectives/ObjectiveSequence.h"
#include "game/Input/InputController.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/StartScene.h"
#include "tests/game/Spawn/MissionSetup.h"

using namespace Game::Gameplay;
using namespace Game::Gameplay::Objectives;

namespace
{

// Loads the real tutorial scene and plays it frame by frame at 60 frames per second. The tests
// change the input, the control type and the profile, which outlive the fixture, so the destructor
// puts them back.
class TutorialObjectives : public TestSupport::MissionSetup
{
protected:
    // These are reached through static calls and would otherwise carry over into the next test in
    // the process. The control type goes back to the value found at construction.
    ~TutorialObjectives() override
    {
        Engine::Input::Reset();
        Game::InputModule::InputController::SetControlType(m_ControlType);
        Game::StartScene::ReleaseProfile();
    }
    // Ticks until the tutorial's mission reports that it is running and returns its director.
    // After 600 frames, ten simulated seconds, it records a failure and returns null, so the
    // caller has to check the result before using it.
    GameplayDirector* Load()
    {
        Engine::SceneFiles::Install(Runtime.Scenes());
        auto load = Runtime.Scenes().LoadSceneAsync("Tutorial");
        for (int i = 0; i < 600; ++i)
        {
            Runtime.Tick(1.0f / 60);
            Engine::Scene* active = Runtime.Scenes().ActiveScene();
            // While the load is under way the active scene may be null or another one, so the name
            // is checked before the root is looked up, and each later step allows for a missing
            // object.
            Engine::SceneObject* root =
                active && active->Name() == "Tutorial" ? active->FindRoot("Tutorial") : nullptr;
            auto* mission = root ? root->GetComponent<Game::GameScene>() : nullptr;
            if (mission && mission->GameplayDirector() && mission->GameplayDirector()->IsGameRunning())
                return mission->GameplayDirector();
        }
        ADD_FAILURE() << "the tutorial never ran";
        return nullptr;
    }
    /// Frames until the step is done or the time is over.
    bool Until(GameplayObjective* step, float seconds)
    {
        // The time is turned into a number of frames: 10 seconds give at most 600, 2 seconds at
        // most 120. The loop stops early once the step is completed.
        for (int i = 0; i < static_cast<int>(seconds * 60) && !step->IsCompleted(); ++i)
            Runtime.Tick(1.0f / 60);
        return step->IsCompleted();
    }
    // Read as the fixture is constructed, before a test body can change it.
    Game::InputModule::EControlType m_ControlType = Game::InputModule::InputController::ControlType();
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Runtime.Tick(1.0f / 60);
    }
};

} // namespace

TEST_F(TutorialObjectives, TheFirstStepsFollowTheSequenceAndBeingSeenRestartsThePhase)
{
    GameplayDirector* director = Load();
    ASSERT_NE(director, nullptr);
    auto* manager = director->GetGameplayManager<ObjectivesManager>();
    ASSERT_NE(manager, nullptr);
    std::vector<std::string> names;
    for (GameplayObjective* o : manager->Objectives())
        names.push_back(o->GetSceneObject()->Name());
    // The order matters as much as the names, because the steps below are addressed by their index
    // in the manager's list.
    EXPECT_EQ(names, (std::vector<std::string>{"LookAround", "WalkAbout", "CrouchDown", "AvoidGuards",
                                               "EarnMoney", "LeaveLevel"}));
    auto* sequence = manager->GetSceneObject()->GetComponentInChildren<ObjectiveSequence>();
    ASSERT_NE(sequence, nullptr);
    // Gives the sequence time to make its first step current and active; the same pause follows
    // every completed step below.
    Frames(2);
    const std::vector<GameplayObjective*> steps = manager->Objectives();
    ASSERT_EQ(sequence->CurrentObjective(), steps[0]);
    EXPECT_EQ(steps[0]->State(), GameplayObjective::EState::Active);
    EXPECT_EQ(steps[0]->GetShortDescription(), "Look around");
    Player* player = director->GetPlayer();
    // Movement stays locked during the look step and is expected to be free as soon as that step
    // is completed.
    EXPECT_TRUE(player->PlayerController()->IsMoveLocked()) << "looking first";

    // A desktop player: the mouse looks, the keys walk.
    Game::InputModule::InputController::SetControlType(Game::InputModule::EControlType::KeyboardMouse);
    Engine::Input::SetCursorLockState(Engine::ECursorLockMode::Locked);
    Engine::Input::SetAxis("Mouse X", 1);
    EXPECT_TRUE(Until(steps[0], 10)) << "turned " << steps[0]->GetSceneObject()->Name();
    // Stops the turn, since the walking below depends on the direction the player now faces.
    Engine::Input::SetAxis("Mouse X", 0);
    EXPECT_FALSE(player->PlayerController()->IsMoveLocked());
    Frames(2);
    ASSERT_EQ(sequence->CurrentObjective(), steps[1]);

    // Turned about half round, the player faces the south wall: he steps left towards the tunnel and
    // back again; every metre counts.
    Engine::Input::SetAxis("Horizontal", -1);
    // Facing that wall, a step to the left raises x. The loop ends at x 2.5 or after 600 frames,
    // so a blocked player cannot hang the test.
    for (int i = 0; i < 600 && player->Position().x < 2.5f; ++i)
        Frames(1);
    // The way back adds to the distance walked instead of cancelling it: from x 0, say, 2.5 m out
    // and 2.5 m back make the 5 m.
    Engine::Input::SetAxis("Horizontal", 1);
    EXPECT_TRUE(Until(steps[1], 10)) << "walked 5 m, at " << player->Position().x << " "
                                     << player->Position().z;
    Engine::Input::SetAxis("Horizontal", 0);
    Frames(2);
    ASSERT_EQ(sequence->CurrentObjective(), steps[2]);
    player->PlayerController()->Crouch(); // the HUD's crouch button
    EXPECT_TRUE(Until(steps[2], 2));
    Frames(2);
    ASSERT_EQ(sequence->CurrentObjective(), steps[3]);
    EXPECT_EQ(steps[3]->State(), GameplayObjective::EState::Active);

    // Kept from before the alert, so that the restart can be checked as one more attempt.
    const int attempts = director->MissionStatistics().Attempts;
    Game::Messages::Send(Game::MessageID::Enemy::Alerted);
    EXPECT_TRUE(director->IsRestartingTutorialPhase());
    // Waits for the restart to end, for ten simulated seconds at most.
    for (int i = 0; i < 600 && director->IsRestartingTutorialPhase(); ++i)
        Runtime.Tick(1.0f / 60);
    Frames(2);
    EXPECT_EQ(director->MissionStatistics().Attempts, attempts + 1);
    // Still the fourth step: the restart repeats the phase that failed and does not send the
    // player back to looking around.
    EXPECT_EQ(sequence->CurrentObjective(), steps[3]);
    EXPECT_EQ(steps[3]->State(), GameplayObjective::EState::Active) << "the step is active again";
}
