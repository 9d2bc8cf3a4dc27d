// The security camera: sweep, detection, following and return, siren, shutdowns and blinking, hits,
// exploit and spying, on a camera built in code in a small mission with the player.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Camera.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/IAIEntity.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Hiding/HidingPlace.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Objects/SecurityCamera.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/RPG/AttributeManager.h"
#include "game/RPG/IAttributeModifier.h"
#include "tests/game/Security/SecurityLevel.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;
using Game::Utils::FloatRange;

namespace
{

// An eighth of a second is exact in binary, so frame counts add up without rounding: 8 frames are
// 1 s and 240 are exactly 30 s. The tests that check the very frame of a switch depend on this.
constexpr float FRAME = 0.125f;

/// The alarm's steps as they happen: "siren" (seen from AlarmActivated), "AlarmActivated",
/// "noise.appeared Camera", "security.alarmed Camera x y z".
class AlarmLog : public Engine::Object
{
public:
    AlarmLog()
    {
        Game::Messages::Subscribe(Game::MessageID::Noise::Appeared, this, &AlarmLog::OnNoise);
        Game::Messages::Subscribe(Game::MessageID::Security::Alarmed, this, &AlarmLog::OnAlarmed);
    }
    ~AlarmLog() override
    {
        Game::Messages::Unsubscribe(Game::MessageID::Noise::Appeared, this, &AlarmLog::OnNoise);
        Game::Messages::Unsubscribe(Game::MessageID::Security::Alarmed, this, &AlarmLog::OnAlarmed);
    }
    // The listener holds plain pointers to the log and the camera and is not removed again, so
    // both must be alive whenever the camera raises AlarmActivated.
    void Watch(SecurityCamera* camera)
    {
        camera->AlarmActivated().AddListener(
            [this, camera]
            {
                // The siren is sampled inside the event, so "siren" lands before "AlarmActivated"
                // only if the sound was already playing when the event fired. That is how the
                // order of the two steps becomes visible in Lines.
                const Engine::AudioSource* audio = camera->GetComponent<Engine::AudioSource>();
                if (audio && audio->IsPlaying()) Lines.push_back("siren");
                Lines.push_back("AlarmActivated");
            });
    }
    std::vector<std::string> Lines;
    Engine::Vector3 LastPosition;
    int Alarms = 0;

private:
    static std::string NameOf(Engine::Object* sender)
    {
        const auto* c = dynamic_cast<const Engine::Component*>(sender);
        return c ? c->GetSceneObject()->Name() : "-";
    }
    void OnNoise(Engine::Object* sender, const std::any& param)
    {
        // A noise is expected to carry no parameter; the suffix makes an unexpected one break the
        // exact comparison of Lines.
        Lines.push_back("noise.appeared " + NameOf(sender) + (param.has_value() ? " (param)" : ""));
    }
    void OnAlarmed(Engine::Object* sender, const std::any& param)
    {
        // The pointer form of any_cast gives null for a wrong or empty payload instead of
        // throwing. Such an alarm is still counted and logged with " ?", while LastPosition keeps
        // its earlier value.
        const auto* at = std::any_cast<Engine::Vector3>(&param);
        ++Alarms;
        if (at) LastPosition = *at;
        Lines.push_back("security.alarmed " + NameOf(sender) + (at ? " position" : " ?"));
    }
};

/// A ConfuseSecurity gear.
class Confuser : public Game::RPG::IAttributeModifier
{
public:
    Game::RPG::AttributeData Data{"Attribute.ConfuseSecurity", 1, 0};
    const Game::Settings::SpriteRef& Icon() const override { return m_Icon; }
    // Hands out a pointer to its own Data, not a copy, so a Confuser has to be unregistered before
    // it goes out of scope. The tests do so at the end of each round.
    void GetModifiers(std::vector<Game::RPG::AttributeData*>& out) override { out.push_back(&Data); }

private:
    Game::Settings::SpriteRef m_Icon;
};

/// An AI entity that records the alerts it is given.
class AlertedAgent : public Agent, public IAIEntity
{
public:
    // Taken from the same scene object, so a test sets the alert range by adding an AIConfig
    // beside this component. The other parts are null; Inspect gets only the config and SetAlert
    // to work with.
    Game::Gameplay::AIConfig* AIConfig() const override { return GetComponent<Game::Gameplay::AIConfig>(); }
    ComponentSensors* Sensors() const override { return nullptr; }
    Agent* Owner() override { return this; }
    FactsManager* Facts() const override { return nullptr; }
    TargetsManager* Targets() const override { return nullptr; }
    Game::Gameplay::Blackboard* Blackboard() const override { return nullptr; }
    void SetAlert(float seconds) override { Alerts.push_back(seconds); }
    std::vector<float> Alerts;
};

/// An agent that is no AI entity.
class PlainAgent : public Agent
{
};

// Builds cameras in code and drives them by hand: a test calls MakeCamera, then Start, then raises
// trigger events or hits and ticks frames. Volume and Lens point at the parts of the camera made
// last, so with two cameras they no longer reach the first. Alarms hears the bus messages of every
// camera.
class SecurityCameraTest : public TestSupport::SecurityLevel
{
protected:
    /// A camera 10 units ahead of the start looking back at it, its parts under a rotator.
    SecurityCamera* MakeCamera(const std::string& name, FloatRange limits = {-40, 40}, bool holder = true)
    {
        SecurityCamera* camera = Point<SecurityCamera>(name, {0, 3, 10});
        Engine::SceneObject* o = camera->GetSceneObject();
        o->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 180, 0));
        auto* audio = o->AddComponent<Engine::AudioSource>();
        Engine::AudioClip siren;
        siren.m_Name = "Audio/Siren";
        // The clip is much shorter than the 10 s alarm, so a siren still playing after 5 s cannot
        // be explained by the length of the clip alone.
        siren.m_Length = 2;
        audio->SetClip(std::make_shared<const Engine::AudioClip>(siren));
        // Must stay the first child of the camera: the return test reads the view direction from
        // Child(0). Sensors, lens and holder hang below it so that they turn together with the
        // sweep.
        Engine::SceneObject* rotator = o->CreateChild("Rotator");
        Engine::SceneObject* active = rotator->CreateChild("SensorActive");
        auto* box = active->AddComponent<Engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({4, 4, 8});
        // Most tests raise enter, stay and exit on this trigger directly instead of moving the
        // player through the box, which keeps them independent of the physics step.
        Volume = active->AddComponent<Trigger>();
        Engine::SceneObject* passive = rotator->CreateChild("SensorPassive");
        Engine::SceneObject* lens = rotator->CreateChild("Lens");
        lens->AddComponent<Engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
        Lens = lens->AddComponent<HitZone>();
        camera->SetRotator(rotator);
        // Without a holder the camera has no place to look from and CanSpy is false; the spying
        // test makes such a camera on purpose.
        if (holder) camera->SetCameraHolder(rotator->CreateChild("Holder"));
        camera->SetSensorActive(active);
        camera->SetSensorPassive(passive);
        camera->SetAngleRange(limits);
        // Equal ends leave no spread in the interval, so each sweep leg lasts 3 s, or 24 frames of
        // FRAME, and the tests can count on it.
        camera->SetScanInterval({3, 3});
        Alarms.Watch(camera);
        return camera;
    }
    // Cameras and views have to be made before this call, since it initialises the director and
    // spawns the player. A failed ASSERT leaves only this helper, not the test that called it.
    void Start(SecurityCamera* camera)
    {
        Begin();
        ASSERT_TRUE(camera->IsInitialized());
    }
    /// A hiding spot next to the player.
    HidingPlace* Spot()
    {
        return ThePlayer->GetSceneObject()->CreateChild("Bush")->AddComponent<HidingPlace>();
    }
    void Hit(EDamageType type)
    {
        DamageData record;
        record.DamageType = type;
        // The hit goes in through the lens's zone, the way a shot would arrive, and not through a
        // call on the camera.
        Lens->RegisterHit(record);
    }
    // Looks at the object's own flag, not at its parents', and counts a missing object as not
    // shown.
    static bool Shows(const Engine::SceneObject* o) { return o && o->ActiveSelf(); }

    Trigger* Volume = nullptr;
    HitZone* Lens = nullptr;
    AlarmLog Alarms;
};

