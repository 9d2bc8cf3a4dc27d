#include "app/window/WindowHost.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "app/DebugDrawing.h"
#include "app/WindowInput.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/device/Device.h"
#include "engine/input/InputScript.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/ui/Canvas.h"

namespace Host
{

namespace
{

constexpr const char* FONT = "Fonts/DejaVuSans.ttf";
constexpr float FIXED_FRAME = 1.0f / 60.0f;
/// A wall-clock frame longer than this (a stall, a debugger) counts as this long.
constexpr float MAX_FRAME = 0.1f;
/// The key list shows this long at the start of a run, or until the first key or click.
constexpr double NOTICE_SECONDS = 20;

void Say(Engine::ELogLevel level, const std::string& message)
{
    Engine::Log::Write(Engine::ELogChannel::Host, level, message);
}

std::optional<Engine::EKeyCode> KeyOf(SDL_Keycode k)
{
    using K = Engine::EKeyCode;
    if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<K>(k);
    switch (k)
    {
    case SDLK_BACKSPACE:
        return K::Backspace;
    case SDLK_TAB:
        return K::Tab;
    case SDLK_RETURN:
        return K::Return;
    case SDLK_ESCAPE:
        return K::Escape;
    case SDLK_SPACE:
        return K::Space;
    case SDLK_DELETE:
        return K::Delete;
    case SDLK_UP:
        return K::UpArrow;
    case SDLK_DOWN:
        return K::DownArrow;
    case SDLK_RIGHT:
        return K::RightArrow;
    case SDLK_LEFT:
        return K::LeftArrow;
    case SDLK_RSHIFT:
        return K::RightShift;
    case SDLK_LSHIFT:
        return K::LeftShift;
    case SDLK_RCTRL:
        return K::RightControl;
    case SDLK_LCTRL:
        return K::LeftControl;
    case SDLK_RALT:
        return K::RightAlt;
    case SDLK_LALT:
        return K::LeftAlt;
    default:
        break;
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<K>(static_cast<int>(K::F1) + (k - SDLK_F1));
    return std::nullopt;
}

int MouseButtonOf(Uint8 sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

/// The window's key for an engine key: letters and digits share their codes.
SDL_Keycode SdlKeyOf(Engine::EKeyCode key)
{
    for (SDL_Keycode k : {SDLK_BACKSPACE, SDLK_TAB, SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE, SDLK_DELETE, SDLK_UP,
                          SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT, SDLK_RSHIFT, SDLK_LSHIFT, SDLK_RCTRL, SDLK_LCTRL,
                          SDLK_RALT, SDLK_LALT})
        if (KeyOf(k) == key) return k;
    for (SDL_Keycode k = SDLK_F1; k <= SDLK_F12; ++k)
        if (KeyOf(k) == key) return k;
    return static_cast<SDL_Keycode>(key);
}

/// Sends an input script's keyboard and mouse events as window events, so they take the window's own
/// path (its keys, its mouse look) as a person's do. Mouse positions are screen pixels from the bottom
/// left; a move's motion is its distance from the last one.
class ScriptedWindowEvents
{
public:
    /// The mouse id its mouse events carry, told apart from the real mouse's.
    static constexpr Uint32 MOUSE_ID = 0x4E4A;
    /// While a script plays, the real mouse's events are dropped: the pointer of a virtual display
    /// still moves when the cursor is locked, and the script alone drives the run.
    static bool FromRealMouse(const SDL_Event& e)
    {
        if (e.type == SDL_MOUSEMOTION) return e.motion.which != MOUSE_ID;
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) return e.button.which != MOUSE_ID;
        return false;
    }

    explicit ScriptedWindowEvents(Uint32 windowId) : m_WindowId(windowId) {}
    bool Send(const Engine::InputEvent& e)
    {
        SDL_Event ev{};
        using K = Engine::InputEvent::EKind;
        const int height = Engine::UI::Display::Height();
        switch (e.Kind)
        {
        case K::Key:
            ev.type = e.Down ? SDL_KEYDOWN : SDL_KEYUP;
            ev.key.windowID = m_WindowId;
            ev.key.state = e.Down ? SDL_PRESSED : SDL_RELEASED;
            ev.key.keysym.sym = SdlKeyOf(e.Key);
            break;
        case K::MouseMove:
        {
            const int x = static_cast<int>(std::lround(e.Position.x));
            const int y = height - static_cast<int>(std::lround(e.Position.y));
            ev.type = SDL_MOUSEMOTION;
            ev.motion.windowID = m_WindowId;
            ev.motion.which = MOUSE_ID;
            ev.motion.x = x;
            ev.motion.y = y;
            ev.motion.xrel = x - m_X;
            ev.motion.yrel = y - m_Y;
            m_X = x;
            m_Y = y;
            break;
        }
        case K::MouseButton:
            ev.type = e.Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            ev.button.windowID = m_WindowId;
            ev.button.which = MOUSE_ID;
            ev.button.button = e.Finger == 1 ? SDL_BUTTON_RIGHT : e.Finger == 2 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
            ev.button.state = e.Down ? SDL_PRESSED : SDL_RELEASED;
            ev.button.x = m_X;
            ev.button.y = m_Y;
            break;
        default:
            return false;
        }
        return SDL_PushEvent(&ev) == 1;
    }

private:
    Uint32 m_WindowId;
    int m_X = 0, m_Y = 0;
};

/// Owns SDL, the window and its context, released in reverse order.
struct Window
{
    SDL_Window* Handle = nullptr;
    SDL_GLContext Context = nullptr;
    bool Started = false;
    ~Window()
    {
        if (Context) SDL_GL_DeleteContext(Context);
        if (Handle) SDL_DestroyWindow(Handle);
        if (Started) SDL_Quit();
    }
};

/// Feeds one window event to the input; false when it asks the run to end (the close button, Ctrl+Q).
bool HandleEvent(const SDL_Event& e, WindowInput& windowInput, Engine::RenderOverlays& overlays, bool screenshot,
                 bool& controlHeld)
{
    WindowEvent w;
    switch (e.type)
    {
    case SDL_QUIT:
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        if (e.key.repeat) break;
        // Either Control key, as the window's own modifier state or as held keys (a script's events).
        if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL) controlHeld = e.type == SDL_KEYDOWN;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_q && (controlHeld || (e.key.keysym.mod & KMOD_CTRL)))
            return false;
        const std::optional<Engine::EKeyCode> key = KeyOf(e.key.keysym.sym);
        if (!key) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (down && *key == Engine::EKeyCode::F1) overlays.NavMesh = !overlays.NavMesh;
        if (down && *key == Engine::EKeyCode::F2) overlays.Triggers = !overlays.Triggers;
        if (down && *key == Engine::EKeyCode::F3) overlays.DebugLines = !overlays.DebugLines;
        if (down && *key == Engine::EKeyCode::F4) overlays.DebugLabels = !overlays.DebugLabels;
        w.Kind = WindowEvent::EKind::Key;
        w.Key = *key;
        w.Down = down;
        windowInput.Handle(w);
        break;
    }
    case SDL_MOUSEMOTION:
        w.Kind = WindowEvent::EKind::MouseMotion;
        w.X = static_cast<float>(e.motion.x);
        w.Y = static_cast<float>(e.motion.y);
        w.DeltaX = static_cast<float>(e.motion.xrel);
        w.DeltaY = static_cast<float>(e.motion.yrel);
        windowInput.Handle(w);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        w.Kind = WindowEvent::EKind::MouseButton;
        w.Button = MouseButtonOf(e.button.button);
        if (w.Button < 0) break;
        w.Down = e.type == SDL_MOUSEBUTTONDOWN;
        w.X = static_cast<float>(e.button.x);
        w.Y = static_cast<float>(e.button.y);
        windowInput.Handle(w);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !screenshot)
        {
            w.Kind = WindowEvent::EKind::Resize;
            w.Width = e.window.data1;
            w.Height = e.window.data2;
            windowInput.Handle(w);
        }
        break;
    default:
        break;
    }
    return true;
}

} // namespace

