#pragma once
// Small timed watchers fed once a window by the frame-rate meter: a monitor fires `Done` once its
// condition has held for its duration. The meter hands them out, runs them and keeps released ones
// for reuse.
#include <functional>

namespace Game::Performance
{

class PerformanceMonitor;

class Monitor
{
public:
    using Callback = std::function<void(Monitor*)>;

    virtual ~Monitor() = default;

    /// Run once when the duration is reached; cleared on release.
    Callback Done;

    float Duration() const { return m_Duration; }
    float ElapsedTime() const { return m_ElapsedTime; }

    /// Counts from 0 up to `duration` (0 or less: never done) and joins the running monitors.
    void Start(float duration);
    void Restart() { Start(m_Duration); }
    /// Leaves the running monitors.
    void Stop();
    /// Hands the monitor back to the meter, which cleans it and keeps it for reuse.
    void Release();
    void Clean();
    /// One window of the meter: `deltaTime` windows passed, `value` measured.
    void Update(float deltaTime, float value);

    /// Wired by the meter when it makes the monitor.
    void SetCallbacks(Callback start, Callback stop, Callback release);
    void Initialize() { OnInitialize(); }

protected:
    virtual void OnInitialize() {}
    virtual void OnStart() {}
    virtual void OnStop() {}
    virtual void OnRelease() {}
    virtual void OnClean() {}
    virtual void OnDone() {}
    virtual void OnUpdate(float deltaTime, float value)
    {
        (void)deltaTime;
        (void)value;
    }

    float m_ElapsedTime = 0;
    float m_Duration = 0;

private:
    friend class PerformanceMonitor;
    // Kept by the meter: the monitor is in its running list.
    bool m_IsRunning = false;
    Callback m_StartCallback;
    Callback m_StopCallback;
    Callback m_ReleaseCallback;
};

/// Sums the frame rates it receives, for an average over the counted time.
class FPSMonitor : public Monitor
{
public:
    float AverageFPS() const
    {
        return m_FPSAccumulated > 0 && m_ElapsedTime > 0 ? m_FPSAccumulated / m_ElapsedTime : 0;
    }

protected:
    void OnStart() override { m_FPSAccumulated = 0; }
    void OnClean() override { m_FPSAccumulated = 0; }
    void OnUpdate(float deltaTime, float value) override;

    float m_FPSAccumulated = 0;
};

/// Done once the running average has stayed at or below the threshold for the whole duration; a window
/// that lifts the average above it starts the count over.
class MinFPSMonitor : public FPSMonitor
{
public:
    float MinFPSThreshold = 0;

protected:
    void OnClean() override;
    void OnUpdate(float deltaTime, float value) override;
};

} // namespace Game::Performance
