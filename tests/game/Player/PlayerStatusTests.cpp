/*
 * Follows the player's stamina, stealth meter and footsteps over simulated time, under sprinting,
 * walking, crouching and changing floor tags. The waits are chosen around the periods under test,
 * such as the five seconds of exhaustion or the 0.2 s between stealth scans, so changing one can
 * move a check to the wrong side of a limit. Counters on the stub eyes and on the creaking board
 * show whether something was asked or stepped on at all, which the resulting state alone would not
 * tell.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/Components/ComponentFootSteps.h"
#include "game/Components/ComponentStamina.h"
#include "game/Components/ComponentStealthMeter.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/Objects/IFootstepReactingObject.h"
#include "game/RPG/AttributeManager.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;
using EAwareness = SensorEyes::EAwareness;

namespace
{

class PlayerStatus : public TestSupport::PlayerTest
{
protected:
    ComponentStamina* Stamina() { return Player->Stamina(); }
    void Sprint(float seconds)
    {
        // Rounds to the nearest whole number of frames, so a quotient just under 30 still gives 30
        // and not 29. The sprint request is repeated each frame because it does not last longer.
        for (int i = 0, n = static_cast<int>(seconds / DT + 0.5f); i < n; ++i)
        {
            Controller->Sprint();
            Frames(1);
        }
    }
};

/// A floor tile that counts the steps on it.
class CreakingBoard : public Engine::Component, public IFootstepReactingObject
{
public:
    void Activate(Agent*) override { ++Steps; }
    int Steps = 0;
};

} // namespace

TEST_F(PlayerStatus, SprintingDrainsInTwoSecondsAndExhaustsForFive)
{
    SpawnPlayer();
    ASSERT_FLOAT_EQ(Stamina()->MaxStamina(), 100);
    Sprint(1);
    EXPECT_NEAR(Stamina()->Stamina(), 50, 0.5f);
    EXPECT_TRUE(Stamina()->IsAttributeSet());
    // Together with the first second this makes 2.05 s at 50 points a second, slightly more than
    // the 100 available, so the stamina is sure to reach 0.
    Sprint(1.05f);
    EXPECT_EQ(Stamina()->Stamina(), 0);
    EXPECT_TRUE(Stamina()->IsExhausted());
    EXPECT_FALSE(Stamina()->IsAttributeSet()) << "withdrawn at 0";
    Sprint(1);
    EXPECT_EQ(Stamina()->Stamina(), 0) << "a renewed sprint keeps it at 0";
    // At most about 4.95 s have now passed since the stamina ran out, just short of the five
    // seconds.
    Seconds(3.9f);
    EXPECT_EQ(Stamina()->Stamina(), 0) << "still exhausted";
    // This makes 5.1 s since the last sprint request, so the exhaustion is over. Recovery may
    // already have begun, which is why the rate is measured from a fresh reading below.
    Seconds(1.2f);
    EXPECT_FALSE(Stamina()->IsExhausted());
    const float rested = Stamina()->Stamina();
    Seconds(1);
    EXPECT_NEAR(Stamina()->Stamina() - rested, 10, 0.3f) << "the settings' rate standing";
    Joystick(0, 1);
    // A few frames to get walking, so the faster standing rate does not mix into the measurement.
    Frames(5);
    const float walking = Stamina()->Stamina();
    Seconds(1);
    EXPECT_NEAR(Stamina()->Stamina() - walking, 5, 0.3f) << "half the rate walking";
}

TEST_F(PlayerStatus, TheContributionIsRegisteredOnceAndChangedFiresOnlyOnChange)
{
    SpawnPlayer();
    std::vector<float> changes;
    Stamina()->Changed = [&](float v) { changes.push_back(v); };
    Frames(5);
    EXPECT_TRUE(changes.empty()) << "full and resting: no change";
    Game::RPG::AttributeManager* attributes = Player->Attributes();
    // The contribution is checked as a difference from this value, so other modifiers on the
    // attribute do not matter. Added per frame, it would grow far beyond 0.6 in thirty frames.
    const float before = attributes->MovementSpeed()->ValuePercentual();
    Sprint(0.5f);
    EXPECT_NEAR(attributes->MovementSpeed()->ValuePercentual() - before, 0.6f, 1e-4f)
        << "once, not per frame";
    // Half a second is 30 frames, and each drains some stamina, so each reports one change.
    EXPECT_EQ(changes.size(), 30u);
    Frames(1);
    EXPECT_FALSE(Stamina()->IsAttributeSet()) << "the first frame without sprinting";
    EXPECT_NEAR(attributes->MovementSpeed()->ValuePercentual(), before, 1e-4f);
}

TEST_F(PlayerStatus, TheStealthMeterAsksTheEyesOfEnemiesThatCanNotice)
{
    SpawnPlayer();
    TestSupport::StubEnemy* a = MakeEnemy({0, 0, 5});
    TestSupport::StubEnemy* b = MakeEnemy({0, 0, 8});
    ComponentStealthMeter* meter = Player->StealthMeter();
    a->Eyes()->Answer = EAwareness::Warning;
    b->Eyes()->Answer = EAwareness::Danger;

    Frames(3);
    EXPECT_FALSE(meter->IsActive()) << "standing";
    EXPECT_EQ(a->Eyes()->Asked, 0);

    Controller->Crouch();
    // One crouched frame is enough for the first scan. The eyes answer Warning and Danger, and the
    // meter shows the higher of the two.
    Frames(1);
    EXPECT_TRUE(meter->IsActive());
    EXPECT_EQ(meter->Awareness(), EAwareness::Danger);
    const int asked = a->Eyes()->Asked;
    // 0.19 s stays inside the interval of 0.2 s; the further 0.05 s makes 0.24 s, which passes it
    // once and allows exactly one more scan.
    Seconds(0.19f);
    EXPECT_EQ(a->Eyes()->Asked, asked) << "a scan every 0.2 s";
    Seconds(0.05f);
    EXPECT_EQ(a->Eyes()->Asked, asked + 1);

    // Each case disables an enemy that would answer Danger. The first enemy still answers Warning,
    // so Warning as the result means the disabled one was left out.
    struct Case
    {
        const char* name;
        void (*spoil)(TestSupport::StubEnemy*);
        EAwareness expected;
    } cases[] = {
        {"charmed", [](TestSupport::StubEnemy* e) { e->Blackboard()->SetCharmTime(10); },
         EAwareness::Warning},
        {"dizzy", [](TestSupport::StubEnemy* e) { e->Blackboard()->SetDizzyTime(10); }, EAwareness::Warning},
        {"afraid", [](TestSupport::StubEnemy* e) { e->Blackboard()->SetFearTime(10); }, EAwareness::Warning},
        {"dead", [](TestSupport::StubEnemy* e) { e->Kill(); }, EAwareness::Warning},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::StubEnemy* danger = MakeEnemy({0, 0, 9});
        danger->Eyes()->Answer = EAwareness::Danger;
        // Silenced, because its own Danger would hide whether the new enemy was skipped.
        b->Eyes()->Answer = EAwareness::Hidden;
        // Applied before any time passes, so the new enemy is never scanned in a fit state and its
        // count can stay at 0.
        c.spoil(danger);
        Seconds(0.25f);
        EXPECT_EQ(meter->Awareness(), c.expected);
        EXPECT_EQ(danger->Eyes()->Asked, 0);
        // The enemy just made is the last in the list; taking it out leaves the first two for the
        // next case.
        Spawns->SpawnedEnemies().pop_back();
    }

    // One enemy in Danger ends the walk.
    a->Eyes()->Answer = EAwareness::Danger;
    // The first enemy comes before this one in the list and now answers Danger, so the scan stops
    // before reaching these eyes and their count stands still.
    const int askedB = b->Eyes()->Asked;
    Seconds(0.25f);
    EXPECT_EQ(b->Eyes()->Asked, askedB);

    // Standing up keeps the last answer; inside an object nothing is scanned.
    Controller->StandUp();
    Seconds(0.5f);
    EXPECT_FALSE(meter->IsActive());
    EXPECT_EQ(meter->Awareness(), EAwareness::Danger);
    Controller->Crouch();
    Seconds(0.3f);
    HidingBox* box = Scene->CreateObject("Box")->AddComponent<HidingBox>();
    // The player is still crouched when it enters, so it is the object and not a standing pose
    // that turns the meter off.
    Player->EnterObject(box);
    const int askedA = a->Eyes()->Asked;
    Seconds(0.5f);
    EXPECT_FALSE(meter->IsActive());
    EXPECT_EQ(a->Eyes()->Asked, askedA);
}

TEST_F(PlayerStatus, StepsFollowTheSpeedAndTheClips)
{
    SpawnPlayer();
    ComponentFootSteps* steps = Player->Footsteps();
    EXPECT_NEAR(steps->GetStepTime(2, 1), 0.3765f, 1e-4f);
    Seconds(1); // settled on the floor
    EXPECT_EQ(steps->NextStepTime(), 0) << "standing still: no step";
    Joystick(0, 1);
    Frames(1);
    EXPECT_EQ(steps->NextStepTime(), 0) << "the steps update before the controller moves";
    Frames(1);
    EXPECT_GT(steps->NextStepTime(), 0) << "the first step on the first frame with a velocity";

    // The order matters: the last case expects the Metal surface left behind by the one before it.
    struct Case
    {
        const char* name;
        const char* tag;
        float expectedStep; // the longer of 0.3765 s and the surface's walk clip
        const char* surface;
    } cases[] = {
        {"concrete", "Concrete", 0.3765f, "Concrete"},
        {"a long metal clip", "Metal", 0.42f, "Metal"},
        {"an unknown tag keeps the last surface", "Marble", 0.42f, "Metal"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Floor->SetTag(c.tag);
        Joystick(0, 0);
        Seconds(0.8f);
        Joystick(0, 1);
        Seconds(0.6f); // a scan, speed settled
        float last = steps->NextStepTime();
        float stepTime = 0;
        // The time to the next step counts down and jumps up when a step is taken, so a rise of
        // more than 0.05 marks a new step and the value in that frame is the full step time. If no
        // step comes within 60 frames, the time stays 0 and the check below fails.
        for (int i = 0; i < 60 && stepTime == 0; ++i)
        {
            Frames(1);
            if (steps->NextStepTime() > last + 0.05f) stepTime = steps->NextStepTime();
            last = steps->NextStepTime();
        }
        ASSERT_NE(steps->CurrentSurface(), nullptr);
        EXPECT_EQ(steps->CurrentSurface()->SurfaceID(), c.surface);
        EXPECT_NEAR(stepTime, c.expectedStep, 0.01f);
        EXPECT_FLOAT_EQ(steps->Audio()->Volume(), 0.25f);
    }
}

TEST_F(PlayerStatus, AnOverrideListIsTheOnlyList)
{
    SpawnPlayer();
    Game::Settings::SurfaceData wood;
    wood.m_SurfaceID = "Wood";
    // A single clip, so that the count of 1 below tells this entry from the global one.
    wood.m_Walk.Clips = {Game::Settings::AudioClipRef("Audio/Footsteps/Wood/Walk1")};
    Player->Footsteps()->SetSurfaceDataOverride({wood});
    Floor->SetTag("Wood");
    Joystick(0, 1);
    Seconds(1);
    ASSERT_NE(Player->Footsteps()->CurrentSurface(), nullptr);
    EXPECT_EQ(Player->Footsteps()->CurrentSurface()->WalkSounds().Clips.size(), 1u) << "the override's entry";
    Floor->SetTag("Metal");
    Seconds(1);
    EXPECT_EQ(Player->Footsteps()->CurrentSurface()->SurfaceID(), "Wood")
        << "metal is only in the global list";
}

TEST_F(PlayerStatus, ASilentOrGhostPlayerNeitherStepsNorScans)
{
    SpawnPlayer();
    CreakingBoard* board = Floor->AddComponent<CreakingBoard>();
    Joystick(0, 1);
    // Long enough for two scans half a second apart, which proves that the board counts before the
    // silent modes are tried.
    Seconds(1.1f);
    EXPECT_GE(board->Steps, 2) << "a scan every 0.5 s";
    // Mode 0 is silent and mode 1 is ghost, one at a time. The joystick stays pushed, so the
    // player would go on stepping otherwise.
    for (int mode : {0, 1})
    {
        Player->IsSilent = mode == 0;
        Player->IsGhostMode = mode == 1;
        const int scans = board->Steps;
        Seconds(0.2f);
        // The step timer must hold exactly this value for 1.5 s, three scan periods: it is frozen
        // and not merely quiet.
        const float next = Player->Footsteps()->NextStepTime();
        Seconds(1.5f);
        EXPECT_EQ(board->Steps, scans);
        EXPECT_EQ(Player->Footsteps()->NextStepTime(), next);
    }
}

TEST_F(PlayerStatus, CrouchedStepsAreQuieterAndTheShaftSwitchesItsAmbience)
{
    AudioManager* audio = Instantiate("Templates/MissionAudio")->GetComponent<AudioManager>();
    Director->SetAudioManager(audio);
    audio->Initialize(Director);
    SpawnPlayer();
    Controller->Crouch();
    Joystick(0, 1);
    Seconds(1);
    // Crouched steps play at 0.1, against 0.25 for a standing walk.
    EXPECT_FLOAT_EQ(Player->Footsteps()->Audio()->Volume(), 0.1f);
    Floor->SetTag("Shaft");
    Seconds(2);
    ASSERT_NE(audio->BackgroundShaft(), nullptr);
    EXPECT_TRUE(audio->BackgroundShaft()->IsPlaying());
    Floor->SetTag("Wood");
    // Covers several half-second floor scans, so the new tag has been picked up before the surface
    // is read.
    Seconds(4);
    EXPECT_EQ(Player->Footsteps()->CurrentSurface()->SurfaceID(), "Wood");
}