TEST_F(SecurityCameraTest, TheSweepHeadsForTheLowerLimitFirstStaysWithinAndTurnsBackAfterTheInterval)
{
    SecurityCamera* camera = MakeCamera("Camera", {-5, 5});
    camera->SetRotationScanSpeed(2);
    Start(camera);
    EXPECT_EQ(camera->TargetAngle(), -5);
    // At speed 2 a frame turns the camera by 0.25 degrees. The way from 0 to -5 takes 20 frames,
    // so the 24 frames of the first interval reach the limit with some to spare.
    const float step = 2 * FRAME;
    float previous = camera->Yaw();
    float lowest = previous;
    int framesDown = 0;
    for (int i = 0; i < 24; ++i) // 3 s
    {
        Frames(1, FRAME);
        // During the first interval the yaw may fall or hold but not rise; the small tolerance is
        // for float noise.
        EXPECT_LE(camera->Yaw(), previous + 1e-4f) << "frame " << i;
        previous = camera->Yaw();
        lowest = std::min(lowest, previous);
        ++framesDown;
    }
    EXPECT_NEAR(lowest, -5, step + 1e-3f);
    EXPECT_GE(lowest, -5 - step) << "no limit passed by more than one step";
    // Two frames more than the interval, so the check does not depend on the exact frame in which
    // the target flips.
    Frames(2, FRAME);
    EXPECT_EQ(camera->TargetAngle(), 5) << "the interval has run out";
    const float before = camera->Yaw();
    Frames(4, FRAME);
    EXPECT_NEAR(camera->Yaw() - before, 4 * step, 1e-3f) << "heading for the upper limit";
    // The turn comes from the clock and not from reaching the limit: a 3 s leg covers at most 24 *
    // 0.25 = 6 degrees, so a leg that starts near -5 turns back near 1. Ten seconds later the yaw
    // is therefore negative again.
    Frames(80, FRAME);
    EXPECT_LE(camera->Yaw(), 5 + step);
    EXPECT_LT(camera->Yaw(), 0) << "back towards the lower limit after the second interval";
}

