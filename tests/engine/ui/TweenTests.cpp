/*
 * Steps tweens, a tween sequence and a video player through fixture frames of 1/60 second and
 * checks what they have reached after a known number of frames. Each test puts the component on a
 * canvas widget or scene object, starts it, then counts frames against its delay and duration. The
 * time scale and the clip library are static state that outlives a test, so a test that changes
 * them puts them back before it ends.
 */
#include "engine/core/Time.h"
#include "engine/ui/Tween.h"
#include "engine/ui/Video.h"
#include "tests/engine/ui/UiFixture.h"

namespace UiTest
{

TEST_F(UiFixture, TweenWaitsItsDelayAndEndsAtExactlyOne)
{
    SceneObject* w = Widget(m_CanvasObject, "Fade", {100, 100}, {10, 10});
    auto* group = w->AddComponent<CanvasGroup>();
    auto* tween = w->AddComponent<AlphaTween>();
    tween->SetFrom(0.2f);
    tween->SetTo(1.0f);
    tween->SetDelay(0.5f);
    tween->SetDuration(1.0f);
    int finished = 0;
    tween->OnFinished().AddListener([&] { ++finished; });
    Frame();
    tween->Begin();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.2f); // the start value at once
    EXPECT_TRUE(tween->IsPlaying());

    int frames = 0;
    float last = 0;
    bool delayHeld = true;
    // The limit of 200 frames makes a tween that never ends fail the checks below instead of
    // hanging the run.
    while (tween->IsPlaying() && frames < 200)
    {
        Frame();
        ++frames;
        // Frame 29 is at 0.483 seconds, still inside the delay. Frame 30 is left out because
        // summed steps of 1/60 may land on either side of 0.5.
        if (frames <= 29 && tween->Progress() != 0.0f) delayHeld = false;
        // The frame that ends the tween is skipped, since its progress is exactly 1 and would fail
        // the check for less than 1.
        if (tween->IsPlaying())
        {
            EXPECT_LT(tween->Progress(), 1.0f);
            EXPECT_GE(tween->Progress(), last);
            last = tween->Progress();
        }
    }
    EXPECT_TRUE(delayHeld);
    // 0.5 + 1 second at 60 frames a second.
    EXPECT_GE(frames, 90);
    // 1.5 seconds is 90 frames; one more is allowed for rounding in the summed steps.
    EXPECT_LE(frames, 91);
    EXPECT_EQ(tween->Progress(), 1.0f);
    EXPECT_TRUE(tween->IsDone());
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_EQ(finished, 1);

    tween->ResetToStart();
    EXPECT_FALSE(tween->IsDone());
    EXPECT_EQ(tween->Progress(), 0.0f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.2f);
}

TEST_F(UiFixture, TweenFollowsTimeScaleUnlessToldNot)
{
    SceneObject* w = Widget(m_CanvasObject, "Pop", {100, 100}, {10, 10});
    auto* scaled = w->AddComponent<TransformTween>();
    scaled->SetFrom({0, 0, 0});
    scaled->SetTo({2, 2, 2});
    scaled->SetDuration(0.5f);
    SceneObject* w2 = Widget(m_CanvasObject, "Pop2", {100, 100}, {10, 10});
    auto* real = w2->AddComponent<TransformTween>();
    real->SetDuration(0.5f);
    real->SetIgnoreTimeScale(true);
    Time::SetTimeScale(0.0f);
    scaled->Begin();
    real->Begin();
    // Forty frames are 0.67 seconds of real time, past the 0.5 second duration, while scaled time
    // stands still.
    for (int i = 0; i < 40; ++i)
        Frame();
    Time::SetTimeScale(1.0f);
    EXPECT_TRUE(scaled->IsPlaying());
    // The scaled tween has applied its start value and moved no further.
    EXPECT_EQ(w->GetTransform().LocalScale(), Vector3::Zero());
    EXPECT_TRUE(real->IsDone());
    // A zero duration ends on the first frame after it began.
    scaled->SetDuration(0.0f);
    scaled->Begin();
    Frame();
    EXPECT_TRUE(scaled->IsDone());
    EXPECT_EQ(w->GetTransform().LocalScale(), (Vector3{2, 2, 2}));
}

