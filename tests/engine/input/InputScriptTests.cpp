/*
 * Checks the text format for input events and the classes that play and record it. Parse turns
 * text into timed events plus errors with line numbers, and Format turns an event back into a
 * line. A player feeds the events into the global Input up to a given time, and an InputHost does
 * the same once per frame, or records what Input receives. The order within a frame matters: input
 * comes first and then the runtime tick, so that widgets see the events in that same frame. The
 * first fixture covers text and files, the second runs scripts against a real button.
 */
#include <string>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

namespace
{

using namespace Engine;
using K = InputEvent::EKind;

// Catches log lines in a member instead of printing them, and resets the global Input around each
// test. The sink points into the fixture, so TearDown has to remove it before the object goes
// away.
class QuietLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log::SetSink([this](ELogLevel, std::string_view m) { m_Log.emplace_back(m); });
        Input::Reset();
    }
    void TearDown() override
    {
        Log::SetSink({});
        Input::Reset();
    }
    std::vector<std::string> m_Log;
};

TEST_F(QuietLog, ParsesEveryEventKind)
{
    const InputScript s = InputScript::Parse("# a comment line\n"
                                             "0      down 1 400 300\n"
                                             "0.1    move 1 410.5 300   # trailing comment\n"
                                             "0.2    up 1\n"
                                             "0.2    cancel 2\n"
                                             "0.3    tap Canvas/Menu/Play\n"
                                             "0.3    tap Canvas/Menu/Play 4\n"
                                             "\n"
                                             "0.4    key Space down\n"
                                             "0.5    axis Mouse X -2.5\n"
                                             "0.6    mouse 5 6\n"
                                             "0.7    mousebutton 1 up\n",
                                             "s.txt");
    EXPECT_TRUE(s.Errors.empty());
    // Of the twelve lines the comment and the blank one give no event. Two events may share a
    // time, as at 0.2 and 0.3.
    ASSERT_EQ(s.Events.size(), 10u);
    EXPECT_EQ(s.Events[0].Event.Kind, K::TouchDown);
    EXPECT_EQ(s.Events[1].Event.Position, (Vector2{410.5f, 300}));
    EXPECT_EQ(s.Events[1].Line, 3);
    EXPECT_EQ(s.Events[4].Event.Name, "Canvas/Menu/Play");
    EXPECT_EQ(s.Events[5].Event.Finger, 4);
    EXPECT_EQ(s.Events[6].Event.Key, EKeyCode::Space);
    EXPECT_TRUE(s.Events[6].Event.Down);
    // An axis name may hold blanks without quotes: the last word, -2.5, is the value and what
    // stands before it is the name.
    EXPECT_EQ(s.Events[7].Event.Name, "Mouse X");
    EXPECT_FLOAT_EQ(s.Events[7].Event.Value, -2.5f);
    EXPECT_FALSE(s.Events[9].Event.Down);
}

TEST_F(QuietLog, BadLinesAreReportedWithTheirNumberAndTheRestPlays)
{
    const InputScript s = InputScript::Parse("0.1 down 0 1 1\n"         // 1 ok
                                             "abc down 0 1 1\n"         // 2 no time
                                             "0.2 jump 0\n"             // 3 unknown event
                                             "0.3 down 0 1\n"           // 4 too few numbers
                                             "0.05 up 0\n"              // 5 out of order
                                             "0.4 key Spacebar down\n"  // 6 unknown key
                                             "0.5 key Space sideways\n" // 7
                                             "0.6\n"                    // 8 no event
                                             "-1 up 0\n"                // 9 negative time
                                             "0.65 up -1\n"             // 10 negative finger
                                             "0.66 \x01\xff\x7f 1\n"    // 11 binary junk
                                             "0.7 up 0\n",              // 12 ok
                                             "bad.txt");
    ASSERT_EQ(s.Events.size(), 2u);
    EXPECT_EQ(s.Events[1].Line, 12);
    // Quotes mark where a name ends, so the 2 after them is read as the finger. The second line
    // does not close its quote and is an error, not an event.
    const InputScript quoted = InputScript::Parse("1 tap \"Canvas/Play Button\" 2\n2 tap \"Canvas/Open\n");
    ASSERT_EQ(quoted.Events.size(), 1u);
    EXPECT_EQ(quoted.Events[0].Event.Name, "Canvas/Play Button");
    EXPECT_EQ(quoted.Events[0].Event.Finger, 2);
    ASSERT_EQ(quoted.Errors.size(), 1u);
    EXPECT_EQ(quoted.Errors[0].Line, 2);

    std::vector<int> lines;
    for (const auto& e : s.Errors)
        lines.push_back(e.Line);
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    ASSERT_FALSE(m_Log.empty());
    // Errors also go to the log, with the name given to Parse and the line number in front.
    EXPECT_NE(m_Log[0].find("bad.txt:2:"), std::string::npos);
}

