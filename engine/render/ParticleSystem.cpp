/*
 * Keeps the playback state of particle systems on a clock of scaled seconds; single particles are
 * not tracked, only how long the last ones still live. Play, Stop, Pause and Clear go through
 * ForEach, which applies the change to this system or to those found from its object down.
 * Simulate then moves the clock and ends a run that does not loop. m_Paused is true only while
 * m_Playing is.
 */
#include "engine/render/ParticleSystem.h"
#include "engine/wiring/Operations.h"

#include "engine/core/SceneObject.h"

namespace Engine
{

NJ_REGISTER_TYPE(ParticleSystem, "Engine.ParticleSystem", Component);
// A lambda, because a member pointer carries no default arguments; called this way, Play reaches
// the children too.
NJ_REGISTER_OPERATION(ParticleSystem, "Play", [](ParticleSystem& p) { p.Play(); });
NJ_REGISTER_OPERATION(ParticleSystem, "Stop", [](ParticleSystem& p) { p.Stop(); });
NJ_REGISTER_OPERATION(ParticleSystem, "SetLoop", &ParticleSystem::SetLoop);

void ParticleSystem::Reflect(FieldVisitor& v)
{
    Component::Reflect(v);
    NJ_FIELD(v, m_Duration);
    NJ_FIELD(v, m_Loop);
    NJ_FIELD(v, m_StartLifetime);
    NJ_FIELD(v, m_StartDelay);
    NJ_FIELD(v, m_PlayOnAwake);
    NJ_FIELD(v, m_SimulationSpeed);
}

template <class F>
void ParticleSystem::ForEach(bool withChildren, F f)
{
    if (!withChildren || !GetSceneObject())
    {
        f(*this);
        return;
    }
    for (ParticleSystem* p : GetSceneObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

bool ParticleSystem::IsEmitting() const
{
    return m_Playing && !m_Paused && m_Emitting && m_Time >= m_StartDelay;
}

void ParticleSystem::Play(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& p) {
        if (p.m_Playing && p.m_Paused)
        {
            p.m_Paused = false;
            return;
        }
        // A running system is left alone, so a second Play does not restart its clock.
        if (p.m_Playing) return;
        p.m_Playing = true;
        p.m_Paused = false;
        p.m_Emitting = true;
        p.m_Time = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, EParticleStopBehavior behavior)
{
    ForEach(withChildren, [behavior](ParticleSystem& p) {
        // Read before the flags are cleared: a system already stopped, or still in its delay, has
        // no fresh particles to let die.
        const bool emitted = p.m_Playing && p.m_Emitting && p.m_Time >= p.m_StartDelay;
        p.m_Playing = false;
        p.m_Paused = false;
        p.m_Emitting = false;
        if (behavior == EParticleStopBehavior::StopEmittingAndClear) p.m_Lingering = 0;
        else if (emitted) p.m_Lingering = p.m_StartLifetime;
    });
}

void ParticleSystem::Pause(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& p) {
        if (p.m_Playing) p.m_Paused = true;
    });
}

void ParticleSystem::Clear(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& p) { p.m_Lingering = 0; });
}

void ParticleSystem::Simulate(float dt)
{
    if (m_Paused) return;
    const float step = dt * m_SimulationSpeed;
    // Counted down before the end of emission is handled, so a value set below is not shortened
    // twice in one step.
    if (m_Lingering > 0) m_Lingering = m_Lingering > step ? m_Lingering - step : 0;
    if (!m_Playing) return;
    m_Time += step;
    if (m_Loop) return;
    const float emitEnd = m_StartDelay + m_Duration;
    if (m_Emitting && m_Time >= emitEnd)
    {
        // Emission ends with the duration; the last particles die a lifetime later.
        m_Emitting = false;
        // With no delay, duration 5 and lifetime 5, a step that lands on 5.2 leaves 4.8 seconds.
        m_Lingering = m_StartLifetime - (m_Time - emitEnd);
        if (m_Lingering < 0) m_Lingering = 0;
    }
    if (!m_Emitting && m_Lingering <= 0) m_Playing = false;
}

void ParticleSystem::OnEnable()
{
    if (m_PlayOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { Stop(false, EParticleStopBehavior::StopEmittingAndClear); }

} // namespace Engine
