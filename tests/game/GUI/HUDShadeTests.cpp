// The screen shades at 1/60 s frames: closing in from twice the size reaches exactly the normal size on
// frame 7, opening out reaches twice the size on frame 7 and switches the shade off on frame 8; a shade
// authored active opens out and switches off; the hit shade's second after the last hit, a hit while it
// opens out and the respawn.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/GUI/HUD/HUDPanels.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace
{

using Game::MessageID;
using Game::GUI::HUDHitShade;
using Game::GUI::HUDShade;
using Game::GUI::HUDVisionShade;

constexpr float DT = 1.0f / 60.0f;

class Shades : public ::testing::Test
{
protected:
    Shades()
    {
        Engine::Time::SetTimeScale(1);
        Game::Messages::Initialize();
        runtime.Scenes().SetActiveScene(runtime.Scenes().CreateScene("HUD"));
    }
    ~Shades() override { Game::Messages::Deinitialize(); }
    template <class T> T* Make()
    {
        auto* shade = runtime.Scenes().ActiveScene()->CreateObject("Shade")->AddComponent<T>();
        shade->Initialize(nullptr);
        return shade;
    }
    static float Scale(const HUDShade* s) { return s->GetTransform().LocalScale().x; }
    static bool Active(const HUDShade* s) { return s->GetSceneObject()->ActiveSelf(); }
    /// Frames until the shade's scale is `scale`; -1 when it is not there within a second.
    int FramesTo(const HUDShade* s, float scale)
    {
        for (int i = 1; i <= 60; ++i)
        {
            runtime.Tick(DT);
            if (Scale(s) == scale) return i;
        }
        return -1;
    }
    Engine::Runtime runtime;
};

TEST_F(Shades, ClosingInAndOpeningOutTakeSevenFramesAndTheOpenShadeSwitchesOffOnTheEighth)
{
    HUDVisionShade* shade = Make<HUDVisionShade>();
    EXPECT_EQ(Scale(shade), HUDShade::HIDE_SCALE);
    EXPECT_EQ(shade->TargetScale(), HUDShade::HIDE_SCALE) << "authored active, it starts hidden";
    runtime.Tick(DT);
    EXPECT_FALSE(Active(shade)) << "and switches itself off";

    shade->Show();
    EXPECT_TRUE(Active(shade));
    EXPECT_EQ(FramesTo(shade, HUDShade::SHOW_SCALE), 7);
    runtime.Tick(DT);
    EXPECT_EQ(Scale(shade), HUDShade::SHOW_SCALE) << "shown, it stays";
    shade->Hide();
    EXPECT_EQ(FramesTo(shade, HUDShade::HIDE_SCALE), 7);
    EXPECT_TRUE(Active(shade)) << "still on the frame it arrives";
    runtime.Tick(DT);
    EXPECT_FALSE(Active(shade));
    shade->Hide();
    EXPECT_FALSE(Active(shade)) << "hiding a hidden shade does nothing";
    EXPECT_EQ(Scale(shade), HUDShade::HIDE_SCALE);
}

TEST_F(Shades, TheHitShadeHidesASecondAfterTheLastHitAndOnARespawn)
{
    HUDHitShade* shade = Make<HUDHitShade>();
    runtime.Tick(DT);
    Game::Messages::Send(MessageID::Player::DamageReceived, nullptr);
    EXPECT_TRUE(Active(shade));
    EXPECT_EQ(shade->TargetScale(), HUDShade::SHOW_SCALE);
    for (int i = 0; i < 54; ++i)
        runtime.Tick(DT);
    Game::Messages::Send(MessageID::Player::DamageReceived, nullptr);
    int frames = 0;
    while (shade->TargetScale() == HUDShade::SHOW_SCALE && frames < 200)
    {
        runtime.Tick(DT);
        ++frames;
    }
    EXPECT_EQ(frames, 61) << "one second after the second hit";

    // A hit while it opens out closes it again.
    runtime.Tick(DT);
    ASSERT_GT(Scale(shade), HUDShade::SHOW_SCALE);
    ASSERT_LT(Scale(shade), HUDShade::HIDE_SCALE);
    Game::Messages::Send(MessageID::Player::DamageReceived, nullptr);
    EXPECT_EQ(FramesTo(shade, HUDShade::SHOW_SCALE) > 0, true);
    Game::Messages::Send(MessageID::Player::Respawned, nullptr);
    EXPECT_EQ(shade->TargetScale(), HUDShade::HIDE_SCALE);
    EXPECT_GT(FramesTo(shade, HUDShade::HIDE_SCALE), 0);
    runtime.Tick(DT);
    EXPECT_FALSE(Active(shade));
}

TEST_F(Shades, ADestroyedHitShadeHearsNoMoreHits)
{
    HUDHitShade* shade = Make<HUDHitShade>();
    Engine::Destroy(shade->GetSceneObject());
    runtime.Tick(DT);
    Game::Messages::Send(MessageID::Player::DamageReceived, nullptr);
    runtime.Tick(DT);
}

} // namespace