TEST_F(QuietLog, FormattedLinesReadBack)
{
    // Builds an event from the parts that a case needs; fields left out keep their defaults.
    auto ev = [](K kind, int finger, Vector2 at = {}, std::string name = {}, float value = 0)
    {
        InputEvent e;
        e.Kind = kind;
        e.Finger = finger;
        e.Position = at;
        e.Name = std::move(name);
        e.Value = value;
        return e;
    };
    InputEvent shift = ev(K::Key, 0);
    shift.Key = EKeyCode::LeftShift;
    shift.Down = true;
    InputEvent mouseUp = ev(K::MouseButton, 2);
    // Times must not fall from one case to the next, because the parser refuses lines out of
    // order; equal times are allowed, hence the repeated 1e300. The numbers need their full digits
    // to come back unchanged. The names would be misread without quoting: outer or doubled blanks,
    // a name that looks like a finger number, a '#' that would start a comment, and a line feed
    // that would end the line.
    const std::vector<std::pair<double, InputEvent>> cases = {
        {0, ev(K::TouchDown, 3, {12.25f, 700})},
        {0.1, ev(K::TouchMove, 3, {1234.567f, 0.1f})},
        {1.0 / 6.0, ev(K::TouchMove, 2147483647, {-3.4e38f, 1e-7f})},
        {1234.5678901234, ev(K::TouchUp, 3)},
        {1234.5678901235, ev(K::TouchCancel, 0)},
        {1e31, shift},
        {1e300, mouseUp},
        {1e300, ev(K::Axis, 0, {}, "Mouse Y", 0.1f)},
        {1e300, ev(K::Axis, 0, {}, "  leading", -2.5f)},
        {1e300, ev(K::Axis, 0, {}, "trailing ", 1)},
        {1e300, ev(K::Axis, 0, {}, "doubled  blank", 1)},
        {1e300, ev(K::Axis, 0, {}, "", 1)},
        {1e300, ev(K::Axis, 0, {}, "7", 1)},
        {1e300, ev(K::Tap, 0, {}, "Canvas/Ok Button")},
        {1e300, ev(K::Tap, 2, {}, "")},
        {1e300, ev(K::Tap, 1, {}, "Canvas/#1")},
        {1e300, ev(K::Tap, 1, {}, "Canvas/say \"hi\"\\ # not a comment")},
        {1e300, ev(K::Tap, 1, {}, "line\nfeed\r\tand tab")},
        {1e300, ev(K::WidgetDown, 4, {}, "Canvas/HUD/Use \"it\"")},
        {1e300, ev(K::WidgetUp, 4, {}, "")},
        {1e300, ev(K::WidgetDown, 0, {}, "5")},
        {1e300, ev(K::Command, 0, {}, "Crouch")},
        {1e300, ev(K::Command, 0, {}, "Sneak #\"Attack\"")},
        {1e300, ev(K::Command, 0, {}, "12")},
    };
    std::string text;
    // The comment added to every line shows that a quoted name ends where it should and that a '#'
    // inside it is not taken for the start of a comment.
    for (const auto& [time, e] : cases)
        text += InputScript::Format(time, e) + "   # a comment after the event\n";
    const InputScript s = InputScript::Parse(text);
    // The text after the check is evaluated just when the check fails, so Errors[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(s.Errors.empty()) << s.Errors[0].Line << ": " << s.Errors[0].Message;
    ASSERT_EQ(s.Events.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(InputScript::Format(cases[i].first, cases[i].second));
        // Events and times are compared for equality without tolerance, so a single lost digit
        // fails here.
        EXPECT_EQ(s.Events[i].Event, cases[i].second);
        EXPECT_EQ(s.Events[i].Time, cases[i].first);
    }
}

