/*
 * Runs a clock over one named clip at a time. Play looks the clip up and rewinds, OnFrame advances
 * the time and wraps or ends it, and disabling stops it. No pose is applied here; the time is
 * there for others to read. The current clip is kept by name and looked up each frame, so the list
 * may change during play.
 */
#include "engine/animation/Animation.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace Engine
{

NJ_REGISTER_TYPE(Animation, "Engine.Animation", Component);

void Animation::Reflect(FieldVisitor& v)
{
    Component::Reflect(v);
    NJ_FIELD(v, m_Clip);
    NJ_FIELD(v, m_Clips);
    NJ_FIELD(v, m_PlayAutomatically);
}

void Animation::AddClip(AnimationClipInfo clip)
{
    // A clip of the same name is replaced in its place, so adding never creates a duplicate.
    for (auto& c : m_Clips)
        if (c.m_Name == clip.m_Name)
        {
            c = std::move(clip);
            return;
        }
    m_Clips.push_back(std::move(clip));
}

const AnimationClipInfo* Animation::GetClip(std::string_view name) const
{
    for (auto& c : m_Clips)
        if (c.m_Name == name) return &c;
    return nullptr;
}

bool Animation::Play() { return Play(m_Clip); }

bool Animation::Play(std::string_view name)
{
    // An unknown name leaves the clip now playing untouched.
    if (!GetClip(name)) return false;
    m_Current = std::string(name);
    m_Time = 0;
    m_Playing = true;
    return true;
}

void Animation::Stop()
{
    m_Playing = false;
    m_Time = 0;
}

float Animation::NormalizedTime() const
{
    const AnimationClipInfo* c = GetClip(m_Current);
    return c && c->m_Length > 0 ? m_Time / c->m_Length : 0.0f;
}

void Animation::OnEnable()
{
    if (m_PlayAutomatically && !m_Clip.empty()) Play();
}

void Animation::OnDisable() { Stop(); }

void Animation::OnFrame(float dt)
{
    if (!m_Playing) return;
    const AnimationClipInfo* c = GetClip(m_Current);
    if (!c)
    {
        m_Playing = false;
        return;
    }
    m_Time += dt;
    if (m_Time < c->m_Length) return;
    // The remainder is kept so loops do not drift: length 2 and time 2.2 continue at 0.2. A zero
    // length is excluded because fmod would give NaN.
    if (c->m_Loop && c->m_Length > 0) m_Time = std::fmod(m_Time, c->m_Length);
    else
    {
        // A finished clip rests on its last frame.
        m_Time = c->m_Length;
        m_Playing = false;
    }
}

} // namespace Engine
