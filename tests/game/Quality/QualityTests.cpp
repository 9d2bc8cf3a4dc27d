/*
 * Drives the start-up quality measurement and the objects that depend on the quality level, with
 * frame times chosen by the tests instead of a real clock. The benchmark tests tick the runtime
 * with a time looked up by the engine's current level, so a level the benchmark switches to
 * changes the speed it then measures. They compare three things: the level stored in the user
 * settings, the level applied in the engine, and the number of engine changes on the way. The
 * remaining tests check that a scene object reacts to the options message and that the camera's
 * volumes are switched by kind, with a fallback to the default kind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/render/Light.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Gameplay/Quality/Benchmark.h"
#include "game/Gameplay/Quality/CameraEffects.h"
#include "game/Gameplay/Quality/QualityControlledItem.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/UserSettings.h"
#include "tests/game/MissionContext/MissionContext.h"

using Game::EQualityLevel;
using Game::UserSettings;
using Game::Gameplay::Benchmark;

namespace
{

// Puts a benchmark into the tutorial's mission context. The component is added but not initialised
// here, so a test can still look at its availability or store a level before measuring begins.
class BenchmarkTest : public TestSupport::MissionContextTest
{
protected:
    BenchmarkTest() : MissionContextTest("Mission.Tutorial")
    {
        // The level is forced to 0 before the count is read, so this change is not counted by
        // Changes().
        Engine::QualitySettings::SetQualityLevel(0, true);
        m_ChangesBefore = Engine::QualitySettings::ChangeCount();
        Subject = Scene->CreateObject("Benchmark")->AddComponent<Benchmark>();
    }

    /// Runs frames whose real time depends on the engine's level until the benchmark is ready.
    int Measure(const std::map<int, float>& frameTime)
    {
        // The limit of 1000 frames turns a benchmark that never finishes into a failed expectation
        // instead of a hang. The table needs an entry for whichever level is current at a tick,
        // because at() throws on a missing key.
        int frames = 0;
        while (!Subject->IsReadyForActivation() && frames < 1000)
        {
            Runtime.Tick(frameTime.at(Engine::QualitySettings::GetQualityLevel()));
            ++frames;
        }
        EXPECT_TRUE(Subject->IsReadyForActivation());
        return frames;
    }
    int Changes() const { return Engine::QualitySettings::ChangeCount() - m_ChangesBefore; }

    Benchmark* Subject = nullptr;

private:
    int m_ChangesBefore = 0;
};

TEST_F(BenchmarkTest, FrameTimeTablesDecideTheStoredLevel)
{
    struct Case
    {
        const char* name;
        std::map<int, float> frameTime;
        int stored;
        int changes;
    };
    // The change counts follow from a start at level 0. Fast at Medium and slow at High goes 0 to
    // 1, 1 to 2 and back to 1, which makes 3. Slow at Medium goes to 1 and back to 0, which makes
    // 2. At exactly 1/55 second both steps up are kept, so 2 changes end at level 2.
    const Case cases[] = {
        {"fast at Medium, slow at High", {{0, 1.0f / 64}, {1, 1.0f / 64}, {2, 1.0f / 32}}, 1, 3},
        {"slow at Medium", {{0, 1.0f / 32}, {1, 1.0f / 32}, {2, 1.0f / 32}}, 0, 2},
        {"exactly the threshold passes", {{0, 1.0f / 55}, {1, 1.0f / 55}, {2, 1.0f / 55}}, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A stored level makes the benchmark unavailable, so without the reset the second case
        // would fail its IsAvailable check on the result of the first.
        Device.Reset();
        Engine::QualitySettings::SetQualityLevel(0, true);
        const int before = Engine::QualitySettings::ChangeCount();
        Benchmark* benchmark = Scene->CreateObject("Benchmark")->AddComponent<Benchmark>();
        ASSERT_TRUE(benchmark->IsAvailable(&Root));
        benchmark->Initialize(&Root);
        Subject = benchmark;
        // One frame at Medium's time starts the measurement but cannot complete it. The two checks
        // below depend on being in that intermediate state, where Low is already stored and the
        // scene still has to wait.
        Runtime.Tick(c.frameTime.at(1));
        EXPECT_EQ(UserSettings::GetQualityLevel(), 0) << "Low is stored while measuring";
        EXPECT_FALSE(benchmark->IsReadyForActivation());
        Measure(c.frameTime);
        EXPECT_EQ(UserSettings::GetQualityLevel(), c.stored);
        EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), c.stored);
        EXPECT_EQ(Engine::QualitySettings::ChangeCount() - before, c.changes);
        EXPECT_TRUE(Engine::QualitySettings::LastChangeAppliedExpensive());
        EXPECT_FALSE(benchmark->IsAvailable(&Root)) << "once per device";
    }
}

TEST_F(BenchmarkTest, FramesOfNoRealTimeAreSkipped)
{
    Subject->Initialize(&Root);
    // Of the 400 ticks 200 carry 1/60 second and 200 carry none, about 3.3 seconds in all, which
    // must be enough to finish. The loop is written out because Measure gives one fixed time per
    // level and cannot alternate.
    for (int i = 0; i < 400; ++i)
        Runtime.Tick(i % 2 ? 0.0f : 1.0f / 60);
    EXPECT_TRUE(Subject->IsReadyForActivation());
    EXPECT_EQ(UserSettings::GetQualityLevel(), 2) << "a device at 60 fps with stalls ends at High";
}

TEST_F(BenchmarkTest, TheSceneCameraIsConfiguredForEachLevelAndMayGoFirst)
{
    for (bool destroyCamera : {false, true})
    {
        SCOPED_TRACE(destroyCamera ? "camera destroyed while measuring" : "camera kept");
        Device.Reset();
        // Starting at 3, above High, shows that the result of 2 comes from measuring and not from
        // the level the engine happened to have.
        Engine::QualitySettings::SetQualityLevel(3, true);
        Engine::SceneObject* cameraObject = Scene->CreateObject("PlayerCamera");
        auto* layer = cameraObject->AddComponent<Engine::PostProcessLayer>();
        cameraObject->AddComponent<Game::Gameplay::PlayerCamera>();
        // The layer is switched on first, so finding it disabled after one tick proves that the
        // benchmark did it.
        layer->SetEnabled(true);
        Benchmark* benchmark = Scene->CreateObject("Benchmark")->AddComponent<Benchmark>();
        Subject = benchmark;
        benchmark->Initialize(&Root);
        Runtime.Tick(1.0f / 60);
        // The camera goes after the first tick, when the benchmark has already configured it. The
        // rest of the measurement must then run without it, and the layer pointer may no longer be
        // read.
        if (destroyCamera)
            Engine::Destroy(cameraObject);
        else
            EXPECT_FALSE(layer->Enabled()) << "measuring switches post-processing off";
        Measure({{0, 1.0f / 60}, {1, 1.0f / 60}, {2, 1.0f / 60}, {3, 1.0f / 60}});
        EXPECT_EQ(UserSettings::GetQualityLevel(), 2);
    }
}

TEST_F(BenchmarkTest, AStoredLevelOrAnotherMissionNeedsNoMeasurement)
{
    EXPECT_TRUE(Subject->IsAvailable(&Root));
    TestSupport::SceneStub docks;
    Game::Settings::MissionSettings other;
    other.m_FullID = "Mission.Docks";
    docks.Record.SetSettings(&other);
    EXPECT_FALSE(Subject->IsAvailable(&docks));
    // A null scene is a valid question and gets the answer no.
    EXPECT_FALSE(Subject->IsAvailable(nullptr));

    UserSettings::SetQualityLevel(2);
    EXPECT_FALSE(Subject->IsAvailable(&Root));
    Subject->Initialize(&Root);
    EXPECT_TRUE(Subject->IsReadyForActivation()) << "the scene does not wait";
    // A frame of 1/10 second is far too slow for the 55 frames a second threshold, so a
    // measurement still running would have reason to lower the level. The stored 2 and the count
    // of 0 show that nothing was measured or applied.
    Runtime.Tick(1.0f / 10);
    EXPECT_EQ(UserSettings::GetQualityLevel(), 2);
    EXPECT_EQ(Changes(), 0);
}

// Brings the message system up before a test creates its objects and takes it down afterwards,
// since the quality change reaches an object as a message.
class QualityObjectsTest : public TestSupport::MissionContextTest
{
protected:
    QualityObjectsTest() { Game::Messages::Initialize(); }
    ~QualityObjectsTest() override { Game::Messages::Deinitialize(); }
};

TEST_F(QualityObjectsTest, AnObjectFollowsTheQualityTheOptionsSend)
{
    Engine::QualitySettings::SetQualityLevel(1, true);
    auto* prop = Scene->CreateObject("Prop")->AddComponent<Game::Gameplay::QualityControlledItem>();
    // The minimum has to be set before Initialize, which compares it with the engine's level and
    // hides the object at once.
    prop->SetMinQuality(EQualityLevel::High);
    prop->Initialize();
    EXPECT_FALSE(prop->GetSceneObject()->ActiveSelf()) << "hidden at Medium";
    // The engine stays at level 1 here, so the object must take the new level from the message. It
    // must also receive the message while it is inactive, or it could never show itself again.
    Game::Messages::Send(Game::MessageID::Options::QualityChanged, nullptr, EQualityLevel::High);
    EXPECT_TRUE(prop->GetSceneObject()->ActiveSelf());
    Game::Messages::Send(Game::MessageID::Options::QualityChanged, nullptr, EQualityLevel::Low);
    EXPECT_FALSE(prop->GetSceneObject()->ActiveSelf());
}

TEST_F(QualityObjectsTest, CameraEffectsSwitchVolumesByKind)
{
    std::vector<Engine::PostProcessVolume*> volumes;
    // Kind 0 appears twice to show that a switch acts on all volumes of a kind, and kind 1 is left
    // out to force the fallback.
    for (int kind : {0, 0, 2, 3})
    {
        auto* volume = Scene->CreateObject("Volume")->AddComponent<Engine::PostProcessVolume>();
        volume->SetKind(kind);
        volumes.push_back(volume);
    }
    auto* effects = Scene->CreateObject("Camera")->AddComponent<Game::Gameplay::CameraEffects>();
    effects->Initialize(volumes);
    // Lists the kinds of the active volumes in creation order, so a volume wrongly left on shows
    // up as an extra entry.
    auto active = [&]
    {
        std::vector<int> kinds;
        for (Engine::PostProcessVolume* v : volumes)
            if (v->IsActive()) kinds.push_back(v->Kind());
        return kinds;
    };
    effects->TrySetProfile(2);
    EXPECT_EQ(active(), std::vector<int>{2});
    effects->TrySetProfile(1);
    EXPECT_EQ(active(), (std::vector<int>{0, 0})) << "no snake-camera volume: the default ones";
    EXPECT_TRUE(effects->SetActiveProfile(3));
    EXPECT_EQ(active(), std::vector<int>{3});
    effects->SetDefaultProfile();
    EXPECT_EQ(active(), (std::vector<int>{0, 0}));
}

} // namespace
