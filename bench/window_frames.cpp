// Frames per second of the OpenGL renderer at 1280x720: the tutorial level, and a field of lit boxes
// at the expected load (200 shapes), 10x and 100x. Needs a display (make window-bench runs it under
// Xvfb with Mesa's software renderer).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/LocalServices.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"

using namespace Engine;

namespace
{

constexpr int WIDTH = 1280, HEIGHT = 720;

/// One window and context for the whole program.
struct Context
{
    // Null when SDL or the window failed; the destructor tests it before destroying anything.
    SDL_Window* Window = nullptr;
    SDL_GLContext Gl = nullptr;
    // Held by pointer so that it can be made after the context is current and released while that
    // context still exists.
    std::unique_ptr<GLRenderer> Renderer;
    // Stays false on every early return of the constructor. RenderFrames tests it first, because
    // Renderer may still be null.
    bool Ready = false;

    Context()
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        // The version and profile have to be set before the window is made, since SDL applies them
        // at creation.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        Window = SDL_CreateWindow("bench", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // A failed window also gives a null context, so the one test below covers both failures.
        Gl = Window ? SDL_GL_CreateContext(Window) : nullptr;
        if (!Gl) return;
        // Interval 0 turns off waiting for the display's refresh, which would otherwise cap the
        // measured rate.
        SDL_GL_SetSwapInterval(0);
        // Needed before the FindFile call below, which looks for the font.
        Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Renderer = std::make_unique<GLRenderer>();
        std::string error;
        Ready = Renderer->Init(Resources::FindFile("Fonts/DejaVuSans.ttf"), error);
        if (!Ready) std::fprintf(stderr, "renderer: %s\n", error.c_str());
    }
    ~Context()
    {
        // Teardown runs against the order of creation: the renderer goes while its context is
        // alive, then the context, then the window it was made for.
        Renderer.reset();
        if (Gl) SDL_GL_DeleteContext(Gl);
        if (Window) SDL_DestroyWindow(Window);
        SDL_Quit();
    }
};

// Built on the first call and kept until the program exits, so both benchmarks draw through the
// same window.
Context& Shared()
{
    static Context context;
    return context;
}

void RenderFrames(benchmark::State& state, Runtime& runtime)
{
    Context& c = Shared();
    if (!c.Ready)
    {
        state.SkipWithError("no OpenGL 3.3 context (run under a display)");
        return;
    }
    Screen::SetResolution(WIDTH, HEIGHT);
    UI::Display::SetSize(WIDTH, HEIGHT);
    const DebugList debug;
    int w = 0, h = 0;
    for (auto _ : state)
    {
        // The runtime is not ticked inside the loop, so each iteration draws the same state and
        // only drawing and reading back are timed.
        c.Renderer->Render(runtime, WIDTH, HEIGHT, {}, debug);
        // Reading the frame back waits for it to finish, as a screenshot does.
        benchmark::DoNotOptimize(c.Renderer->ReadPixels(w, h));
    }
    // A rate counter is divided by the elapsed time: 300 iterations in 2 seconds report 150.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderBoxField(benchmark::State& state)
{
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Field");
    SceneObject* camera = scene->CreateObject("Camera");
    camera->GetTransform().SetPosition({0, 8, -20});
    camera->GetTransform().SetRotation(Quaternion::Euler(20, 0, 0));
    camera->AddComponent<UI::Camera>()->SetIsMain(true);
    scene->CreateObject("Sun")->AddComponent<Light>()->SetType(ELightType::Directional);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        SceneObject* o = scene->CreateObject("Box");
        // Rows of 40 along x from -20 to 19, one unit of z per row: i = 85 lands at x -15, z 2.
        // 200 objects fill 5 rows, 20000 fill 500.
        o->GetTransform().SetPosition({static_cast<float>(i % 40) - 20.0f, 0.5f, static_cast<float>(i / 40)});
        if (i % 2)
            o->AddComponent<BoxCollider>();
        else
            o->AddComponent<SphereCollider>();
    }
    // One tick ahead of the timing, so first-frame work on the new objects stays out of the
    // measurement.
    runtime.Tick(1 / 60.0f);
    RenderFrames(state, runtime);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RenderBoxField)->Arg(200)->Arg(2000)->Arg(20000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RenderTutorial(benchmark::State& state)
{
    // Set here as well, because the level loads before RenderFrames first reaches Shared.
    Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    Runtime runtime;
    const std::string data = (std::filesystem::temp_directory_path() / "nightjar-bench-window").string();
    std::filesystem::create_directories(data);
    Device::SetDataPath(data);
    // Declared after the runtime it is given, so it is destroyed before it.
    LocalServices services(runtime, data, data + "/cloud");
    SceneFiles::Install(runtime.Scenes());
    auto load = runtime.Scenes().LoadSceneAsync("Tutorial");
    // The load is driven by ticks. The limit of 600, 10 simulated seconds, turns a load that hangs
    // into a skipped benchmark.
    for (int i = 0; i < 600 && !load->IsDone(); ++i)
        runtime.Tick(1 / 60.0f);
    if (!load->IsDone() || load->Failed())
    {
        state.SkipWithError("the tutorial level does not load");
        return;
    }
    RenderFrames(state, runtime);
}
BENCHMARK(BM_RenderTutorial)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
