/*
 * Plays ten seconds of a mission through the effect and audio managers and compares three music
 * channels with expected values at chosen moments. The scene comes from a JSON fixture, its
 * managers are handed to the director and initialized, and a timed script then starts and stops a
 * pursuit and an event. In each frame the runtime ticks first, table rows are checked next and
 * script actions run last, so a row sees the state before an action due in the same frame.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"

using namespace Game::Gameplay;

class ChaseAndEvent : public TestSupport::MissionTest
{
};

// A mission scene with both managers under its director is stepped at 32 frames a second through a
// chase, a lost life, an event and its end; the music channels are checked against a table.
TEST_F(ChaseAndEvent, MusicFollowsTheScript)
{
    std::ifstream file(std::string(NIGHTJAR_SOURCE_DIR) + "/tests/game/Gameplay/Fixtures/ChaseAndEvent.json");
    std::stringstream text;
    text << file.rdbuf();
    Engine::Scene* mission = Runtime.Scenes().CreateScene("ChaseAndEvent");
    std::vector<std::string> problems;
    ASSERT_TRUE(Engine::SceneFiles::BuildFromText(text.str(), "ChaseAndEvent.json", *mission, &problems));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();

    Engine::SceneObject* root = mission->FindRoot("Director");
    auto* director = root->GetComponent<GameplayDirector>();
    auto* effects = root->GetComponentInChildren<EffectManager>();
    auto* audio = root->GetComponentInChildren<AudioManager>();
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(audio, nullptr);
    director->SetEffectManager(effects);
    director->SetAudioManager(audio);
    effects->Initialize(director); // the director's order: effects first, audio fourth
    audio->Initialize(director);
    audio->Music()->Play();
    const Engine::Vector3 guard = root->FindChild("Guard")->GetTransform().Position();
    const auto flash = Engine::AssetRef<Engine::SceneTemplate>("Templates/Effects/SpawnFlash");
    // Set by the action at 1 s and used by the one at 1.5 s, so those two steps must keep their
    // order.
    GameplayEffect* shown = nullptr;

    auto tune = Clip("Audio/Music/EventTune");
    const struct
    {
        float Time;
        std::function<void()> Action;
    } script[] = {
        {1,
         [&]
         {
             audio->ActivatePursuit();
             shown = effects->GetEffect(flash);
             shown->Activate(guard, nullptr, 0, {});
         }},
        {1.5f,
         [&] { // a lost life: neither manager resets
             effects->ResetGameplay();
             audio->ResetGameplay();
             EXPECT_FALSE(shown->IsFinished()) << "running effects run on";
             EXPECT_TRUE(audio->IsPursuitRoutineRunning());
         }},
        {4, [&] { audio->StopPursuit(false); }},
        {7, [&] { audio->StartEvent(tune); }},
        {8.5f, [&] { audio->ActivatePursuit(); }},
        {9, [&] { audio->StopEvent(); }},
    };
    // The event starts at 7 s, and at 7.25 s, eight frames later, the fades show nine steps: music
    // is at 0.5 - 9/32 = 0.21875 and the event at 9/64 = 0.140625. The row at 8.75 s expects the
    // pursuit requested at 8.5 s to stay silent while the event plays.
    const struct
    {
        float Time;
        float Music;
        bool MusicPlays;
        float Pursuit;
        const char* PursuitClip; // "" while silent
        float Event;
    } table[] = {
        {0.5f, 0.5f, true, 0, "", 0},
        {1.5f, 0, true, 0.5f, "Audio/Music/PursuitStinger", 0},
        {2.5f, 0, true, 0.5f, "Audio/Music/PursuitLoop", 0},
        {4.5f, 0, true, 0.25f, "Audio/Music/PursuitLoop", 0},
        {5.5f, 0.25f, true, 0, "", 0},
        {6.5f, 0.5f, true, 0, "", 0},
        {7.25f, 0.21875f, true, 0, "", 0.140625f},
        {7.75f, 0, false, 0, "", 0.390625f},
        {8.75f, 0, false, 0, "", 0.5f},
        {9.25f, 0.5f, true, 0, "", 0.21875f},
        {10, 0.5f, true, 0, "", 0},
    };
    // Rounds to the nearest frame, so 7.25 s is frame 232. A step of 1/32 s is exact in binary,
    // which keeps rounding errors out of the volume comparisons.
    auto frameOf = [](float t) { return static_cast<int>(t * 32 + 0.5f); };
    for (int frame = 1; frame <= frameOf(10); ++frame)
    {
        Runtime.Tick(1.0f / 32);
        for (const auto& row : table)
        {
            if (frameOf(row.Time) != frame) continue;
            SCOPED_TRACE("at " + std::to_string(row.Time) + " s");
            EXPECT_FLOAT_EQ(audio->Music()->Volume(), row.Music);
            EXPECT_EQ(audio->Music()->IsPlaying(), row.MusicPlays);
            EXPECT_FLOAT_EQ(audio->MusicPursuit()->Volume(), row.Pursuit);
            // A stopped channel counts as an empty name, whatever clip it may still hold.
            EXPECT_EQ(audio->MusicPursuit()->IsPlaying() ? audio->MusicPursuit()->ClipName() : "",
                      std::string(row.PursuitClip));
            EXPECT_FLOAT_EQ(audio->EventMusic()->Volume(), row.Event);
            // A faded-out channel has to be stopped; playing on at volume 0 would fail here.
            EXPECT_EQ(audio->EventMusic()->IsPlaying(), row.Event > 0);
        }
        for (const auto& step : script)
            if (frameOf(step.Time) == frame) step.Action();
    }
    // The pursuit requested during the event must not be in force once the event is over.
    EXPECT_FALSE(audio->IsPursuit());
    EXPECT_FALSE(audio->IsEvent());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsFinished());
    EXPECT_EQ(effects->FindPool(shown->Template())->Used.size(), 0u) << "the flash went back to its pool";
}
