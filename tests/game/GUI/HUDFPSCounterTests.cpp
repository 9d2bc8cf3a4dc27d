// The frame-rate counter on real frames: 1/60 s frames read "59" (the integer part of 59.999996), a
// paused game reads 0 (float quotients just under a whole number read one less), frames of no length are
// skipped, and a shown counter stays inactive.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/HUD/HUDPanels.h"

namespace
{

using Game::GUI::HUDFPSCounter;

class FPSCounter : public ::testing::Test
{
protected:
    FPSCounter()
    {
        Engine::Time::SetTimeScale(1);
        runtime.Scenes().SetActiveScene(runtime.Scenes().CreateScene("HUD"));
        Engine::SceneObject* object = runtime.Scenes().ActiveScene()->CreateObject("FPS");
        Text = object->CreateChild("Text")->AddComponent<Engine::UI::Text>();
        Counter = object->AddComponent<HUDFPSCounter>();
        Counter->Initialize(nullptr);
    }
    ~FPSCounter() override { Engine::Time::SetTimeScale(1); }
    /// The counter switched on by hand, as nothing in a mission does.
    void SwitchOn() { Counter->GetSceneObject()->SetActive(true); }

    Engine::Runtime runtime;
    Engine::UI::Text* Text = nullptr;
    HUDFPSCounter* Counter = nullptr;
};

TEST_F(FPSCounter, ReadsTheAverageRateOfEachIntervalOnRealTime)
{
    const struct
    {
        float TimeScale;
        float Frame;
        const char* Reads;
    } cases[] = {
        {1, 1.0f / 60.0f, "59"}, {0, 1.0f / 60.0f, "0"}, {1, 1.0f / 30.0f, "29"}}; // 29.999998 in float
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Reads);
        Text->SetString("");
        Engine::Time::SetTimeScale(c.TimeScale);
        SwitchOn();
        for (int i = 0; i < 12 && Text->String().empty(); ++i)
            runtime.Tick(c.Frame);
        EXPECT_EQ(Text->String(), c.Reads);
    }
}

TEST_F(FPSCounter, AFrameOfNoLengthIsSkippedAndAShowLeavesItInactive)
{
    EXPECT_FALSE(Counter->GetSceneObject()->ActiveSelf()) << "off from initialisation";
    Counter->Show();
    EXPECT_FALSE(Counter->GetSceneObject()->ActiveSelf());
    SwitchOn();
    runtime.Tick(0);
    EXPECT_EQ(Text->String(), "");
    for (int i = 0; i < 7; ++i)
        runtime.Tick(1.0f / 60.0f);
    EXPECT_EQ(Text->String(), "59");
}

} // namespace
