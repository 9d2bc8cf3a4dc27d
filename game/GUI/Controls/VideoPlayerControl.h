#pragma once
// Plays one video clip, named by resource path, into a render target through the video player on the
// same object. The clip is loaded only while it plays and released when it stops.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Video.h"

namespace Game::GUI
{

class VideoPlayerControl : public Engine::Component
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Finds the video player.
    void Initialize();
    /// Clears the target to opaque black (colour and depth), loads the clip and starts it. A path that
    /// nobody declared plays nothing; the library reports it.
    void Play();
    /// Stops the player and releases the clip.
    void Stop();
    void ReleaseVideo();
    void Deinitialize() { ReleaseVideo(); }

    const std::string& VideoClipPath() const { return m_VideoClipPath; }
    void SetVideoClipPath(std::string path) { m_VideoClipPath = std::move(path); }
    /// Name of the render target.
    const std::string& VideoRenderTexture() const { return m_VideoRenderTexture; }
    void SetVideoRenderTexture(std::string name) { m_VideoRenderTexture = std::move(name); }
    std::shared_ptr<Engine::UI::RenderTexture> RenderTexture() const;
    Engine::UI::VideoPlayer* VideoPlayer() const { return m_VideoPlayer.Get(); }
    bool HasClip() const { return m_VideoClip != nullptr; }

private:
    std::string m_VideoRenderTexture;
    std::string m_VideoClipPath;
    std::shared_ptr<Engine::UI::VideoClip> m_VideoClip;
    Engine::Ref<Engine::UI::VideoPlayer> m_VideoPlayer;
};

} // namespace Game::GUI
