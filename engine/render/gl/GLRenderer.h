#pragma once
// Draws the engine's state with OpenGL 3.3 core: the scene's colliders, controllers and agents as
// flat-shaded shapes under the main camera and the scene's directional light, then the screen-space
// widget tree on top, then the debug overlays the host switches on. It reads engine state only and
// needs a current OpenGL context on the thread that calls it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DebugList.h"

namespace Engine
{

class Runtime;

struct RenderOverlays
{
    bool NavMesh = false;
    bool Triggers = false;
    bool DebugLines = false;
    bool DebugLabels = false;
    /// Lines drawn on a dark panel at the top left, over everything (the window's key list).
    std::vector<std::string> Notice;
};

class GLRenderer
{
public:
    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    /// Builds shaders and buffers and opens the font file (a path on disk); false, with the reason,
    /// when the context cannot (too old, no font).
    bool Init(const std::string& fontFile, std::string& error);

    /// Draws one frame of every loaded scene into the renderer's own frame buffer of that size.
    void Render(Runtime& runtime, int width, int height, const RenderOverlays& overlays,
                const DebugList& debug);
    /// Copies the last frame to the window's frame buffer.
    void Present(int windowWidth, int windowHeight);
    /// The last frame as RGBA rows from the top.
    std::vector<uint8_t> ReadPixels(int& width, int& height);

private:
    struct State;
    std::unique_ptr<State> m_State;
};

/// Writes RGBA rows (from the top) as a PNG; false, with the reason, when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);
/// Reads a PNG (or any picture stb_image reads) as RGBA rows from the top; false when it cannot.
bool ReadPicture(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                 std::string& error);

} // namespace Engine
