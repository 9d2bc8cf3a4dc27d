/*
 * Runs video playback as a clock: a playing VideoPlayer adds real time each frame and records the
 * clip's path and position on its render texture. Load can only build a clip whose length was
 * declared, so declarations must come before a player with a clip path wakes. Loaded clips and
 * named textures sit in static maps shared by the whole program, and players hold them by
 * shared_ptr.
 */
#include "engine/ui/Video.h"

#include <cmath>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace Engine::UI
{

NJ_REGISTER_TYPE(VideoPlayer, "Engine.UI.VideoPlayer", Component);

namespace
{
struct Library
{
    std::map<std::string, double> Declared;
    std::map<std::string, std::shared_ptr<VideoClip>> Loaded;
};
Library& Lib()
{
    static Library lib;
    return lib;
}
std::map<std::string, std::shared_ptr<RenderTexture>>& Targets()
{
    static std::map<std::string, std::shared_ptr<RenderTexture>> targets;
    return targets;
}
} // namespace

void VideoClipLibrary::Declare(const std::string& path, double lengthSeconds)
{
    // A negative length becomes 0, which gives a clip that ends on the first frame that advances
    // it. Declaring a path again replaces its length, but a clip already loaded keeps the old one
    // until it is unloaded.
    Lib().Declared[path] = lengthSeconds < 0 ? 0 : lengthSeconds;
}

int VideoClipLibrary::DeclareFromText(const std::string& text, const std::string& sourceName)
{
    std::istringstream in(text);
    std::string line;
    int lineNo = 0, count = 0;
    while (std::getline(in, line))
    {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream ls(line);
        std::string path, rest;
        double length = -1;
        // Exactly two fields pass: "intro 12.5" is declared, while "intro", "intro 12.5 x" and
        // "intro -1" are reported. A '#' therefore counts as a comment only at the start of a
        // line, and a path cannot contain blanks.
        if (!(ls >> path >> length) || (ls >> rest) || !std::isfinite(length) || length < 0)
        {
            Log::Warning(sourceName + ":" + std::to_string(lineNo) + ": expected 'path seconds'");
            continue;
        }
        Declare(path, length);
        ++count;
    }
    return count;
}

std::shared_ptr<VideoClip> VideoClipLibrary::Load(const std::string& path)
{
    Library& lib = Lib();
    if (auto it = lib.Loaded.find(path); it != lib.Loaded.end()) return it->second;
    auto d = lib.Declared.find(path);
    if (d == lib.Declared.end())
    {
        Log::Warning("Video clip not found: " + path);
        return nullptr;
    }
    auto clip = std::make_shared<VideoClip>(path, d->second);
    lib.Loaded[path] = clip;
    return clip;
}

// Only the library's share is dropped. A player holding the clip keeps it, and the next Load
// builds a separate object from the declared length.
void VideoClipLibrary::Unload(const std::string& path) { Lib().Loaded.erase(path); }
bool VideoClipLibrary::IsLoaded(const std::string& path) { return Lib().Loaded.count(path) > 0; }
void VideoClipLibrary::Clear()
{
    Lib().Declared.clear();
    Lib().Loaded.clear();
}

// --- RenderTexture --------------------------------------------------------------------------------

void RenderTexture::Clear(Color color, bool clearDepth)
{
    m_ClearColor = color;
    m_DepthCleared = clearDepth;
    m_FrameClip.clear();
    m_FrameTime = 0;
    ++m_ClearCount;
}

void RenderTexture::DrawFrame(const std::string& clip, double time)
{
    m_FrameClip = clip;
    m_FrameTime = time;
}

std::shared_ptr<RenderTexture> RenderTexture::Get(const std::string& name, int width, int height)
{
    auto& t = Targets()[name];
    // The size matters only on the first request for a name; later callers share that texture
    // whatever size they pass.
    if (!t) t = std::make_shared<RenderTexture>(width, height);
    return t;
}

// --- VideoPlayer ----------------------------------------------------------------------------------

void VideoPlayer::Reflect(FieldVisitor& v)
{
    v.VisitReference("m_TargetTexture", m_TargetTexture, "asset", nullptr);
    v.VisitReference("m_ClipPath", m_ClipPath, "asset", nullptr);
    NJ_FIELD(v, m_IsLooping);
    NJ_FIELD(v, m_PlayOnAwake);
}

void VideoPlayer::Awake()
{
    // A clip set in code before waking takes precedence over the serialized path.
    if (!m_Clip && !m_ClipPath.empty()) m_Clip = VideoClipLibrary::Load(m_ClipPath);
    if (m_PlayOnAwake) Play();
}

std::shared_ptr<RenderTexture> VideoPlayer::TargetTexture() const
{
    // The lookup is cached in m_Target, so a texture set in code wins, and setting null falls back
    // to the named one.
    if (!m_Target && !m_TargetTexture.empty()) m_Target = RenderTexture::Get(m_TargetTexture);
    return m_Target;
}

void VideoPlayer::SetTargetTexture(std::shared_ptr<RenderTexture> texture) { m_Target = std::move(texture); }

void VideoPlayer::SetClip(std::shared_ptr<VideoClip> clip)
{
    // Clips are compared by pointer, so setting the current one again does not interrupt playback.
    if (clip == m_Clip) return;
    m_Clip = std::move(clip);
    m_Playing = m_Paused = false;
    m_Time = 0;
}

void VideoPlayer::Play()
{
    if (!m_Clip) return;
    // After a natural end m_Time equals the length, so playing again rewinds; a paused clip
    // resumes where it stood.
    if (!m_Paused && m_Time >= m_Clip->Length()) m_Time = 0;
    m_Playing = true;
    m_Paused = false;
    // Remembering the frame keeps OnFrame from adding that frame's delta, which covers time before
    // playback began.
    m_StartFrame = Engine::Time::FrameCount();
    if (auto t = TargetTexture()) t->DrawFrame(m_Clip->Path(), m_Time);
}

void VideoPlayer::Pause()
{
    if (!m_Playing) return;
    m_Playing = false;
    m_Paused = true;
}

void VideoPlayer::Stop()
{
    m_Playing = m_Paused = false;
    m_Time = 0;
}

void VideoPlayer::OnFrame(float)
{
    if (!m_Playing || !m_Clip || m_StartFrame == Engine::Time::FrameCount()) return;
    // Video runs on real time, whatever the game's time scale.
    m_Time += Engine::Time::UnscaledDeltaTime();
    const double length = m_Clip->Length();
    if (m_Time >= length)
    {
        // With a 10 second clip, a step to 10.25 continues at 0.25. The length check keeps fmod
        // from dividing by zero, so an empty clip stops even when looping.
        if (m_IsLooping && length > 0)
            m_Time = std::fmod(m_Time, length);
        else
        {
            m_Time = length;
            m_Playing = false;
        }
        if (auto t = TargetTexture()) t->DrawFrame(m_Clip->Path(), m_Time);
        // Raised last, once time, flags and texture are settled, so a listener may call Play, Stop
        // or SetClip without this method overwriting the result.
        m_LoopPointReached.Invoke(this);
        return;
    }
    if (auto t = TargetTexture()) t->DrawFrame(m_Clip->Path(), m_Time);
}

} // namespace Engine::UI
