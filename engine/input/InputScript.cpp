#include "engine/input/InputScript.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine
{

namespace
{

constexpr double TIME_EPSILON = 1e-6;

/// Words split at blanks; a double-quoted run ("Canvas/Play Button") is one word without its quotes.
std::vector<std::string> Split(const std::string& line, bool& unterminated)
{
    std::vector<std::string> out;
    unterminated = false;
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < line.size())
    {
        while (i < line.size() && blank(line[i]))
            ++i;
        if (i >= line.size()) break;
        if (line[i] == '"')
        {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
            {
                unterminated = true;
                return out;
            }
            out.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && !blank(line[i]))
            ++i;
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool ReadDouble(const std::string& s, double& out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

bool ReadFloat(const std::string& s, float& out)
{
    double d = 0;
    if (!ReadDouble(s, d) || std::fabs(d) > 1e30) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadInt(const std::string& s, int& out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadFinger(const std::string& s, int& out) { return ReadInt(s, out) && out >= 0; }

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
std::string ParseEvent(const std::vector<std::string>& w, InputEvent& e)
{
    using K = InputEvent::EKind;
    const std::string& verb = w[1];
    const size_t n = w.size();
    auto need = [&](size_t count) { return n == count; };
    if (verb == "down" || verb == "move")
    {
        e.Kind = verb == "down" ? K::TouchDown : K::TouchMove;
        if (!need(5) || !ReadFinger(w[2], e.Finger) || !ReadFloat(w[3], e.Position.x) ||
            !ReadFloat(w[4], e.Position.y))
            return "expected '" + verb + " FINGER X Y'";
        return {};
    }
    if (verb == "up" || verb == "cancel")
    {
        e.Kind = verb == "up" ? K::TouchUp : K::TouchCancel;
        if (!need(3) || !ReadFinger(w[2], e.Finger)) return "expected '" + verb + " FINGER'";
        return {};
    }
    if (verb == "tap")
    {
        e.Kind = K::Tap;
        if (n != 3 && n != 4) return "expected 'tap PATH [FINGER]'";
        e.Name = w[2];
        e.Finger = 0;
        if (n == 4 && !ReadFinger(w[3], e.Finger)) return "expected 'tap PATH [FINGER]'";
        return {};
    }
    if (verb == "key")
    {
        e.Kind = K::Key;
        if (!need(4)) return "expected 'key NAME down|up'";
        auto key = ParseKeyCode(w[2]);
        if (!key) return "unknown key '" + w[2] + "'";
        e.Key = *key;
        if (!ReadUpDown(w[3], e.Down)) return "expected 'key NAME down|up'";
        return {};
    }
    if (verb == "axis")
    {
        // Axis names may hold a space ("Mouse X"): every word between the verb and the value.
        e.Kind = K::Axis;
        if (n < 4 || !ReadFloat(w[n - 1], e.Value)) return "expected 'axis NAME VALUE'";
        e.Name.clear();
        for (size_t i = 2; i + 1 < n; ++i)
            e.Name += (i > 2 ? " " : "") + w[i];
        return {};
    }
    if (verb == "mouse")
    {
        e.Kind = K::MouseMove;
        if (!need(4) || !ReadFloat(w[2], e.Position.x) || !ReadFloat(w[3], e.Position.y))
            return "expected 'mouse X Y'";
        return {};
    }
    if (verb == "mousebutton")
    {
        e.Kind = K::MouseButton;
        if (!need(4) || !ReadInt(w[2], e.Finger) || e.Finger < 0 || e.Finger > 2 || !ReadUpDown(w[3], e.Down))
            return "expected 'mousebutton 0|1|2 down|up'";
        return {};
    }
    return "unknown event '" + verb + "'";
}

std::string Num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

} // namespace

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
    while (std::getline(in, line))
    {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        bool unterminated = false;
        const auto words = Split(line, unterminated);
        if (unterminated)
        {
            fail("a quote is not closed");
            continue;
        }
        if (words.empty()) continue;
        double time = 0;
        if (!ReadDouble(words[0], time) || time < 0)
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
        if (std::string err = ParseEvent(words, ev.Event); !err.empty())
        {
            fail(err);
            continue;
        }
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

InputScript InputScript::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        InputScript s;
        s.SourceName = path;
        s.Errors.push_back({0, "cannot read the file"});
        Log::Error(path + ": cannot read the input script");
        return s;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return Parse(buf.str(), path);
}

std::string InputScript::Format(double time, const InputEvent& e)
{
    char t[32];
    std::snprintf(t, sizeof t, "%.6f", time);
    std::string s = t;
    using K = InputEvent::EKind;
    switch (e.Kind)
    {
    case K::TouchDown:
        return s + " down " + std::to_string(e.Finger) + " " + Num(e.Position.x) + " " + Num(e.Position.y);
    case K::TouchMove:
        return s + " move " + std::to_string(e.Finger) + " " + Num(e.Position.x) + " " + Num(e.Position.y);
    case K::TouchUp:
        return s + " up " + std::to_string(e.Finger);
    case K::TouchCancel:
        return s + " cancel " + std::to_string(e.Finger);
    case K::Tap:
    {
        const bool quote = e.Name.find_first_of(" \t") != std::string::npos;
        return s + " tap " + (quote ? "\"" + e.Name + "\"" : e.Name) + " " + std::to_string(e.Finger);
    }
    case K::Key:
        return s + " key " + KeyCodeName(e.Key) + (e.Down ? " down" : " up");
    case K::Axis:
        return s + " axis " + e.Name + " " + Num(e.Value);
    case K::MouseMove:
        return s + " mouse " + Num(e.Position.x) + " " + Num(e.Position.y);
    case K::MouseButton:
        return s + " mousebutton " + std::to_string(e.Finger) + (e.Down ? " down" : " up");
    }
    return s;
}

// --- Player ---------------------------------------------------------------------------------------

InputScriptPlayer::InputScriptPlayer(InputScript script)
    : m_Script(std::move(script)), m_Errors(m_Script.Errors)
{
    m_Locator = &InputScriptPlayer::LocateWidget;
}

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

bool InputScriptPlayer::Finished() const
{
    return m_Next >= m_Script.Events.size() && m_PendingTapUps.empty();
}

void InputScriptPlayer::PlayUntil(double now)
{
    for (int finger : std::vector<int>(std::move(m_PendingTapUps)))
        Input::TouchUp(finger);
    m_PendingTapUps.clear();
    auto& events = m_Script.Events;
    while (m_Next < events.size() && events[m_Next].Time <= now + TIME_EPSILON)
    {
        const ScriptEvent& ev = events[m_Next++];
        if (ev.Event.Kind != InputEvent::EKind::Tap)
        {
            Input::Apply(ev.Event);
            continue;
        }
        std::optional<Vector2> at = m_Locator ? m_Locator(ev.Event.Name) : std::nullopt;
        if (!at)
        {
            std::string message = "no widget at '" + ev.Event.Name + "'";
            Log::Warning(m_Script.SourceName + ":" + std::to_string(ev.Line) + ": " + message);
            m_Errors.push_back({ev.Line, std::move(message)});
            continue;
        }
        Input::TouchDown(ev.Event.Finger, *at);
        m_PendingTapUps.push_back(ev.Event.Finger);
    }
}

// --- Recorder -------------------------------------------------------------------------------------

bool InputRecorder::Open(const std::string& path)
{
    Close();
    m_Out.open(path, std::ios::binary | std::ios::trunc);
    if (!m_Out)
    {
        Log::Error(path + ": cannot write the input recording");
        return false;
    }
    m_Out << "# seconds event\n";
    Input::SetObserver(
        [this](const InputEvent& e)
        {
            if (m_Out) m_Out << InputScript::Format(m_Now, e) << '\n';
        });
    return true;
}

void InputRecorder::Close()
{
    if (!m_Out.is_open()) return;
    Input::SetObserver({});
    m_Out.flush();
    m_Out.close();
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
    m_Recorder = std::make_unique<InputRecorder>();
    if (m_Recorder->Open(path)) return true;
    m_Recorder.reset();
    return false;
}

void InputHost::BeforeFrame(double now, float dt)
{
    Input::BeginFrame();
    const double end = now + static_cast<double>(dt);
    if (m_Recorder) m_Recorder->SetTime(end);
    if (m_Player) m_Player->PlayUntil(end);
}

void InputHost::Stop()
{
    if (m_Recorder) m_Recorder->Close();
    m_Recorder.reset();
}

} // namespace Engine
