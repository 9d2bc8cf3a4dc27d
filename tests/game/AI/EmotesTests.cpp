// Emote points, their hand-out by the emote manager, the emote component and the speaker.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/serialization/Json.h"
#include "tests/game/AI/StateTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;
using TestSupport::ListMachine;
using TestSupport::ProbeState;

namespace
{

// The recipe puts one ProbeState in the list, so a guard built from it has no patrol or emote
// state. Where a test needs an emote started or ended, it calls Activate and Deactivate itself.
ListMachine::Recipe Standing()
{
    return [](IAIEntity* e, ListMachine::StateList& states)
    { states.push_back(std::make_shared<ProbeState>(e, "stand")); };
}

class EmotesTest : public TestSupport::GuardRoom
{
protected:
    EmotesTest()
    {
        // Ready at once unless a test says otherwise.
        Settings->EmoteReuseTime = {0, 0};
    }
    /// A second emote point, resting for the range.
    EmotePoint* MakeEmotePoint(Vector3 at, Game::Utils::FloatRange reuse = {0, 0})
    {
        // The point hangs under the director's object and is counted by the manager together with
        // the bench: two added points make three.
        Engine::SceneObject* o = DirectorObject->CreateChild("Point");
        o->GetTransform().SetPosition(at);
        auto* point = o->AddComponent<EmotePoint>();
        point->Data().EmoteID = "Emote.Yawn";
        // Equal ends leave nothing to chance when a time is drawn from the range.
        point->Data().Duration = {3, 3};
        point->Data().ReuseTime = reuse;
        return point;
    }
};

TEST_F(EmotesTest, TheManagerFindsTheLevelsPointsAndHandsOneToTheFirstReadyGuard)
{
    Begin();
    ASSERT_EQ(EmoteManager->EmotePoints().size(), 1u);
    EXPECT_EQ(EmoteManager->EmotePoints()[0].Get(), Bench);
    EXPECT_NE(Bench->Settings(), nullptr) << "the settings of Emote.Yawn";
    // Both guards are ready, as the pause is zero. B stands nearer the bench, so a hand-out by
    // distance would pick him instead of A.
    Enemy* a = MakeRoomGuardAt(Standing(), {10, 0, 0}, {0, 0, 1}, "A");
    Enemy* b = MakeRoomGuardAt(Standing(), {-11, 0, 0}, {0, 0, 1}, "B");
    Run(1.1f, 1.0f / 60);
    EXPECT_EQ(a->Emotes()->EmotePoint(), Bench) << "first in the spawn manager's order, though farther";
    EXPECT_EQ(b->Emotes()->EmotePoint(), nullptr);
    EXPECT_EQ(Bench->Owner(), a);
    // A point with an owner is not ready, so B cannot be given the same bench.
    EXPECT_FALSE(Bench->IsReady());
}

TEST_F(EmotesTest, AGuardGetsTheNearestReadyPoint)
{
    // The free point is 2 m from the guard and the resting one 1 m, so the answer shows that a
    // resting point is passed over, however near.
    EmotePoint* near = MakeEmotePoint({2, 0, 0});
    EmotePoint* resting = MakeEmotePoint({1, 0, 0}, {50, 50});
    // Starts the rest by hand, because this test runs no frame in which the point could start it.
    resting->SetReuseTime();
    Enemy* g = MakeRoomGuardAt(Standing(), {0, 0, 0});
    EXPECT_EQ(EmoteManager->EmotePoints().size(), 3u);
    EXPECT_EQ(EmoteManager->GetClosestPoint(g), near);
    g->Emotes()->SetEmotePoint(near);
    EXPECT_EQ(EmoteManager->GetClosestPoint(g), nullptr) << "a guard holding a point takes no other";
}

TEST_F(EmotesTest, AGuardThatIgnoresEmotePointsNeverGetsOne)
{
    Settings->IgnoreEmotePoints = true;
    Enemy* g = MakeRoomGuardAt(Standing(), {-11, 0, 0});
    // B's place in the hand-out test, and nearly three times the 1.1 s that sufficed there, so
    // neither distance nor time explains the missing point.
    Run(3, 1.0f / 60);
    EXPECT_FALSE(g->Emotes()->IsReady());
    EXPECT_EQ(g->Emotes()->EmotePoint(), nullptr);
}

TEST_F(EmotesTest, APointIsNotHandedOutBeforeItsFirstRestHasPassed)
{
    EmotePoint* point = MakeEmotePoint({5, 0, 0}, {20, 30});
    // Switched off before Begin, or the guard could take the bench and the wait for the new point
    // would never be measured.
    Bench->GetSceneObject()->SetActive(false);
    Begin();
    Runtime.Tick(1.0f / 60); // the new point starts its rest
    ASSERT_EQ(EmoteManager->EmotePoints().size(), 1u) << "an inactive point is not the level's";
    ASSERT_GE(point->ReuseTime(), 20 - 1.0f / 60);
    Enemy* g = MakeRoomGuardAt(Standing(), {0, 0, 0});
    const float start = Engine::Time::TimeSinceLevelLoad();
    // The rest may be drawn as long as 30 s, so the limit leaves 2 s over for the hand-out.
    ASSERT_TRUE(RunUntil([&] { return g->Emotes()->EmotePoint() != nullptr; }, 32, 1.0f / 30));
    // The rest began shortly before the clock was read, so the measured wait may fall just short
    // of 20 s.
    EXPECT_GE(Engine::Time::TimeSinceLevelLoad() - start, 20 - 1.0f / 30);
    EXPECT_EQ(g->Emotes()->EmotePoint(), point);
}

TEST_F(EmotesTest, AnEmoteRunsItsTimeAndTheGuardWaitsItPlusItsReuseTime)
{
    Settings->EmoteReuseTime = {10, 10};
    Engine::AnimatorController controller;
    ASSERT_TRUE(Engine::Json::Read(
        R"({"m_Name": "Yawns", "m_Parameters": [{"m_Name": "Yawn", "m_Type": 4}],
            "m_Layers": [{"m_Name": "Base", "m_DefaultState": "Idle", "m_States": [{"m_Name": "Idle"}]}]})",
        controller));
    // Registered before the guard is built, since his animator asks for the controller by this
    // path.
    Engine::AnimatorControllers::Register("Tests/Yawns", std::move(controller));
    Engine::Animator* animator = nullptr;
    Enemy* g = MakeRoomGuard(Standing(), MakePoint({0, 0, 0}, {0, 0, 1}), "Guard",
                             [&](Engine::SceneObject* o)
                             {
                                 animator = o->CreateChild("Model")->AddComponent<Engine::Animator>();
                                 animator->SetControllerPath("Tests/Yawns");
                             });
    ComponentEmotes* emotes = g->Emotes();
    // 9.5 s stops short of the 10 s pause. The next 1.5 s reach 11 s, which leaves a second after
    // the pause for the bench to be handed over.
    Run(9.5f, 1.0f / 30);
    EXPECT_EQ(emotes->EmotePoint(), nullptr) << "the first pause is drawn at initialisation";
    Run(1.5f, 1.0f / 30);
    ASSERT_EQ(emotes->EmotePoint(), Bench);
    // Holding a point does not start the emote. Its time runs from this call.
    emotes->Activate();
    EXPECT_FLOAT_EQ(emotes->Duration(), 3);
    // The emote's 3 s and the pause of 10 s are counted together from the activation.
    EXPECT_FLOAT_EQ(emotes->ReactivationTime(), 13);
    EXPECT_EQ(emotes->AnimParamHash(), Engine::AnimatorStringToHash("Yawn"));
    Run(1, 1.0f / 30);
    EXPECT_TRUE(animator->GetBool("Yawn")) << "held on every frame of the emote";
    Run(2, 1.0f / 30);
    // The 1 s and 2 s runs use up the 3 s, but summed frame times may leave a tiny remainder.
    EXPECT_LE(emotes->Duration(), 1e-4f);
    emotes->Deactivate();
    Runtime.Tick(1.0f / 30);
    EXPECT_FALSE(animator->GetBool("Yawn"));
    EXPECT_EQ(emotes->EmotePoint(), nullptr);
    EXPECT_EQ(Bench->Owner(), nullptr);
    EXPECT_EQ(emotes->AnimParamHash(), 0);
    EXPECT_FALSE(emotes->IsReady()) << "10 s more to wait";
    // Of the 13 s, 3 s and one frame have passed, so about 9.97 s remain and 10.1 s are enough.
    Run(10.1f, 1.0f / 30);
    EXPECT_TRUE(emotes->IsReady());
}

