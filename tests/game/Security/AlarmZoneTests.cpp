// Alarm zones in a small level: the player walks into their volumes, a stand-in guard walks in or
// inspects the noise, and the security system shuts them down; the noises are read off the bus.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/Agents/Enemy.h"
#include "game/Gameplay/Hiding/HidingPlace.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Gameplay/Zones/AttractiveZone.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/AttributeManager.h"
#include "game/RPG/IAttributeModifier.h"
#include "game/Settings/MissionSettings.h"
#include "tests/game/Security/NoiseLog.h"
#include "tests/game/TestSupport.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;

namespace
{

using TestSupport::NoiseLog;

// Sets off alarm zones by moving the player or a guard, then steps the level frame by frame and
// reads the zone's state, its sound and the noises it sent. The fixture loads the level, keeps the
// zones under test and logs the noises. The timing checks count frames exactly, and they depend on
// the volume reporting an entry before the zone's own step of the same frame. The modifier
// declared first stands in for an effect that confuses the security system; it hands out a pointer
// to its own data, so it must be unregistered before it is destroyed.
class Confusion : public Game::RPG::IAttributeModifier
{
public:
    Game::RPG::AttributeData Data{"Attribute.ConfuseSecurity", 1, 0};
    const Game::Settings::SpriteRef& Icon() const override { return m_Icon; }
    void GetModifiers(std::vector<Game::RPG::AttributeData*>& out) override { out.push_back(&Data); }

private:
    Game::Settings::SpriteRef m_Icon;
};

// These points are tied to the level file: a zone moved there needs its point moved here.
constexpr Engine::Vector3 OUTSIDE{0, 0, 0};
constexpr Engine::Vector3 IN_ALARM{0, 0, 5};
constexpr Engine::Vector3 IN_SILENT{10, 0, 5};
constexpr Engine::Vector3 IN_MUTE{-10, 0, 5};

class AlarmZones : public TestSupport::ZoneLevel
{
protected:
    // The level is loaded before the zones are looked up, and one frame runs before a test moves
    // anything.
    void SetUp() override
    {
        ASSERT_TRUE(LoadAndSpawn("AlarmZones.json"));
        Alarm = Get<AttractiveZone>("Director/Alarm");
        Silent = Get<AttractiveZone>("Director/Silent");
        Frames(1);
    }
    /// One frame in the volume, then out again: the alarm is left to run on its own.
    void Visit(Engine::Vector3 at)
    {
        Player->GetTransform().SetPosition(at);
        Frames(1);
        Player->GetTransform().SetPosition(OUTSIDE);
        Frames(1);
    }
    // The settings are a member because the guard is given their address and is used after this
    // function returns. He is initialized before he is spawned.
    Enemy* Guard()
    {
        auto* enemy = Get<Enemy>("Intruder");
        GuardSettings.Health = 100;
        enemy->Initialize(Director, &GuardSettings);
        enemy->Spawn(nullptr);
        Frames(1);
        return enemy;
    }
    // Members of this fixture are destroyed before those of its base, so a modifier still
    // registered would leave the player with a dangling pointer. The player is null when the level
    // failed to load.
    void TearDown() override
    {
        if (Player && Player->Attributes()) Player->Attributes()->Unregister(&Confused);
    }
    // A zone without an audio source counts as not playing.
    bool Playing(AttractiveZone* z) const { return z->Audio() && z->Audio()->IsPlaying(); }

