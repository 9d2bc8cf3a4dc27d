/*
 * Implements a monitor's life cycle as fixed steps that call the meter's callbacks and the virtual
 * hooks of the subclasses. Update drives it: time is added, OnUpdate may reset it, and reaching
 * the duration stops the monitor before Done is called.
 */
#include "game/Performance/Monitor.h"

namespace Game::Performance
{

void Monitor::SetCallbacks(Callback start, Callback stop, Callback release)
{
    m_StartCallback = std::move(start);
    m_StopCallback = std::move(stop);
    m_ReleaseCallback = std::move(release);
}

void Monitor::Start(float duration)
{
    m_Duration = duration;
    m_ElapsedTime = 0;
    if (m_StartCallback) m_StartCallback(this);
    OnStart();
}

void Monitor::Stop()
{
    if (m_StopCallback) m_StopCallback(this);
    OnStop();
}

void Monitor::Release()
{
    OnRelease();
    if (m_ReleaseCallback) m_ReleaseCallback(this);
}

void Monitor::Clean()
{
    m_ElapsedTime = 0;
    m_Duration = 0;
    Done = nullptr;
    OnClean();
}

void Monitor::Update(float deltaTime, float value)
{
    m_ElapsedTime += deltaTime;
    // Clamping makes the equality test below exact: with duration 3, an elapsed 3.5 becomes 3.
    if (m_Duration > 0 && m_ElapsedTime > m_Duration) m_ElapsedTime = m_Duration;
    OnUpdate(deltaTime, value);
    if (m_Duration > 0 && m_ElapsedTime == m_Duration)
    {
        // Stopping first lets a Done handler call Restart without that new run being stopped
        // again.
        Stop();
        OnDone();
        // A copy: the handler may release the monitor, which clears `Done`.
        if (Callback done = Done) done(this);
    }
}

void FPSMonitor::OnUpdate(float deltaTime, float value)
{
    (void)deltaTime;
    m_FPSAccumulated += value;
}

void MinFPSMonitor::OnClean()
{
    FPSMonitor::OnClean();
    MinFPSThreshold = 0;
}

void MinFPSMonitor::OnUpdate(float deltaTime, float value)
{
    FPSMonitor::OnUpdate(deltaTime, value);
    if (m_ElapsedTime > 0 && m_FPSAccumulated / m_ElapsedTime > MinFPSThreshold)
    {
        // Resetting here also keeps Update from finishing in this window. With threshold 30, a
        // first value of 40 restarts the count, while 20 lets it go on.
        m_ElapsedTime = 0;
        m_FPSAccumulated = 0;
    }
}

} // namespace Game::Performance
