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
    ASSERT_EQ(s.Events.size(), 10u);
    EXPECT_EQ(s.Events[0].Event.Kind, K::TouchDown);
    EXPECT_EQ(s.Events[1].Event.Position, (Vector2{410.5f, 300}));
    EXPECT_EQ(s.Events[1].Line, 3);
    EXPECT_EQ(s.Events[4].Event.Name, "Canvas/Menu/Play");
    EXPECT_EQ(s.Events[5].Event.Finger, 4);
    EXPECT_EQ(s.Events[6].Event.Key, EKeyCode::Space);
    EXPECT_TRUE(s.Events[6].Event.Down);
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
    EXPECT_NE(m_Log[0].find("bad.txt:2:"), std::string::npos);
}

TEST_F(QuietLog, FormattedLinesReadBack)
{
    std::vector<InputEvent> events(6);
    events[0].Kind = K::TouchDown;
    events[0].Finger = 3;
    events[0].Position = {12.25f, 700};
    events[1].Kind = K::TouchUp;
    events[1].Finger = 3;
    events[2].Kind = K::Key;
    events[2].Key = EKeyCode::LeftShift;
    events[2].Down = true;
    events[3].Kind = K::Axis;
    events[3].Name = "Mouse Y";
    events[3].Value = 0.5f;
    events[4].Kind = K::MouseButton;
    events[4].Finger = 2;
    events[5].Kind = K::Tap;
    events[5].Name = "Canvas/Ok Button";
    std::string text;
    for (size_t i = 0; i < events.size(); ++i)
        text += InputScript::Format(0.5 * static_cast<double>(i), events[i]) + "\n";
    const InputScript s = InputScript::Parse(text);
    ASSERT_TRUE(s.Errors.empty()) << s.Errors[0].Message;
    ASSERT_EQ(s.Events.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        const InputEvent& a = events[i];
        const InputEvent& b = s.Events[i].Event;
        EXPECT_EQ(a.Kind, b.Kind);
        EXPECT_EQ(a.Finger, b.Finger);
        EXPECT_EQ(a.Position, b.Position);
        EXPECT_EQ(a.Key, b.Key);
        EXPECT_EQ(a.Down, b.Down);
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.Value, b.Value);
        EXPECT_DOUBLE_EQ(s.Events[i].Time, 0.5 * static_cast<double>(i));
    }
}

TEST_F(QuietLog, UnreadableFileIsReported)
{
    InputHost host;
    EXPECT_FALSE(host.PlayScript("/nonexistent/dir/script.txt"));
    ASSERT_NE(host.Player(), nullptr);
    EXPECT_TRUE(host.Player()->Finished());
    EXPECT_FALSE(host.Record("/nonexistent/dir/out.txt"));
}

/// A headless run as the host does it: the input host before each frame, then the frame.
class HostRun : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        Log::SetSink([this](ELogLevel, std::string_view m) { m_Log.emplace_back(m); });
        SceneObject* menu = Widget(m_CanvasObject, "Menu", {500, 250}, {1000, 500}, false);
        SceneObject* play = Widget(menu, "Play", {700, 100}, {200, 80});
        m_Play = play->AddComponent<UI::Button>();
        m_Play->OnClick().AddListener([this] { ++m_Clicks; });
    }
    void TearDown() override
    {
        Log::SetSink({});
        UiFixture::TearDown();
    }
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
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<int>{4, 5, 6})); // unknown widget, out of order, malformed
}

TEST_F(HostRun, RecordingReplaysToTheSameClicks)
{
    const std::string path = (std::filesystem::temp_directory_path() / "nightjar_ui_record.txt").string();
    {
        InputHost host;
        ASSERT_TRUE(host.Record(path));
        constexpr float dt = 1.0f / 60.0f;
        for (int i = 0; i < 10; ++i)
        {
            host.BeforeFrame(static_cast<double>(i) * dt, dt);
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
    EXPECT_EQ(m_Clicks, 2);
    EXPECT_TRUE(Input::GetKey(EKeyCode::Escape));
    std::remove(path.c_str());
}

} // namespace
