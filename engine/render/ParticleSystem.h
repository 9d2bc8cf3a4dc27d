#pragma once
// Particle systems as playback state: playing, emitting, looping, with particles that outlive emission.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace Engine
{

enum class EParticleStopBehavior : int
{
    StopEmittingAndClear = 0,
    StopEmitting = 1
};

class ParticleSystem : public Component
{
public:
    /// Starts (or resumes) this system and, when asked, those on the descendants.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, EParticleStopBehavior behavior = EParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    /// Removes the particles alive now.
    void Clear(bool withChildren = true);

    bool IsPlaying() const { return m_Playing && !m_Paused; }
    bool IsPaused() const { return m_Paused; }
    bool IsEmitting() const;
    /// Neither playing nor with particles left.
    bool IsStopped() const { return !m_Playing && !IsAlive(); }
    /// Playing, or particles from an earlier emission still live.
    bool IsAlive() const { return m_Playing || m_Lingering > 0; }
    /// Seconds since Play, at the simulation speed.
    float Time() const { return m_Time; }

    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    float Duration() const { return m_Duration; }
    void SetDuration(float d) { m_Duration = d < 0 ? 0 : d; }
    float StartLifetime() const { return m_StartLifetime; }
    void SetStartLifetime(float t) { m_StartLifetime = t < 0 ? 0 : t; }
    float StartDelay() const { return m_StartDelay; }
    void SetStartDelay(float t) { m_StartDelay = t < 0 ? 0 : t; }
    bool PlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool v) { m_PlayOnAwake = v; }
    float SimulationSpeed() const { return m_SimulationSpeed; }
    void SetSimulationSpeed(float s) { m_SimulationSpeed = s < 0 ? 0 : s; }

    /// Advances by `dt` scaled seconds; the frame loop calls it.
    void Simulate(float dt);

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame(float dt) override { Simulate(dt); }

private:
    template <class F>
    void ForEach(bool withChildren, F f);

    float m_Duration = 5;
    bool m_Loop = true;
    float m_StartLifetime = 5;
    float m_StartDelay = 0;
    bool m_PlayOnAwake = true;
    float m_SimulationSpeed = 1;

    bool m_Playing = false;
    bool m_Paused = false;
    bool m_Emitting = false;
    float m_Time = 0;
    /// Seconds the last emitted particles still live after emission stopped.
    float m_Lingering = 0;
};

} // namespace Engine
