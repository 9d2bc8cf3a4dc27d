#include "engine/core/Component.h"

#include "engine/core/Hooks.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace Engine
{

Component::~Component()
{
    StopAllRoutines();
    if (Runtime* rt = Runtime::Current()) rt->Unregister(this);
}

Transform& Component::GetTransform() const { return m_Object->GetTransform(); }

const std::string& Component::Name() const
{
    static const std::string none;
    return m_Object ? m_Object->Name() : none;
}

void Component::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    RefreshActivation();
}

void Component::RefreshActivation()
{
    const auto objectActive = [this] {
        return m_Object && m_Object->ActiveInHierarchy() && !m_DestroyRequested;
    };
    if (objectActive() && !m_Awoken)
    {
        m_Awoken = true;
        Detail::CallHook(this, "Awake", [this] { Awake(); });
    }
    // Awake may have disabled or deactivated it: read the state again.
    const bool run = m_Enabled && objectActive();
    if (run && !m_EnabledCalled)
    {
        m_EnabledCalled = true;
        Detail::CallHook(this, "OnEnable", [this] { OnEnable(); });
        if (Runtime* rt = Runtime::Current()) rt->QueueStart(this);
    }
    else if (!run && m_EnabledCalled)
    {
        m_EnabledCalled = false;
        Detail::CallHook(this, "OnDisable", [this] { OnDisable(); });
    }
    if (!objectActive()) StopAllRoutines();
}

bool Component::IsActiveAndEnabled() const
{
    return m_Enabled && !m_DestroyRequested && m_Object && m_Object->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    Runtime* rt = Runtime::Current();
    if (!m_Object)
    {
        Log::Error("Routine not started: the component is on no object");
        return {};
    }
    if (!rt || IsDestroyed()) return {};
    return rt->Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines()
{
    if (m_Routines.empty()) return;
    auto list = std::move(m_Routines);
    m_Routines.clear();
    for (auto& w : list)
        if (auto e = w.lock())
        {
            if (e->Stopped) continue;
            e->Stopped = true;
            if (!e->Running) e->DestroyFrame();
        }
}

} // namespace Engine