TEST_F(QuietLog, UnreadableFileIsReported)
{
    InputHost host;
    EXPECT_FALSE(host.PlayScript("/nonexistent/dir/script.txt"));
    // A failed PlayScript still leaves a player, one with nothing to play, so callers can ask it
    // for its state.
    ASSERT_NE(host.Player(), nullptr);
    EXPECT_TRUE(host.Player()->Finished());
    EXPECT_FALSE(host.Record("/nonexistent/dir/out.txt"));
}

TEST_F(QuietLog, FoldersDevicesAndOversizedFilesAreRefused)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("nightjar_input_refusals-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string big = (dir / "big.txt").string();
    const std::string atLimit = (dir / "limit.txt").string();
    {
        // Each stream is a temporary that closes at the end of its statement, so the text is on
        // disk before the files are resized.
        std::ofstream(big) << "0 key Space down\n";
        std::ofstream(atLimit) << "0 key Space down\n";
    }
    fs::resize_file(big, InputScript::MAX_FILE_BYTES + 1); // sparse: no real 16 MiB written
    fs::resize_file(atLimit, InputScript::MAX_FILE_BYTES);
    // Each path is paired with a word that its refusal must contain. /dev/zero has no end, so it
    // must be refused by its type before anything tries to read it whole.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {dir.string(), "folder"}, {"/dev/zero", "regular"}, {big, "limit"}, {"/nonexistent/x", "read"}};
    for (const auto& [path, reason] : refused)
    {
        SCOPED_TRACE(path);
        EXPECT_NE(InputScript::CheckFile(path).find(reason), std::string::npos)
            << InputScript::CheckFile(path);
        const InputScript s = InputScript::Load(path);
        ASSERT_EQ(s.Errors.size(), 1u);
        EXPECT_EQ(s.Errors[0].Line, 0);
        EXPECT_TRUE(s.Events.empty());
        InputHost host;
        EXPECT_FALSE(host.PlayScript(path));
    }
    // An empty text means that the file is accepted. The limit itself is still allowed, and one
    // byte more is not.
    EXPECT_EQ(InputScript::CheckFile(atLimit), "");
    const InputScript s = InputScript::Load(atLimit);
    EXPECT_EQ(s.Events.size(), 1u); // the zero bytes after the line are a line without words
    fs::remove_all(dir);
}

/// A headless run as the host does it: the input host before each frame, then the frame.
class HostRun : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because the canvas used below comes from it.
        UiFixture::SetUp();
        Log::SetSink([this](ELogLevel, std::string_view m) { m_Log.emplace_back(m); });
        SceneObject* menu = Widget(m_CanvasObject, "Menu", {500, 250}, {1000, 500}, false);
        // Tests that touch by coordinates aim at 700, 100, the position given here, so moving this
        // button means changing them too.
        SceneObject* play = Widget(menu, "Play", {700, 100}, {200, 80});
        m_Play = play->AddComponent<UI::Button>();
        m_Play->OnClick().AddListener([this] { ++m_Clicks; });
    }
    void TearDown() override
    {
        Log::SetSink({});
        UiFixture::TearDown();
    }
    // Plays the given number of frames from time zero. The host gets the start time and the length
    // of the frame before the tick, so that events falling into the frame are in place when the
    // widgets run.
    void Run(InputHost& host, int frames)
    {
        constexpr float dt = 1.0f / 60.0f;
        for (int i = 0; i < frames; ++i)
        {
            host.BeforeFrame(static_cast<double>(i) * dt, dt);
            m_Runtime.Tick(dt);
        }
    }
    UI::Button* m_Play = nullptr;
    int m_Clicks = 0;
    std::vector<std::string> m_Log;
};