RunResult RunWindow(Engine::Runtime& runtime, Engine::InputHost& input, RunSettings run,
                    const WindowSettings& settings)
{
    const bool screenshot = !settings.Screenshot.empty();
    // A picture or a played script steps the fixed frame: the same run on every machine.
    const bool fixedFrames = screenshot || input.Player();
    const std::optional<long long> frameLimit = run.Frames;
    const int width = Engine::Screen::Width(), height = Engine::Screen::Height();
    RunResult failed;
    failed.ExitCode = 1;

    Window window;
    // Nothing is heard: only video and events.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        Say(Engine::ELogLevel::Error, std::string("nightjar: no window: ") + SDL_GetError());
        return failed;
    }
    window.Started = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const Uint32 flags = SDL_WINDOW_OPENGL | (screenshot ? 0u : static_cast<Uint32>(SDL_WINDOW_RESIZABLE));
    window.Handle =
        SDL_CreateWindow("nightjar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window.Handle)
    {
        Say(Engine::ELogLevel::Error, std::string("nightjar: no window: ") + SDL_GetError());
        return failed;
    }
    window.Context = SDL_GL_CreateContext(window.Handle);
    if (!window.Context)
    {
        Say(Engine::ELogLevel::Error, std::string("nightjar: no OpenGL 3.3 core context: ") + SDL_GetError());
        return failed;
    }
    SDL_GL_SetSwapInterval(0); // paced by the host, not the display

    const std::string font = Engine::Resources::FindFile(FONT);
    Engine::GLRenderer renderer;
    std::string error;
    if (font.empty() || !renderer.Init(font, error))
    {
        Say(Engine::ELogLevel::Error,
            "nightjar: the renderer cannot start: " +
                (font.empty() ? std::string("no ") + FONT + " in the content" : error));
        return failed;
    }

    Engine::RenderOverlays overlays;
    // The key list, once at the start; a picture shows the game alone.
    if (!screenshot)
    {
        overlays.Notice = WindowInput::KeyList();
        overlays.Notice.insert(overlays.Notice.begin(), "Keys (this list goes at the first key or click):");
        for (const std::string& line : overlays.Notice)
            Say(Engine::ELogLevel::Info, "nightjar: " + line);
    }
    DebugDrawing drawing;
    WindowInput windowInput;
    ScriptedWindowEvents scripted(SDL_GetWindowID(window.Handle));
    if (Engine::InputScriptPlayer* script = input.Player())
        script->SetDeviceSink([&scripted](const Engine::InputEvent& e) { return scripted.Send(e); });
    FrameStep step(runtime, input, std::move(run));
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    double runTime = 0;
    bool pictureFailed = false;
    bool controlHeld = false;
    while (step.Running())
    {
        const Clock::time_point frameStart = Clock::now();
        float dt = FIXED_FRAME;
        if (!fixedFrames)
        {
            dt = std::chrono::duration<float>(frameStart - last).count();
            dt = dt <= 0 ? FIXED_FRAME : std::min(dt, MAX_FRAME);
        }
        last = frameStart;

        step.BeforeFrame(runTime, dt);
        bool quit = false;
        SDL_Event e;
        while (SDL_PollEvent(&e))
        {
            if (input.Player() && ScriptedWindowEvents::FromRealMouse(e)) continue;
            if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN) overlays.Notice.clear();
            if (!HandleEvent(e, windowInput, overlays, screenshot, controlHeld)) quit = true;
        }
        if (runTime > NOTICE_SECONDS) overlays.Notice.clear();
        if (quit)
        {
            // As a stop signal: the run ends before the next frame and the profile is saved on the way out.
            Say(Engine::ELogLevel::Info, "nightjar: the window was closed");
            step.Stop();
            break;
        }
        windowInput.Update();
        SDL_SetRelativeMouseMode(windowInput.CursorLocked() ? SDL_TRUE : SDL_FALSE);

        step.Tick(dt);
        runTime += static_cast<double>(dt);
        step.AfterFrame(runTime);

        drawing.Collect(runtime, overlays.DebugLines, overlays.DebugLabels);
        const int w = Engine::UI::Display::Width(), h = Engine::UI::Display::Height();
        renderer.Render(runtime, w, h, overlays, drawing.List());
        if (screenshot && frameLimit && step.Frames() == *frameLimit)
        {
            int pw = 0, ph = 0;
            const std::vector<uint8_t> pixels = renderer.ReadPixels(pw, ph);
            if (!Engine::WritePng(settings.Screenshot, pw, ph, pixels, error))
            {
                Say(Engine::ELogLevel::Error, "nightjar: " + error);
                pictureFailed = true;
                step.Stop();
                break;
            }
            Say(Engine::ELogLevel::Info, "nightjar: wrote " + settings.Screenshot);
        }
        int ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window.Handle, &ww, &wh);
        renderer.Present(ww, wh);
        SDL_GL_SwapWindow(window.Handle);

        if (!fixedFrames)
        {
            // No target set (the platform's default): the headless runs' 60 frames a second.
            const int target = Engine::Screen::TargetFrameRate();
            const double fps = target > 0 ? target : 60.0;
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(1.0 / fps)));
        }
    }
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (Engine::InputScriptPlayer* script = input.Player()) script->SetDeviceSink({});
    RunResult result = step.Finish();
    if (pictureFailed) result.ExitCode = 1;
    return result;
}

} // namespace Host
