/*
 * Feeds made-up device facts to the platform helpers and checks the API level, the low-memory
 * answer and the version text they derive. The API level and version text are cached beyond a
 * single call, so the fixture clears both caches around each test, and a test that wants a fresh
 * answer midway clears them itself. Two tests without the fixture cover the debug arrow, caught
 * through a sink, and a component that turns its object as frames are ticked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "game/Misc/DebugAids.h"
#include "game/Misc/GizmoUtils.h"
#include "game/Misc/PlatformUtils.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"

using Game::AndroidUtils;

namespace
{

class PlatformUtilsTest : public ::testing::Test
{
protected:
    PlatformUtilsTest()
    {
        // Cleared here and again in the destructor, so no cached answer passes into or out of a
        // test.
        AndroidUtils::ResetCache();
        Game::VersionInfo::ResetCache();
    }
    ~PlatformUtilsTest() override
    {
        AndroidUtils::ResetCache();
        Game::VersionInfo::ResetCache();
    }
    // An empty `api` plays a failed query, which leaves only the `os` text to read the level from.
    // The default memory lies above the low-memory limit.
    void SetDevice(std::optional<int> api, const std::string& os, int memory = 4096)
    {
        Engine::DeviceFacts facts;
        facts.ApiLevel = api;
        facts.OperatingSystem = os;
        facts.SystemMemoryMB = memory;
        Engine::Device::SetFacts(facts);
    }
    TestSupport::DeviceFixture Device;
};

TEST_F(PlatformUtilsTest, DescriptionParsing)
{
    // Spaces around the number and a bracketed build name after it are accepted. A missing number,
    // a letter before it or a gap inside it gives -1.
    const struct
    {
        const char* Description;
        int Level;
    } cases[] = {
        {"Android OS 10 / API-29 (QKQ1)", 29},
        {"Android OS 7.0 / API-24 (NRD90M)", 24},
        {"Android OS 14 / API-34", 34},
        {"API- 7 ", 7},
        {"API-101", 101},
        {"Android OS 13", -1},
        {"API-x29", -1},
        {"API-", -1},
        {"API-2 9", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AndroidUtils::ParseAPILevel(c.Description), c.Level) << c.Description;
}

TEST_F(PlatformUtilsTest, TheQueryWinsAndTheLevelIsCached)
{
    // Query and description disagree on purpose, so 30 can only come from the query. The second
    // set of facts would give 24 if the level were read again.
    SetDevice(30, "Android OS 10 / API-29");
    EXPECT_EQ(AndroidUtils::GetAPILevel(), 30);
    SetDevice(24, "Android OS 7 / API-24");
    EXPECT_EQ(AndroidUtils::GetAPILevel(), 30);
}

TEST_F(PlatformUtilsTest, AFailedQueryFallsBackToTheDescriptionThenToZeroForGood)
{
    SetDevice(std::nullopt, "Android OS 10 / API-29 (QKQ1)");
    EXPECT_EQ(AndroidUtils::GetAPILevel(), 29);

    // Without this the cached 29 would be returned and the second description never read.
    AndroidUtils::ResetCache();
    SetDevice(std::nullopt, "Android OS without a level");
    EXPECT_EQ(AndroidUtils::GetAPILevel(), 0);
    SetDevice(33, "Android OS 13 / API-33");
    EXPECT_EQ(AndroidUtils::GetAPILevel(), 0) << "a failure is not asked again";
}

TEST_F(PlatformUtilsTest, LowMemoryIsBelowTwoThousandMegabytes)
{
    // 2000 itself is not low. The second answer follows the new facts with no cache cleared in
    // between.
    SetDevice(33, "", 2000);
    EXPECT_FALSE(Game::SystemUtils::IsLowMemoryDevice());
    SetDevice(33, "", 1999);
    EXPECT_TRUE(Game::SystemUtils::IsLowMemoryDevice());
}

TEST_F(PlatformUtilsTest, VersionTextAddsTheBuildInfoResourceWhenThereIsOne)
{
    TempFolder content;
    const std::string previous = Engine::Resources::ContentRoot();
    Engine::Resources::SetContentRoot(content.Path.string());
    EXPECT_EQ(Game::VersionInfo::GetVersionInfo(), "1.0.0");

    // The text without build info is cached by now and has to be dropped before the new file can
    // show.
    Game::VersionInfo::ResetCache();
    TempFolder::Write(content.Path / "BuildInfo.txt", "4711");
    EXPECT_EQ(Game::VersionInfo::GetVersionInfo(), "1.0.0:4711");
    // The content root is shared state and would otherwise keep pointing at the temporary folder.
    Engine::Resources::SetContentRoot(previous);
}

TEST(GizmoUtils, ArrowIsAShaftAndTwoHeadLinesBackFromTheTip)
{
    std::vector<Game::GizmoShape> shapes;
    // The sink writes into a local vector, so it is removed again before that vector goes away.
    Game::GizmoUtils::SetSink([&](const Game::GizmoShape& s) { shapes.push_back(s); });
    Game::GizmoUtils::DrawArrowForDebug({0, 0, 0}, {0, 0, 2}, Engine::Color::Red(), 0.5f, 90);
    Game::GizmoUtils::SetSink({});
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_FALSE(shapes[0].Gizmo);
    EXPECT_EQ(shapes[0].To, Engine::Vector3(0, 0, 2));
    // At 90 degrees the head lines stand sideways from the tip.
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_EQ(shapes[i].From, Engine::Vector3(0, 0, 2));
        EXPECT_NEAR(shapes[i].To.z, 2, 1e-5f);
        EXPECT_NEAR(std::abs(shapes[i].To.x), 0.5f, 1e-5f);
    }
    // Opposite signs put one head line on each side; the absolute values above would also accept
    // both on the same side.
    EXPECT_NEAR(shapes[1].To.x, -shapes[2].To.x, 1e-5f);
}

TEST(RotateObject, TurnsByItsSpeedEveryFrame)
{
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("S");
    Engine::SceneObject* o = scene->CreateObject("Fan");
    auto* rotate = o->AddComponent<Game::RotateObject>();
    // The speed is in degrees per frame, not per second: three ticks of 1/30 s turn it by 3 * 2 =
    // 6 degrees.
    rotate->_rotationSpeedY = 2;
    for (int i = 0; i < 3; ++i)
        runtime.Tick(1.0f / 30);
    const Engine::Vector3 forward = o->GetTransform().Rotation() * Engine::Vector3::Forward();
    // The angle of the forward vector about the vertical axis, turned from radians into degrees.
    EXPECT_NEAR(std::atan2(forward.x, forward.z) * 57.29578f, 6, 1e-3f);
}

} // namespace
