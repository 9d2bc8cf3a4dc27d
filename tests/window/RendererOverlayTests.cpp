// The renderer's debug overlays, drawn into its frame buffer under a real OpenGL context (needs a
// display: these run with the window tests, under Xvfb in CI).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/device/Device.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace
{

constexpr int WIDTH = 320, HEIGHT = 180;

struct Rgb
{
    int r, g, b;
};

/// Tests/fixtures/window/Overlays.json seen from above: a floor with a navmesh and a trigger zone.
class RendererOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        m_Window = SDL_CreateWindow("overlays", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_Window, nullptr) << SDL_GetError();
        m_Context = SDL_GL_CreateContext(m_Window);
        ASSERT_NE(m_Context, nullptr) << SDL_GetError();

        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::Screen::SetResolution(WIDTH, HEIGHT);
        Engine::UI::Display::SetSize(WIDTH, HEIGHT);
        m_Renderer = std::make_unique<Engine::GLRenderer>();
        std::string error;
        ASSERT_TRUE(m_Renderer->Init(Engine::Resources::FindFile("Fonts/DejaVuSans.ttf"), error)) << error;

        m_Runtime = std::make_unique<Engine::Runtime>();
        Engine::SceneFiles::Install(m_Runtime->Scenes());
        Engine::SceneFiles::AddFile("Overlays", std::string(NIGHTJAR_FIXTURES) + "/window/Overlays.json");
        auto load = m_Runtime->Scenes().LoadSceneAsync("Overlays");
        for (int i = 0; i < 30 && !load->IsDone(); ++i)
            m_Runtime->Tick(1.0f / 60.0f);
        ASSERT_TRUE(load->IsDone() && !load->Failed());
    }
    void TearDown() override
    {
        m_Runtime.reset();
        m_Renderer.reset();
        if (m_Context) SDL_GL_DeleteContext(m_Context);
        if (m_Window) SDL_DestroyWindow(m_Window);
        SDL_Quit();
    }
    /// The colour drawn at a world point.
    Rgb At(const Engine::RenderOverlays& overlays, const Engine::DebugList& debug, Engine::Vector3 world)
    {
        m_Renderer->Render(*m_Runtime, WIDTH, HEIGHT, overlays, debug);
        int w = 0, h = 0;
        const std::vector<uint8_t> pixels = m_Renderer->ReadPixels(w, h);
        const Engine::Vector3 screen = Engine::UI::Camera::Main()->WorldToScreenPoint(world);
        const int x = static_cast<int>(screen.x), row = h - 1 - static_cast<int>(screen.y);
        EXPECT_TRUE(x >= 0 && x < w && row >= 0 && row < h);
        const uint8_t* p =
            &pixels[(static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
    std::unique_ptr<Engine::GLRenderer> m_Renderer;
    std::unique_ptr<Engine::Runtime> m_Runtime;
};

TEST_F(RendererOverlayTest, EachOverlayShowsOnlyWhenSwitchedOn)
{
    const Engine::DebugList none;
    const Engine::Vector3 onNavMesh{-5, 0, -5}, inZone{5, 0.5f, 5};
    const Rgb floor = At({}, none, onNavMesh);
    EXPECT_EQ(floor.r, floor.b) << "the floor is grey without overlays";
    const Rgb zone = At({}, none, inZone);
    EXPECT_EQ(zone.r, zone.g) << "a trigger is not drawn without its overlay";

    Engine::RenderOverlays nav;
    nav.NavMesh = true;
    const Rgb blue = At(nav, none, onNavMesh);
    EXPECT_GT(blue.b, blue.r + 20) << "the navmesh tints the floor blue";

    Engine::RenderOverlays triggers;
    triggers.Triggers = true;
    const Rgb green = At(triggers, none, inZone);
    EXPECT_GT(green.g, green.r + 20) << "the trigger zone shows green";
    EXPECT_EQ(At(triggers, none, onNavMesh).b, floor.b);
}

TEST_F(RendererOverlayTest, DebugLinesAndLabelsFollowTheirSwitches)
{
    Engine::DebugList debug;
    // A band of lines a few pixels wide, so the sampled pixel lies on one.
    for (float z = -0.3f; z <= 0.3f; z += 0.05f)
        debug.AddLine({-8, 0.1f, z}, {8, 0.1f, z}, Engine::Color::Red());
    const Engine::Vector3 onLine{-4, 0.1f, 0};
    Engine::RenderOverlays lines;
    lines.DebugLines = true;
    const Rgb red = At(lines, debug, onLine);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_NE(At({}, debug, onLine).g, 0) << "lines are drawn only with their overlay";

    // A label of solid blocks, above its world point, drawn only with its overlay.
    Engine::DebugList labelled;
    labelled.AddLabel({0, 0, 4}, "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88", Engine::Color::Green());
    Engine::RenderOverlays labels;
    labels.DebugLabels = true;
    const Engine::Vector3 aboveIt{0, 0, 4.6f};
    const Rgb text = At(labels, labelled, aboveIt);
    EXPECT_GT(text.g, text.r + 100);
    const Rgb plain = At({}, labelled, aboveIt);
    EXPECT_EQ(plain.g, plain.r);
}

// Widgets in a 320 x 180 reference drawn at the renderer's size: a mask clips its child to its own
// rectangle; a round sprite without a picture is a disc in its colour, any other missing picture a flat
// rectangle in its colour.
TEST_F(RendererOverlayTest, MasksClipAndMissingPicturesDrawAsShapes)
{
    Engine::SceneFiles::AddFile("Widgets", std::string(NIGHTJAR_FIXTURES) + "/window/Widgets.json");
    auto load = m_Runtime->Scenes().LoadSceneAsync("Widgets");
    for (int i = 0; i < 30 && !load->IsDone(); ++i)
        m_Runtime->Tick(1.0f / 60.0f);
    ASSERT_TRUE(load->IsDone() && !load->Failed());
    m_Runtime->Tick(1.0f / 60.0f);
    m_Renderer->Render(*m_Runtime, WIDTH, HEIGHT, {}, {});
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = m_Renderer->ReadPixels(w, h);
    const float unit = static_cast<float>(w) / 320.0f;
    // A point in reference units from the bottom left.
    auto at = [&](float x, float y)
    {
        const int px = static_cast<int>(x * unit), row = h - 1 - static_cast<int>(y * unit);
        const uint8_t* p = &pixels[(static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(40, 40).r, 255) << "inside the mask";
    EXPECT_EQ(at(100, 40).r, 0) << "the child beyond its mask is clipped";
    EXPECT_EQ(at(240, 60).b, 255) << "the disc's centre";
    EXPECT_EQ(at(202, 22).b, 0) << "the disc's corner stays clear";
    EXPECT_EQ(at(202, 122).g, 255) << "a missing picture draws its rectangle flat";
}

// A world-space canvas (a billboard in the level) draws its images where its rectangle lies in the level:
// seen from above, one lying flat over the floor shows its colour, one with a sprite its picture tinted by
// that colour, one under the floor stays hidden behind it, and one of a switched-off canvas is not drawn.
TEST_F(RendererOverlayTest, WorldSpaceCanvasesDrawTheirImagesInTheLevelBehindNearerShapes)
{
    Engine::Scene* scene = m_Runtime->Scenes().ActiveScene();
    ASSERT_NE(scene, nullptr);
    auto board = [&](const char* name, Engine::Vector3 at, Engine::Color color, const char* sprite)
    {
        Engine::SceneObject* o = scene->CreateObject(name);
        // The canvas brings its rectangle, sized to the screen while it is not in world space yet.
        o->AddComponent<Engine::UI::Canvas>()->SetRenderMode(Engine::UI::ERenderMode::WorldSpace);
        o->GetComponent<Engine::UI::RectTransform>()->SetSizeDelta({100, 100});
        o->GetTransform().SetPositionAndRotation(at, Engine::Quaternion::Euler({90, 0, 0}));
        o->GetTransform().SetLocalScale(Engine::Vector3::One() * 0.02f);
        Engine::SceneObject* child = o->CreateChild("Icon");
        auto* rect = child->AddComponent<Engine::UI::RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        auto* image = child->AddComponent<Engine::UI::Image>();
        image->SetColor(color);
        if (sprite) image->SetSprite(sprite);
        return o;
    };
    board("Over", {-5, 2, -5}, {1, 0, 1, 1}, nullptr);
    board("Under", {5, -2, -5}, {1, 0, 1, 1}, nullptr);
    Engine::SceneObject* off = board("Off", {-5, 2, 5}, {1, 0, 1, 1}, nullptr);
    off->GetComponent<Engine::UI::Canvas>()->SetEnabled(false);
    board("Picture", {5, 2, 5}, {1, 0, 1, 1}, "Sprites/Emotes/Question");
    m_Runtime->Tick(1.0f / 60.0f);

    const Engine::DebugList none;
    const Rgb over = At({}, none, {-5, 2, -5});
    EXPECT_EQ(over.r, 255);
    EXPECT_EQ(over.g, 0);
    EXPECT_EQ(over.b, 255);
    const Rgb under = At({}, none, {5, -2, -5});
    EXPECT_EQ(under.r, under.g) << "behind the floor";
    const Rgb switchedOff = At({}, none, {-5, 2, 5});
    EXPECT_EQ(switchedOff.r, switchedOff.g) << "a switched-off canvas draws nothing";
    // The emote sprite: a white disc (tinted by the colour) on a clear square.
    const Rgb disc = At({}, none, {5, 2, 5});
    EXPECT_EQ(disc.g, 0);
    EXPECT_GT(disc.r, 200);
    const Rgb corner = At({}, none, {5.9f, 2, 5.9f});
    EXPECT_EQ(corner.r, corner.g) << "the sprite's clear corner shows the floor";
}

} // namespace
