/*
 * Checks the mission's audio manager through the volumes, clips and play states of its sources,
 * and two smaller components that restore or repeat sounds. Most tests call Bring, which stores a
 * volume if one is given, loads the template, hands it to the director, initialises it and starts
 * the main music. After that they start or stop a chase, an event, the ambience or the shaft sound
 * and advance the runtime by fixed ticks. The fades run as routines of that runtime, so a volume
 * can be predicted frame by frame and the routine count shows whether a fade has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/device/Preferences.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Audio/AudioPlayer.h"
#include "game/Gameplay/Audio/AudioRestorableObject.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Settings/UserSettings.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"
#include "tests/game/TestSupport.h"

using namespace Game::Gameplay;

namespace
{
constexpr float DT = 1.0f / 32; // exact steps: volumes below come out exact
} // namespace

// Audio points to the manager of the last Bring, or to one that a test built itself. It is not
// valid after its object has been destroyed.
class MissionAudio : public TestSupport::MissionTest
{
protected:
    /// The mission-audio template under the director, initialised, the main music playing.
    AudioManager* Bring(float storedMusic = -1)
    {
        // A negative value leaves the stored setting alone, and the tests that pass nothing count
        // on a music volume of 0.5. The setting has to be written before Initialize, which reads
        // it.
        if (storedMusic >= 0) Game::UserSettings::SetMusicVolume(storedMusic);
        Audio = Instantiate("Templates/MissionAudio")->GetComponent<AudioManager>();
        // The director needs the manager as well, because its own PlayAudio goes through it.
        Director->SetAudioManager(Audio);
        Audio->Initialize(Director);
        Audio->Music()->Play();
        Runtime.Tick(DT);
        return Audio;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Runtime.Tick(DT);
    }
    AudioManager* Audio = nullptr;
};

TEST_F(MissionAudio, TheManifestNamesEveryClipOfTheTemplates)
{
    // Empties the register first, so that the count below comes from the manifest alone.
    Engine::AudioClips::Clear();
    // The sum: 10 single clips up to the step, 4 x 5 = 20 for the walks and runs, then 1 teleport
    // and 2 pickups make 33.
    EXPECT_EQ(TestSupport::LoadAudioManifest(), 33u)
        << "music, stinger, pursuit loop, two ambiences, shaft, event, two hurts, a step, "
           "two walks and two runs of five surfaces, teleport, two pickups";
    // Opened before the templates are loaded. Each line logged from here on becomes a failure of
    // its own, so the templates have to load in silence.
    TestSupport::LogCapture log;
    Bring();
    Instantiate("Templates/EffectManager")
        ->GetComponent<Game::Gameplay::EffectManager>()
        ->Initialize(Director);
    for (const std::string& line : log.Lines)
        ADD_FAILURE() << line;
    EXPECT_EQ(Engine::AudioClips::Find("Audio/Music/PursuitStinger")->m_Length, 2);
}

TEST_F(MissionAudio, InitialisationTakesTheStoredMusicVolumeAndSilencesTheLoops)
{
    Bring(0.7f);
    EXPECT_FLOAT_EQ(Audio->MusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(Audio->Music()->Volume(), 0.7f);
    // The loops start at 0 whatever the stored music volume is; each is raised only when it is
    // enabled.
    EXPECT_EQ(Audio->BackgroundShaft()->Volume(), 0);
    EXPECT_EQ(Audio->Ambience()->Volume(), 0);
    EXPECT_EQ(Audio->EventMusic()->Volume(), 0);
    EXPECT_EQ(Audio->OneShots().Count(), 6u) << "the template source and 5 copies";

    // The shaft rises to its authored volume and falls again.
    Audio->EnableShaftBackground(true);
    Frames(40);
    EXPECT_FLOAT_EQ(Audio->BackgroundShaft()->Volume(), 0.6f);
    Audio->EnableShaftBackground(false);
    // 17 frames are a little over half a second, enough for the volume to reach 0 and for the
    // source to be stopped after it.
    Frames(17);
    EXPECT_EQ(Audio->BackgroundShaft()->Volume(), 0);
    EXPECT_FALSE(Audio->BackgroundShaft()->IsPlaying());
}

TEST_F(MissionAudio, AmbienceKeepsItsClipAndRestartsWithANewOne)
{
    Bring();
    auto wind = Clip("Audio/Ambience/Wind");
    Audio->EnableAmbience(true, wind, 0.5f);
    std::vector<float> trace;
    // The volume is read before each tick, and the first value is already 1/64: a fade takes its
    // first step inside the call that starts it. After the loop it stands at 5/64.
    for (int i = 0; i < 4; ++i)
    {
        trace.push_back(Audio->Ambience()->Volume());
        Frames(1);
    }
    EXPECT_EQ(trace, (std::vector<float>{1 / 64.0f, 2 / 64.0f, 3 / 64.0f, 4 / 64.0f}));
    Frames(12); // 17/64 now
    const float played = Audio->Ambience()->Time();
    EXPECT_GT(played, 0);

    // The same clip with the same target changes nothing at once, not even by a step; the running
    // fade takes its next step, to 18/64, with the frame below.
    Audio->EnableAmbience(true, wind, 0.5f);
    EXPECT_FLOAT_EQ(Audio->Ambience()->Volume(), 17 / 64.0f) << "the same clip goes on";
    Frames(1);
    EXPECT_GT(Audio->Ambience()->Time(), played);

    // A new clip starts a new fade, whose first step is taken in the call: 18/64 becomes 19/64.
    // Another 13 frames then reach 32/64 = 0.5.
    Audio->EnableAmbience(true, Clip("Audio/Ambience/Drips"), 0.5f);
    EXPECT_EQ(Audio->Ambience()->ClipName(), "Audio/Ambience/Drips");
    EXPECT_EQ(Audio->Ambience()->Time(), 0) << "a new clip starts from its beginning";
    EXPECT_FLOAT_EQ(Audio->Ambience()->Volume(), 19 / 64.0f) << "and fades on from the current volume";
    Frames(13);
    EXPECT_FLOAT_EQ(Audio->Ambience()->Volume(), 0.5f);
    Frames(5);
    EXPECT_FLOAT_EQ(Audio->Ambience()->Volume(), 0.5f);

    // Fading out is twice as fast as the rise, 1/32 a frame, and again begins in the call: 16/32
    // becomes 15/32.
    Audio->EnableAmbience(false, nullptr, 0);
    EXPECT_FLOAT_EQ(Audio->Ambience()->Volume(), 15 / 32.0f) << "0.5 over 0.5 s";
    // 15 frames bring the volume to 0 with the source still playing. It is stopped one frame
    // later, so a test that looks for the stop has to allow that extra frame.
    Frames(15);
    EXPECT_EQ(Audio->Ambience()->Volume(), 0);
    EXPECT_TRUE(Audio->Ambience()->IsPlaying());
    Frames(1);
    EXPECT_FALSE(Audio->Ambience()->IsPlaying());
    Audio->EnableAmbience(false, nullptr, 0);
    EXPECT_FALSE(Audio->Ambience()->IsPlaying());
}

TEST_F(MissionAudio, AFadeInAtThirtyFramesASecondMayEndJustAboveItsTarget)
{
    Bring();
    // The fade takes its first step inside the call, so the tick before it has to have the new
    // length too; Bring ended with one of 1/32 s.
    Runtime.Tick(1.0f / 30);
    Audio->EnableAmbience(true, Clip("Audio/Ambience/Wind"), 0.5f);
    float last = -1;
    // Ends when a frame no longer changes the volume. The start value of -1 lets the first round
    // run, and 40 rounds leave room beyond the 30 or so that the rise needs.
    for (int i = 0; i < 40 && Audio->Ambience()->Volume() != last; ++i)
    {
        last = Audio->Ambience()->Volume();
        Runtime.Tick(1.0f / 30);
    }
    EXPECT_GE(last, 0.5f);
    // The rise stops at the first value that is not below the target, so it may pass it by less
    // than one step, 0.5 / 30 or about 0.017.
    EXPECT_LE(last, 0.5f + 0.5f / 30 + 1e-6f);
}

TEST_F(MissionAudio, EveryRiseEndsAtFullVolume)
{
    // The manager keeps 1.5 while the source stops at 1. A rise that waited for its source to
    // reach 1.5 would never end, and this test goes through the event's and the chase's rise to
    // rule that out.
    Bring(1.5f);
    EXPECT_FLOAT_EQ(Audio->MusicVolume(), 1.5f);
    EXPECT_EQ(Audio->Music()->Volume(), 1) << "the source holds volumes up to 1";
    Audio->StartEvent(Clip("Audio/Music/EventTune"));
    Frames(40);
    EXPECT_EQ(Audio->EventMusic()->Volume(), 1);
    Audio->StopEvent();
    Frames(40);
    Audio->ActivatePursuit();
    Frames(64);
    Audio->StopPursuit(false);
    Frames(32 * 5);
    EXPECT_EQ(Audio->Music()->Volume(), 1);
    EXPECT_FALSE(Audio->IsPursuitRoutineRunning()) << "the pursuit's rise ended too";
    EXPECT_EQ(Runtime.Routines().Count(), 0u) << "no fade runs for ever";
}

TEST_F(MissionAudio, AnEventDuringAChaseTakesOverTheMusic)
{
    Bring();
    Audio->ActivatePursuit();
    EXPECT_EQ(Audio->Music()->Volume(), 0);
    EXPECT_EQ(Audio->MusicPursuit()->ClipName(), "Audio/Music/PursuitStinger");
    // 40 frames are 1.25 s, by which time the looping clip has taken over from the stinger on the
    // same source.
    Frames(40);
    EXPECT_EQ(Audio->MusicPursuit()->ClipName(), "Audio/Music/PursuitLoop");
    EXPECT_TRUE(Audio->MusicPursuit()->Loop());

    Audio->StartEvent(Clip("Audio/Music/EventTune"));
    EXPECT_FALSE(Audio->IsPursuit());
    EXPECT_FALSE(Audio->Music()->IsPlaying()) << "muted music fades out at once";
    Frames(16);
    // The event's rise took one step in the call and 16 in the frames, so 17/64. The loop's fade
    // begins with the first frame, so it has lost only 16/64 and stands at 0.25.
    EXPECT_FLOAT_EQ(Audio->EventMusic()->Volume(), 17 / 64.0f);
    EXPECT_FLOAT_EQ(Audio->MusicPursuit()->Volume(), 0.5f - 16 / 64.0f) << "the loop fades out";
    Audio->ActivatePursuit();
    EXPECT_FALSE(Audio->IsPursuit()) << "ignored during the event";
    // 36 frames in all since the event began: the loop needs 32 to reach 0 and one more to stop,
    // and the event has reached its target as well.
    Frames(20);
    EXPECT_EQ(Audio->MusicPursuit()->Volume(), 0);
    EXPECT_FALSE(Audio->MusicPursuit()->IsPlaying());
    EXPECT_FLOAT_EQ(Audio->EventMusic()->Volume(), 0.5f);
    EXPECT_FALSE(Audio->Music()->IsPlaying());
}

TEST_F(MissionAudio, AChaseRestartedWhileFadingStartsTheStingerAgain)
{
    Bring();
    Audio->ActivatePursuit();
    Frames(64);
    Audio->StopPursuit(false);
    Frames(9); // the loop fades by 1/64 a frame from the first frame on
    // 0.5 - 9/64 is about 0.36, so the source is caught in the middle of its fade when the chase
    // starts again.
    EXPECT_FLOAT_EQ(Audio->MusicPursuit()->Volume(), 0.5f - 9 / 64.0f);
    // The restart has to end the running fade and put the source back to 0.5, or the stinger would
    // begin at the faded volume and go on sinking.
    Audio->ActivatePursuit();
    EXPECT_EQ(Audio->MusicPursuit()->ClipName(), "Audio/Music/PursuitStinger");
    EXPECT_EQ(Audio->MusicPursuit()->Time(), 0);
    EXPECT_FLOAT_EQ(Audio->MusicPursuit()->Volume(), 0.5f);
    EXPECT_EQ(Audio->Music()->Volume(), 0) << "the main music is muted again";

    // The last chase faded the pursuit source to 0; the next stinger plays at the music volume.
    Frames(40);
    Audio->StopPursuit(false);
    // Four seconds cover the loop's fade as well as the return of the main music, so the next
    // chase starts with no routine left.
    Frames(32 * 4);
    EXPECT_FLOAT_EQ(Audio->Music()->Volume(), 0.5f);
    EXPECT_FALSE(Audio->IsPursuitRoutineRunning());
    Audio->ActivatePursuit();
    EXPECT_FLOAT_EQ(Audio->MusicPursuit()->Volume(), 0.5f);
    EXPECT_TRUE(Audio->MusicPursuit()->IsPlaying());

    // Forced off, the volumes stay where they are.
    Audio->StopPursuit(true);
    // These frames show that nothing goes on after a forced stop: no fade moves either volume, and
    // the main music is not brought back.
    Frames(64);
    EXPECT_EQ(Audio->Music()->Volume(), 0);
    EXPECT_FLOAT_EQ(Audio->MusicPursuit()->Volume(), 0.5f);
    EXPECT_FALSE(Audio->IsPursuitRoutineRunning());
}

TEST_F(MissionAudio, StopEventBringsTheMusicBackAtOnce)
{
    Bring();
    // Stopping when no event runs must have no effect, so the manager is asked before the first
    // StartEvent.
    Audio->StopEvent();
    EXPECT_FALSE(Audio->IsEvent());
    Audio->StartEvent(Clip("Audio/Music/EventTune"));
    Audio->StartEvent(Clip("Audio/Ambience/Wind"));
    EXPECT_EQ(Audio->EventMusic()->ClipName(), "Audio/Music/EventTune") << "one event at a time";
    Frames(48);
    EXPECT_FALSE(Audio->Music()->IsPlaying());
    // The music does not fade in: it is at its volume and at time 0 in the same call. Only the
    // event fades, by 1/32 at once, then 15 frames to 0 and one more to the stop.
    Audio->StopEvent();
    EXPECT_FLOAT_EQ(Audio->Music()->Volume(), 0.5f);
    EXPECT_TRUE(Audio->Music()->IsPlaying());
    EXPECT_EQ(Audio->Music()->Time(), 0) << "from its beginning";
    EXPECT_FLOAT_EQ(Audio->EventMusic()->Volume(), 0.5f - 1 / 32.0f);
    Frames(16);
    EXPECT_EQ(Audio->EventMusic()->Volume(), 0);
    EXPECT_FALSE(Audio->EventMusic()->IsPlaying());
}

TEST_F(MissionAudio, WithFewerThanTwoPursuitClipsOnlyTheMarkIsSet)
{
    Engine::Scene* level = Runtime.Scenes().CreateScene("Level");
    ASSERT_TRUE(Engine::SceneFiles::BuildFromText(R"({"objects": [{"name": "Audio",
        "components": [{"type": "Game.Gameplay.AudioManager",
                        "fields": {"m_PursuitSounds": {"Clips": ["Audio/Music/PursuitStinger"]}}}],
        "children": [
          {"name": "Music", "components": [{"type": "Engine.AudioSource",
             "fields": {"m_Clip": "Audio/Music/MissionLoop", "m_Loop": true, "m_PlayOnAwake": false}}]},
          {"name": "MusicPursuit", "components": [{"type": "Engine.AudioSource", "fields": {"m_PlayOnAwake": false}}]}]}]})",
                                                  "Audio.json", *level));
    Audio = level->FindRoot("Audio")->GetComponent<AudioManager>();
    Audio->Initialize(Director);
    Audio->Music()->Play();
    Frames(1);
    // A chase needs two clips, one for the start and one for the loop. With a single one IsPursuit
    // turns true, but no routine starts and the main music keeps its volume.
    Audio->ActivatePursuit();
    EXPECT_TRUE(Audio->IsPursuit());
    EXPECT_FALSE(Audio->IsPursuitRoutineRunning());
    EXPECT_FLOAT_EQ(Audio->Music()->Volume(), 0.5f);
    EXPECT_FALSE(Audio->MusicPursuit()->IsPlaying());
}

TEST_F(MissionAudio, VolumeSettersTouchTheirSources)
{
    Bring();
    // The setter changes the manager's own value and both music sources, whereas the handler below
    // moves the main source only.
    Audio->SetMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(Audio->Music()->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(Audio->MusicPursuit()->Volume(), 0.3f);
    Audio->OnMusicVolumeChanged(0.8f);
    EXPECT_FLOAT_EQ(Audio->Music()->Volume(), 0.8f);
    EXPECT_FLOAT_EQ(Audio->MusicVolume(), 0.3f) << "the slider neither stores nor reaches the pursuit";
    EXPECT_FLOAT_EQ(Audio->MusicPursuit()->Volume(), 0.3f);
    Audio->MuteMusic();
    EXPECT_EQ(Audio->Music()->Volume(), 0);
}

TEST_F(MissionAudio, OneShotDistancesAndFlatSounds)
{
    Bring();
    auto tune = Clip("Audio/Music/EventTune");
    Director->PlayAudio(tune);
    Game::AudioCache::Audio* placed = Audio->Play(tune, {2, 0, 0}, 0, 1, 10);
    Game::AudioCache::Audio* flat = Audio->Play2D(tune, 0);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(flat, nullptr);
    Engine::AudioSource* director = nullptr;
    // The director's call hands back no source, so it is found by elimination: the active one-shot
    // that is neither of the two returned above.
    for (size_t i = 0; i < Audio->OneShots().Count(); ++i)
        if (Audio->OneShots().At(i)->IsActive() && Audio->OneShots().At(i) != placed &&
            Audio->OneShots().At(i) != flat)
            director = Audio->OneShots().At(i)->audioSource();
    ASSERT_NE(director, nullptr);
    const struct
    {
        Engine::AudioSource* Source;
        float Min, Max, Blend;
    } cases[] = {{director, 1, 10, 0}, {placed->audioSource(), 1, 10, 1}, {flat->audioSource(), 10, 100, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.Source->MinDistance(), c.Min);
        EXPECT_EQ(c.Source->MaxDistance(), c.Max);
        EXPECT_EQ(c.Source->SpatialBlend(), c.Blend);
        EXPECT_FALSE(c.Source->Loop());
    }
    EXPECT_EQ(Audio->Play(nullptr, {}, 0, 1, 10), nullptr);
    EXPECT_EQ(Audio->Play2D(nullptr, 0), nullptr);
}

TEST_F(MissionAudio, AManagerWithoutSourcesSkipsEverything)
{
    auto* bare = DirectorObject->CreateChild("BareAudio")->AddComponent<AudioManager>();
    // Two clips are given on purpose: with fewer, the chase would stop at the clip count and never
    // get to the missing sources.
    ASSERT_TRUE(Engine::Json::Read(
        R"({"m_PursuitSounds": {"Clips": ["Audio/Music/PursuitStinger", "Audio/Music/PursuitLoop"]}})",
        *bare));
    bare->Initialize(Director);
    auto tune = Clip("Audio/Music/EventTune");
    bare->EnableAmbience(true, tune, 1);
    bare->EnableAmbience(false, tune, 1);
    bare->EnableShaftBackground(true);
    bare->StartEvent(tune);
    bare->StopEvent();
    bare->ActivatePursuit();
    bare->SetMusicVolume(1);
    bare->OnMusicVolumeChanged(1);
    // Four seconds on each side of the stop give any routine that was started time to touch the
    // missing sources.
    Frames(32 * 4);
    bare->StopPursuit(false);
    Frames(32 * 4);
    EXPECT_EQ(bare->Play(tune, {1, 0, 0}, 0, 1, 10), nullptr) << "no Cache child, no one-shots";
    EXPECT_EQ(bare->Play2D(tune, 0), nullptr);
    EXPECT_FALSE(bare->IsPursuitRoutineRunning());

    // A Cache child without a source plays nothing either.
    auto* empty = DirectorObject->CreateChild("EmptyAudio")->AddComponent<AudioManager>();
    empty->GetSceneObject()->CreateChild("Cache");
    empty->Initialize(Director);
    EXPECT_EQ(empty->Play2D(tune, 0), nullptr);
}

TEST_F(MissionAudio, RestoresThePlaybackTimeWhenEnabledAgain)
{
    Engine::Scene* level = Runtime.Scenes().CreateScene("Level");
    ASSERT_TRUE(Engine::SceneFiles::BuildFromText(
        R"({"objects": [{"name": "Radio", "components": [
             {"type": "Engine.AudioSource", "fields": {"m_Clip": "Audio/Ambience/Wind", "m_Loop": true}},
             {"type": "Game.Gameplay.AudioRestorableObject"}]}]})",
        "Radio.json", *level));
    Engine::SceneObject* radio = level->FindRoot("Radio");
    auto* source = radio->GetComponent<Engine::AudioSource>();
    // 96 frames are 3 s of playing and the 64 below are 2 s switched off. The time has to be about
    // 3 again, neither 0 nor 5.
    Frames(96);
    const float before = source->Time();
    EXPECT_NEAR(before, 3, 0.1f);
    radio->SetActive(false);
    Frames(64);
    radio->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), before, 0.05f) << "not from 0, nor 2 s later";
}

namespace
{
// Three players for three cases: Shrine has two clips, a fixed pause of 0.5 s and no distance
// limit, written as 0; Far has a limit of 10; Mute has no clips. PlayOnAwake is off, so a playing
// source was started by its player component.
constexpr const char* SHRINE = R"({"objects": [
  {"name": "Shrine", "components": [
     {"type": "Engine.AudioSource", "fields": {"m_PlayOnAwake": false}},
     {"type": "Game.Gameplay.AudioPlayer",
      "fields": {"m_Clips": ["Test/Bell", "Test/Gong"], "m_Delay": {"Min": 0.5, "Max": 0.5}, "m_MaxDistance": 0}}]},
  {"name": "Far", "components": [
     {"type": "Engine.AudioSource", "fields": {"m_PlayOnAwake": false}},
     {"type": "Game.Gameplay.AudioPlayer", "fields": {"m_Clips": ["Test/Bell"], "m_MaxDistance": 10}}]},
  {"name": "Mute", "components": [
     {"type": "Engine.AudioSource", "fields": {"m_PlayOnAwake": false}},
     {"type": "Game.Gameplay.AudioPlayer", "fields": {"m_MaxDistance": 0}}]}
]})";
} // namespace

TEST_F(MissionAudio, AudioPlayersAlternateTheirClipsNearThePlayer)
{
    for (const char* name : {"Test/Bell", "Test/Gong"})
    {
        Engine::AudioClip clip;
        clip.m_Name = name;
        clip.m_Length = 1.5f;
        Engine::AudioClips::Add(clip);
    }
    // A fixed seed makes the choice of clips the same in each run.
    Engine::Random::InitState(7);
    Engine::Scene* level = Runtime.Scenes().CreateScene("Level");
    ASSERT_TRUE(Engine::SceneFiles::BuildFromText(SHRINE, "Shrine.json", *level));
    auto* shrine = level->FindRoot("Shrine")->GetComponent<AudioPlayer>();
    auto* far = level->FindRoot("Far")->GetComponent<AudioPlayer>();
    auto* mute = level->FindRoot("Mute")->GetComponent<AudioPlayer>();
    for (AudioPlayer* p : {shrine, far, mute})
        p->Initialize(Director);
    level->FindRoot("Far")->GetTransform().SetPosition({11, 0, 0});

    std::vector<std::string> played;
    bool farPlayed = false, wasPlaying = false;
    // 640 frames are 20 s. A round takes about 1.5 s of sound and 0.5 s of pause, so some ten
    // clips are due and the six asked for below leave room.
    for (int frame = 0; frame < 32 * 20; ++frame)
    {
        Runtime.Tick(DT);
        auto* source = shrine->GetComponent<Engine::AudioSource>();
        // Records a clip only in the frame in which the source goes from silent to playing. The
        // pause of about 16 frames between two clips is what makes each start visible.
        if (source->IsPlaying() && !wasPlaying) played.push_back(source->ClipName());
        wasPlaying = source->IsPlaying();
        farPlayed |= far->GetComponent<Engine::AudioSource>()->IsPlaying();
    }
    ASSERT_GE(played.size(), 6u);
    for (size_t i = 1; i < played.size(); ++i)
        EXPECT_NE(played[i], played[i - 1]) << "at " << i;
    EXPECT_FALSE(farPlayed) << "no player: only a player without a distance limit plays";
    EXPECT_EQ(mute->DelayTimer(), 0) << "no clips: no sound and no delay";
    EXPECT_FALSE(mute->GetComponent<Engine::AudioSource>()->IsPlaying());
    EXPECT_EQ(far->GetComponent<Engine::AudioSource>()->MaxDistance(), 10);

    auto* player = Scene->CreateObject("Player")->AddComponent<Player>();
    Director->SetPlayer(player);
    Frames(64);
    EXPECT_FALSE(far->GetComponent<Engine::AudioSource>()->IsPlaying()) << "11 m away";
    // Far stands at x = 11, so the player goes from 11 m to 6 m away and comes inside its limit of
    // 10 without the source moving.
    player->SetPosition({5, 0, 0});
    Frames(40);
    EXPECT_TRUE(far->GetComponent<Engine::AudioSource>()->IsPlaying()) << "within 10 m";
}

TEST_F(MissionAudio, AManagerDestroyedMidFadeTakesItsFadesAlong)
{
    Bring();
    Audio->ActivatePursuit();
    Audio->EnableAmbience(true, Clip("Audio/Ambience/Wind"), 0.5f);
    Audio->EnableShaftBackground(true);
    Frames(8);
    // One routine each for the chase, the ambience and the shaft, so the count tells that all
    // three run when the manager is destroyed.
    EXPECT_EQ(Runtime.Routines().Count(), 3u);
    // The routines refer to the manager and its sources, so they have to end with it and not go on
    // with destroyed objects.
    Engine::Destroy(Audio->GetSceneObject());
    Frames(64);
    EXPECT_EQ(Runtime.Routines().Count(), 0u);

    // Sources destroyed under a running fade end it too.
    Bring();
    Audio->StartEvent(Clip("Audio/Music/EventTune"));
    // Now the manager lives on and only its sources go, in the middle of the event's rise.
    // StopEvent must still clear the event mark without them.
    Engine::Destroy(Audio->EventMusic()->GetSceneObject());
    Engine::Destroy(Audio->Music()->GetSceneObject());
    Frames(64);
    EXPECT_EQ(Runtime.Routines().Count(), 0u);
    Audio->StopEvent();
    EXPECT_FALSE(Audio->IsEvent());
}