    // Constructed before SetUp runs, so it also catches what the zones log while the level loads.
    TestSupport::LogCapture Log;
    Confusion Confused;
    Game::Settings::EnemyAgentSettings GuardSettings;
    AttractiveZone* Alarm = nullptr;
    AttractiveZone* Silent = nullptr;
    NoiseLog Noises;
};

// Before is applied while the player is still outside; Starts says whether walking in should then
// raise the alarm.
struct StartCase
{
    const char* What;
    std::function<void(Player*, AttractiveZone*, Confusion*)> Before;
    bool Starts;
};

class AlarmStart : public AlarmZones, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(AlarmStart, ThePlayerSetsTheAlarmOffUnlessHeCannotBeNoticed)
{
    GetParam().Before(Player, Alarm, &Confused);
    // Drops anything the preparation itself may have sent, so that the count covers the entry
    // alone.
    Noises.Senders.clear();
    Player->GetTransform().SetPosition(IN_ALARM);
    Frames(1);
    EXPECT_EQ(Alarm->IsAlarm(), GetParam().Starts);
    EXPECT_EQ(Playing(Alarm), GetParam().Starts);
    EXPECT_EQ(Noises.Count("Alarm"), GetParam().Starts ? 2 : 0) << "the entry and the step";
}

// The first case changes nothing and shows that the alarm does start; without it the others could
// pass on a zone that never works.
const StartCase START_CASES[] = {
    {"seen", [](Player*, AttractiveZone*, Confusion*) {}, true},
    {"ghost mode", [](Player* p, AttractiveZone*, Confusion*) { p->IsGhostMode = true; }, false},
    {"invisible", [](Player* p, AttractiveZone*, Confusion*) { p->IsInvisible = true; }, false},
    {"hidden, the zone ignores hiding players",
     [](Player* p, AttractiveZone* z, Confusion*)
     {
         auto* spot = z->GetSceneObject()->CreateChild("Bush")->AddComponent<HidingPlace>();
         p->UseHidingPlace(spot);
     },
     false},
    {"confused security", [](Player* p, AttractiveZone*, Confusion* c) { p->Attributes()->Register(c); }, false},
    {"shut down", [](Player*, AttractiveZone* z, Confusion*) { z->DeactivateObject(5); }, false},
    {"spent", [](Player*, AttractiveZone* z, Confusion*) { z->DestroyZone(); }, false},
    {"the mission not running", [](Player*, AttractiveZone* z, Confusion*) { z->Director()->SetIsGameRunning(false); },
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, AlarmStart, ::testing::ValuesIn(START_CASES),
                         [](const ::testing::TestParamInfo<StartCase>& info)
                         {
                             std::string name;
                             // GoogleTest does not accept spaces or commas in a test name, so only
                             // letters and digits are kept: "ghost mode" becomes "ghostmode". The
                             // names must still differ afterwards. The cast is needed because
                             // isalnum is undefined for negative values.
                             for (const char* c = info.param.What; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST_F(AlarmZones, AHiddenPlayerSetsOffAZoneThatDoesNotIgnoreHiding)
{
    auto* spot = Silent->GetSceneObject()->CreateChild("Bush")->AddComponent<HidingPlace>();
    Player->UseHidingPlace(spot);
    ASSERT_TRUE(Player->IsHidden());
    Player->GetTransform().SetPosition(IN_SILENT);
    Frames(1);
    EXPECT_TRUE(Silent->IsAlarm());
}

TEST_F(AlarmZones, LeavingTheVolumeStartsTheAlarmToo)
{
    Player->IsInvisible = true;
    Player->GetTransform().SetPosition(IN_ALARM);
    Frames(3);
    ASSERT_FALSE(Alarm->IsAlarm());
    // No frame runs between this line and the check, so the alarm can come only from the exit
    // event invoked by hand.
    Player->IsInvisible = false;
    Alarm->Volume()->PlayerExit().Invoke(Player);
    EXPECT_TRUE(Alarm->IsAlarm()) << "the exit runs the same handler";
}

TEST_F(AlarmZones, TheNoiseComesAtTheStartInTheNextStepThenEveryIntervalUntilTheDurationEnds)
{
    // The volume reports the entry before the zone's own step of the same frame, so that step sends
    // the second noise.
    Player->GetTransform().SetPosition(IN_ALARM);
    Frames(1);
    EXPECT_EQ(Noises.Senders, (std::vector<std::string>{"Alarm", "Alarm"})) << "the entry and the step";
    Player->GetTransform().SetPosition(OUTSIDE);
    // 320 frames make 10 s, so a frame is 1/32 s. The second noise came in frame 1 and the third
    // is due in frame 321; this stops at frame 320, one short of it.
    Frames(319);
    EXPECT_EQ(Noises.Count("Alarm"), 2);
    Frames(1);
    EXPECT_EQ(Noises.Count("Alarm"), 3) << "10 s later";
    // The entry frame's step counts towards the 20 s too: its 640th step ends the alarm.
    Frames(318);
    EXPECT_TRUE(Alarm->IsAlarm());
    EXPECT_TRUE(Playing(Alarm));
    Frames(1);
    EXPECT_FALSE(Alarm->IsAlarm()) << "20 s after the start";
    EXPECT_FALSE(Playing(Alarm));
    Run(15, DT);
    EXPECT_EQ(Noises.Count("Alarm"), 3) << "quiet afterwards";
}

TEST_F(AlarmZones, ASilentZoneDrawsGuardsWithoutSoundAndAZoneWithoutClipsNeverStarts)
{
    Visit(IN_SILENT);
    EXPECT_TRUE(Silent->IsAlarm());
    EXPECT_FALSE(Playing(Silent));
    EXPECT_EQ(Noises.Count("Silent"), 2);
    Run(60, DT);
    EXPECT_TRUE(Silent->IsAlarm()) << "a duration of 0 never ends it";

    auto* mute = Get<AttractiveZone>("Director/Mute");
    Visit(IN_MUTE);
    EXPECT_FALSE(mute->IsAlarm());
    EXPECT_EQ(Noises.Count("Mute"), 0);
}

TEST_F(AlarmZones, AGuardSwitchesTheAlarmOffTwoToFourSecondsAfterHeInspectsIt)
{
    Enemy* guard = Guard();
    Visit(IN_ALARM);
    ASSERT_TRUE(Alarm->IsAlarm());
    guard->SetPosition(IN_ALARM);
    Frames(1);
    // Walking in made the guard inspect the zone. The step of the same frame may already have
    // taken one DT off the timer, hence the lower bound.
    const float timer = Alarm->AIDeactivationTime();
    EXPECT_GE(timer, 2 - DT);
    EXPECT_LE(timer, 4);
    Frames(8);
    Alarm->Inspect(guard);
    EXPECT_FLOAT_EQ(Alarm->AIDeactivationTime(), timer - 8 * DT) << "a second guard does not restart it";
    // Stops one and a half frames before the end, so rounding cannot decide the result. With a
    // timer of 3 s and frames of 1/32 s, 2.75 s are left here and about 2.70 s are run.
    Run(timer - 9 * DT - DT / 2, DT);
    EXPECT_TRUE(Alarm->IsAlarm());
    Run(2 * DT, DT);
    EXPECT_FALSE(Alarm->IsAlarm());
    EXPECT_EQ(Alarm->AIDeactivationTime(), 0);

    Alarm->Inspect(guard);
    EXPECT_EQ(Alarm->AIDeactivationTime(), 0) << "no alarm, nothing to switch off";
    Visit(IN_SILENT);
    ASSERT_TRUE(Silent->IsAlarm());
    Silent->Inspect(guard);
    EXPECT_FALSE(Silent->IsAlarm()) << "a Max of 0 switches it off at once";
}

TEST_F(AlarmZones, SwitchingTheAlarmOffClearsTheGuardTimer)
{
    Enemy* guard = Guard();
    Visit(IN_ALARM);
    Alarm->Inspect(guard);
    ASSERT_GT(Alarm->AIDeactivationTime(), 0);
    Alarm->DisableObject();
    EXPECT_EQ(Alarm->AIDeactivationTime(), 0);
    // Disabling lasts until the next frame; without this one the next visit could meet a zone that
    // is not watching.
    Frames(1);
    Visit(IN_ALARM);
    ASSERT_TRUE(Alarm->IsAlarm());
    Alarm->Inspect(guard);
    // Here the full 2 s are expected, since no step has run after the direct call to Inspect.
    EXPECT_GE(Alarm->AIDeactivationTime(), 2) << "the next guard inspects the next alarm afresh";
}

TEST_F(AlarmZones, AShutdownEndsTheAlarmAndStopsWatchingOnlyWhenTheZoneCanBeDisabled)
{
    auto* on = Find("Director/Alarm/SensorOn");
    auto* off = Find("Director/Alarm/SensorOff");
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    Visit(IN_ALARM);
    Visit(IN_SILENT);
    Alarm->DeactivateObject(2);
    Silent->DeactivateObject(2);
    EXPECT_FALSE(Alarm->IsAlarm());
    EXPECT_FALSE(Playing(Alarm));
    EXPECT_FALSE(Alarm->IsActive());
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    EXPECT_TRUE(Silent->IsAlarm()) << "cannot be disabled";

    // He is put inside during the shutdown and stays there, so the alarm at the end needs no new
    // entry.
    Player->GetTransform().SetPosition(IN_ALARM);
    Run(2 - DT, DT);
    EXPECT_FALSE(Alarm->IsAlarm()) << "shut down for 2 s";
    Run(3 * DT, DT);
    EXPECT_TRUE(Alarm->IsActive());
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_TRUE(Alarm->IsAlarm()) << "watching again, the player still inside";
}

TEST_F(AlarmZones, DisablingWatchesAgainFromTheNextFrameAndDestroyingEndsTheZoneForGood)
{
    Visit(IN_ALARM);
    Alarm->DisableObject();
    EXPECT_FALSE(Alarm->IsAlarm());
    EXPECT_FALSE(Alarm->IsActive());
    Frames(1);
    EXPECT_TRUE(Alarm->IsActive());
    // The visit below sends the entry's noise alone: the interval begun by the first alarm has not
    // run out, so the step adds none.
    Noises.Senders.clear();
    Visit(IN_ALARM);
    EXPECT_TRUE(Alarm->IsAlarm());
    EXPECT_EQ(Noises.Count("Alarm"), 1) << "the noise timer runs on from the last alarm, not restarted";

    Alarm->DestroyZone();
    EXPECT_FALSE(Alarm->IsAlarm());
    EXPECT_FALSE(Playing(Alarm));
    Noises.Senders.clear();
    Visit(IN_ALARM);
    Run(15, DT);
    EXPECT_FALSE(Alarm->IsAlarm());
    EXPECT_EQ(Noises.Count("Alarm"), 0);
}

TEST_F(AlarmZones, AResetEndsTheAlarmButKeepsAShutdown)
{
    Visit(IN_ALARM);
    Visit(IN_SILENT);
    Silent->DisableObject();
    Alarm->Reset();
    EXPECT_FALSE(Alarm->IsAlarm());
    EXPECT_FALSE(Playing(Alarm));
    Noises.Senders.clear();
    Run(15, DT);
    EXPECT_EQ(Noises.Count("Alarm"), 0);
    // A reset also puts the noise timer back, unlike disabling, so both the entry and the step are
    // heard again.
    Visit(IN_ALARM);
    EXPECT_EQ(Noises.Count("Alarm"), 2) << "the next alarm sends its second noise in the next frame again";

    Alarm->DeactivateObject(5);
    Alarm->Reset();
    EXPECT_FALSE(Alarm->IsActive());
    EXPECT_GT(Alarm->DisabledTime(), 4);
}

TEST_F(AlarmZones, AZoneWithoutATriggerWatchesNothingAndSaysSo)
{
    // The zone's complaint is logged while the level loads, before this test's body begins.
    auto* blind = Get<AttractiveZone>("Director/Blind");
    EXPECT_EQ(blind->Volume(), nullptr);
    EXPECT_TRUE(Log.Contains("AttractiveZone Blind: no Trigger on it or below; it watches nothing"));
    EXPECT_TRUE(blind->IsActive());
}

TEST_F(AlarmZones, AZoneRemovedBeforeItsVolumeIsNotCalledAgain)
{
    // Fetched first, because the zone must not be used once it has been destroyed.
    Trigger* volume = Alarm->Volume();
    ASSERT_NE(volume, nullptr);
    // Destroys the zone component and leaves its object with the volume in place; the frame after
    // it lets the removal take effect.
    Engine::Destroy(static_cast<Engine::Component*>(Alarm));
    Frames(1);
    Noises.Senders.clear();
    Player->GetTransform().SetPosition(IN_ALARM);
    Frames(3);
    // Shows that the volume did notice the player, so the silence checked next means that the
    // removed zone was no longer called.
    EXPECT_TRUE(volume->IsPlayerIn());
    EXPECT_TRUE(Noises.Senders.empty());
}

} // namespace