TEST_F(UiFixture, SequencePlaysUntilItsLongestTween)
{
    SceneObject* root = Widget(m_CanvasObject, "Info", {100, 100}, {10, 10});
    auto* seq = root->AddComponent<TweenSequence>();
    auto* a = root->AddComponent<ColorTween>();
    a->SetDuration(0.25f);
    a->SetTo(Color::Red());
    SceneObject* child = Widget(root, "Title", {0, 0}, {10, 10});
    child->SetActive(false); // inactive tweens belong to the sequence too
    auto* b = child->AddComponent<AlphaTween>();
    b->SetTweenName("TitleTextOut");
    b->SetDelay(0.5f);
    b->SetDuration(0.25f);
    child->SetActive(true);
    EXPECT_EQ(seq->Tweens().size(), 2u);
    // The longest delay plus duration counts, not the sum: 0 + 0.25 for the colour and 0.5 + 0.25
    // for the title give 0.75.
    EXPECT_FLOAT_EQ(seq->TotalDuration(), 0.75f);
    seq->Begin();
    // After 30 frames, 0.5 seconds, the colour tween is long done while the title is only at the
    // end of its delay.
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_TRUE(a->IsDone());
    EXPECT_EQ(root->GetComponent<Image>()->GetColor(), Color::Red());
    EXPECT_TRUE(seq->IsPlaying());
    // Fifty frames in total are 0.83 seconds, past the 0.75 of the sequence.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_FALSE(seq->IsPlaying());
    EXPECT_TRUE(seq->IsDone());
}

TEST_F(UiFixture, VideoPlaysForTheClipLengthIntoItsTarget)
{
    VideoClipLibrary::Clear();
    // Only "Video/Hint" counts: the comment line declares nothing and "Video/Bad" has no length.
    EXPECT_EQ(VideoClipLibrary::DeclareFromText("# clips\nVideo/Hint 0.5\nVideo/Bad\n", "clips"), 1);
    EXPECT_EQ(VideoClipLibrary::Load("Video/Missing"), nullptr);
    auto target = RenderTexture::Get("Tutorial");
    target->Clear(Color::Black());
    EXPECT_EQ(target->ClearColor(), Color::Black());
    EXPECT_TRUE(target->DepthCleared());

    SceneObject* o = m_Scene->CreateObject("Video");
    auto* player = o->AddComponent<VideoPlayer>();
    player->SetTargetTexture(target);
    player->SetClip(VideoClipLibrary::Load("Video/Hint"));
    EXPECT_TRUE(VideoClipLibrary::IsLoaded("Video/Hint"));
    int ends = 0;
    player->LoopPointReached().AddListener([&](VideoPlayer*) { ++ends; });
    player->Play();
    Time::SetTimeScale(0.0f); // plays in real time
    // 29 frames reach 0.483 seconds, just short of the clip's 0.5; the next single frame ends it.
    for (int i = 0; i < 29; ++i)
        Frame();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(target->FrameClip(), "Video/Hint");
    Frame();
    Time::SetTimeScale(1.0f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(ends, 1);
    // The time stops at the clip length itself and does not keep the overshoot or rounding of the
    // summed frames.
    EXPECT_DOUBLE_EQ(player->Time(), 0.5);
    Frame();
    EXPECT_EQ(ends, 1);

    // The player gives up the clip before the library unloads it.
    player->SetClip(nullptr);
    VideoClipLibrary::Unload("Video/Hint");
    EXPECT_FALSE(VideoClipLibrary::IsLoaded("Video/Hint"));
    VideoClipLibrary::Clear();
}

} // namespace UiTest
