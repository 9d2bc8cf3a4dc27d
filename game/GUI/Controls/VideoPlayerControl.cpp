/*
 * Plays a clip through the scene object's video player and keeps each library load paired with one
 * unload. Play blackens the target, drops any earlier clip, loads the new one and hands target and
 * clip to the player. Stop, Deinitialize and the next Play all end in ReleaseVideo, which does
 * nothing more once the clip is gone.
 */
#include "game/GUI/Controls/VideoPlayerControl.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(VideoPlayerControl, "Game.GUI.VideoPlayerControl");

void VideoPlayerControl::Reflect(Engine::FieldVisitor& v)
{
    Engine::Component::Reflect(v);
    NJ_FIELD(v, m_VideoRenderTexture);
    NJ_FIELD(v, m_VideoClipPath);
}

std::shared_ptr<Engine::UI::RenderTexture> VideoPlayerControl::RenderTexture() const
{
    return m_VideoRenderTexture.empty() ? nullptr : Engine::UI::RenderTexture::Get(m_VideoRenderTexture);
}

void VideoPlayerControl::Initialize()
{
    m_VideoPlayer.Reset(GetSceneObject()->GetComponent<Engine::UI::VideoPlayer>());
}

void VideoPlayerControl::Play()
{
    const std::shared_ptr<Engine::UI::RenderTexture> target = RenderTexture();
    if (target) target->Clear(Engine::Color(0, 0, 0, 1), true);
    // Must come before the load: it unloads the clip of an earlier Play, which the assignment
    // below would otherwise overwrite without an Unload.
    ReleaseVideo();
    m_VideoClip = Engine::UI::VideoClipLibrary::Load(m_VideoClipPath);
    Engine::UI::VideoPlayer* player = m_VideoPlayer.Get();
    if (!player) return;
    if (target) player->SetTargetTexture(target);
    player->SetClip(m_VideoClip);
    if (m_VideoClip) player->Play();
}

void VideoPlayerControl::Stop()
{
    if (Engine::UI::VideoPlayer* player = m_VideoPlayer.Get()) player->Stop();
    ReleaseVideo();
}

void VideoPlayerControl::ReleaseVideo()
{
    if (Engine::UI::VideoPlayer* player = m_VideoPlayer.Get()) player->SetClip(nullptr);
    if (!m_VideoClip) return;
    // The control's own reference goes before the library is told to unload.
    m_VideoClip.reset();
    Engine::UI::VideoClipLibrary::Unload(m_VideoClipPath);
}

} // namespace Game::GUI
