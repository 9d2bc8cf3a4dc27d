#pragma once
// The process-wide frame-rate meter: measures frames per second in windows of about one second of real
// time and feeds each window's value to the running monitors. Made on first use and kept across scene
// loads; it owns every monitor it has handed out, so a released one can be handed out again.
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/Performance/Monitor.h"

namespace Game::Performance
{

class PerformanceMonitor : public Engine::Component
{
public:
    static constexpr float UPDATE_INTERVAL = 1;

    /// The meter, made when there is none; null (with a line) without a live runtime, i.e. none or
    /// one being destroyed.
    static PerformanceMonitor* GetOrCreateInstance();
    static PerformanceMonitor* Instance() { return s_Instance.Get(); }

    /// The most recently released monitor of kind T, else a new one wired to the meter; null (with a
    /// line) without a live runtime.
    template <class T> static std::shared_ptr<T> GetMonitor()
    {
        if (!HasLiveRuntime()) return nullptr;
        PerformanceMonitor* meter = GetOrCreateInstance();
        if (!meter) return nullptr;
        for (size_t i = meter->monitorCache.size(); i-- > 0;)
            if (Monitor& cached = *meter->monitorCache[i]; typeid(cached) == typeid(T))
            {
                auto typed = std::static_pointer_cast<T>(meter->monitorCache[i]);
                meter->monitorCache.erase(meter->monitorCache.begin() + static_cast<long>(i));
                return typed;
            }
        auto made = std::make_shared<T>();
        meter->Wire(made);
        return made;
    }

    /// The frame rate of the last closed window.
    float FPS() const { return fps; }
    /// Windows closed since the meter was made.
    int WindowCount() const { return m_WindowCount; }
    const std::vector<std::shared_ptr<FPSMonitor>>& RunningMonitors() const { return fpsMonitors; }
    size_t CachedMonitors() const { return monitorCache.size(); }

    /// One frame of `dt` real seconds; frames of 0 or less are skipped (no rate can be taken of them).
    void Measure(float dt);

    void Awake() override;
    void OnFrame(float dt) override;
    void OnDestroyed() override;

private:
    /// Whether a runtime runs that is not being destroyed; logs the refusal when there is none.
    static bool HasLiveRuntime();
    void Wire(const std::shared_ptr<Monitor>& monitor);
    void StartMonitor(Monitor* monitor);
    void StopMonitor(Monitor* monitor);
    void ReleaseMonitor(Monitor* monitor);
    std::shared_ptr<Monitor> Find(Monitor* monitor) const;

    static Engine::Ref<PerformanceMonitor> s_Instance;

    float accum = 0;
    float timeleft = 0;
    float fps = 0;
    int frames = 0;
    int m_WindowCount = 0;
    std::vector<std::shared_ptr<FPSMonitor>> fpsMonitors;
    std::vector<std::shared_ptr<Monitor>> monitorCache;
    // Every monitor handed out, so that the callbacks can find the shared owner again.
    std::vector<std::shared_ptr<Monitor>> m_Made;
};

} // namespace Game::Performance