TEST_F(HostRun, ScriptTapsAButtonByItsPath)
{
    InputHost host;
    ASSERT_TRUE(host.PlayScript(NIGHTJAR_FIXTURES "/input/click_play.txt"));
    Run(host, 60);
    EXPECT_EQ(m_Clicks, 2); // the tap and the press-and-release by coordinates
    ASSERT_NE(host.Player(), nullptr);
    EXPECT_TRUE(host.Player()->Finished());
    std::vector<int> lines;
    for (const auto& e : host.Player()->Errors())
        lines.push_back(e.Line);
    // Parse errors are in the list before those found while playing, so the order is not that of
    // the lines; sorting makes the comparison independent of it.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<int>{4, 5, 6})); // unknown widget, out of order, malformed
}

TEST_F(HostRun, RecordingReplaysToTheSameClicks)
{
    const std::string path = (std::filesystem::temp_directory_path() / ("nightjar_ui_record.txt-" + std::to_string(::getpid()))).string();
    {
        InputHost host;
        ASSERT_TRUE(host.Record(path));
        constexpr float dt = 1.0f / 60.0f;
        for (int i = 0; i < 10; ++i)
        {
            host.BeforeFrame(static_cast<double>(i) * dt, dt);
            // The input arrives between BeforeFrame and the tick, as live input would. The three
            // calls here are the three events expected in the file.
            if (i == 2) Input::TouchDown(0, {700, 100});
            if (i == 4) Input::TouchUp(0);
            if (i == 5) Input::SetKey(EKeyCode::Escape, true);
            m_Runtime.Tick(dt);
        }
    }
    EXPECT_EQ(m_Clicks, 1);
    InputHost replay;
    ASSERT_TRUE(replay.PlayScript(path));
    EXPECT_TRUE(replay.Player()->Errors().empty());
    EXPECT_EQ(replay.Player()->Script().Events.size(), 3u);
    Run(replay, 10);
    // One click came from the live run and one from the replay.
    EXPECT_EQ(m_Clicks, 2);
    EXPECT_TRUE(Input::GetKey(EKeyCode::Escape));
    std::remove(path.c_str());
}

TEST_F(HostRun, TapsInConsecutiveFramesBothClick)
{
    constexpr double dt = 1.0 / 60.0;
    // 60 frames a second: the first tap lands in frame 0, the second in frame 1, when the first lifts.
    const std::string script = "0 tap Canvas/Menu/Play\n0.02 tap Canvas/Menu/Play\n";
    InputScriptPlayer player(InputScript::Parse(script));
    for (int i = 0; i < 6; ++i)
    {
        // No host is used here, so the loop does the host's part itself: begin the input frame,
        // play up to the end of the frame, then tick.
        Input::BeginFrame();
        player.PlayUntil(static_cast<double>(i + 1) * dt);
        if (i == 1)
        {
            EXPECT_FALSE(player.Finished()); // the second landing waits for the next frame
        }
        m_Runtime.Tick(static_cast<float>(dt));
    }
    EXPECT_EQ(m_Clicks, 2);
    EXPECT_TRUE(player.Errors().empty());
    EXPECT_TRUE(player.Finished());
}

