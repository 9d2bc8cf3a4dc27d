// The jumping pad on the props level: its switch throws the game's player along a straight curve from
// (0, 0, 0) to (0, 0, 3), holding him still for the flight; a flight cut short lets him go.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "game/Gameplay/InteractiveObjects/LevelDevices.h"
#include "game/Gameplay/Objects/JumpingPad.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;

namespace
{

// Loads the props level afresh for each test and finds the switch. A fatal failure in SetUp keeps
// the test body from running, so the tests may use Switch without checking it again.
class JumpingPads : public TestSupport::ZoneLevel
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadAndSpawn("Props.json"));
        Switch = Get<JumpingInteractiveObject>("Director/Springboard");
        ASSERT_NE(Switch, nullptr);
        ASSERT_NE(Switch->Pad(), nullptr) << "the switch finds the pad among its children";
        // Two metres behind the start of the curve, so being put onto the curve shows as a change
        // of position.
        Player->GetTransform().SetPosition({0, 0, -2});
    }
    // The curve runs straight along z, so this one coordinate measures the progress of the flight.
    float Z() const { return Player->GetTransform().Position().z; }

    JumpingInteractiveObject* Switch = nullptr;
};

} // namespace

TEST_F(JumpingPads, TheSwitchThrowsThePlayerAlongTheCurveAndLetsHimGoOnTheSeventhStep)
{
    // Each step advances the curve by ten times the frame time, over a length of 3 m. Six steps at
    // 1/60 s give t = 1 and z = 3; six at 1/50 s give t = 1.2 and z = 3.6.
    const struct
    {
        float dt;
        float landing; // t is not clamped: the last step may overshoot the end
    } cases[] = {{1.0f / 60, 3.0f}, {1.0f / 50, 3.6f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dt);
        Player->GetTransform().SetPosition({0, 0, -2});
        // Gives the engine this case's frame time before the switch is used, because Interact
        // makes the first step itself: 0.5 m at 1/60 s, 0.6 m at 1/50 s.
        Runtime.Tick(c.dt);
        ASSERT_TRUE(Switch->Interact(Player));
        EXPECT_TRUE(Player->IsParalyzed);
        EXPECT_NEAR(Z(), c.dt * 10 * 3, 1e-4f) << "the first step moves at once";
        for (int step = 2; step <= 6; ++step)
        {
            const float before = Z();
            Runtime.Tick(c.dt);
            EXPECT_TRUE(Player->IsParalyzed) << "step " << step;
            // The sixth step is judged by the landing position below instead.
            if (step < 6)
            {
                EXPECT_NEAR(Z() - before, c.dt * 10 * 3, 1e-4f) << "step " << step;
            }
        }
        EXPECT_NEAR(Z(), c.landing, 1e-4f);
        EXPECT_NEAR(Player->GetTransform().Position().x, 0, 1e-5f);
        Runtime.Tick(c.dt);
        EXPECT_FALSE(Player->IsParalyzed) << "released on the seventh step";
        EXPECT_NEAR(Z(), c.landing, 1e-4f) << "and left where the last step put him";
    }
}

TEST_F(JumpingPads, APadWithAMissingPointCarriesThePlayerToTheOrigin)
{
    Engine::SceneObject* start = Find("Director/Springboard/Pad/Start");
    // The third point is the missing one; the other three are the pad's own.
    Switch->Pad()->SetPoints(start, Find("Director/Springboard/Pad/StartHandle"), nullptr,
                             Find("Director/Springboard/Pad/End"));
    EXPECT_EQ(Switch->Pad()->GetPosition(0.5f), Engine::Vector3::Zero());
    // Away from the origin, so that the pull to it is visible.
    Player->GetTransform().SetPosition({4, 0, 4});
    Runtime.Tick(1.0f / 60);
    ASSERT_TRUE(Switch->Interact(Player));
    // The first pass checks the step made inside Interact, before any tick. With the eight frames
    // below, the flight gets eleven ticks, well past its release.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(Player->GetTransform().Position().Magnitude(), 0, 1e-5f);
        Runtime.Tick(1.0f / 60);
    }
    Frames(8);
    EXPECT_FALSE(Player->IsParalyzed);
}

// One way to interrupt a flight. Name becomes the suffix of the test's name, so it must be unique
// and alphanumeric. Cut is a plain function pointer, which only lambdas without captures convert
// to.
struct FlightCut
{
    const char* Name;
    void (*Cut)(Engine::SceneObject* springboard);
};

class JumpingPadsCut : public JumpingPads, public ::testing::WithParamInterface<FlightCut>
{
};

TEST_P(JumpingPadsCut, AFlightCutShortReleasesThePlayer)
{
    Runtime.Tick(1.0f / 60);
    ASSERT_TRUE(Switch->Interact(Player));
    Runtime.Tick(1.0f / 60);
    ASSERT_TRUE(Player->IsParalyzed);
    // Two of the six steps are done, so an unfinished release would show as further movement along
    // z. One case destroys the switch too, so nothing after this line may use Switch.
    GetParam().Cut(Switch->GetSceneObject());
    Runtime.Tick(1.0f / 60);
    EXPECT_FALSE(Player->IsParalyzed);
    const float z = Z();
    Frames(10);
    EXPECT_NEAR(Z(), z, 0.05f) << "the flight is over";
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, JumpingPadsCut,
    ::testing::Values(FlightCut{"PadSwitchedOff", [](Engine::SceneObject* s) { s->FindChild("Pad")->SetActive(false); }},
                      FlightCut{"PadDestroyed", [](Engine::SceneObject* s) { Engine::DestroyImmediate(s->FindChild("Pad")); }},
                      FlightCut{"SwitchAndPadDestroyed", [](Engine::SceneObject* s) { Engine::DestroyImmediate(s); }}),
    [](const ::testing::TestParamInfo<FlightCut>& info) { return std::string(info.param.Name); });

TEST_F(JumpingPads, ThePlayerGoneMidFlightLeavesThePadUnharmed)
{
    Runtime.Tick(1.0f / 60);
    ASSERT_TRUE(Switch->Interact(Player));
    Engine::DestroyImmediate(Player->GetSceneObject());
    // The component went with its object; the fixture's pointer is cleared so that nothing reads
    // it later.
    Player = nullptr;
    // More frames than the flight had left, so the pad passes the point where it would have
    // released the player.
    Frames(10);
    EXPECT_NE(Switch->Pad(), nullptr);
}