struct SeenCase
{
    const char* Who;
    // Puts the player into the state under test. The Confuser lives for one round of the loop, so
    // whatever is registered here must be undone in the same round.
    std::function<void(Game::Gameplay::Player*, Confuser&)> Prepare;
    bool Alarm;
};

TEST_F(SecurityCameraTest, OnlyAVisiblePlayerEnteringTheVolumeRaisesTheAlarmInOrder)
{
    const SeenCase cases[] = {
        {"visible", [](Player*, Confuser&) {}, true},
        {"ghost", [](Player* p, Confuser&) { p->IsGhostMode = true; }, false},
        {"invisible", [](Player* p, Confuser&) { p->IsInvisible = true; }, false},
        {"confusing security", [](Player* p, Confuser& c) { p->Attributes()->Register(&c); }, false},
    };
    SecurityCamera* camera = MakeCamera("Camera");
    Start(camera);
    for (const SeenCase& c : cases)
    {
        SCOPED_TRACE(c.Who);
        Confuser confuser;
        c.Prepare(ThePlayer, confuser);
        Alarms.Lines.clear();
        // The statistic adds up over the cases, so each case compares with its own starting value.
        const int before = Director->MissionStatistics().CameraAlarmsTriggered;
        // No frame runs between this call and the checks: the whole alarm, from siren to message,
        // has to happen inside the enter event.
        Volume->InvokeAgentEnter(ThePlayer);
        if (c.Alarm)
        {
            EXPECT_EQ(Alarms.Lines,
                      (std::vector<std::string>{"siren", "AlarmActivated", "noise.appeared Camera",
                                                "security.alarmed Camera position"}));
            EXPECT_EQ(Alarms.LastPosition, ThePlayer->GetSceneObject()->GetTransform().Position());
            // While alarmed, the camera reports the place of the alarm as its Position, not the
            // place where it hangs.
            EXPECT_EQ(camera->Position(), Alarms.LastPosition) << "guards come to the alarm";
            EXPECT_EQ(Director->MissionStatistics().CameraAlarmsTriggered, before + 1);
            EXPECT_EQ(camera->Target(), ThePlayer);
        }
        else
        {
            EXPECT_TRUE(Alarms.Lines.empty());
            EXPECT_EQ(camera->Target(), nullptr);
            EXPECT_EQ(Director->MissionStatistics().CameraAlarmsTriggered, before);
        }
        // Undoes all the states whichever case ran, so Unregister has to accept a modifier that
        // was not registered. The 60 frames then give the camera 7.5 s to settle before the next
        // case enters the volume.
        Volume->InvokeAgentExit(ThePlayer);
        ThePlayer->IsGhostMode = ThePlayer->IsInvisible = false;
        ThePlayer->Attributes()->Unregister(&confuser);
        Frames(60, FRAME);
    }
}