TEST_F(HostRun, EventsTheInputRefusesAreReported)
{
    InputScriptPlayer player(InputScript::Parse("0 up 3\n"
                                                "0 key Space down\n"
                                                "0 key Space down\n"
                                                "0 mousebutton 1 up\n"
                                                "0 up 2 Canvas/Menu/Play\n"
                                                "0 down 0 Canvas/Menu/Missing\n"));
    Input::BeginFrame();
    player.PlayUntil(0.1);
    std::vector<int> lines;
    for (const auto& e : player.Errors())
        lines.push_back(e.Line);
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 4, 5, 6}));
    ASSERT_FALSE(player.Errors().empty());
    EXPECT_EQ(player.Errors()[0].Message, "cannot play 'up 3': finger 3 is not down");
    // Refused events leave nothing behind, so no finger counts as down.
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(HostRun, CommandsGoToTheHostInTheirPlaceAmongTheEvents)
{
    const std::string script = "0 key Space down\n"
                               "0 call Crouch\n"
                               "0 key Space up\n"
                               "0.5 call Fly\n"
                               "0.5 call\n"
                               "0.5 call Sneak Attack\n"
                               "1 call \"Sneak Attack\"\n";
    std::vector<std::string> calls;
    InputScriptPlayer player(InputScript::Parse(script));
    // The handler answers with an empty text when it has run the command, or with the reason why
    // not, which ends up in the player's error message.
    player.SetCommandHandler(
        [&](const std::string& name)
        {
            // The key pressed before the command is down, the release after it not yet played.
            calls.push_back(name + (Input::GetKey(EKeyCode::Space) ? " +Space" : ""));
            return name == "Fly" ? std::string("no such command") : std::string();
        });
    Input::BeginFrame();
    // Playing to 0.6 takes in the events at 0 and 0.5 and leaves the last command, at 1, for the
    // later call.
    player.PlayUntil(0.6);
    EXPECT_EQ(calls, (std::vector<std::string>{"Crouch +Space", "Fly"}));
    std::vector<int> lines;
    for (const auto& e : player.Errors())
        lines.push_back(e.Line);
    EXPECT_EQ(lines, (std::vector<int>{5, 6, 4})) << "two malformed lines, then the refused command";
    EXPECT_EQ(player.Errors().back().Message, "cannot play 'call Fly': no such command");
    player.PlayUntil(1);
    EXPECT_EQ(calls.back(), "Sneak Attack");
    EXPECT_TRUE(player.Finished());

    // Without a handler a command is reported and the script plays on.
    InputScriptPlayer unhandled(InputScript::Parse("0 call Crouch\n0 key Space down\n"));
    // The limit is inclusive: playing to 0 already plays the events at time 0. Space was released
    // by the first script, so pressing it again is accepted.
    unhandled.PlayUntil(0);
    ASSERT_EQ(unhandled.Errors().size(), 1u);
    EXPECT_EQ(unhandled.Errors()[0].Message, "cannot play 'call Crouch': no commands in this run");
    EXPECT_TRUE(Input::GetKey(EKeyCode::Space));
}

