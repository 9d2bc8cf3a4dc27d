/*
 * Checks AudioSource's playback position, states and error reports by ticking a Runtime, without
 * listening to any output. The fixture loads a small manifest into the clip library, which all
 * tests in the process share, and puts one source on an object named Speaker. Tests then act on
 * the source, let a number of seconds pass and compare its time.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/animation/AnimTestUtil.h"

using namespace Engine;

namespace
{
constexpr float FRAME = 1.0f / 60.0f;

class AudioFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The library is static, so it is emptied here and again in TearDown to keep clips from
        // crossing between tests.
        AudioClips::Clear();
        AudioClipManifest m;
        m.m_Clips.push_back({"Sfx/Door", 2.0f, AudioClip::OUTPUT_RATE});
        m.m_Clips.push_back({"Sfx/Click", 0.1f, 22050});
        AudioClips::Load(m, "Audio/manifest.json");
        m_Object = m_Runtime.Scenes().CreateScene("Audio")->CreateObject("Speaker");
        m_Source = m_Object->AddComponent<AudioSource>();
        m_Source->SetPlayOnAwake(false);
    }
    void TearDown() override { AudioClips::Clear(); }
    // Runs the nearest whole number of frames, so 0.4 s is 24. Plain truncation could lose a frame
    // when the division falls just under a whole number.
    void Seconds(float s)
    {
        for (int i = 0, n = static_cast<int>(std::lround(s / FRAME)); i < n; ++i) m_Runtime.Tick(FRAME);
    }
    Runtime m_Runtime;
    SceneObject* m_Object = nullptr;
    AudioSource* m_Source = nullptr;
};
} // namespace

TEST_F(AudioFixture, DelayInSamplesHoldsThePositionAtZero)
{
    ASSERT_TRUE(m_Source->SetClip("Sfx/Door"));
    m_Source->Play(22050); // half a second at 44.1 kHz
    EXPECT_TRUE(m_Source->IsPlaying()) << "a delayed source counts as playing";
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(m_Source->Time(), 0.0f);
    // One second in total, less the half-second delay, puts the clip at 0.5 s.
    Seconds(0.6f);
    EXPECT_NEAR(m_Source->Time(), 0.5f, 1e-3f);
    EXPECT_NEAR(static_cast<double>(m_Source->TimeSamples()), 22050.0, 50.0);
    Seconds(1.6f); // ends at 2.5 s
    EXPECT_FALSE(m_Source->IsPlaying());
    EXPECT_FLOAT_EQ(m_Source->Time(), 0.0f);
}

TEST_F(AudioFixture, PitchLoopAndSeeking)
{
    ASSERT_TRUE(m_Source->SetClip("Sfx/Door"));
    m_Source->SetLoop(true);
    m_Source->SetPitch(2.0f);
    m_Source->Play();
    // The looping position wraps: 1.25 s at double pitch is 2.5 s, less one 2 s pass.
    Seconds(1.25f); // 2.5 s of a 2 s clip
    EXPECT_TRUE(m_Source->IsPlaying());
    EXPECT_NEAR(m_Source->Time(), 0.5f, 1e-3f);

    m_Source->Stop();
    m_Source->SetPitch(1.0f);
    m_Source->SetTime(1.5f); // a position set while stopped is where Play starts
    m_Source->Play();
    Seconds(0.25f);
    EXPECT_NEAR(m_Source->Time(), 1.75f, 1e-3f);
    m_Source->Pause();
    EXPECT_FALSE(m_Source->IsPlaying());
    // Time passes while paused, but the position has to stay at 1.75 s.
    Seconds(0.5f);
    m_Source->UnPause();
    EXPECT_NEAR(m_Source->Time(), 1.75f, 1e-3f);
    m_Source->SetTimeSamples(44100);
    EXPECT_FLOAT_EQ(m_Source->Time(), 1.0f);
}

// No clip is set on the source, so its playing state here comes from the one-shots alone. They end
// by themselves, after 0.1 s for this clip, or together when Stop is called.
TEST_F(AudioFixture, OneShotsPlayOverTheClipAndStopWithIt)
{
    m_Source->PlayOneShot(AudioClips::Find("Sfx/Click"), 0.5f);
    EXPECT_TRUE(m_Source->IsPlaying());
    EXPECT_EQ(m_Source->OneShotCount(), 1u);
    Seconds(0.2f);
    EXPECT_FALSE(m_Source->IsPlaying());
    m_Source->PlayOneShot(AudioClips::Find("Sfx/Click"));
    m_Source->PlayOneShot(nullptr);
    m_Source->Stop();
    EXPECT_EQ(m_Source->OneShotCount(), 0u);
}

TEST_F(AudioFixture, DisablingStopsAndPlayOnAwakeRestarts)
{
    ASSERT_TRUE(m_Source->SetClip("Sfx/Door"));
    m_Source->SetPlayOnAwake(true);
    m_Source->Play();
    Seconds(0.5f);
    m_Object->SetActive(false);
    EXPECT_FALSE(m_Source->IsPlaying());
    {
        // The inner scope ends the capture before the object is activated again.
        AnimTest::LogCapture log;
        m_Source->Play();
        EXPECT_FALSE(m_Source->IsPlaying()) << "an inactive source does not play";
        EXPECT_TRUE(log.Contains("Speaker"));
    }
    m_Object->SetActive(true);
    EXPECT_TRUE(m_Source->IsPlaying());
    // Activation starts the clip over; the half second played before is not resumed.
    EXPECT_FLOAT_EQ(m_Source->Time(), 0.0f);
}

TEST_F(AudioFixture, ManifestFaultsAndMissingClipsAreReported)
{
    AnimTest::LogCapture log;
    AudioClipManifest bad;
    bad.m_Clips.push_back({"", 1, 44100});
    bad.m_Clips.push_back({"Sfx/Door", 1, 44100});
    bad.m_Clips.push_back({"Sfx/Bad", -1, 44100});
    bad.m_Clips.push_back({"Sfx/Ok", 1, 48000});
    // The result counts the clips taken, here only Sfx/Ok. Sfx/Door is a duplicate because the
    // fixture's own manifest already has it.
    EXPECT_EQ(AudioClips::Load(bad, "Audio/extra.json"), 1u);
    EXPECT_TRUE(log.Contains("Audio/extra.json"));
    EXPECT_TRUE(log.Contains("listed twice"));
    EXPECT_EQ(AudioClips::Find("Sfx/Ok")->Samples(), 48000);

    EXPECT_FALSE(m_Source->SetClip("Sfx/Nope"));
    EXPECT_TRUE(log.Contains("'Sfx/Nope'"));
    EXPECT_TRUE(log.Contains("Speaker"));
    // The failed SetClip left the source without a clip, so Play has nothing to start.
    m_Source->Play();
    EXPECT_FALSE(m_Source->IsPlaying());
}

TEST_F(AudioFixture, PropertiesAreClampedAndListenerPauses)
{
    m_Source->SetVolume(1.5f);
    m_Source->SetSpatialBlend(-1);
    m_Source->SetMaxDistance(-3);
    EXPECT_FLOAT_EQ(m_Source->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(m_Source->SpatialBlend(), 0.0f);
    EXPECT_FLOAT_EQ(m_Source->MaxDistance(), 0.0f);

    auto* listener = m_Object->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::Current(), listener);
    ASSERT_TRUE(m_Source->SetClip("Sfx/Door"));
    m_Source->Play();
    // The pause is static and holds for more than this test, so it is lifted before the check that
    // could fail.
    AudioListener::SetPause(true);
    Seconds(0.5f);
    AudioListener::SetPause(false);
    EXPECT_FLOAT_EQ(m_Source->Time(), 0.0f);
    listener->SetEnabled(false);
    EXPECT_EQ(AudioListener::Current(), nullptr);
}
