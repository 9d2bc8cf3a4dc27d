/*
 * Turns text scripts of timed input events into live input, and live input back into such text.
 * Load checks and reads a file, Parse makes events and line errors of it, and InputScriptPlayer
 * feeds the events that are due into Input, finding widgets by path. InputRecorder does the
 * reverse: as the observer of Input it writes each event with Format, whose lines Parse can read.
 * InputHost ties these to the frame: BeforeFrame starts the input frame, sets the recorder's time
 * and then plays the script, in that order.
 */
#include "engine/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine
{

namespace
{

// Slack for rounding in summed frame times: an event at 0.1 still plays in a frame that ends at
// 0.0999999 instead of one frame late.
constexpr double TIME_EPSILON = 1e-6;

// The carriage return counts as blank because files are read in binary mode, so lines ending in CR
// LF keep it after getline.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

/// Words split at blanks, up to a '#' outside quotes (a comment). A double-quoted run ("Canvas/Play
/// Button") is one word without its quotes, with \" \\ \n and \r standing for a quote, a backslash,
/// a line feed and a carriage return. An error text when a quote is not closed or an escape unknown.
std::string Split(const std::string& line, std::vector<std::string>& out, std::vector<bool>& quoted)
{
    out.clear();
    quoted.clear();
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && Blank(line[i]))
            ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"')
        {
            bool closed = false;
            for (++i; i < line.size(); ++i)
            {
                const char c = line[i];
                if (c == '"')
                {
                    closed = true;
                    // The break skips the loop's own increment, so the closing quote must be
                    // stepped over here; otherwise it would be taken as the start of another
                    // quoted word.
                    ++i;
                    break;
                }
                if (c != '\\')
                {
                    word += c;
                    continue;
                }
                // A backslash as the last character leaves the word open, so the line fails as an
                // unclosed quote.
                if (++i >= line.size()) break;
                switch (line[i])
                {
                case '"':
                case '\\':
                    word += line[i];
                    break;
                case 'n':
                    word += '\n';
                    break;
                case 'r':
                    word += '\r';
                    break;
                default:
                    return std::string("unknown escape '\\") + line[i] + "' in a quoted word";
                }
            }
            if (!closed) return "a quote is not closed";
            out.push_back(std::move(word));
            // Remembered because the quotes themselves are gone: ParseEvent needs it to tell the
            // widget path "5" from the number 5. An empty pair of quotes gives an empty word.
            quoted.push_back(true);
            continue;
        }
        // A bare word ends at a blank or a '#', so a#b yields just a. A quote in the middle of a
        // bare word is an ordinary character.
        while (i < line.size() && !Blank(line[i]) && line[i] != '#')
            word += line[i++];
        out.push_back(std::move(word));
        quoted.push_back(false);
    }
    return {};
}

// Succeeds only when the whole word is a number that fits T: "5px", an empty word and, for an int,
// "1.5" all fail. On failure out keeps its value.
template <class T> bool ReadNumber(const std::string& s, T& out)
{
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (first != last && *first == '+') ++first;
    T v{};
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || first == last) return false;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