TEST_F(SecurityCameraTest, AHiddenPlayerIsMissedUntilStepingOutOfHidingInsideTheVolume)
{
    SecurityCamera* camera = MakeCamera("Camera");
    Start(camera);
    HidingPlace* spot = Spot();
    ThePlayer->UseHidingPlace(spot);
    ASSERT_TRUE(ThePlayer->IsHidden());
    Volume->InvokeAgentEnter(ThePlayer);
    // The enter event is already spent on a hidden player, so the stay event is what must notice
    // the player later. It is raised by hand here, once while hidden and again after leaving the
    // spot.
    Volume->AgentStay().Invoke(ThePlayer);
    EXPECT_EQ(Alarms.Alarms, 0);
    ThePlayer->LeaveHidingPlace(spot);
    ASSERT_FALSE(ThePlayer->IsHidden());
    Volume->AgentStay().Invoke(ThePlayer);
    EXPECT_EQ(Alarms.Alarms, 1);
    Volume->AgentStay().Invoke(ThePlayer);
    EXPECT_EQ(Alarms.Alarms, 1) << "a new alarm needs the player to leave and come back";
    Volume->InvokeAgentExit(ThePlayer);
    Volume->InvokeAgentEnter(ThePlayer);
    EXPECT_EQ(Alarms.Alarms, 2);
}

TEST_F(SecurityCameraTest, TheFollowedPlayerIsTrackedWithinTheLimitsAndTheSirenStopsAfterTheAlarmTime)
{
    SecurityCamera* camera = MakeCamera("Camera", {-20, 20});
    Start(camera);
    // Far to the camera's side: the follow turns at most 1 rad/s and stops at the yaw limit.
    ThePlayer->GetSceneObject()->GetTransform().SetPosition({-30, 0, 10});
    Volume->InvokeAgentEnter(ThePlayer);
    ASSERT_EQ(camera->Target(), ThePlayer);
    const auto* audio = camera->GetComponent<Engine::AudioSource>();
    EXPECT_TRUE(audio->IsPlaying());
    float previous = camera->Yaw();
    for (int i = 0; i < 40; ++i)
    {
        Frames(1, FRAME);
        // One radian a second is 57.3 degrees, or about 7.16 degrees in a frame of 0.125 s. At
        // that rate the 20 degree limit is reached within three frames, and the rest of the loop
        // tests the clamp.
        EXPECT_LE(std::abs(camera->Yaw() - previous), FRAME * Engine::Mathf::Rad2Deg + 1e-2f)
            << "frame " << i;
        EXPECT_LE(std::abs(camera->Yaw()), 20 + 1e-3f) << "clamped to the limits";
        previous = camera->Yaw();
    }
    // The absolute value is compared because the side to which the camera turns does not matter
    // here.
    EXPECT_NEAR(std::abs(camera->Yaw()), 20, 1e-3f) << "clamped at a limit";
    EXPECT_EQ(camera->Target(), ThePlayer);
    EXPECT_TRUE(audio->IsPlaying()) << "5 s into the alarm";
    // Together with the 40 frames above this makes 79 frames, or 9.875 s. The next frame completes
    // 10 s and is the one in which the siren must stop.
    Frames(39, FRAME);
    EXPECT_TRUE(audio->IsPlaying());
    Frames(1, FRAME);
    EXPECT_FALSE(audio->IsPlaying()) << "10 s";
    EXPECT_EQ(camera->Target(), ThePlayer) << "still followed";
    EXPECT_EQ(Alarms.Alarms, 1);
}

