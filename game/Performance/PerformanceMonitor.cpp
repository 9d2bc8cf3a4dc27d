/*
 * Turns frame times into a frame rate per window and distributes it to the running monitors. Each
 * monitor made here carries callbacks into this component, so its own Start, Stop and Release edit
 * the meter's lists. m_Made holds every monitor for good, fpsMonitors the running ones and
 * monitorCache those waiting for reuse. One instance is registered in s_Instance by Awake and
 * cleared again in OnDestroyed.
 */
#include "game/Performance/PerformanceMonitor.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/Misc/GameLog.h"

namespace Game::Performance
{

NJ_REGISTER_TYPE(PerformanceMonitor, "Game.Performance.PerformanceMonitor", Engine::Component);

Engine::Ref<PerformanceMonitor> PerformanceMonitor::s_Instance;

bool PerformanceMonitor::HasLiveRuntime()
{
    const Engine::Runtime* runtime = Engine::Runtime::Current();
    if (runtime && !runtime->IsTearingDown()) return true;
    GameLog::Warning("PerformanceMonitor: no live runtime; the monitor is refused");
    return false;
}

PerformanceMonitor* PerformanceMonitor::GetOrCreateInstance()
{
    if (PerformanceMonitor* existing = s_Instance.Get()) return existing;
    if (!HasLiveRuntime()) return nullptr;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    Engine::Scene* scene = runtime->Scenes().ActiveScene();
    if (!scene) scene = runtime->Scenes().CreateScene("PerformanceMonitor");
    Engine::SceneObject* made = scene->CreateObject("PerformanceMonitor");
    made->AddComponent<PerformanceMonitor>();
    runtime->Scenes().KeepAcrossLoads(made);
    // Read from s_Instance, which Awake fills, so the result is the registered meter and not
    // simply the component just added.
    return s_Instance.Get();
}

void PerformanceMonitor::Awake()
{
    if (s_Instance && s_Instance.Get() != this)
    {
        // A second meter removes its whole scene object and leaves the registered one in place.
        Engine::Destroy(GetSceneObject());
        return;
    }
    s_Instance.Reset(this);
}

void PerformanceMonitor::OnDestroyed()
{
    // The check keeps a destroyed duplicate from clearing the reference to the real meter.
    if (s_Instance.Get() == this) s_Instance.Reset();
}

void PerformanceMonitor::OnFrame(float) { Measure(Engine::Time::UnscaledDeltaTime()); }

void PerformanceMonitor::Measure(float dt)
{
    if (dt <= 0) return;
    accum += 1 / dt;
    timeleft -= dt;
    ++frames;
    if (timeleft > 0) return;
    // This is the mean of the single-frame rates, not frames divided by time: frames of 0.25, 0.25
    // and 0.5 s give (4 + 4 + 2) / 3 = 3.33. As timeleft starts at 0, the very first measured
    // frame closes a window alone.
    fps = accum / static_cast<float>(frames);
    accum = 0;
    timeleft = UPDATE_INTERVAL;
    frames = 0;
    ++m_WindowCount;
    // A snapshot: a monitor's handler may stop or release monitors while the window is handed out.
    const std::vector<std::shared_ptr<FPSMonitor>> running = fpsMonitors;
    // Newest first. The flag is tested again because an earlier handler may have stopped a monitor
    // that is still in the snapshot. The 1 passed on is one window, so durations count windows.
    for (size_t i = running.size(); i-- > 0;)
        if (running[i]->m_IsRunning) running[i]->Update(1, fps);
}

void PerformanceMonitor::Wire(const std::shared_ptr<Monitor>& monitor)
{
    m_Made.push_back(monitor);
    // Callers share ownership of monitors and may hold one after the meter is gone, hence a
    // reference that is checked on each call.
    Engine::Ref<PerformanceMonitor> self(this);
    monitor->SetCallbacks(
        [self](Monitor* m)
        {
            if (PerformanceMonitor* meter = self.Get()) meter->StartMonitor(m);
        },
        [self](Monitor* m)
        {
            if (PerformanceMonitor* meter = self.Get()) meter->StopMonitor(m);
        },
        [self](Monitor* m)
        {
            if (PerformanceMonitor* meter = self.Get()) meter->ReleaseMonitor(m);
        });
    monitor->Initialize();
}

std::shared_ptr<Monitor> PerformanceMonitor::Find(Monitor* monitor) const
{
    for (const std::shared_ptr<Monitor>& m : m_Made)
        if (m.get() == monitor) return m;
    return nullptr;
}

void PerformanceMonitor::StartMonitor(Monitor* monitor)
{
    auto fpsMonitor = std::dynamic_pointer_cast<FPSMonitor>(Find(monitor));
    if (!fpsMonitor) return;
    // Restarting a running monitor must not list it twice, or it would be updated twice per
    // window.
    if (!fpsMonitor->m_IsRunning) fpsMonitors.push_back(fpsMonitor);
    fpsMonitor->m_IsRunning = true;
    GameLog::Debug(std::string("Started ") + typeid(*monitor).name());
}

void PerformanceMonitor::StopMonitor(Monitor* monitor)
{
    // Makes a repeated stop harmless, as when a monitor that has finished is released.
    if (!monitor->m_IsRunning) return;
    monitor->m_IsRunning = false;
    std::erase_if(fpsMonitors,
                  [monitor](const std::shared_ptr<FPSMonitor>& m) { return m.get() == monitor; });
    GameLog::Debug(std::string("Stopped ") + typeid(*monitor).name());
}

void PerformanceMonitor::ReleaseMonitor(Monitor* monitor)
{
    std::shared_ptr<Monitor> owned = Find(monitor);
    if (!owned) return;
    // Stop has to come before caching so that no idle monitor stays in the running list; Clean
    // then drops the old Done handler before the next user gets it.
    monitor->Stop();
    monitor->Clean();
    monitorCache.push_back(owned);
    GameLog::Debug(std::string("Released ") + typeid(*monitor).name());
}

} // namespace Game::Performance
