/*
 * Runs a component's life cycle: a change of its enabled flag ends in RefreshActivation, which
 * compares what should run with the flags of what has run and calls just the hooks still due.
 * Routines are held weakly and stopped as a batch. Queries by type go through a table shared by
 * the components of one class, so the real cast runs once for each class and type asked.
 */
#include "engine/core/Component.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Hooks.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace Engine
{

namespace Detail
{

/// One component class's answers: for each type asked, where in the object that type's part sits
/// relative to the component (or that it has none). The offset is fixed for a most-derived class.
struct CastTable
{
    // Differs from 0, which is a valid offset, so a failed cast can be cached too.
    static constexpr std::ptrdiff_t NONE = PTRDIFF_MIN;
    struct Entry
    {
        TypeKey Key = nullptr;
        std::ptrdiff_t Offset = NONE;
    };
    std::vector<Entry> Entries = std::vector<Entry>(16);
    size_t Count = 0;

    size_t IndexOf(TypeKey key) const
    {
        // Works as a modulo only while the size is a power of two: 16 at first, then doubled. The
        // probe below ends because Insert keeps at least half of the slots free.
        const size_t mask = Entries.size() - 1;
        size_t i = (reinterpret_cast<uintptr_t>(key) >> 3) * 0x9E3779B97F4A7C15ull >> 20 & mask;
        while (Entries[i].Key && Entries[i].Key != key) i = (i + 1) & mask;
        return i;
    }
    void Insert(TypeKey key, std::ptrdiff_t offset)
    {
        // Eight keys fill 16 slots to half; the ninth gives 18 > 16 and doubles the table. Old
        // keys are placed anew because the mask changes with the size.
        if ((Count + 1) * 2 > Entries.size())
        {
            std::vector<Entry> old = std::move(Entries);
            Entries.assign(old.size() * 2, Entry{});
            for (const Entry& e : old)
                if (e.Key) Entries[IndexOf(e.Key)] = e;
        }
        Entries[IndexOf(key)] = {key, offset};
        ++Count;
    }
};

void* CastComponent(Component* c, TypeKey key, ComponentCast cast)
{
    if (!c->m_Casts)
    {
        static std::unordered_map<std::type_index, std::unique_ptr<CastTable>> tables;
        // The table is held by pointer, so it stays put when the map grows and m_Casts remains
        // valid.
        std::unique_ptr<CastTable>& table = tables[std::type_index(typeid(*c))];
        if (!table) table = std::make_unique<CastTable>();
        c->m_Casts = table.get();
    }
    CastTable& table = *c->m_Casts;
    const CastTable::Entry& e = table.Entries[table.IndexOf(key)];
    if (e.Key == key)
        return e.Offset == CastTable::NONE ? nullptr : reinterpret_cast<char*>(c) + e.Offset;
    void* found = cast(c);
    table.Insert(key, found ? reinterpret_cast<char*>(found) - reinterpret_cast<char*>(c) : CastTable::NONE);
    return found;
}

} // namespace Detail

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
        // Set before the hook, so that a SetEnabled inside Awake can't run Awake again.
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
    // Disabling the component alone leaves its routines running.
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
    // The list is taken first, because destroying a frame can run code that reaches this
    // component's routines again.
    auto list = std::move(m_Routines);
    m_Routines.clear();
    for (auto& w : list)
        if (auto e = w.lock())
        {
            if (e->Stopped) continue;
            e->Stopped = true;
            // A routine that stops itself is still executing, so it is only marked; its frame must
            // not be destroyed under it.
            if (!e->Running) e->DestroyFrame();
        }
}

} // namespace Engine