TEST_F(SecurityCameraTest, TheTargetIsDroppedWhenHiddenOrConfusedAndTheCameraReturnsBeforeSweeping)
{
    SecurityCamera* camera = MakeCamera("Camera");
    Start(camera);
    HidingPlace* spot = Spot();
    Confuser confuser;
    // Two ways to lose a target that is still inside the volume. No exit event is raised for them,
    // so the camera has to notice the change in its own update, within one frame.
    const std::function<void()> drops[] = {
        [&] { ThePlayer->UseHidingPlace(spot); },
        [&] { ThePlayer->Attributes()->Register(&confuser); },
    };
    for (const auto& drop : drops)
    {
        Volume->InvokeAgentEnter(ThePlayer);
        ASSERT_EQ(camera->Target(), ThePlayer);
        drop();
        Frames(1, FRAME);
        EXPECT_EQ(camera->Target(), nullptr);
        // Both undo calls run after either drop, so each has to tolerate having nothing to undo.
        // The player then leaves the volume, so that the next round's enter raises a fresh alarm.
        ThePlayer->LeaveHidingPlace(spot);
        ThePlayer->Attributes()->Unregister(&confuser);
        Volume->InvokeAgentExit(ThePlayer);
        Frames(40, FRAME);
    }

    ThePlayer->GetSceneObject()->GetTransform().SetPosition({-20, 0, 10});
    Volume->InvokeAgentEnter(ThePlayer);
    // One second of following can turn the camera by up to 57 degrees, so it gets well away from
    // its initial direction before the player leaves. The angle is measured in space, so it
    // includes any tilt as well as the yaw.
    Frames(8, FRAME);
    const float away = Engine::Vector3::Angle(camera->InitialDirection(),
                                              camera->GetSceneObject()->Child(0)->GetTransform().Forward());
    ASSERT_GT(away, 20);
    Volume->InvokeAgentExit(ThePlayer);
    EXPECT_TRUE(camera->IsReturning());
    // NextScanTime counts down while the camera sweeps. An unchanged value during the return
    // therefore shows that the sweep is paused, and a smaller one afterwards that it has resumed.
    const float next = camera->NextScanTime();
    int frames = 0;
    // The bound of 200 frames, or 25 s, turns a camera that does not get back into a failed check
    // instead of an endless loop.
    while (camera->IsReturning() && frames < 200)
    {
        EXPECT_EQ(camera->NextScanTime(), next) << "the sweep waits";
        Frames(1, FRAME);
        ++frames;
    }
    EXPECT_FALSE(camera->IsReturning());
    EXPECT_LE(Engine::Vector3::Angle(camera->InitialDirection(),
                                     camera->GetSceneObject()->Child(0)->GetTransform().Forward()),
              1.0f);
    // At 1 radian a second the angle in radians is also the time in seconds: 40 degrees are 0.70
    // s, which takes six frames. Three frames of slack cover the rounding to whole frames and the
    // tolerance of the arrival.
    EXPECT_NEAR(frames * FRAME, away * Engine::Mathf::Deg2Rad, 3 * FRAME) << "1 rad a second";
    Frames(1, FRAME);
    EXPECT_LT(camera->NextScanTime(), next) << "sweeping again";
}

struct ShutdownCase
{
    float Duration;
    float BlinkFrom; // seconds after the shutdown, on a 0.05 s frame
};

TEST_F(SecurityCameraTest, ATimedShutdownBlinksInItsLastTenSecondsFasterAndFasterAndComesBack)
{
    constexpr float STEP = 0.05f;
    // The long shutdown waits 110 s before it blinks. The short one is less than ten seconds from
    // the start, so it blinks from its first frame. Both run on the same camera, so the second
    // also shows that the first left no blink state behind.
    const ShutdownCase cases[] = {{120, 110}, {5, STEP}};
    SecurityCamera* camera = MakeCamera("Camera");
    Start(camera);
    for (const ShutdownCase& c : cases)
    {
        SCOPED_TRACE(c.Duration);
        camera->DeactivateObject(c.Duration);
        EXPECT_FALSE(camera->IsActive());
        EXPECT_FALSE(Shows(camera->SensorActive()));
        EXPECT_TRUE(Shows(camera->SensorPassive()));
        std::vector<float> toggles;
        bool shown = false;
        float blinkStart = -1;
        // Rounded because 0.05 is not exact in binary: a quotient just under 2400 would be cut to
        // 2399 and the loop would end a frame early.
        const int frames = static_cast<int>(std::lround(c.Duration / STEP));
        for (int i = 1; i <= frames; ++i)
        {
            Frames(1, STEP);
            const float t = i * STEP;
            if (camera->IsBlinking() && blinkStart < 0) blinkStart = t;
            // The last frame is left out, since the sensor shown then belongs to the camera coming
            // back and would be counted as one more blink.
            if (i < frames && Shows(camera->SensorActive()) != shown)
            {
                shown = !shown;
                toggles.push_back(t);
                EXPECT_NE(Shows(camera->SensorPassive()), shown) << "one look or the other";
            }
            if (i < frames)
            {
                EXPECT_FALSE(camera->IsActive()) << t;
            }
        }
        EXPECT_NEAR(blinkStart, c.BlinkFrom, 1e-3f);
        ASSERT_GE(toggles.size(), 3u);
        EXPECT_NEAR(toggles.front(), c.BlinkFrom, 1e-3f) << "the first switch shows the sensor";
        const float remaining = c.Duration - toggles.front();
        const float D = c.Duration - blinkStart;
        // The wait between switches shrinks with the share of the blink time that is left, but not
        // below 0.1 s. In the 120 s case the first wait is 10 / 10 = 1 s; with 1 s or less
        // remaining it stays at 0.1 s.
        EXPECT_NEAR(toggles[1] - toggles[0], std::max(remaining / D, 0.1f), 2 * STEP);
        EXPECT_NEAR(toggles[toggles.size() - 1] - toggles[toggles.size() - 2], 0.1f, 2 * STEP)
            << "ten times a second at the end";
        EXPECT_TRUE(camera->IsActive()) << "back";
        EXPECT_FALSE(camera->IsBlinking());
        EXPECT_TRUE(Shows(camera->SensorActive()));
        EXPECT_FALSE(Shows(camera->SensorPassive()));
        EXPECT_TRUE(camera->SensorCollider()->Enabled());
    }
}