TEST_F(HostRun, DownAndUpOnAWidgetHoldItForTheirTime)
{
    // A widget whose name needs quoting: a blank, a '#' and quotes.
    SceneObject* use = Widget(m_CanvasObject->FindChild("Menu"), "Use \"#1\"", {200, 300}, {100, 100});
    auto* button = use->AddComponent<UI::Button>();
    int useClicks = 0;
    button->OnClick().AddListener([&] { ++useClicks; });
    // These events go through Format, which does the quoting that this name needs. The two lines
    // written by hand below use a plain path.
    InputEvent down;
    down.Kind = K::WidgetDown;
    down.Finger = 1;
    down.Name = "Canvas/Menu/Use \"#1\"";
    InputEvent up = down;
    up.Kind = K::WidgetUp;
    InputScriptPlayer player(InputScript::Parse(InputScript::Format(0.1, down) + "\n" +
                                                InputScript::Format(0.5, up) + "\n" +
                                                "0.6 down 2 Canvas/Menu/Play\n"
                                                "0.7 up 2 Canvas/Menu/Gone\n"));
    ASSERT_TRUE(player.Script().Errors.empty()) << player.Script().Errors[0].Message;
    constexpr float dt = 1.0f / 60.0f;
    bool heldAtQuarter = false;
    for (int i = 0; i < 60; ++i)
    {
        Input::BeginFrame();
        player.PlayUntil(static_cast<double>(i + 1) * dt);
        m_Runtime.Tick(dt);
        // Frame 15 plays up to about 0.27 s, between the press at 0.1 and the lift at 0.5. The
        // button must be held by then without having clicked, as the click comes with the lift.
        if (i == 15) heldAtQuarter = button->IsPressed() && useClicks == 0;
    }
    EXPECT_TRUE(heldAtQuarter);
    EXPECT_EQ(useClicks, 1);
    EXPECT_FALSE(button->IsPressed());
    // A lift on a widget that is not there is reported, and the finger still lifts where it is,
    // here on Play, which clicks.
    ASSERT_EQ(player.Errors().size(), 1u);
    EXPECT_EQ(player.Errors()[0].Line, 4);
    EXPECT_EQ(m_Clicks, 1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(player.Finished());
}

TEST_F(HostRun, ARecordingWithFractionalPositionsAndAwkwardNamesReplaysTheSameEvents)
{
    const std::string path = (std::filesystem::temp_directory_path() / ("nightjar_input_awkward.txt-" + std::to_string(::getpid()))).string();
    constexpr float dt = 1.0f / 60.0f;
    // Names that would change if written without care: outer and doubled blanks, a comment sign,
    // quotes, a backslash and a bare number.
    const std::vector<std::string> axes = {"Mouse X", "  lead",      "trail ", "two  blanks", "", "#x",
                                           "\"q\"",   "back\\slash", "7"};
    std::vector<std::pair<double, InputEvent>> fed;
    // Applies an event to Input and keeps a copy with its expected time, as the reference for the
    // file and the replay. The event is moved from after it has been applied, so the order of the
    // two lines matters.
    auto feed = [&](double now, InputEvent e)
    {
        ASSERT_TRUE(Input::Apply(e));
        fed.emplace_back(now, std::move(e));
    };
    auto touch = [](K kind, Vector2 at)
    {
        InputEvent e;
        e.Kind = kind;
        e.Position = at;
        return e;
    };
    {
        InputHost host;
        ASSERT_TRUE(host.Record(path));
        for (int i = 0; i < 12; ++i)
        {
            const double now = static_cast<double>(i) * dt;
            host.BeforeFrame(now, dt);
            // The recording is expected to carry the end of the frame as the time of its events.
            // The sum is computed in double from the same float step, because the times are
            // compared exactly below.
            const double end = now + static_cast<double>(dt);
            if (i == 1) feed(end, touch(K::TouchDown, {700.123457f, 100.000001f}));
            // The finger leaves the button here and comes back in the next frame before it lifts,
            // which still counts as one click.
            if (i == 2) feed(end, touch(K::TouchMove, {1234.567f, 99.9999f}));
            if (i == 3) feed(end, touch(K::TouchMove, {700.1f, 100.3f}));
            if (i == 4) feed(end, touch(K::TouchUp, {}));
            if (i == 5) feed(end, touch(K::MouseMove, {0.1f, 1e-3f}));
            // Three axis events per frame, at offsets 0, 4 and 8. In frame 3 these are entries 3,
            // 7 and 2 of the nine names. Over frames 3 to 11 the first offset alone passes through
            // each name once.
            if (i >= 3)
                for (size_t a = 0; a < axes.size(); a += 4)
                {
                    InputEvent e;
                    e.Kind = K::Axis;
                    e.Name = axes[(static_cast<size_t>(i) + a) % axes.size()];
                    e.Value = -static_cast<float>(i) / 7.0f;
                    feed(end, e);
                }
            m_Runtime.Tick(dt);
        }
        // Stop ends the recording and says whether it worked, so the file can be loaded
        // afterwards.
        ASSERT_TRUE(host.Stop());
    }
    EXPECT_EQ(m_Clicks, 1);

    const InputScript recorded = InputScript::Load(path);
    ASSERT_TRUE(recorded.Errors.empty()) << recorded.Errors[0].Message;
    ASSERT_EQ(recorded.Events.size(), fed.size());
    for (size_t i = 0; i < fed.size(); ++i)
    {
        SCOPED_TRACE(InputScript::Format(fed[i].first, fed[i].second));
        EXPECT_EQ(recorded.Events[i].Event, fed[i].second);
        EXPECT_EQ(recorded.Events[i].Time, fed[i].first);
    }

    InputHost replay;
    ASSERT_TRUE(replay.PlayScript(path));
    std::vector<InputEvent> replayed;
    // The observer sees the events as they reach Input during the replay. It refers to a local
    // list and is removed as soon as the run is over.
    Input::SetObserver([&](const InputEvent& e) { replayed.push_back(e); });
    Run(replay, 12);
    Input::SetObserver({});
    EXPECT_TRUE(replay.Player()->Errors().empty());
    EXPECT_EQ(m_Clicks, 2);
    // The replay must give the same events as the live run, in the same number and order, with no
    // extra ones from the host.
    ASSERT_EQ(replayed.size(), fed.size());
    for (size_t i = 0; i < fed.size(); ++i)
        EXPECT_EQ(replayed[i], fed[i].second) << i;
    std::remove(path.c_str());
}

} // namespace
