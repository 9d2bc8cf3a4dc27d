#pragma once
// A simple clip player: plays one named clip of a list at a time and advances its time.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace Engine
{

struct AnimationClipInfo
{
    std::string m_Name;
    float m_Length = 1;
    bool m_Loop = false;

    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Name);
        NJ_FIELD(v, m_Length);
        NJ_FIELD(v, m_Loop);
    }
};

class Animation : public Component
{
public:
    /// The clip Play() with no name plays, and plays on enable when m_PlayAutomatically is set.
    const std::string& DefaultClip() const { return m_Clip; }
    void SetDefaultClip(std::string name) { m_Clip = std::move(name); }
    bool PlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool v) { m_PlayAutomatically = v; }
    const std::vector<AnimationClipInfo>& Clips() const { return m_Clips; }
    void AddClip(AnimationClipInfo clip);
    const AnimationClipInfo* GetClip(std::string_view name) const;

    /// Starts the clip from its beginning; false when there is no clip of that name.
    bool Play();
    bool Play(std::string_view name);
    void Stop();
    bool IsPlaying() const { return m_Playing; }
    bool IsPlaying(std::string_view name) const { return m_Playing && m_Current == name; }
    /// The clip playing or last played; empty when none.
    const std::string& CurrentClip() const { return m_Current; }
    /// Seconds into the current clip.
    float Time() const { return m_Time; }
    void SetTime(float t) { m_Time = t < 0 ? 0 : t; }
    float NormalizedTime() const;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame(float dt) override;

private:
    std::string m_Clip;
    std::vector<AnimationClipInfo> m_Clips;
    bool m_PlayAutomatically = true;

    std::string m_Current;
    float m_Time = 0;
    bool m_Playing = false;
};

} // namespace Engine
