/*
 * Runs an ObjectiveSequence, built from a JSON fixture scene, through a mission and checks which
 * step is active at each point. Load() has to come first in a test, because it builds the scene,
 * initialises the director and fills Sequence and Steps, which the other code reads. The steps
 * start once the director is told that the game is running. One test follows the whole order with
 * a skipped step and a failed one, the other destroys the sequence while its first step is active.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "game/Gameplay/Objectives/ObjectiveSequence.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "tests/game/Spawn/MissionSetup.h"

using namespace Game::Gameplay;
using namespace Game::Gameplay::Objectives;
using EState = GameplayObjective::EState;

namespace
{

class ObjectiveSequenceTest : public TestSupport::MissionSetup
{
protected:
    /// Builds the fixture scene and sets its director up as a mission root would.
    GameplayDirector* Load()
    {
        std::ifstream file(std::string(NIGHTJAR_SOURCE_DIR) +
                           "/tests/game/Objectives/Fixtures/Sequence.json");
        std::stringstream text;
        text << file.rdbuf();
        Level = Runtime.Scenes().CreateScene("Sequence");
        std::vector<std::string> problems;
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(text.str(), "Sequence.json", *Level, &problems));
        // The message is evaluated only when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        Runtime.Scenes().SetActiveScene(Level);
        Engine::SceneObject* root = Level->FindRoot("Director");
        auto* director = root->GetComponent<GameplayDirector>();
        director->Initialize(&Root);
        Sequence = root->GetComponentInChildren<ObjectiveSequence>();
        // The order of the names fixes the indices the tests use: Steps[0] is Look, Steps[1] Done,
        // Steps[2] Avoid and Steps[3] Exit.
        for (const char* name : {"Look", "Done", "Avoid", "Exit"})
            Steps.push_back(
                root->FindChild(std::string("Objectives/") + name)->GetComponent<GameplayObjective>());
        return director;
    }
    // Returns an empty string both when there is no current objective and when the current one is
    // not in the Active state, so a step waiting for a restart reads the same as no step.
    std::string Active() const
    {
        GameplayObjective* o = Sequence->CurrentObjective();
        return o && o->State() == EState::Active ? o->GetSceneObject()->Name() : "";
    }

    Engine::Scene* Level = nullptr;
    ObjectiveSequence* Sequence = nullptr;
    std::vector<GameplayObjective*> Steps;
};

} // namespace

TEST_F(ObjectiveSequenceTest, StepsRunInOrderAndAFailedStepRestartsItsPhase)
{
    GameplayDirector* director = Load();
    ASSERT_NE(Sequence, nullptr);
    Run(0.5f);
    EXPECT_EQ(Active(), "") << "nothing starts before the mission runs";
    director->SetIsGameRunning(true);
    Run(0.1f);
    EXPECT_EQ(Active(), "Look");
    Run(1);
    EXPECT_TRUE(Steps[0]->IsCompleted());
    EXPECT_EQ(Active(), "Avoid") << "the step that no longer applies is skipped";
    EXPECT_EQ(Steps[1]->State(), EState::Inactive);
    EXPECT_FALSE(Steps[1]->IsCompleted());

    // Taken before the alert, so that the restart can be checked as exactly one more attempt.
    const int attempts = director->MissionStatistics().Attempts;
    // The step fails inside this call: its state and the director's restart flag are read below
    // with no Run() in between.
    Game::Messages::Send(Game::MessageID::Enemy::Alerted);
    EXPECT_EQ(Steps[2]->State(), EState::Inactive);
    EXPECT_TRUE(director->IsRestartingTutorialPhase()) << "the failure is wired to the phase restart";
    Run(0.5f);
    EXPECT_EQ(Active(), "") << "the step waits for the restart";
    // Half a second after the alert the restart was still pending; after 1.5 s in total it must be
    // over.
    Run(1);
    EXPECT_FALSE(director->IsRestartingTutorialPhase());
    EXPECT_EQ(director->MissionStatistics().Attempts, attempts + 1);
    Run(0.1f);
    EXPECT_EQ(Active(), "Avoid") << "the step is active again";
    Run(3);
    EXPECT_EQ(Active(), "Exit");
    Run(1.1f);
    EXPECT_TRUE(Sequence->IsFinished());
    EXPECT_EQ(Sequence->CurrentStep(), -1);
}

TEST_F(ObjectiveSequenceTest, TheSequenceMayGoBeforeItsObjectives)
{
    GameplayDirector* director = Load();
    director->SetIsGameRunning(true);
    Run(0.1f);
    // Look is active by now. The objectives have to live outside the sequence's own object, since
    // Steps is still read after this.
    Engine::Destroy(Sequence->GetSceneObject());
    Run(0.1f);
    Run(1); // the first step completes with nobody listening
    EXPECT_TRUE(Steps[0]->IsCompleted());
    // Without the sequence the completion of Look activates no further step.
    EXPECT_EQ(Steps[2]->State(), EState::Inactive);
}