/// A word that reads back as the same text: bare when it can be, else quoted and escaped. A name
/// that reads as a number is quoted too, so "down 0 5" stays a malformed line and not a widget.
std::string Quote(const std::string& text)
{
    double number = 0;
    if (!text.empty() && text.find_first_of(" \t\r\n\"#\\") == std::string::npos && !ReadNumber(text, number))
        return text;
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        else if (c == '\n')
        {
            out += "\\n";
            continue;
        }
        else if (c == '\r')
        {
            out += "\\r";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Refuses negative ids, as FeedTouch would. A negative number has already been stored in out by
// then, so use out only on success.
bool ReadFinger(const std::string& s, int& out) { return ReadNumber(s, out) && out >= 0; }

bool ReadUpDown(const std::string& s, bool& down)
{
    if (s == "down")
        down = true;
    else if (s == "up")
        down = false;
    else
        return false;
    return true;
}

/// Parses the words after the time; an error text when they are not an event.
std::string ParseEvent(const std::vector<std::string>& w, const std::vector<bool>& quoted, InputEvent& e)
{
    // A widget path: a word that does not read as a number unless it is quoted.
    auto path = [&](size_t i)
    {
        double number = 0;
        return quoted[i] || !ReadNumber(w[i], number);
    };
    using K = InputEvent::EKind;
    // Word 0 is the time, so the caller must pass at least two words.
    const std::string& verb = w[1];
    const size_t n = w.size();
    if (verb == "down" || verb == "move")
    {
        const bool down = verb == "down";
        e.Kind = down ? K::TouchDown : K::TouchMove;
        // Four words mean a widget, five a position. "1 down 0 5" has four, but its bare 5 reads
        // as a number, so it falls through to the check below and is reported.
        if (down && n == 4 && ReadFinger(w[2], e.Finger) && path(3))
        {
            e.Kind = K::WidgetDown;
            e.Name = w[3];
            return {};
        }
        if (n != 5 || !ReadFinger(w[2], e.Finger) || !ReadNumber(w[3], e.Position.x) ||
            !ReadNumber(w[4], e.Position.y))
            return down ? "expected 'down FINGER X Y' or 'down FINGER PATH'" : "expected 'move FINGER X Y'";
        return {};
    }
    if (verb == "up" || verb == "cancel")
    {
        const bool up = verb == "up";
        e.Kind = up ? K::TouchUp : K::TouchCancel;
        if (up && n == 4 && ReadFinger(w[2], e.Finger) && path(3))
        {
            e.Kind = K::WidgetUp;
            e.Name = w[3];
            return {};
        }
        if (n != 3 || !ReadFinger(w[2], e.Finger))
            return up ? "expected 'up FINGER' or 'up FINGER PATH'" : "expected 'cancel FINGER'";
        return {};
    }
    if (verb == "tap")
    {
        e.Kind = K::Tap;
        // A path with a blank needs quotes: in "1 tap Canvas/Play Button" the last word is taken
        // as the finger and fails.
        if (n != 3 && n != 4) return "expected 'tap PATH [FINGER]'";
        e.Name = w[2];
        e.Finger = 0;
        if (n == 4 && !ReadFinger(w[3], e.Finger)) return "expected 'tap PATH [FINGER]'";
        return {};
    }
    if (verb == "key")
    {
        e.Kind = K::Key;
        if (n != 4) return "expected 'key NAME down|up'";
        auto key = ParseKeyCode(w[2]);
        if (!key) return "unknown key '" + w[2] + "'";
        e.Key = *key;
        if (!ReadUpDown(w[3], e.Down)) return "expected 'key NAME down|up'";
        return {};
    }
    if (verb == "axis")
    {
        // An unquoted axis name may hold a blank ("Mouse X"): every word between the verb and the
        // value, joined by one blank.
        e.Kind = K::Axis;
        if (n < 4 || !ReadNumber(w[n - 1], e.Value)) return "expected 'axis NAME VALUE'";
        e.Name.clear();
        // Stops before the last word, which is the value. "2 axis Mouse X 0.5" has five words, so
        // words 2 and 3 make the name "Mouse X".
        for (size_t i = 2; i + 1 < n; ++i)
            e.Name += (i > 2 ? " " : "") + w[i];
        return {};
    }
    if (verb == "mouse")
    {
        e.Kind = K::MouseMove;
        if (n != 4 || !ReadNumber(w[2], e.Position.x) || !ReadNumber(w[3], e.Position.y))
            return "expected 'mouse X Y'";
        return {};
    }
    if (verb == "mousebutton")
    {
        e.Kind = K::MouseButton;
        // The same range of buttons that Input accepts, so a wrong index is reported with its line
        // at load time and not during play.
        if (n != 4 || !ReadNumber(w[2], e.Finger) || e.Finger < 0 || e.Finger > 2 ||
            !ReadUpDown(w[3], e.Down))
            return "expected 'mousebutton 0|1|2 down|up'";
        return {};
    }
    if (verb == "call")
    {
        e.Kind = K::Command;
        if (n != 3) return "expected 'call NAME'";
        e.Name = w[2];
        return {};
    }
    return "unknown event '" + verb + "'";
}

/// The shortest text that reads back to the same number.
template <class T> std::string Num(T v)
{
    char buf[64];
    // std::to_chars without a precision gives the shortest exact form and ignores the locale, so
    // the decimal sign is a point everywhere.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

/// An event as its script line without the time, in single quotes, for reports.
std::string Quoted(const InputEvent& e)
{
    const std::string line = InputScript::Format(0, e);
    std::string out = "'";
    // Cuts off the "0 " that the dummy time produced: "0 up 1" becomes 'up 1'.
    out.append(line, line.find(' ') + 1);
    out += '\'';
    return out;
}

/// Why the input refused an event, for the player's report.
std::string RefusalReason(const InputEvent& e)
{
    using K = InputEvent::EKind;
    const std::string finger = std::to_string(e.Finger);
    switch (e.Kind)
    {
    case K::TouchMove:
    case K::TouchUp:
    case K::TouchCancel:
    case K::WidgetUp:
        return "finger " + finger + " is not down";
    case K::Key:
        return std::string("key ") + KeyCodeName(e.Key) + (e.Down ? " is already down" : " is not down");
    case K::MouseButton:
        return "mouse button " + finger + (e.Down ? " is already down" : " is not down");
    default:
        return "the input refused it";
    }
}

} // namespace

// Each bad line is logged, stored in Errors and skipped, and reading goes on, so one run shows all
// faulty lines. The events kept are in ascending time, which PlayUntil relies on to stop at the
// first one not yet due.
InputScript InputScript::Parse(const std::string& text, const std::string& sourceName)
{
    InputScript script;
    script.SourceName = sourceName;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    double last = 0;
    auto fail = [&](std::string message)
    {
        Log::Warning(sourceName + ":" + std::to_string(lineNo) + ": " + message);
        script.Errors.push_back({lineNo, std::move(message)});
    };
    std::vector<std::string> words;
    std::vector<bool> quoted;
    while (std::getline(in, line))
    {
        ++lineNo;
        if (std::string err = Split(line, words, quoted); !err.empty())
        {
            fail(err);
            continue;
        }
        if (words.empty()) continue;
        double time = 0;
        if (!ReadNumber(words[0], time) || time < 0)
        {
            fail("expected a time in seconds, found '" + words[0] + "'");
            continue;
        }
        if (words.size() < 2)
        {
            fail("expected an event after the time");
            continue;
        }
        ScriptEvent ev;
        ev.Time = time;
        ev.Line = lineNo;
        if (std::string err = ParseEvent(words, quoted, ev.Event); !err.empty())
        {
            fail(err);
            continue;
        }
        // Equal times are fine and keep their order in the file. A refused line does not move the
        // limit: after 1, 3 and a refused 2, the next time must still be at least 3.
        if (time < last)
        {
            fail("time " + words[0] + " is before the previous event's " + Num(last));
            continue;
        }
        last = time;
        script.Events.push_back(std::move(ev));
    }
    return script;
}

// Gives an empty text when the file may be read, else the reason. A file of exactly MAX_FILE_BYTES
// passes.
std::string InputScript::CheckFile(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return "cannot read the file";
    if (fs::is_directory(status)) return "is a folder, not an input script";
    // Must be known before opening: opening a FIFO can block until something writes to it, and a
    // device may have no end.
    if (!fs::is_regular_file(status)) return "is not a regular file";
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return "cannot read the file";
    if (size > MAX_FILE_BYTES)
        return "is larger than the input script limit of " + std::to_string(MAX_FILE_BYTES) + " bytes";
    return {};
}

InputScript InputScript::Load(const std::string& path)
{
    auto refuse = [&](const std::string& reason)
    {
        InputScript s;
        s.SourceName = path;
        s.Errors.push_back({0, reason});
        Log::Error(path + ": " + reason);
        return s;
    };
    if (std::string reason = CheckFile(path); !reason.empty()) return refuse(reason);
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse("cannot read the file");
    // Read no more than the limit allows, also when the file grows after the check.
    std::string text(MAX_FILE_BYTES + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail bits, which is normal here; only the
    // bad bit means a read error.
    if (in.bad()) return refuse("cannot read the file");
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > MAX_FILE_BYTES)
        return refuse("is larger than the input script limit of " + std::to_string(MAX_FILE_BYTES) +
                      " bytes");
    return Parse(text, path);
}

// The inverse of ParseEvent: a press of W at 1.5 becomes "1.5 key W down". Names pass through
// Quote, so blanks, quotes and line breaks in them survive the trip.
std::string InputScript::Format(double time, const InputEvent& e)
{
    const std::string s = Num(time);
    const std::string finger = std::to_string(e.Finger);
    using K = InputEvent::EKind;
    switch (e.Kind)
    {
    case K::TouchDown:
        return s + " down " + finger + " " + Num(e.Position.x) + " " + Num(e.Position.y);
    case K::TouchMove:
        return s + " move " + finger + " " + Num(e.Position.x) + " " + Num(e.Position.y);
    case K::TouchUp:
        return s + " up " + finger;
    case K::TouchCancel:
        return s + " cancel " + finger;
    case K::Tap:
        return s + " tap " + Quote(e.Name) + " " + finger;
    case K::WidgetDown:
        return s + " down " + finger + " " + Quote(e.Name);
    case K::WidgetUp:
        return s + " up " + finger + " " + Quote(e.Name);
    case K::Key:
        return s + " key " + KeyCodeName(e.Key) + (e.Down ? " down" : " up");
    case K::Axis:
        return s + " axis " + Quote(e.Name) + " " + Num(e.Value);
    case K::MouseMove:
        return s + " mouse " + Num(e.Position.x) + " " + Num(e.Position.y);
    case K::MouseButton:
        return s + " mousebutton " + finger + (e.Down ? " down" : " up");
    case K::Command:
        return s + " call " + Quote(e.Name);
    }
    return s;
}

// --- Player ---------------------------------------------------------------------------------------

InputScriptPlayer::InputScriptPlayer(InputScript script)
    : m_Script(std::move(script)), m_Errors(m_Script.Errors)
{
    m_Locator = &InputScriptPlayer::LocateWidget;
}

// Gives the centre of the widget's world rectangle, which the player uses as the touch position.
// No current runtime, no object at the path or no RectTransform on it all give an empty result.
std::optional<Vector2> InputScriptPlayer::LocateWidget(const std::string& path)
{
    Runtime* rt = Runtime::Current();
    if (!rt) return std::nullopt;
    auto find = [&](Scene* s) -> SceneObject* { return s ? s->FindByPath(path) : nullptr; };
    SceneObject* o = nullptr;
    // The scene loaded last wins when two hold the same path.
    for (size_t i = rt->Scenes().SceneCount(); i-- > 0 && !o;)
        o = find(rt->Scenes().GetSceneAt(i));
    if (!o) o = find(&rt->Scenes().PersistentScene());
    if (!o) return std::nullopt;
    auto* rect = o->GetComponent<UI::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->WorldRect().Center();
}

// Having played the last event is not enough: a tap still needs its release in the next call, and
// deferred touches need another BeginFrame.
bool InputScriptPlayer::Finished() const
{
    return m_Next >= m_Script.Events.size() && m_PendingTapUps.empty() && !Input::HasDeferredTouches();
}

void InputScriptPlayer::Report(const ScriptEvent& ev, std::string message)
{
    Log::Warning(m_Script.SourceName + ":" + std::to_string(ev.Line) + ": " + message);
    m_Errors.push_back({ev.Line, std::move(message)});
}

// Call it once per frame, after Input::BeginFrame(). A tap presses in one call and releases at the
// start of the next, so the touch is seen as down for a frame.
void InputScriptPlayer::PlayUntil(double now)
{
    // A tap's release; the script may have lifted the finger itself already.
    for (int finger : std::exchange(m_PendingTapUps, {}))
        Input::TouchUp(finger);
    auto& events = m_Script.Events;
    using K = InputEvent::EKind;
    // With now at 0.1, events at 0.05 and 0.1 play in this call and one at 0.12 waits.
    while (m_Next < events.size() && events[m_Next].Time <= now + TIME_EPSILON)
    {
        const ScriptEvent& ev = events[m_Next++];
        const InputEvent& e = ev.Event;
        const std::string what = Quoted(e);
        if (e.Kind == K::Command)
        {
            // The command handler answers with an empty text on success and with the reason
            // otherwise.
            const std::string why = m_Commands ? m_Commands(e.Name) : "no commands in this run";
            if (!why.empty()) Report(ev, "cannot play " + what + ": " + why);
            continue;
        }
        // With a device sink set, keys and mouse events go to it instead of straight into Input;
        // touches and axes are not diverted.
        if (m_DeviceSink && (e.Kind == K::Key || e.Kind == K::MouseMove || e.Kind == K::MouseButton))
        {
            if (!m_DeviceSink(e)) Report(ev, "cannot play " + what);
            continue;
        }
        if (e.Kind != K::Tap && e.Kind != K::WidgetDown && e.Kind != K::WidgetUp)
        {
            if (!Input::Apply(e)) Report(ev, "cannot play " + what + ": " + RefusalReason(e));
            continue;
        }
        std::optional<Vector2> at = m_Locator ? m_Locator(e.Name) : std::nullopt;
        // Reported once here for all three kinds; below, a tap or a landing then does nothing
        // more.
        if (!at) Report(ev, "no widget at '" + e.Name + "'");
        switch (e.Kind)
        {
        case K::Tap:
            if (!at) break;
            if (Input::TouchDown(e.Finger, *at))
                m_PendingTapUps.push_back(e.Finger);
            else
                Report(ev, "cannot play " + what);
            break;
        case K::WidgetDown:
            if (at && !Input::TouchDown(e.Finger, *at)) Report(ev, "cannot play " + what);
            break;
        default:
            // The finger lifts also when its widget is gone, so it is not left down.
            if (at) Input::TouchMove(e.Finger, *at);
            if (!Input::TouchUp(e.Finger)) Report(ev, "cannot play " + what + ": " + RefusalReason(e));
            break;
        }
    }
}

// --- Recorder -------------------------------------------------------------------------------------

bool InputRecorder::Open(const std::string& path)
{
    // Ends an earlier recording first, which also removes its observer.
    Close();
    m_Path = path;
    m_Out.open(path, std::ios::binary | std::ios::trunc);
    if (!m_Out)
    {
        Log::Error(path + ": cannot write the input recording");
        return false;
    }
    // Starts with '#', so Parse skips the line as a comment.
    m_Out << "# seconds event\n";
    // The observer keeps a pointer to this recorder, so the recorder must stay at its address
    // while open; the destructor removes the observer through Close.
    Input::SetObserver(
        [this](const InputEvent& e)
        {
            if (m_Out) m_Out << InputScript::Format(m_Now, e) << '\n';
        });
    return true;
}

bool InputRecorder::Close()
{
    if (!m_Out.is_open()) return true;
    // Removed before the stream closes, so no further event reaches this recorder.
    Input::SetObserver({});
    m_Out.flush();
    // Read after the flush, so buffered text that could not be written counts as a failure.
    // Closing can fail as well and is checked separately.
    const bool written = static_cast<bool>(m_Out);
    m_Out.close();
    if (!written || m_Out.fail()) Log::Error(m_Path + ": the input recording could not be written whole");
    return written && !m_Out.fail();
}

InputRecorder::~InputRecorder() { Close(); }

// --- Host -----------------------------------------------------------------------------------------

bool InputHost::PlayScript(const std::string& path)
{
    InputScript script = InputScript::Load(path);
    const bool readable = script.Errors.empty() || script.Errors.front().Line != 0;
    m_Player = std::make_unique<InputScriptPlayer>(std::move(script));
    return readable;
}

bool InputHost::Record(const std::string& path)
{
    // The assignment destroys an earlier recorder before Open runs. In the other order, the old
    // one's Close would remove the observer the new one had just set.
    m_Recorder = std::make_unique<InputRecorder>();
    if (m_Recorder->Open(path)) return true;
    m_Recorder.reset();
    return false;
}

void InputHost::BeforeFrame(double now, float dt)
{
    // Must come before the script plays, or it would clear the presses and releases the script has
    // just made.
    Input::BeginFrame();
    // Events due by the end of the frame play at its start: with now at 2 and dt at 0.5,
    // everything up to 2.5. Recorded events get that same end time, so on playback they come due
    // in the frame that ends there.
    const double end = now + static_cast<double>(dt);
    if (m_Recorder) m_Recorder->SetTime(end);
    if (m_Player) m_Player->PlayUntil(end);
}

// Ends the recording and tells whether it was written whole; true when nothing was being recorded.
// The script player is left as it is.
bool InputHost::Stop()
{
    const bool written = !m_Recorder || m_Recorder->Close();
    m_Recorder.reset();
    return written;
}

} // namespace Engine
