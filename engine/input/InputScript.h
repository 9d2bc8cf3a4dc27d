#pragma once
// Input scripts: text files of timed input events that a headless host plays, and the recorder that
// writes a run's input in the same form.
//
//   # seconds  event
//   0.50  down 0 400 300        finger 0 lands at (400, 300) screen pixels
//   0.60  move 0 450 300
//   0.70  up 0                  (also: cancel 0)
//   1.00  tap Canvas/Menu/Play  press and release on the centre of a widget, by object path
//   1.00  tap Canvas/Menu/Play 2   ... with finger 2
//   1.20  tap "Canvas/Menu/Play Button"   a path with blanks, in double quotes
//   1.50  down 1 Canvas/HUD/Use finger 1 lands on the centre of a widget and holds it ...
//   1.90  up 1 Canvas/HUD/Use   ... and lifts there (it lifts also when the widget is gone)
//   2.00  key Space down        (or up)
//   2.50  axis Horizontal 1
//   3.00  mouse 100 200         mouse position
//   3.10  mousebutton 0 down    (or up)
//   4.00  call Crouch           a command the host carries out (see SetCommandHandler)
//
// A '#' outside double quotes starts a comment. Inside quotes \" is a quote, \\ a backslash, \n and
// \r a line feed and a carriage return. The recorder writes numbers that read back exactly and quotes
// every name that needs it, so each recorded line reads back to the same event.
//
// An event plays in the first frame whose end time reaches it. A malformed line, a time before the
// previous one, a widget path that finds nothing, or an event the input cannot apply (lifting a
// finger that is not down) is reported with its line number; the rest plays.
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace Engine
{

struct ScriptEvent
{
    double Time = 0;
    int Line = 0;
    InputEvent Event;
};

struct ScriptError
{
    int Line = 0;
    std::string Message;
};

struct InputScript
{
    std::string SourceName;
    std::vector<ScriptEvent> Events;
    std::vector<ScriptError> Errors;

    /// The largest script file read: 16 MiB, some hours of recorded touches.
    static constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t{16} << 20;

    /// Parses a whole script; bad lines land in Errors (and the log) and are left out.
    static InputScript Parse(const std::string& text, const std::string& sourceName = "input");
    /// Why a file cannot be played: "" when it can; else it is missing or unreadable, a folder, not a
    /// regular file (a device, a pipe) or larger than MAX_FILE_BYTES.
    static std::string CheckFile(const std::string& path);
    /// Reads a file; a file refused by CheckFile gives one error at line 0 (and the log).
    static InputScript Load(const std::string& path);
    /// One script line for an event ("0.5 down 0 400 300").
    static std::string Format(double time, const InputEvent& e);
};

class InputScriptPlayer
{
public:
    /// Finds the screen point of a tap's widget by object path; empty when nothing matches. The
    /// default looks the path up in the loaded scenes and takes the centre of its rectangle.
    using WidgetLocator = std::function<std::optional<Vector2>(const std::string& path)>;

    /// Carries out a script's command by name: "" when done, else why it could not be.
    using CommandHandler = std::function<std::string(const std::string& name)>;

    explicit InputScriptPlayer(InputScript script);
    void SetWidgetLocator(WidgetLocator locator) { m_Locator = std::move(locator); }
    /// Without a handler every command is reported as not played.
    void SetCommandHandler(CommandHandler handler) { m_Commands = std::move(handler); }
    /// Takes the script's key, mouse and mouse-button events instead of the input: a window host sends
    /// them through its own window events. False: the event could not be sent (reported).
    using DeviceSink = std::function<bool(const InputEvent& e)>;
    void SetDeviceSink(DeviceSink sink) { m_DeviceSink = std::move(sink); }

    /// Feeds the events due by `now` (seconds since the run started); a tap's release follows one
    /// frame after its press.
    void PlayUntil(double now);
    /// Every event played and no touch waiting for the next frame.
    bool Finished() const;
    /// Problems found while playing (unknown widgets, events the input refused), and those of the
    /// parse before them.
    const std::vector<ScriptError>& Errors() const { return m_Errors; }
    const InputScript& Script() const { return m_Script; }

    static std::optional<Vector2> LocateWidget(const std::string& path);

private:
    void Report(const ScriptEvent& ev, std::string message);

    InputScript m_Script;
    size_t m_Next = 0;
    std::vector<int> m_PendingTapUps;
    std::vector<ScriptError> m_Errors;
    WidgetLocator m_Locator;
    CommandHandler m_Commands;
    DeviceSink m_DeviceSink;
};

/// Writes every event fed to the input, with the run time, as script lines.
class InputRecorder
{
public:
    /// Starts recording into the file; false (reported) when it cannot be opened.
    bool Open(const std::string& path);
    void SetTime(double now) { m_Now = now; }
    /// Stops recording; false (reported) when the file could not be written whole.
    bool Close();
    ~InputRecorder();
    bool IsOpen() const { return m_Out.is_open(); }

private:
    std::ofstream m_Out;
    std::string m_Path;
    double m_Now = 0;
};

/// What the host does around each frame: start the input frame, play the script, record.
class InputHost
{
public:
    bool PlayScript(const std::string& path);
    bool Record(const std::string& path);
    /// Before the frame that runs `dt` seconds; `now` is the run time before it.
    void BeforeFrame(double now, float dt);
    InputScriptPlayer* Player() { return m_Player.get(); }
    /// Ends the recording; false when it could not be written whole.
    bool Stop();
    ~InputHost() { Stop(); }

private:
    std::unique_ptr<InputScriptPlayer> m_Player;
    std::unique_ptr<InputRecorder> m_Recorder;
};

} // namespace Engine
