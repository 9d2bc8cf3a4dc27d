// The emote billboard over a character: its random cycle through a set of icons (its own stream, seeded),
// which leaves the process's seeded generator alone, the first icon of a list, a set without an interval,
// removing icons from the current cycle, and its facing after the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/HUD/EmoteHUDControl.h"

using Game::GUI::EmoteHUDControl;
using Game::Settings::SpriteRef;

namespace
{

class EmoteBillboard : public ::testing::Test
{
protected:
    EmoteBillboard()
    {
        Engine::SceneObject* o = scene->CreateObject("Emote");
        Emote = o->AddComponent<EmoteHUDControl>();
        // A fixed seed for the control's own stream makes the order of icons and the waits the
        // same on each run.
        Emote->SetRandomSeed(7);
        o->CreateChild("Icon")->AddComponent<Engine::UI::Image>();
        o->CreateChild("Fill")->AddComponent<Engine::UI::Image>();
        Engine::SceneObject* cameraObject = scene->CreateObject("Camera");
        cameraObject->AddComponent<Engine::UI::Camera>()->SetIsMain(true);
        Camera = cameraObject;
    }
    /// Drives the icon cycle (as the scene wiring does, once a frame of 0.25 s) through `n` switches,
    /// noting each icon; a switch shows as a fresh, longer wait.
    std::vector<std::string> Switches(int n)
    {
        std::vector<std::string> shown;
        // The limit of 1000 frames, 250 s of play, keeps a control that never switches from
        // hanging the test; the result is then shorter than n. With waits of at most 2 s, a switch
        // needs about eight frames.
        for (int frames = 0; static_cast<int>(shown.size()) < n && frames < 1000; ++frames)
        {
            runtime.Tick(0.25f);
            const float before = Emote->SwitchIconTime();
            Emote->OnUpdate();
            // Between switches the wait only runs down, by 0.25 a frame, so a rise means that it
            // was drawn anew. With the range 1 to 2, a wait of 0.25 reaches its end and jumps to
            // at least 1.
            if (Emote->SwitchIconTime() > before) shown.push_back(Emote->CurrentIcon());
        }
        return shown;
    }

    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Level");
    EmoteHUDControl* Emote = nullptr;
    Engine::SceneObject* Camera = nullptr;
    // The order matters: the tests expect Question, the first entry, right after Show.
    const std::vector<SpriteRef> Set{SpriteRef("Sprites/Emotes/Question"), SpriteRef("Sprites/Emotes/Alert"),
                                     SpriteRef("Sprites/Emotes/Sleep")};
};

} // namespace

TEST_F(EmoteBillboard, ASetShowsEveryIconOnceInACycleStartingWithTheListsFirst)
{
    // Seeding with 7, noting one draw and seeding with 7 again leaves the shared generator about
    // to yield that same number. A single draw by Show or by a switch would move it on, and the
    // last check would read a different one.
    Engine::Random::InitState(7);
    const uint64_t nextShared = Engine::Random::NextBits();
    Engine::Random::InitState(7);
    Emote->Show(Set, Game::Utils::FloatRange(1, 2));
    EXPECT_EQ(Emote->CurrentIcon(), "Sprites/Emotes/Question");
    EXPECT_TRUE(Emote->GetSceneObject()->ActiveSelf());
    EXPECT_GE(Emote->SwitchIconTime(), 1.0f);
    EXPECT_LE(Emote->SwitchIconTime(), 2.0f);
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        // The icon put up by Show is not noted here, as it comes without a switch. It still counts
        // as unseen in the cycle, so the first three switches bring the whole set, Question among
        // them.
        const std::vector<std::string> shown = Switches(3);
        EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 3u) << "cycle " << cycle;
    }
    EXPECT_EQ(Engine::Random::NextBits(), nextShared) << "no draw from the process's generator";
}

TEST_F(EmoteBillboard, WithoutAnIntervalTheIconStaysAndRemovedIconsLeaveOnlyTheCurrentCycle)
{
    Emote->Show(Set, std::nullopt);
    for (int i = 0; i < 100; ++i)
        Emote->OnUpdate();
    EXPECT_EQ(Emote->CurrentIcon(), "Sprites/Emotes/Question") << "never switches by itself";

    // With both ends of the range at 1 the wait is exactly one second, about four frames in
    // Switches.
    Emote->Show(Set, Game::Utils::FloatRange(1, 1));
    const std::vector<SpriteRef> gone{SpriteRef("Sprites/Emotes/Alert"), SpriteRef("Sprites/Emotes/Sleep")};
    Emote->RemoveIcons(&gone);
    // A null list is accepted and removes nothing: three icons less the two in `gone` leave one,
    // before and after this call.
    Emote->RemoveIcons(nullptr);
    EXPECT_EQ(Emote->IconsLeft(), 1u);
    EXPECT_EQ(Switches(1).front(), "Sprites/Emotes/Question");
    const std::vector<std::string> next = Switches(3);
    EXPECT_EQ(std::set<std::string>(next.begin(), next.end()).size(), 3u) << "the next cycle has the whole set";

    Emote->Show(SpriteRef("Sprites/Emotes/Alert"));
    EXPECT_EQ(Emote->CurrentIcon(), "Sprites/Emotes/Alert");
    Emote->SetProgress(0.4f);
    EXPECT_FLOAT_EQ(Emote->GetSceneObject()->FindChild("Fill")->GetComponent<Engine::UI::Image>()->FillAmount(), 0.4f);
    Emote->CleanProgress();
    EXPECT_FLOAT_EQ(Emote->GetSceneObject()->FindChild("Fill")->GetComponent<Engine::UI::Image>()->FillAmount(), 0);
    Emote->Hide();
    EXPECT_FALSE(Emote->GetSceneObject()->ActiveSelf());
    // Hiding also empties the cycle, besides turning the object off.
    EXPECT_EQ(Emote->IconsLeft(), 0u);
}

TEST_F(EmoteBillboard, EnablingWithTheDefaultsShowsThemAndTheBillboardFacesAsTheCameraDoes)
{
    // The object is turned off first so that SetActive(true) below is a real change of state; the
    // defaults have to be in place before it, since enabling is what shows them.
    Emote->GetSceneObject()->SetActive(false);
    Emote->SetDefaults(Set, Game::Utils::FloatRange(1, 2), true);
    Emote->GetSceneObject()->SetActive(true);
    EXPECT_EQ(Emote->CurrentIcon(), "Sprites/Emotes/Question");
    // The camera turns after the icon is already up, so the match below can only come from the
    // frame that follows. Directions are compared, not positions: the billboard takes the camera's
    // forward and does not turn towards the place where it stands.
    Camera->GetTransform().SetPositionAndRotation({5, 2, -3}, Engine::Quaternion::Euler({10, 70, 0}));
    runtime.Tick(0.1f);
    const Engine::Vector3 forward = Emote->GetSceneObject()->GetTransform().Forward();
    const Engine::Vector3 cameraForward = Camera->GetTransform().Forward();
    EXPECT_NEAR((forward - cameraForward).Magnitude(), 0, 1e-4f) << "parallel to the screen";
}