struct HitCase
{
    EDamageType Type;
    bool SwitchesOff;
};

TEST_F(SecurityCameraTest, OnlyAnEnergyHitSwitchesTheCameraOffForThirtySeconds)
{
    // The last type combines two flags, so the camera must test for the energy bit and not compare
    // the whole value. This case stands last because it is the only one that changes the camera.
    const HitCase cases[] = {{EDamageType::Bullet, false},
                             {EDamageType::Melee, false},
                             {EDamageType::Explosion, false},
                             {EDamageType::Energetic | EDamageType::Bullet, true}};
    SecurityCamera* camera = MakeCamera("Camera");
    Start(camera);
    for (const HitCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.Type));
        Hit(c.Type);
        EXPECT_EQ(camera->IsActive(), !c.SwitchesOff);
        EXPECT_EQ(camera->CanRotate(), !c.SwitchesOff) << "the sweep stops";
        if (!c.SwitchesOff) continue;
        const float yaw = camera->Yaw();
        // 239 frames are 29.875 s, still off; one more makes 30 s. The yaw is compared exactly, as
        // a camera that is off must not drift at all.
        Frames(239, FRAME);
        EXPECT_FALSE(camera->IsActive());
        EXPECT_EQ(camera->Yaw(), yaw);
        Frames(1, FRAME);
        EXPECT_TRUE(camera->IsActive()) << "30 s";
        EXPECT_TRUE(camera->CanRotate());
    }
}

TEST_F(SecurityCameraTest, ShutdownsNeverShortenARunningOneAndASwitchOffForGoodStays)
{
    SecurityCamera* camera = MakeCamera("Camera");
    Start(camera);
    Volume->InvokeAgentEnter(ThePlayer);
    // An alarm has to be running first, or the checks that the shutdown ends it would pass without
    // proving anything.
    ASSERT_NE(camera->AlarmEndTime(), 0);
    camera->DeactivateObject(120);
    EXPECT_EQ(camera->AlarmEndTime(), 0) << "off: the alarm ends";
    EXPECT_EQ(camera->Target(), nullptr);
    EXPECT_FALSE(camera->GetComponent<Engine::AudioSource>()->IsPlaying());
    // The hit asks for 30 s while 120 s are left; the longer time wins. No frame has run yet, so
    // the value is still exactly 120.
    Hit(EDamageType::Energetic);
    EXPECT_EQ(camera->DisabledTime(), 120) << "a hit does not cut a 120 s shutdown to 30 s";
    Frames(8 * 105, FRAME); // 15 s left: not blinking yet
    // Asks for less than the 15 s left, so it changes nothing and the countdown goes on from 15.
    camera->DeactivateObject(5);
    EXPECT_EQ(camera->DisabledTime(), 15);
    Frames(8 * 6, FRAME); // 9 s left: blinking
    ASSERT_TRUE(camera->IsBlinking());
    // Now 120 s is more than the 9 s left, so it replaces the countdown and takes the camera out
    // of its last ten seconds. The blink may have left either sensor showing, hence the checks on
    // both looks.
    camera->DeactivateObject(120);
    Frames(1, FRAME);
    EXPECT_FALSE(camera->IsBlinking()) << "a longer shutdown stops the blink";
    EXPECT_FALSE(Shows(camera->SensorActive())) << "the look of a camera that is off";
    EXPECT_TRUE(Shows(camera->SensorPassive()));
    EXPECT_TRUE(camera->SensorCollider()->Enabled());

    // A switch-off for good has no countdown: DisabledTime is 0 while the camera is inactive. The
    // system shutdown and the hit that follow must not start one, and 130 s is longer than the
    // earlier 120 s shutdown could have lasted.
    camera->DisableCamera();
    EXPECT_FALSE(camera->IsActive());
    EXPECT_EQ(camera->DisabledTime(), 0);
    Security->DeactivateSecuritySystem();
    Hit(EDamageType::Energetic);
    Frames(8 * 130, FRAME);
    EXPECT_FALSE(camera->IsActive()) << "off for good";
    Volume->InvokeAgentEnter(ThePlayer);
    // The one alarm counted is the one from the beginning of the test.
    EXPECT_EQ(Alarms.Alarms, 1);
}

