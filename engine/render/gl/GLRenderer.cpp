/*
 * Draws a frame of the runtime with OpenGL 3.3 into an offscreen target: colliders, mesh bounds
 * and agents as plain shapes, then world-space canvases, debug lines, the screen UI, labels and a
 * notice. Init must succeed before Render, and Present and ReadPixels use the target that Render
 * last filled. State owns the GL objects, fonts and caches, and its draw methods rely on the
 * program and buffers bound by the step before them, so the order in Render matters. The GL
 * context must be current for all of this, the destructor included.
 */
#include "engine/render/gl/GLRenderer.h"

// Must stand before the GL headers: without it glext.h declares only pointer types, and calls such
// as glCreateShader do not compile.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine
{

namespace
{

constexpr const char* COLOR_PROPERTY = "_Color";
/// What a shape without a coloured material is drawn in.
constexpr Color DEFAULT_COLOR{0.7f, 0.7f, 0.7f, 1.0f};
// A face turned away from the light keeps a fifth of its colour.
constexpr float AMBIENT = 0.2f;
constexpr Color TRIGGER_COLOR{0.1f, 0.9f, 0.3f, 0.25f};
constexpr Color NAVMESH_COLOR{0.1f, 0.6f, 1.0f, 0.35f};
constexpr Color MARKER_COLOR{1.0f, 0.85f, 0.1f, 1.0f};
/// Texts are cached by size and string; the cache is emptied when it grows past this.
constexpr size_t MAX_CACHED_TEXTS = 512;

// The world position goes on to the fragment stage, which derives the normal from it, so meshes
// need no normals of their own.
const char* SHAPE_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
})";

// Flat shading from the screen-space derivatives of the world position: one normal per face,
// turned towards the camera.
const char* SHAPE_FS = R"(#version 330 core
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCameraPos;
uniform int uLit;
out vec4 fragColor;
void main() {
    if (uLit == 0) { fragColor = uColor; return; }
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, uCameraPos - vWorld) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 lit = uColor.rgb * (vec3(uAmbient) + uLightColor * diffuse);
    fragColor = vec4(min(lit, vec3(1.0)), uColor.a);
})";

// Line points are already in world space, so there is no model matrix.
const char* LINE_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";

const char* LINE_FS = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

// Positions are target pixels with the origin at the bottom left. On a target 1280 wide, x = 0
// becomes -1, 640 becomes 0 and 1280 becomes 1.
const char* QUAD_VS = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
uniform vec2 uScreen;
out vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// Serves both the screen and the world quad program. Without a texture the quad is a flat
// rectangle in its colour; with one, the colour tints it.
const char* QUAD_FS = R"(#version 330 core
in vec2 vUV;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uTextured;
out vec4 fragColor;
void main() {
    vec4 c = uColor;
    if (uTextured != 0) c *= texture(uTexture, vUV);
    fragColor = c;
})";

// Images of world-space canvases: textured quads placed in the level, behind what stands in front.
const char* WORLD_QUAD_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
uniform mat4 uViewProj;
out vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";

// Returns 0 on failure, with the driver's log in error and the shader already deleted, so the
// caller has nothing to free.
GLuint Compile(GLenum kind, const char* source, std::string& error)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds a program from two sources, or returns 0 with the reason in error. Whatever was made up
// to the failing step is deleted.
GLuint Link(const char* vs, const char* fs, std::string& error)
{
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f)
    {
        glDeleteShader(v);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // GL keeps a deleted shader alive while it is attached, so the two go away together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Triangles on the GPU, drawn without an index buffer. It has no destructor, because the handles
// are plain numbers that a copy would share; the owner has to call Release.
struct GpuMesh
{
    GLuint Vao = 0;
    GLuint Vbo = 0;
    GLsizei Count = 0;

    // Creates the handles on the first call and refills the same buffer on later ones. An empty
    // list still leaves a valid Vao with a Count of 0, so drawing it does nothing.
    void Upload(const std::vector<Vector3>& triangles)
    {
        if (!Vao) glGenVertexArrays(1, &Vao);
        if (!Vbo) glGenBuffers(1, &Vbo);
        glBindVertexArray(Vao);
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(Vector3)),
                     triangles.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Slot 0 matches aPos in the shape shader. The vertex array remembers the buffer bound at
        // this moment, so the buffer has to be bound before this call.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
        Count = static_cast<GLsizei>(triangles.size());
    }
    void Release()
    {
        if (Vbo) glDeleteBuffers(1, &Vbo);
        if (Vao) glDeleteVertexArrays(1, &Vao);
        // Zeroed handles make a second Release harmless and let Upload start again.
        Vao = Vbo = 0;
        Count = 0;
    }
};