TEST_F(EmotesTest, AnUnforcedLineWaitsForThePauseAndAForcedOneCutsIn)
{
    Enemy* g = MakeRoomGuardAt(Standing(), {0, 0, 0});
    ComponentSpeaker* speaker = g->Speaker();
    Engine::AudioSource* audio = speaker->Audio();
    ASSERT_NE(audio, nullptr) << "the AudioSpeaker child's source";
    speaker->SetSpeakInterval({5, 5});
    auto shortLine = Clip("Audio/Agents/Hurt1");
    auto longLine = Clip("Audio/Ambience/Shaft"); // 12 s
    // A new speaker may have to sit out a pause first, so the test waits until an unforced line
    // would be accepted.
    ASSERT_TRUE(RunUntil([&] { return speaker->GetCanSpeak(); }, 11));
    ASSERT_TRUE(speaker->Speak(shortLine, false));
    EXPECT_EQ(audio->Clip(), shortLine);
    EXPECT_FALSE(speaker->Speak(longLine, false)) << "within the pause";
    EXPECT_EQ(audio->Clip(), shortLine);
    // Forcing does not help a null clip: it is refused.
    EXPECT_FALSE(speaker->Speak(nullptr, true));
    ASSERT_TRUE(speaker->Speak(longLine, true));
    EXPECT_EQ(audio->Clip(), longLine);
    EXPECT_TRUE(audio->IsPlaying());
    // The 12 s line outlasts the 5 s pause.
    Run(11.5f, 1.0f / 30);
    // 11.5 s after the long line began, the 5 s pause alone would be over, yet the line still
    // blocks an unforced one.
    EXPECT_FALSE(speaker->Speak(shortLine, false));
    // This makes 12.1 s in all, just past the line's end. The wait is thus the longer of line and
    // pause, not their sum of 17 s.
    Run(0.6f, 1.0f / 30);
    EXPECT_TRUE(speaker->Speak(shortLine, false));
}