TEST_F(SecurityCameraTest, AResetKeepsATimedShutdownStopsTheBlinkAndTurnsBack)
{
    SecurityCamera* camera = MakeCamera("Camera");
    Start(camera);
    // Less than ten seconds, so it blinks at once. Two frames leave 7.75 s, and the reset must
    // keep that countdown.
    camera->DeactivateObject(8);
    Frames(2, FRAME);
    ASSERT_TRUE(camera->IsBlinking());
    camera->Reset(); // as after a lost life
    EXPECT_FALSE(camera->IsBlinking());
    EXPECT_FALSE(Shows(camera->SensorActive())) << "still off";
    EXPECT_GT(camera->DisabledTime(), 7);
    // Turning is allowed although the camera is still off, so that it can get back to its initial
    // direction.
    EXPECT_TRUE(camera->CanRotate());
}

TEST_F(SecurityCameraTest, TheExploitRaisesTheAlarmAtTheNearestSurfaceInViewOrAtTheCamera)
{
    SecurityCamera* camera = MakeCamera("Camera");
    Start(camera);
    Engine::Transform* holder = camera->CameraHolder();
    // No player is in the volume: the exploit raises the alarm by itself, which is why the
    // mission's count of camera alarms stays at 0.
    Security->ExploitSecuritSystem(camera);
    EXPECT_EQ(Alarms.Alarms, 1);
    EXPECT_EQ(Alarms.LastPosition, camera->GetSceneObject()->GetTransform().Position())
        << "nothing within 20";
    EXPECT_EQ(Director->MissionStatistics().CameraAlarmsTriggered, 0) << "no statistic";

    // Made far one first, so that the cast lists it first.
    for (float distance : {15.0f, 12.0f, 25.0f})
    {
        Engine::SceneObject* wall = Scene->CreateObject("Wall");
        // The wall is 1 deep, so its centre lies half a unit behind its near face: 12.5 puts the
        // face at 12. The holder's rotation sets the face square to the view. The wall at 25 is
        // out of reach and must not matter.
        wall->GetTransform().SetPosition(holder->Position() + holder->Forward() * (distance + 0.5f));
        wall->GetTransform().SetRotation(holder->Rotation());
        wall->AddComponent<Engine::BoxCollider>()->SetSize({4, 4, 1});
    }
    // No frame has run since the walls were placed, so the sweep has not turned the holder away
    // from them.
    camera->Exploit();
    EXPECT_EQ(Alarms.Alarms, 2);
    EXPECT_NEAR(Engine::Vector3::Distance(Alarms.LastPosition, holder->Position()), 12, 1e-3f);
}