std::vector<Vector3> CubeTriangles()
{
    const Vector3 c[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                          {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                          {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
    // Each face is four corner indices, split below into the triangles 0, 1, 2 and 0, 2, 3, which
    // makes 36 vertices. Winding does not affect the picture, since Render turns culling off and
    // the shader turns normals towards the camera.
    const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7},
                             {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    std::vector<Vector3> out;
    for (const auto& f : faces)
        for (int i : {0, 1, 2, 0, 2, 3})
            out.push_back(c[f[i]]);
    return out;
}

/// A unit sphere from latitude and longitude bands.
std::vector<Vector3> SphereTriangles(int bands = 12, int segments = 20)
{
    // Band 0 is the pole at y = 1 and the last band the pole at y = -1; the segment goes round the
    // y axis. The defaults give 12 x 20 quads of 6 vertices, 1440 in all, and those touching a
    // pole have one empty triangle.
    auto point = [&](int b, int s)
    {
        const float theta = static_cast<float>(b) / bands * Mathf::PI;
        const float phi = static_cast<float>(s) / segments * 2.0f * Mathf::PI;
        return Vector3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    };
    std::vector<Vector3> out;
    for (int b = 0; b < bands; ++b)
        for (int s = 0; s < segments; ++s)
        {
            const Vector3 a = point(b, s), bb = point(b + 1, s), c = point(b + 1, s + 1), d = point(b, s + 1);
            out.insert(out.end(), {a, bb, c, a, c, d});
        }
    return out;
}

/// An open cylinder of radius 1 along y from -0.5 to 0.5.
std::vector<Vector3> CylinderTriangles(int segments = 20)
{
    std::vector<Vector3> out;
    for (int s = 0; s < segments; ++s)
    {
        const float a0 = static_cast<float>(s) / segments * 2.0f * Mathf::PI;
        const float a1 = static_cast<float>(s + 1) / segments * 2.0f * Mathf::PI;
        const Vector3 p0{std::cos(a0), -0.5f, std::sin(a0)}, p1{std::cos(a1), -0.5f, std::sin(a1)};
        const Vector3 q0{p0.x, 0.5f, p0.z}, q1{p1.x, 0.5f, p1.z};
        // One upright rectangle per segment, 120 vertices by default. The ends stay open because
        // DrawCapsule covers them with spheres.
        out.insert(out.end(), {p0, p1, q1, p0, q1, q0});
    }
    return out;
}

Matrix4x4 Translation(Vector3 t) { return Matrix4x4::TRS(t, Quaternion::Identity(), Vector3::One()); }
Matrix4x4 Scaling(Vector3 s) { return Matrix4x4::TRS(Vector3::Zero(), Quaternion::Identity(), s); }

/// Left-handed perspective (camera looks along +z) into OpenGL's clip space.
Matrix4x4 Perspective(float fovDeg, float aspect, float nearPlane, float farPlane)
{
    Matrix4x4 p;
    const float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    p.m[0] = f / aspect;
    p.m[5] = f;
    p.m[10] = (farPlane + nearPlane) / (farPlane - nearPlane);
    // Puts the view-space z into w, so the divide shrinks what is far away and w is positive in
    // front of the camera. With near 1 and far 3, m[10] is 2 and m[14] is -3: z = 1 gives -1 / 1 =
    // -1 and z = 3 gives 3 / 3 = 1.
    p.m[11] = 1.0f;
    p.m[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    p.m[15] = 0.0f;
    return p;
}

// Relies on the default matrix being the identity, so that w stays 1 and nothing shrinks with
// distance. A half height of 5 at aspect 2 shows x from -10 to 10. With near 1 and far 3, depth is
// z - 2, which runs from -1 to 1.
Matrix4x4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane)
{
    Matrix4x4 p;
    p.m[0] = 1.0f / (halfHeight * aspect);
    p.m[5] = 1.0f / halfHeight;
    p.m[10] = 2.0f / (farPlane - nearPlane);
    p.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return p;
}

/// The colour a shape on this object draws in: its renderer's first material colour.
Color ObjectColor(const SceneObject* o)
{
    // MaterialAt prefers the renderer's own instance, so a colour changed at run time shows here.
    if (const Renderer* r = o->GetComponent<Renderer>())
        if (const Material* m = r->MaterialAt(0); m && m->HasProperty(COLOR_PROPERTY))
            return m->GetColor(COLOR_PROPERTY);
    return DEFAULT_COLOR;
}

// Empty slots in the scene list are skipped, and the persistent scene comes last, so its objects
// follow those of the other scenes in each walk.
std::vector<Scene*> LoadedScenes(Runtime& runtime)
{
    std::vector<Scene*> out;
    for (size_t i = 0; i < runtime.Scenes().SceneCount(); ++i)
        if (Scene* s = runtime.Scenes().GetSceneAt(i)) out.push_back(s);
    out.push_back(&runtime.Scenes().PersistentScene());
    return out;
}

// Gathers the components of one type from every root of the loaded scenes into a single list. The
// result may hold disabled ones, so callers test for that; the pointers belong to the scenes and
// are meant for this frame.
template <class T> std::vector<T*> Collect(Runtime& runtime)
{
    std::vector<T*> out;
    for (Scene* s : LoadedScenes(runtime))
        for (SceneObject* root : s->Roots())
            root->GetComponentsInChildren(out);
    return out;
}

/// Decodes UTF-8, skipping malformed bytes.
std::u32string Utf32(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();)
    {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow: 110xxxxx one, 1110xxxx two, 11110xxx three.
        // Anything else that is not ASCII, such as a stray continuation byte, gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the string is dropped here, before the loop below could
        // read past it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0))
        {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For C3 A9 the mask is 1F, which leaves 3;
        // shifted by six and joined with 29 it gives E9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::vector<std::string> SplitLines(const std::string& s)
{
    // Starts with one line, so an empty string yields one empty line and a trailing newline adds
    // an empty one. "a\r\nb" gives "a" and "b".
    std::vector<std::string> out(1);
    for (char c : s)
    {
        if (c == '\n')
            out.emplace_back();
        else if (c != '\r')
            out.back().push_back(c);
    }
    return out;
}

// Position in target pixels, then texture coordinates. Init describes this layout to GL by byte
// offsets, so the order of the fields must change in both places.
struct Vertex2D
{
    float x, y, u, v;
};

// The same for world space, with the texture coordinates after three floats instead of two.
struct Vertex3D
{
    float x, y, z, u, v;
};

/// The side of the pictures drawn for round sprites without a file.
constexpr int SHAPE_SIZE = 128;

/// A white disc, or a ring a tenth of the size wide, with smooth edges, as RGBA rows.
std::vector<uint8_t> ShapePicture(bool ring, int size)
{
    // Starts as opaque white; the loop writes only the alpha, so the sprite's colour can tint the
    // shape.
    std::vector<uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    const float r = static_cast<float>(size) * 0.5f;
    // For a size of 128 the radius is 64 and the inner edge 51.2, which makes the ring 12.8 pixels
    // wide.
    const float inner = ring ? r * 0.8f : -1.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // The half moves from the pixel's corner to its centre, which keeps the shape
            // symmetric.
            const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The alpha falls from 1 to 0 over the last pixel before the edge, which smooths it;
            // the inner edge of a ring is treated the same way.
            const float outside = std::clamp(r - d, 0.0f, 1.0f);
            const float inside = ring ? std::clamp(d - inner, 0.0f, 1.0f) : 1.0f;
            out[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + 3] =
                static_cast<uint8_t>(std::lround(255.0f * outside * inside));
        }
    return out;
}

} // namespace

// Everything the renderer keeps between frames, and all of its drawing steps. Handles start at 0,
// meaning not made yet, so a State left half built by a failed Init can still be destroyed.
struct GLRenderer::State
{
    GLuint ShapeProgram = 0, LineProgram = 0, QuadProgram = 0, WorldQuadProgram = 0;
    /// Uniform locations of the shape and quad programs, looked up once.
    GLint UModel = -1, UColor = -1, ULit = -1, UQuadColor = -1, UTextured = -1;
    GLint UWorldQuadColor = -1, UWorldTextured = -1;
    GpuMesh Cube, Sphere, Cylinder, NavMesh;
    // Together with NavSurface this tells which navigation mesh is on the GPU; DrawNavMesh uploads
    // again when either differs.
    int NavGeneration = -1;
    const NavMeshSurface* NavSurface = nullptr;
    GLuint LineVao = 0, LineVbo = 0, QuadVao = 0, QuadVbo = 0, WorldQuadVao = 0, WorldQuadVbo = 0;
    GLuint Fbo = 0, ColorTex = 0, DepthRb = 0;
    int Width = 0, Height = 0;
    // A mesh collider's triangles on the GPU, with the sizes its arrays had at the upload,
    // compared on each draw to notice a change. Seen marks the entries drawn in this frame.
    struct CachedMesh
    {
        GpuMesh Triangles;
        size_t Vertices = 0, Indices = 0;
        bool Seen = false;
    };
    std::unordered_map<uint64_t, CachedMesh> Meshes;
    struct Texture
    {
        GLuint Id = 0;
        int Width = 0, Height = 0;
    };
    // Holds paths without a picture as well, with an Id of 0, so they are not searched for on each
    // frame.
    std::map<std::string, Texture> Sprites;
    // Keyed by pixel size and the single line of text, since the same words at another size need
    // other glyphs.
    std::map<std::pair<int, std::string>, Texture> Texts;
    // One open font per pixel size; a size that failed to open stays here as null.
    std::map<int, TTF_Font*> Fonts;
    std::string FontFile;
    // Set only when Init started the font library itself, so that the destructor does not shut it
    // down for someone else.
    bool TtfStarted = false;

    /// The masks' clip of the widget being drawn.
    std::optional<Rect> Clip;

    // Per-frame camera.
    Matrix4x4 ViewProj;
    Vector3 CameraPos;
    bool HasCamera = false;
    // The camera's rectangle in target pixels, used for the viewport and for placing labels.
    int ViewX = 0, ViewY = 0, ViewW = 0, ViewH = 0;

    // Fonts have to be closed before TTF_Quit. Sprites without a picture hold texture 0, which
    // glDeleteTextures ignores.
    ~State()
    {
        for (auto& [id, m] : Meshes)
            m.Triangles.Release();
        for (GpuMesh* m : {&Cube, &Sphere, &Cylinder, &NavMesh})
            m->Release();
        for (auto& [p, t] : Sprites)
            glDeleteTextures(1, &t.Id);
        for (auto& [k, t] : Texts)
            glDeleteTextures(1, &t.Id);
        for (auto& [s, f] : Fonts)
            if (f) TTF_CloseFont(f);
        if (TtfStarted) TTF_Quit();
        if (LineVbo) glDeleteBuffers(1, &LineVbo);
        if (LineVao) glDeleteVertexArrays(1, &LineVao);
        if (QuadVbo) glDeleteBuffers(1, &QuadVbo);
        if (QuadVao) glDeleteVertexArrays(1, &QuadVao);
        if (WorldQuadVbo) glDeleteBuffers(1, &WorldQuadVbo);
        if (WorldQuadVao) glDeleteVertexArrays(1, &WorldQuadVao);
        ReleaseTarget();
        for (GLuint p : {ShapeProgram, LineProgram, QuadProgram, WorldQuadProgram})
            if (p) glDeleteProgram(p);
    }

    void ReleaseTarget()
    {
        if (Fbo) glDeleteFramebuffers(1, &Fbo);
        if (ColorTex) glDeleteTextures(1, &ColorTex);
        if (DepthRb) glDeleteRenderbuffers(1, &DepthRb);
        Fbo = ColorTex = DepthRb = 0;
    }

    void EnsureTarget(int w, int h)
    {
        // Keeps the target while the size is unchanged. A new size discards the old picture along
        // with the textures, and Render binds the framebuffer itself in either case.
        if (Fbo && w == Width && h == Height) return;
        ReleaseTarget();
        Width = w;
        Height = h;
        glGenTextures(1, &ColorTex);
        glBindTexture(GL_TEXTURE_2D, ColorTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has no mipmaps, while GL's default minifying filter expects them and would
        // treat the texture as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenRenderbuffers(1, &DepthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, DepthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &Fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, Fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ColorTex, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, DepthRb);
    }

    // --- 3D -------------------------------------------------------------------------------------

    void SetCamera(Runtime&)
    {
        // Cleared first, so that a frame without a main camera skips the 3D part instead of using
        // the last frame's view.
        HasCamera = false;
        UI::Camera* camera = UI::Camera::Main();
        if (!camera) return;
        const Rect px = camera->PixelRect();
        ViewX = static_cast<int>(std::lround(px.x));
        ViewY = static_cast<int>(std::lround(px.y));
        // At least one pixel, because the aspect below divides by the height and a flat view would
        // make it infinite.
        ViewW = std::max(1, static_cast<int>(std::lround(px.width)));
        ViewH = std::max(1, static_cast<int>(std::lround(px.height)));
        const float aspect = static_cast<float>(ViewW) / static_cast<float>(ViewH);
        const Transform& t = camera->GetSceneObject()->GetTransform();
        // The view is the inverse of where the camera stands. Its scale is left out, so a scaled
        // camera object does not stretch the picture.
        const Matrix4x4 view = Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()).InverseAffine();
        // A near plane at 0 would break the perspective depth, and a far plane level with the near
        // one would divide by zero, so both are kept apart.
        const float nearPlane = std::max(camera->NearClipPlane(), 1e-3f);
        const float farPlane = std::max(camera->FarClipPlane(), nearPlane + 1e-2f);
        const Matrix4x4 proj = camera->Orthographic()
                                   ? Orthographic(camera->OrthographicSize(), aspect, nearPlane, farPlane)
                                   : Perspective(camera->FieldOfView(), aspect, nearPlane, farPlane);
        // Vectors stand on the right, so the view is applied first and the projection after it.
        ViewProj = proj * view;
        CameraPos = t.Position();
        HasCamera = true;
    }

    // Must follow SetCamera, as it passes on the camera's position and matrix. It leaves the shape
    // program in use, which Draw depends on.
    void SetLight(Runtime& runtime)
    {
        // Used when no directional light is lit: a soft white light from above. Otherwise the
        // first lit one found wins and the rest are ignored.
        Vector3 dir{0.3f, -1.0f, 0.4f};
        Color color{0.8f, 0.8f, 0.8f, 1};
        for (Light* l : Collect<Light>(runtime))
            if (l->IsLit() && l->Type() == ELightType::Directional)
            {
                dir = l->GetSceneObject()->GetTransform().Forward();
                const Color c = l->GetColor();
                color = {c.r * l->Intensity(), c.g * l->Intensity(), c.b * l->Intensity(), 1};
                break;
            }
        dir = dir.Normalized();
        glUseProgram(ShapeProgram);
        glUniform3f(glGetUniformLocation(ShapeProgram, "uLightDir"), dir.x, dir.y, dir.z);
        glUniform3f(glGetUniformLocation(ShapeProgram, "uLightColor"), color.r, color.g, color.b);
        glUniform1f(glGetUniformLocation(ShapeProgram, "uAmbient"), AMBIENT);
        glUniform3f(glGetUniformLocation(ShapeProgram, "uCameraPos"), CameraPos.x, CameraPos.y, CameraPos.z);
        glUniformMatrix4fv(glGetUniformLocation(ShapeProgram, "uViewProj"), 1, GL_FALSE, ViewProj.m);
    }

    // Sets only what differs between shapes; the shape program must be in use with this frame's
    // light and camera already in it.
    void Draw(const GpuMesh& mesh, const Matrix4x4& model, Color color, bool lit)
    {
        glUniformMatrix4fv(UModel, 1, GL_FALSE, model.m);
        glUniform4f(UColor, color.r, color.g, color.b, color.a);
        glUniform1i(ULit, lit ? 1 : 0);
        glBindVertexArray(mesh.Vao);
        glDrawArrays(GL_TRIANGLES, 0, mesh.Count);
    }

    /// A capsule of total height `height` along local y, centred on the matrix's origin.
    void DrawCapsule(const Matrix4x4& frame, float radius, float height, Color color, bool lit)
    {
        // A radius of 0.5 and height of 2 give a middle of 1 with spheres at -0.5 and 0.5, so the
        // ends reach -1 and 1. When the height is less than twice the radius the middle is 0 and a
        // plain sphere remains.
        const float middle = std::max(height - 2.0f * radius, 0.0f);
        Draw(Cylinder, frame * Scaling({radius, middle, radius}), color, lit);
        for (float side : {-0.5f, 0.5f})
            Draw(Sphere, frame * Translation({0, side * middle, 0}) * Scaling(Vector3::One() * radius), color,
                 lit);
    }

    /// Draws a collider's shape; false for shapes it does not know.
    void DrawCollider(const Collider& c, Color color, bool lit)
    {
        const Matrix4x4& world = c.GetSceneObject()->GetTransform().LocalToWorldMatrix();
        // The centre is in the object's own space, so it follows the object's rotation and scale.
        const Matrix4x4 frame = world * Translation(c.Center());
        switch (c.Kind())
        {
        case EColliderKind::Box:
            // The cube has sides of 1, so the full size is the scale; sphere and cylinder have a
            // radius of 1 and scale by the radius.
            Draw(Cube, frame * Scaling(static_cast<const BoxCollider&>(c).Size()), color, lit);
            break;
        case EColliderKind::Sphere:
            Draw(Sphere, frame * Scaling(Vector3::One() * static_cast<const SphereCollider&>(c).Radius()),
                 color, lit);
            break;
        case EColliderKind::Capsule:
        {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            Quaternion axis = Quaternion::Identity();
            // The capsule is modelled along y. Direction 0 turns it onto x and 2 onto z, while
            // other values leave it upright; the sign of the turn does not show, since both ends
            // are alike.
            if (capsule.Direction() == 0) axis = Quaternion::AngleAxis(90, Vector3::Forward());
            if (capsule.Direction() == 2) axis = Quaternion::AngleAxis(90, Vector3::Right());
            DrawCapsule(frame * Matrix4x4::TRS(Vector3::Zero(), axis, Vector3::One()), capsule.Radius(),
                        capsule.Height(), color, lit);
            break;
        }
        case EColliderKind::Mesh:
            // Takes the object's matrix without the centre offset, because the vertices are used
            // as they are stored.
            DrawMesh(static_cast<const MeshCollider&>(c), world, color, lit);
            break;
        case EColliderKind::Controller:
        {
            const auto& controller = static_cast<const CharacterController&>(c);
            DrawCapsule(frame, controller.Radius(), controller.Height(), color, lit);
            DrawFacing(*c.GetSceneObject(), c.Center(), controller.Radius(), controller.Height());
            break;
        }
        }
    }

    void DrawMesh(const MeshCollider& c, const Matrix4x4& world, Color color, bool lit)
    {
        // Creates an empty entry on first sight; its Vao of 0 then triggers the upload below.
        CachedMesh& cached = Meshes[c.CreationIndex()];
        cached.Seen = true;
        if (!cached.Triangles.Vao || cached.Vertices != c.Vertices().size() ||
            cached.Indices != c.Indices().size())
        {
            std::vector<Vector3> tris;
            const auto& v = c.Vertices();
            const auto& idx = c.Indices();
            // Testing i + 2 ignores an incomplete last triangle and avoids subtracting from an
            // unsigned size of 0.
            for (size_t i = 0; i + 2 < idx.size(); i += 3)
            {
                // Negative indices are rejected before the cast to an unsigned type; those past
                // the last vertex are rejected after it. Only the faulty triangle is left out.
                if (idx[i] < 0 || idx[i + 1] < 0 || idx[i + 2] < 0) continue;
                const size_t a = static_cast<size_t>(idx[i]), b = static_cast<size_t>(idx[i + 1]),
                             d = static_cast<size_t>(idx[i + 2]);
                if (a >= v.size() || b >= v.size() || d >= v.size()) continue;
                tris.insert(tris.end(), {v[a], v[b], v[d]});
            }
            cached.Triangles.Upload(tris);
            cached.Vertices = v.size();
            cached.Indices = idx.size();
        }
        Draw(cached.Triangles, world, color, lit);
    }

    template <class R> void DrawBounds(const R& renderer, Color color)
    {
        // Decided at compile time: for a renderer type without these two methods the call compiles
        // to nothing. MeshRenderer has both.
        if constexpr (requires {
                          renderer.HasLocalBounds();
                          renderer.LocalBounds();
                      })
        {
            if (!renderer.HasLocalBounds()) return;
            const Bounds b = renderer.LocalBounds();
            const Matrix4x4& world = renderer.GetSceneObject()->GetTransform().LocalToWorldMatrix();
            Draw(Cube, world * Translation(b.center) * Scaling(b.Size()), color, true);
        }
        else
        {
            (void)renderer;
            (void)color;
        }
    }

    /// A small block at eye height in front of a character: where it faces.
    void DrawFacing(const SceneObject& o, Vector3 center, float radius, float height)
    {
        const Transform& t = o.GetTransform();
        // For a radius of 0.5 and height of 2 the block sits 0.6 above the centre and 0.5 ahead,
        // with sides of 0.2. The offset is local, so it turns with the object.
        const Vector3 eye = center + Vector3{0, height * 0.3f, radius};
        const Matrix4x4 frame = t.LocalToWorldMatrix() * Translation(eye);
        Draw(Cube, frame * Scaling(Vector3::One() * std::max(radius * 0.4f, 0.05f)), MARKER_COLOR, true);
    }

    void DrawScene(Runtime& runtime, const RenderOverlays& overlays)
    {
        // Clears the marks so that DrawMesh can set them again for the colliders drawn in this
        // pass.
        for (auto& [id, m] : Meshes)
            m.Seen = false;
        std::vector<Collider*> colliders = Collect<Collider>(runtime);
        std::vector<const Collider*> triggers;
        for (const Collider* c : colliders)
        {
            if (!c->IsActiveAndEnabled()) continue;
            if (c->IsTrigger())
            {
                // Held back until the solid shapes are done: they are blended, and blending needs
                // the colours behind them to be there already.
                triggers.push_back(c);
                continue;
            }
            DrawCollider(*c, ObjectColor(c->GetSceneObject()), true);
        }
        // A mesh renderer without a collider shows its local bounds, when the renderer knows them.
        for (const MeshRenderer* r : Collect<MeshRenderer>(runtime))
        {
            const SceneObject* o = r->GetSceneObject();
            if (r->IsVisible() && !o->GetComponent<Collider>()) DrawBounds(*r, ObjectColor(o));
        }
        for (const NavMeshAgent* agent : Collect<NavMeshAgent>(runtime))
        {
            const SceneObject* o = agent->GetSceneObject();
            // An agent that also has a character controller is left to that collider's capsule;
            // drawing both would lay one over the other.
            if (!agent->IsActiveAndEnabled() || o->GetComponent<CharacterController>()) continue;
            const Transform& t = o->GetTransform();
            // The agent's position is at its feet, so a height of 2 lifts the capsule by 1. The
            // object's scale is left out, so the size is the agent's own.
            const Matrix4x4 frame = Matrix4x4::TRS(t.Position() + Vector3{0, agent->Height() * 0.5f, 0},
                                                   t.Rotation(), Vector3::One());
            DrawCapsule(frame, agent->Radius(), agent->Height(), ObjectColor(o), true);
            const Vector3 eye{0, agent->Height() * 0.3f, agent->Radius()};
            Draw(Cube,
                 frame * Translation(eye) * Scaling(Vector3::One() * std::max(agent->Radius() * 0.4f, 0.05f)),
                 MARKER_COLOR, true);
        }
        // Meshes of colliders that went away.
        for (auto it = Meshes.begin(); it != Meshes.end();)
        {
            if (it->second.Seen)
            {
                ++it;
                continue;
            }
            it->second.Triangles.Release();
            // erase returns the entry after the removed one; stepping on from the erased iterator
            // would be undefined.
            it = Meshes.erase(it);
        }

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Translucent shapes are still hidden by solid ones in front of them but write no depth,
        // so they do not cut holes in one another.
        glDepthMask(GL_FALSE);
        if (overlays.NavMesh) DrawNavMesh();
        if (overlays.Triggers)
            for (const Collider* c : triggers)
                DrawCollider(*c, TRIGGER_COLOR, false);
        // Has to be switched back on: glClear obeys the depth mask, so the next frame's depth
        // clear would otherwise do nothing.
        glDepthMask(GL_TRUE);
    }

    void DrawNavMesh()
    {
        NavMeshSurface* surface = NavMeshSurface::Active();
        if (!surface) return;
        // The triangles go to the GPU only when another surface is active or this one has a new
        // generation, not on each frame.
        if (surface != NavSurface || surface->Generation() != NavGeneration)
        {
            std::vector<Vector3> tris = surface->Triangles();
            for (Vector3& v : tris)
                v.y += 0.02f; // just above the ground it lies on
            NavMesh.Upload(tris);
            NavSurface = surface;
            NavGeneration = surface->Generation();
        }
        // The vertices are used as world positions, so the model matrix is the default one.
        Draw(NavMesh, Matrix4x4{}, NAVMESH_COLOR, false);
    }

    void DrawLines(const std::vector<DebugLine>& lines)
    {
        if (lines.empty()) return;
        std::vector<float> data;
        // Two ends per line, each with three floats of position and four of colour, make 14. Init
        // sets LineVao up for this layout.
        data.reserve(lines.size() * 14);
        for (const DebugLine& l : lines)
            for (Vector3 p : {l.From, l.To})
                data.insert(data.end(),
                            {p.x, p.y, p.z, l.LineColor.r, l.LineColor.g, l.LineColor.b, l.LineColor.a});
        glUseProgram(LineProgram);
        glUniformMatrix4fv(glGetUniformLocation(LineProgram, "uViewProj"), 1, GL_FALSE, ViewProj.m);
        glBindVertexArray(LineVao);
        glBindBuffer(GL_ARRAY_BUFFER, LineVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    }

    // --- 2D -------------------------------------------------------------------------------------

    void BeginOverlay()
    {
        // The camera may have narrowed the viewport to its own rectangle, while the UI is laid out
        // over the whole target.
        glViewport(0, 0, Width, Height);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(QuadProgram);
        glUniform2f(glGetUniformLocation(QuadProgram, "uScreen"), static_cast<float>(Width),
                    static_cast<float>(Height));
        glUniform1i(glGetUniformLocation(QuadProgram, "uTexture"), 0);
        // These bindings stay for the whole overlay: DrawTriangles2D refills whatever buffer is
        // bound and does not bind one itself.
        glBindVertexArray(QuadVao);
        glBindBuffer(GL_ARRAY_BUFFER, QuadVbo);
    }

    void DrawTriangles2D(const std::vector<Vertex2D>& vertices, Color color, GLuint texture)
    {
        // Needs the state set by BeginOverlay. Nothing is sent for an empty shape or a fully
        // transparent colour.
        if (vertices.empty() || color.a <= 0) return;
        glUniform4f(UQuadColor, color.r, color.g, color.b, color.a);
        // A texture of 0 means a flat colour, and the shader then does not sample at all.
        glUniform1i(UTextured, texture ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex2D)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    }

    /// A sprite by resource path when it is a PNG under the content; 0 when it is not.
    GLuint SpriteTexture(const std::string& path)
    {
        if (path.empty()) return 0;
        auto it = Sprites.find(path);
        if (it != Sprites.end()) return it->second.Id;
        // The entry is made before the search, so a path that leads nowhere is remembered with Id
        // 0 and the next call returns at once.
        Texture& t = Sprites[path];
        std::string file = Resources::FindFile(path);
        // Paths may come without their extension, so a second search adds it.
        if (file.empty() && !path.ends_with(".png")) file = Resources::FindFile(path + ".png");
        std::vector<uint8_t> rgba;
        std::string error;
        if (file.empty() || std::filesystem::path(file).extension() != ".png" ||
            !ReadPicture(file, t.Width, t.Height, rgba, error))
        {
            // No picture: a sprite named for a round shape is drawn as that shape, any other as a flat
            // rectangle in its colour.
            const std::string stem = std::filesystem::path(path).stem().string();
            if (!stem.ends_with("Circle") && !stem.ends_with("Ring")) return 0;
            rgba = ShapePicture(stem.ends_with("Ring"), SHAPE_SIZE);
            t.Width = t.Height = SHAPE_SIZE;
        }
        glGenTextures(1, &t.Id);
        glBindTexture(GL_TEXTURE_2D, t.Id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width, t.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t.Id;
    }

    /// The image's triangles as points of its rectangle (0 to 1 across, 0 to 1 up), its fill applied.
    static std::vector<Vector2> ImageShape(const UI::Image& image)
    {
        std::vector<Vector2> points;
        const float fill = image.FillAmount();
        if (image.Type() != UI::EImageType::Filled || fill >= 1.0f)
        {
            points = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        }
        else if (image.FillMethod() == UI::EFillMethod::Horizontal ||
                 image.FillMethod() == UI::EFillMethod::Vertical)
        {
            // Origin 1 fills from the right or the top. A fill of 0.25 covers 0 to 0.25 from
            // origin 0 and 0.75 to 1 from origin 1.
            const bool flip = image.FillOrigin() == 1;
            const float lo = flip ? 1 - fill : 0, hi = flip ? 1 : fill;
            if (image.FillMethod() == UI::EFillMethod::Horizontal)
                points = {{lo, 0}, {hi, 0}, {hi, 1}, {lo, 0}, {hi, 1}, {lo, 1}};
            else
                points = {{0, lo}, {1, lo}, {1, hi}, {0, lo}, {1, hi}, {0, hi}};
        }
        else if (fill > 0)
        {
            // A fan from the centre (a corner for 90 degrees, an edge's middle for 180), each ray clipped
            // to the rectangle.
            Vector2 centre{0.5f, 0.5f};
            // The mask keeps the origin within 0 to 3, the range of the tables below.
            const size_t origin4 = static_cast<size_t>(image.FillOrigin() & 3);
            // Angles run counterclockwise from the right, with y up, so origins 0 to 3 start at
            // the bottom, right, top and left. This is the full circle; the other radial fills
            // replace the values below.
            float start = std::array<float, 4>{-90, 0, 90, 180}[origin4], sweep = 360;
            float dir = image.FillClockwise() ? -1.0f : 1.0f;
            if (image.FillMethod() != UI::EFillMethod::Radial360)
            {
                // The fan covers [low, low + sweep] away from the corner or edge it starts at.
                const bool corner = image.FillMethod() == UI::EFillMethod::Radial90;
                const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
                centre = corner ? corners[origin4] : edges[origin4];
                // The lowest angle that points into the rectangle. From the bottom left corner
                // that is 0 to 90 degrees, from the top left -90 to 0, from the top right 180 to
                // 270 and from the bottom right 90 to 180.
                const float low = std::array<float, 4>{0, -90, 180, 90}[origin4];
                sweep = corner ? 90.0f : 180.0f;
                // A clockwise fill starts at the high end of the range and runs back down, since
                // dir is negative.
                start = image.FillClockwise() ? low + sweep : low;
            }
            constexpr int STEPS = 64;
            // Finds where a ray leaves the rectangle: the nearest of the sides it heads for. From
            // the middle at 45 degrees t is about 0.707, which lands on the corner (1, 1).
            auto ray = [&](float deg)
            {
                const float r = deg * Mathf::Deg2Rad;
                const Vector2 d{std::cos(r), std::sin(r)};
                float t = 1e9f;
                // The small threshold ignores a side the ray runs along. From a corner, the
                // rounding error of a cosine near 90 degrees would otherwise give t = 0 and
                // flatten the triangle.
                if (d.x > 1e-6f) t = std::min(t, (1 - centre.x) / d.x);
                if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
                if (d.y > 1e-6f) t = std::min(t, (1 - centre.y) / d.y);
                if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
                return Vector2{centre.x + d.x * t, centre.y + d.y * t};
            };
            for (int i = 0; i < STEPS; ++i)
            {
                // The fill shortens the sweep, not the number of steps: half of a full circle is
                // 64 slices of about 2.8 degrees.
                const float a0 = start + dir * sweep * fill * static_cast<float>(i) / STEPS;
                const float a1 = start + dir * sweep * fill * static_cast<float>(i + 1) / STEPS;
                points.insert(points.end(), {centre, ray(a0), ray(a1)});
            }
        }
        return points;
    }

    void DrawImage(UI::Image& image)
    {
        UI::RectTransform* rt = image.GetRectTransform();
        if (!rt) return;
        Vector3 c[4];
        rt->GetWorldCorners(c); // bottom left, top left, top right, bottom right
        // Builds the picture from the two edges that leave the bottom left corner, so a turned or
        // scaled rectangle is drawn as it lies.
        const Vector2 origin{c[0].x, c[0].y};
        const Vector2 ax{c[3].x - c[0].x, c[3].y - c[0].y};
        const Vector2 ay{c[1].x - c[0].x, c[1].y - c[0].y};
        std::vector<Vertex2D> vertices;
        // The texture's v runs against p.y, so the first row uploaded ends up at the top edge. As
        // p also gives the texture position, a partly filled image shows part of its picture
        // instead of squeezing it.
        for (const Vector2 p : ImageShape(image))
            vertices.push_back(Vertex2D{origin.x + ax.x * p.x + ay.x * p.y,
                                        origin.y + ax.y * p.x + ay.y * p.y, p.x, 1 - p.y});
        DrawTriangles2D(vertices, image.EffectiveColor(), SpriteTexture(image.Sprite()));
    }

    /// An image of a world-space canvas, where its rectangle's corners lie in the level.
    void DrawWorldImage(UI::Image& image)
    {
        // Expects the program, vertex array and buffer that DrawWorldCanvases has bound; only the
        // colour, texture and vertices change from image to image.
        UI::RectTransform* rt = image.GetRectTransform();
        const Color color = image.EffectiveColor();
        if (!rt || color.a <= 0) return;
        Vector3 c[4];
        rt->GetWorldCorners(c);
        const Vector3 ax = c[3] - c[0], ay = c[1] - c[0];
        std::vector<Vertex3D> vertices;
        for (const Vector2 p : ImageShape(image))
        {
            const Vector3 at = c[0] + ax * p.x + ay * p.y;
            vertices.push_back(Vertex3D{at.x, at.y, at.z, p.x, 1 - p.y});
        }
        if (vertices.empty()) return;
        const GLuint texture = SpriteTexture(image.Sprite());
        glUniform4f(UWorldQuadColor, color.r, color.g, color.b, color.a);
        glUniform1i(UWorldTextured, texture ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex3D)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    }

    void DrawWorldWidgets(SceneObject* o)
    {
        if (!o->ActiveInHierarchy()) return;
        // Texts and raw images of world-space canvases are not drawn; their images are.
        std::vector<UI::Image*> images;
        o->GetComponents(images);
        for (UI::Image* image : images)
            if (image->IsActiveAndEnabled()) DrawWorldImage(*image);
        // Children follow their parent and so are painted over it; no depth is written here, which
        // leaves the order to decide.
        for (size_t i = 0; i < o->ChildCount(); ++i)
            DrawWorldWidgets(o->Child(i));
    }

    static void CollectCanvases(SceneObject* o, bool worldSpace, std::vector<UI::Canvas*>& out)
    {
        // An inactive object hides its whole branch.
        if (!o->ActiveInHierarchy()) return;
        if (auto* c = o->GetComponent<UI::Canvas>(); c && c->Enabled())
        {
            if ((c->RenderMode() == UI::ERenderMode::WorldSpace) == worldSpace) out.push_back(c);
            // The search ends at an enabled canvas of either kind, because drawing starts there
            // and walks the children itself. A disabled canvas does not stop it.
            return;
        }
        for (size_t i = 0; i < o->ChildCount(); ++i)
            CollectCanvases(o->Child(i), worldSpace, out);
    }

    /// The outermost enabled canvases of the loaded scenes' active objects, the world-space ones or the
    /// others, in their sorting order.
    static std::vector<UI::Canvas*> FindCanvases(Runtime& runtime, bool worldSpace)
    {
        std::vector<UI::Canvas*> out;
        for (Scene* scene : LoadedScenes(runtime))
            for (SceneObject* root : scene->Roots())
                CollectCanvases(root, worldSpace, out);
        // A stable sort, so canvases with the same order keep the order of their scenes and
        // objects and do not swap from frame to frame.
        std::stable_sort(out.begin(), out.end(),
                         [](UI::Canvas* x, UI::Canvas* y) { return x->SortingOrder() < y->SortingOrder(); });
        return out;
    }

    /// World-space canvases after the level's shapes: blended, hidden behind nearer shapes, writing no
    /// depth, in their sorting order.
    void DrawWorldCanvases(Runtime& runtime)
    {
        const std::vector<UI::Canvas*> canvases = FindCanvases(runtime, true);
        if (canvases.empty()) return;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Depth writes must be on again at the end, or the next frame could not clear its depth.
        glDepthMask(GL_FALSE);
        glUseProgram(WorldQuadProgram);
        glUniformMatrix4fv(glGetUniformLocation(WorldQuadProgram, "uViewProj"), 1, GL_FALSE, ViewProj.m);
        glUniform1i(glGetUniformLocation(WorldQuadProgram, "uTexture"), 0);
        glBindVertexArray(WorldQuadVao);
        glBindBuffer(GL_ARRAY_BUFFER, WorldQuadVbo);
        for (UI::Canvas* c : canvases)
            DrawWorldWidgets(c->GetSceneObject());
        glDepthMask(GL_TRUE);
    }

    TTF_Font* Font(int pixels)
    {
        pixels = std::clamp(pixels, 1, 512);
        auto it = Fonts.find(pixels);
        if (it != Fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(FontFile.c_str(), pixels);
        // A failed open is stored as null, so the file is not tried again for each line of text.
        // Sizes outside 1 to 512 share the nearest font.
        Fonts[pixels] = f;
        return f;
    }

    // Returns the picture of one line, drawn on first use, or null when it cannot be made. The
    // pointer goes stale when a later call empties the cache, so use it before asking for another
    // line.
    const Texture* TextTexture(int pixels, const std::string& line)
    {
        const auto key = std::make_pair(pixels, line);
        auto it = Texts.find(key);
        if (it != Texts.end()) return &it->second;
        // The whole cache is dropped instead of its oldest entries; lines still in use are drawn
        // anew when next asked for.
        if (Texts.size() >= MAX_CACHED_TEXTS)
        {
            for (auto& [k, t] : Texts)
                glDeleteTextures(1, &t.Id);
            Texts.clear();
        }
        TTF_Font* font = Font(pixels);
        if (!font) return nullptr;
        // The glyphs are white, so the quad's colour becomes the text colour and one texture
        // serves all colours.
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface) return nullptr;
        // On a little-endian machine this format lies in memory as red, green, blue, alpha, which
        // is what GL_RGBA with bytes expects.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
        // The entry is added only now, so a line that failed above leaves nothing behind in the
        // cache.
        Texture& t = Texts[key];
        t.Width = rgba->w;
        t.Height = rgba->h;
        glGenTextures(1, &t.Id);
        glBindTexture(GL_TEXTURE_2D, t.Id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // SDL may pad its rows, so GL is told the real row length in pixels, at four bytes each.
        // It is set back below because the other uploads have tightly packed rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width, t.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        SDL_FreeSurface(rgba);
        return &t;
    }

    /// Draws one line of text with its left edge at x and its baseline box from y (bottom) up,
    /// squeezed to `maxWidth` pixels when the glyphs are wider than the layout measured.
    void DrawTextLine(const std::string& line, int pixels, float x, float y, float maxWidth, Color color)
    {
        if (line.empty()) return;
        const Texture* t = TextTexture(pixels, line);
        if (!t) return;
        // A texture 120 wide with a limit of 100 is drawn 100 wide; a narrower one is not
        // stretched. The height stays as it is.
        const float w = std::min(static_cast<float>(t->Width), std::max(maxWidth, 1.0f));
        const float h = static_cast<float>(t->Height);
        const std::vector<Vertex2D> quad = {{x, y, 0, 1}, {x + w, y, 1, 1},     {x + w, y + h, 1, 0},
                                            {x, y, 0, 1}, {x + w, y + h, 1, 0}, {x, y + h, 0, 0}};
        DrawTriangles2D(quad, color, t->Id);
    }

    void DrawText(UI::Text& text)
    {
        UI::RectTransform* rt = text.GetRectTransform();
        UI::Canvas* canvas = text.GetCanvas();
        if (!rt) return;
        const Rect r = rt->WorldRect();
        const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
        // The canvas scale is applied to the font size and not to a finished picture, so glyphs
        // are made at the size they are shown.
        const float size = static_cast<float>(text.FontSize()) * scale;
        const int pixels = std::max(1, static_cast<int>(std::lround(size)));
        const UI::FontMetrics& metrics = UI::FontLibrary::Get(text.Font());
        const std::vector<std::string> lines = SplitLines(text.VisibleText());
        const float lineHeight = metrics.LineHeight * text.LineSpacing() * size;
        const float block = lineHeight * static_cast<float>(lines.size());
        const int anchor = static_cast<int>(text.Alignment());
        // The nine alignments count row by row: 5 is column 2 and row 1, the right edge at middle
        // height.
        const int column = anchor % 3, row = anchor / 3; // 0 left/upper, 1 centre/middle, 2 right/lower
        float top = r.y + r.height;
        // In a rectangle from 0 to 100 with a block of 40, the first line starts at 70 and the
        // last ends at 30, leaving 30 on either side.
        if (row == 1) top = r.y + (r.height + block) * 0.5f;
        if (row == 2) top = r.y + block;
        const bool bold =
            text.FontStyle() == UI::EFontStyle::Bold || text.FontStyle() == UI::EFontStyle::BoldAndItalic;

        // The text's own box, inside the masks above it.
        Rect box = r;
        if (Clip)
        {
            const float x0 = std::max(box.x, Clip->x), y0 = std::max(box.y, Clip->y);
            const float x1 = std::min(box.XMax(), Clip->XMax()), y1 = std::min(box.YMax(), Clip->YMax());
            // Rectangles that do not overlap give a size of zero instead of a negative one, and
            // the text is clipped away.
            box = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
        }
        ApplyClip(box);
        const Color color = text.EffectiveColor();
        for (size_t i = 0; i < lines.size(); ++i)
        {
            float measured = 0;
            // The width comes from the font metrics and not from the drawn glyphs; DrawTextLine
            // squeezes a wider picture into it, so alignment and drawing agree.
            for (char32_t c : Utf32(lines[i]))
                measured += metrics.Advance(c);
            measured *= size * (bold ? metrics.BoldFactor : 1.0f);
            float x = r.x;
            if (column == 1) x = r.x + (r.width - measured) * 0.5f;
            if (column == 2) x = r.x + r.width - measured;
            const float lineTop = top - lineHeight * static_cast<float>(i);
            TTF_Font* font = Font(pixels);
            const float glyphs =
                font && TTF_FontHeight(font) > 0 ? static_cast<float>(TTF_FontHeight(font)) : size;
            // Centres the glyph box in its line: with a line top of 100, a line height of 30 and
            // glyphs 20 high, it runs from 75 to 95.
            const float y = lineTop - (lineHeight + glyphs) * 0.5f;
            // Whole pixels keep the glyphs sharp, as the linear filter would blur a picture lying
            // between two pixels.
            DrawTextLine(lines[i], pixels, std::round(x), std::round(y), measured, color);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    /// Limits the following draws to the clip rectangle of the masks above; none lifts the limit.
    void ApplyClip(const std::optional<Rect>& clip)
    {
        if (!clip)
        {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        // Rounds outwards, so pixels partly inside the clip are kept: 10.4 to 20.2 becomes 10 to
        // 21. A negative size would be a GL error, hence the lower limit of 0.
        const GLint x0 = static_cast<GLint>(std::floor(clip->x)),
                    y0 = static_cast<GLint>(std::floor(clip->y));
        const GLint x1 = static_cast<GLint>(std::ceil(clip->XMax())),
                    y1 = static_cast<GLint>(std::ceil(clip->YMax()));
        glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    }

    // Draws an object's graphics and then its children, so children lie on top. The clip is passed
    // by value: a mask narrows it for its own object and everything below, but not for siblings.
    void DrawWidgets(SceneObject* o, std::optional<Rect> clip = std::nullopt)
    {
        if (!o->ActiveInHierarchy()) return;
        if (const auto* mask = o->GetComponent<UI::RectMask2D>(); mask && mask->Enabled())
            if (const UI::RectTransform* rt = o->GetComponent<UI::RectTransform>())
            {
                const Rect r = rt->WorldRect();
                if (!clip)
                    clip = r;
                else
                {
                    const float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
                    const float x1 = std::min(clip->XMax(), r.XMax()), y1 = std::min(clip->YMax(), r.YMax());
                    clip = Rect{x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
                }
            }
        // Kept for DrawText, which has to intersect the masks with its own box and so needs more
        // than the scissor state.
        Clip = clip;
        // A world-space canvas below a screen canvas is left out here, with all its children,
        // because its corners are not pixels.
        if (UI::Canvas* c = o->GetComponent<UI::Canvas>();
            c && c->Enabled() && c->RenderMode() == UI::ERenderMode::WorldSpace)
            return;
        std::vector<UI::Graphic*> graphics;
        o->GetComponents(graphics);
        for (UI::Graphic* g : graphics)
        {
            if (!g->IsActiveAndEnabled()) continue;
            // Set again for each graphic, since DrawText switches the scissor test off when it is
            // done.
            ApplyClip(clip);
            if (auto* image = dynamic_cast<UI::Image*>(g))
                DrawImage(*image);
            else if (auto* text = dynamic_cast<UI::Text*>(g))
                DrawText(*text);
            else if (auto* raw = dynamic_cast<UI::RawImage*>(g))
            {
                if (UI::RectTransform* rt = raw->GetRectTransform())
                {
                    const Rect r = rt->WorldRect();
                    DrawTriangles2D({{r.x, r.y, 0, 1},
                                     {r.x + r.width, r.y, 1, 1},
                                     {r.x + r.width, r.y + r.height, 1, 0},
                                     {r.x, r.y, 0, 1},
                                     {r.x + r.width, r.y + r.height, 1, 0},
                                     {r.x, r.y + r.height, 0, 0}},
                                    raw->EffectiveColor(), SpriteTexture(raw->Texture()));
                }
            }
            // A draw may have bound other buffers.
            glBindVertexArray(QuadVao);
            glBindBuffer(GL_ARRAY_BUFFER, QuadVbo);
            glUseProgram(QuadProgram);
        }
        for (size_t i = 0; i < o->ChildCount(); ++i)
            DrawWidgets(o->Child(i), clip);
        // Lifts the limit after the branch; a sibling that follows sets its own before it draws.
        ApplyClip(std::nullopt);
    }

    void DrawOverlay(Runtime& runtime)
    {
        for (UI::Canvas* c : FindCanvases(runtime, false))
            DrawWidgets(c->GetSceneObject());
    }

    void DrawLabels(const std::vector<DebugLabel>& labels)
    {
        const int pixels = 14;
        for (const DebugLabel& l : labels)
        {
            const Vector4 clip = Multiply(ViewProj, l.Position);
            // Points level with or behind the camera have no place on screen; dividing by their w
            // would blow up or mirror them into view.
            if (clip.w <= 1e-4f) continue;
            // Turns the range -1 to 1 into pixels of the camera's rectangle: 0 in a view 800 wide
            // from the left edge is pixel 400.
            const float sx =
                static_cast<float>(ViewX) + (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(ViewW);
            const float sy =
                static_cast<float>(ViewY) + (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(ViewH);
            const Texture* t = TextTexture(pixels, l.Text);
            if (!t) continue;
            // The label is centred over its point and stands on it.
            DrawTextLine(l.Text, pixels, std::round(sx - static_cast<float>(t->Width) * 0.5f), std::round(sy),
                         static_cast<float>(t->Width), l.TextColor);
        }
    }

    void DrawNotice(const std::vector<std::string>& lines)
    {
        // A fortieth of the height within limits: 27 pixels at 1080, 10 at 400 and below, 28 from
        // 1120 up.
        const int pixels = std::clamp(Height / 40, 10, 28);
        const float lineHeight = static_cast<float>(pixels) * 1.3f;
        float widest = 0;
        // The panel goes under the text and is drawn first, so the widest line must be known
        // beforehand.
        for (const std::string& line : lines)
            if (const Texture* t = TextTexture(pixels, line))
                widest = std::max(widest, static_cast<float>(t->Width));
        const float margin = static_cast<float>(pixels);
        const float w = widest + 2 * margin, h = lineHeight * static_cast<float>(lines.size()) + 2 * margin;
        // With the origin at the bottom left, the panel's lower edge is found by going down from
        // the top.
        const float x0 = margin, y0 = static_cast<float>(Height) - margin - h;
        DrawTriangles2D({{x0, y0, 0, 0},
                         {x0 + w, y0, 0, 0},
                         {x0 + w, y0 + h, 0, 0},
                         {x0, y0, 0, 0},
                         {x0 + w, y0 + h, 0, 0},
                         {x0, y0 + h, 0, 0}},
                        Color{0.02f, 0.03f, 0.05f, 0.88f}, 0);
        for (size_t i = 0; i < lines.size(); ++i)
        {
            const Texture* t = TextTexture(pixels, lines[i]);
            if (!t) continue;
            // Counted from the line's own index, so a line without a picture still keeps its row.
            const float y = y0 + h - margin - lineHeight * static_cast<float>(i + 1);
            DrawTextLine(lines[i], pixels, std::round(x0 + margin), std::round(y),
                         static_cast<float>(t->Width), Color{0.95f, 0.95f, 0.97f, 1.0f});
        }
    }

    // Keeps all four components, because DrawLabels needs w for the test and the divide. The point
    // is taken with a w of 1.
    static Vector4 Multiply(const Matrix4x4& m, Vector3 p)
    {
        return {m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3),
                m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3),
                m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3),
                m.At(3, 0) * p.x + m.At(3, 1) * p.y + m.At(3, 2) * p.z + m.At(3, 3)};
    }
};

// Makes no GL calls; those wait for Init, so the object can exist before there is a context.
GLRenderer::GLRenderer() : m_State(std::make_unique<State>()) {}
// Defined here because the unique_ptr needs the complete State to delete it.
GLRenderer::~GLRenderer() = default;

// Prepares everything that does not depend on the size of the target. On failure it returns false
// with the reason in error, and what was made so far is freed with the State.
bool GLRenderer::Init(const std::string& fontFile, std::string& error)
{
    State& s = *m_State;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Both numbers are combined for the comparison: 3.2 gives 32 and is refused, 4.1 gives 41 and
    // passes.
    if (major * 10 + minor < 33)
    {
        error =
            "OpenGL 3.3 is needed, the context gives " + std::to_string(major) + "." + std::to_string(minor);
        return false;
    }
    s.ShapeProgram = Link(SHAPE_VS, SHAPE_FS, error);
    // Each program is linked only if the one before succeeded, so error keeps the first message
    // and the last handle tells whether all four are there.
    s.LineProgram = s.ShapeProgram ? Link(LINE_VS, LINE_FS, error) : 0;
    s.QuadProgram = s.LineProgram ? Link(QUAD_VS, QUAD_FS, error) : 0;
    s.WorldQuadProgram = s.QuadProgram ? Link(WORLD_QUAD_VS, QUAD_FS, error) : 0;
    if (!s.WorldQuadProgram) return false;
    s.UModel = glGetUniformLocation(s.ShapeProgram, "uModel");
    s.UColor = glGetUniformLocation(s.ShapeProgram, "uColor");
    s.ULit = glGetUniformLocation(s.ShapeProgram, "uLit");
    s.UQuadColor = glGetUniformLocation(s.QuadProgram, "uColor");
    s.UTextured = glGetUniformLocation(s.QuadProgram, "uTextured");
    s.UWorldQuadColor = glGetUniformLocation(s.WorldQuadProgram, "uColor");
    s.UWorldTextured = glGetUniformLocation(s.WorldQuadProgram, "uTextured");
    s.Cube.Upload(CubeTriangles());
    s.Sphere.Upload(SphereTriangles());
    s.Cylinder.Upload(CylinderTriangles());

    glGenVertexArrays(1, &s.LineVao);
    glGenBuffers(1, &s.LineVbo);
    glBindVertexArray(s.LineVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.LineVbo);
    glEnableVertexAttribArray(0);
    // Seven floats per vertex: the position at byte 0 and the colour at byte 12, as DrawLines
    // writes them. Slots 0 and 1 are those named in the shader.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &s.QuadVao);
    glGenBuffers(1, &s.QuadVbo);
    glBindVertexArray(s.QuadVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.QuadVbo);
    glEnableVertexAttribArray(0);
    // Must match Vertex2D: two floats of position, then two of texture coordinates at byte 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(2 * sizeof(float)));

    glGenVertexArrays(1, &s.WorldQuadVao);
    glGenBuffers(1, &s.WorldQuadVbo);
    glBindVertexArray(s.WorldQuadVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.WorldQuadVbo);
    glEnableVertexAttribArray(0);
    // Must match Vertex3D, whose texture coordinates start at byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex3D), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex3D),
                          reinterpret_cast<void*>(3 * sizeof(float)));

    // The library may already be running for the program; then it is used as it is and not shut
    // down by the destructor.
    if (!TTF_WasInit())
    {
        if (TTF_Init() != 0)
        {
            error = std::string("the font library does not start: ") + TTF_GetError();
            return false;
        }
        s.TtfStarted = true;
    }
    s.FontFile = fontFile;
    // Opens the font once now, so that a bad file is reported here and not noticed later as
    // missing text. The font is kept for size 14, the size DrawLabels uses.
    TTF_Font* probe = TTF_OpenFont(fontFile.c_str(), 14);
    if (!probe)
    {
        error = "cannot open the font '" + fontFile + "': " + TTF_GetError();
        return false;
    }
    s.Fonts[14] = probe;
    return true;
}

// Draws the whole frame from back to front: the level first, while there is a camera, and then the
// flat overlay, which is drawn even without one. The result stays in the offscreen target until
// Present or ReadPixels takes it.
void GLRenderer::Render(Runtime& runtime, int width, int height, const RenderOverlays& overlays,
                        const DebugList& debug)
{
    State& s = *m_State;
    // A minimised window may report a size of 0, for which no target could be made.
    width = std::max(width, 1);
    height = std::max(height, 1);
    s.EnsureTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, s.Fbo);
    glViewport(0, 0, width, height);
    // glClear is limited by the scissor test, so a leftover clip would keep part of the old
    // picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    s.SetCamera(runtime);
    if (s.HasCamera)
    {
        glViewport(s.ViewX, s.ViewY, s.ViewW, s.ViewH);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // The shapes here are built without regard to winding, so faces seen from either side have
        // to be drawn.
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        s.SetLight(runtime);
        s.DrawScene(runtime, overlays);
        s.DrawWorldCanvases(runtime);
        if (overlays.DebugLines)
        {
            // Debug lines show through walls. The depth test is switched on again in the next
            // frame, before the level is drawn.
            glDisable(GL_DEPTH_TEST);
            s.DrawLines(debug.Lines());
        }
    }
    s.BeginOverlay();
    s.DrawOverlay(runtime);
    if (overlays.DebugLabels && s.HasCamera) s.DrawLabels(debug.Labels());
    if (!overlays.Notice.empty()) s.DrawNotice(overlays.Notice);
    glBindVertexArray(0);
}

// Copies the last frame to the window's framebuffer, stretched when the sizes differ. Swapping the
// window's buffers is left to the caller.
void GLRenderer::Present(int windowWidth, int windowHeight)
{
    State& s = *m_State;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.Fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.Width, s.Height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the last rendered frame as tightly packed RGBA with the top row first, and its size
// through the two references.
std::vector<uint8_t> GLRenderer::ReadPixels(int& width, int& height)
{
    State& s = *m_State;
    width = s.Width;
    height = s.Height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.Fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> out(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL delivers the bottom row first, so the rows are turned over: for a height of 3, row 0 of
    // the result is row 2 of what was read.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row,
                    out.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < out.size(); i += 4)
        out[i] = 255; // the picture is opaque whatever alpha the overlay left
    return out;
}

} // namespace Engine