TEST_F(EmotesTest, AnEmotesLineIsForcedThroughTheSpeakerOnlyWithAnEmoteSource)
{
    Enemy* g = MakeRoomGuardAt(Standing(), {0, 0, 0});
    ComponentSpeaker* speaker = g->Speaker();
    speaker->SetSpeakInterval({5, 5});
    auto* record =
        Game::Settings::SettingsManager::GetSettings<Game::Settings::EmoteSettings>("Emote.Suspicious");
    ASSERT_NE(record, nullptr);
    // With a single clip in the list, the choice of sound has one outcome.
    record->Sounds.Clips = {Engine::AssetRef<Engine::AudioClip>("Audio/Agents/Hurt2")};
    g->Emotes()->ShowEmote("Emote.Suspicious");
    EXPECT_EQ(speaker->Audio()->Clip(), Clip("Audio/Agents/Hurt2")) << "forced, whatever the pause";
    g->Emotes()->ShowEmote("Emote.Missing");
    // Destroyed at once, so that the next ShowEmote, in the same frame, already finds no emote
    // source.
    Engine::DestroyImmediate(g->GetSceneObject()->FindChild("Emotes"));
    speaker->Audio()->Stop();
    // The clip is emptied so that Hurt2 from the first call cannot be mistaken for a line set by
    // the second.
    speaker->Audio()->SetClip(std::shared_ptr<const Engine::AudioClip>());
    g->Emotes()->ShowEmote("Emote.Suspicious");
    EXPECT_EQ(speaker->Audio()->Clip(), nullptr) << "no emote source, no line";
    // The record belongs to the settings manager and not to the fixture, so the clip is taken out
    // again lest it reach later tests.
    record->Sounds.Clips.clear();
}

TEST_F(EmotesTest, AtEveryResetAPointIsFreedAndRestsAgain)
{
    Bench->Data().ReuseTime = {4, 4};
    Enemy* g = MakeRoomGuardAt(Standing(), {0, 0, 0});
    // The owner is set directly, without the manager, so that Reset has something to free.
    Bench->Register(g);
    Bench->Reset();
    EXPECT_EQ(Bench->Owner(), nullptr);
    // Reset draws a new rest as well as dropping the owner, so the point is not ready until the 4
    // s have run out.
    EXPECT_FLOAT_EQ(Bench->ReuseTime(), 4);
    EXPECT_FALSE(Bench->IsReady());
    Run(4.1f, 1.0f / 30);
    EXPECT_TRUE(Bench->IsReady());
}

} // namespace
