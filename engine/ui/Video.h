#pragma once
// Video playback state: clips known by resource path and length, render targets that a player
// draws into, and a player that runs a clip for its length and reports the end.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI
{

class VideoClip
{
public:
    VideoClip(std::string path, double length) : m_Path(std::move(path)), m_Length(length) {}
    const std::string& Path() const { return m_Path; }
    /// Seconds.
    double Length() const { return m_Length; }

private:
    std::string m_Path;
    double m_Length;
};

/// Clips by resource path. The content declares each clip's length; loading hands out the clip,
/// unloading forgets the loaded copy.
class VideoClipLibrary
{
public:
    static void Declare(const std::string& path, double lengthSeconds);
    /// Reads lines "path seconds" ('#' starts a comment); a bad line is reported with its number and
    /// skipped. Returns the number of clips declared.
    static int DeclareFromText(const std::string& text, const std::string& sourceName);
    /// The clip, or null (reported) for a path nobody declared.
    static std::shared_ptr<VideoClip> Load(const std::string& path);
    static void Unload(const std::string& path);
    static bool IsLoaded(const std::string& path);
    static void Clear();
};

/// What a video draws into; headless it records the clear colour and which frame was drawn last.
class RenderTexture
{
public:
    RenderTexture(int width, int height) : m_Width(width), m_Height(height) {}
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    /// Fills it with one colour (and clears the depth when asked).
    void Clear(Color color, bool clearDepth = true);
    Color ClearColor() const { return m_ClearColor; }
    bool DepthCleared() const { return m_DepthCleared; }
    /// The clip and time of the frame last drawn; empty after a clear.
    const std::string& FrameClip() const { return m_FrameClip; }
    double FrameTime() const { return m_FrameTime; }
    void DrawFrame(const std::string& clip, double time);
    int ClearCount() const { return m_ClearCount; }

    /// Render targets by name, made on first use.
    static std::shared_ptr<RenderTexture> Get(const std::string& name, int width = 1024, int height = 1024);

private:
    int m_Width, m_Height;
    Color m_ClearColor = Color::Clear();
    bool m_DepthCleared = false;
    std::string m_FrameClip;
    double m_FrameTime = 0;
    int m_ClearCount = 0;
};

class VideoPlayer : public Component
{
public:
    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnFrame(float dt) override;

    std::shared_ptr<VideoClip> Clip() const { return m_Clip; }
    void SetClip(std::shared_ptr<VideoClip> clip);
    /// The render target: the one set, else the one named by the target field.
    std::shared_ptr<RenderTexture> TargetTexture() const;
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture);
    bool IsLooping() const { return m_IsLooping; }
    void SetIsLooping(bool v) { m_IsLooping = v; }

    /// Plays the clip from where it stands (the start after a stop or the end).
    void Play();
    void Pause();
    /// Stops and goes back to the start.
    void Stop();
    bool IsPlaying() const { return m_Playing; }
    bool IsPaused() const { return m_Paused; }
    /// Seconds into the clip.
    double Time() const { return m_Time; }
    double Length() const { return m_Clip ? m_Clip->Length() : 0.0; }
    /// Raised when the clip reaches its end (each turn when looping).
    UIEvent<VideoPlayer*>& LoopPointReached() { return m_LoopPointReached; }

private:
    std::string m_TargetTexture;
    std::string m_ClipPath;
    bool m_IsLooping = false;
    bool m_PlayOnAwake = false;

    std::shared_ptr<VideoClip> m_Clip;
    mutable std::shared_ptr<RenderTexture> m_Target;
    bool m_Playing = false;
    bool m_Paused = false;
    double m_Time = 0;
    int64_t m_StartFrame = -1;
    UIEvent<VideoPlayer*> m_LoopPointReached;
};

} // namespace Engine::UI