TEST_F(SecurityCameraTest, SpyingPutsThePlayersViewOnTheHolderAndExitRestoresIt)
{
    SecurityCamera* camera = MakeCamera("Camera");
    SecurityCamera* blind = MakeCamera("Blind", {-40, 40}, false);
    // The view is made before Start, so that it already exists when the player is spawned.
    Engine::SceneObject* eye = DirectorObject->CreateChild("View");
    eye->AddComponent<Engine::UI::Camera>();
    eye->AddComponent<PlayerCamera>();
    Start(camera);
    EXPECT_TRUE(camera->CanSpy());
    EXPECT_FALSE(blind->CanSpy());
    // Spying through a camera without a holder must do nothing, rather than leave the player half
    // inside it.
    blind->StartSpy(ThePlayer);
    EXPECT_FALSE(blind->IsPlayerInside());

    camera->StartSpy(ThePlayer);
    EXPECT_TRUE(camera->IsPlayerInside());
    EXPECT_EQ(ThePlayer->InObject(), camera);
    ComponentPlayerController* controller = ThePlayer->PlayerController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->IsMoveLocked());
    EXPECT_TRUE(controller->IsLookLocked());
    EXPECT_FALSE(Shows(camera->SensorActive()));
    EXPECT_FALSE(Shows(camera->SensorPassive()));
    PlayerCamera* view = ThePlayer->PlayerCamera();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(eye->Parent(), camera->CameraHolder()->GetSceneObject());
    EXPECT_FLOAT_EQ(view->FOV(), 90) << "at once";
    // A shutdown during spying changes the camera's state, but its look stays hidden until Exit,
    // which then shows the passive sensor.
    camera->DeactivateObject(30);
    EXPECT_FALSE(Shows(camera->SensorPassive())) << "hidden while spied through";

    camera->Exit(ThePlayer);
    EXPECT_FALSE(camera->IsPlayerInside());
    EXPECT_EQ(ThePlayer->InObject(), nullptr);
    EXPECT_FALSE(controller->IsMoveLocked());
    EXPECT_FALSE(controller->IsLookLocked());
    EXPECT_FALSE(Shows(camera->SensorActive()));
    EXPECT_TRUE(Shows(camera->SensorPassive())) << "the look of a camera that is off";
    EXPECT_NE(eye->Parent(), camera->CameraHolder()->GetSceneObject()) << "back on the player";
    // Restored by Exit itself, with no frame in between, just as the 90 was set at once by
    // StartSpy.
    EXPECT_FLOAT_EQ(view->FOV(), view->DefaultFOV);
}

} // namespace

namespace
{

TEST_F(SecurityCameraTest, InspectAlertsAnAIEntityForADurationOfItsAlertRange)
{
    SecurityCamera* camera = MakeCamera("Camera");
    Start(camera);
    Engine::SceneObject* guard = Scene->CreateObject("Guard");
    guard->AddComponent<AIConfig>()->AlertState.Duration = {4, 6};
    auto* entity = guard->AddComponent<AlertedAgent>();
    // The duration is picked from a range, so it is drawn twenty times; a single draw could fall
    // within the limits by luck.
    for (int i = 0; i < 20; ++i)
        camera->Inspect(entity);
    ASSERT_EQ(entity->Alerts.size(), 20u);
    for (float seconds : entity->Alerts)
        EXPECT_TRUE(FloatRange(4, 6).IsInRange(seconds)) << seconds;
    // An agent that is no AI entity and a null agent have nothing to alert. These calls only have
    // to return.
    camera->Inspect(Scene->CreateObject("Walker")->AddComponent<PlainAgent>());
    camera->Inspect(nullptr);
}

} // namespace

namespace
{

// Uses a loaded mission and real movement instead of the hand-built camera and hand-raised events
// of SecurityCameraTest.
class SecurityCameraLevel : public TestSupport::ZoneLevel
{
};

TEST_F(SecurityCameraLevel, APlayerWalkingIntoTheCamerasVolumeIsSeenThroughThePhysicsStep)
{
    // Created before the level loads so that no alarm is missed. It does not watch the camera's
    // own event, so it hears only the bus messages.
    AlarmLog alarms;
    ASSERT_TRUE(LoadAndSpawn("SecurityCamera.json"));
    auto* camera = Get<SecurityCamera>("Director/CorridorCamera");
    ASSERT_TRUE(camera->IsInitialized());
    EXPECT_TRUE(camera->CanSpy());
    // The steps along z go from outside the volume to inside and out again. Enter and exit come
    // from the physics step here, which is what this test adds to the others.
    WalkTo({0, 0, 5}, 0.5f);
    EXPECT_EQ(alarms.Alarms, 0) << "outside the volume";
    WalkTo({0, 0, 12}, 0.5f);
    EXPECT_EQ(alarms.Alarms, 1);
    EXPECT_EQ(camera->Target(), Player);
    EXPECT_EQ(Director->MissionStatistics().CameraAlarmsTriggered, 1);
    WalkTo({0, 0, 5}, 0.5f);
    EXPECT_EQ(camera->Target(), nullptr) << "left the volume";
}

} // namespace
