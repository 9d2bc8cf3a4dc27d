/*
 * Drives the engine's frame. Tick advances the clock, runs due first-run hooks, then the fixed
 * steps, the frame pass, the routines and the late pass, and finally frees what was queued for
 * destruction. Components sit in one full list and in up to three hook lists, and remember their
 * index in each. Removal nulls the slot instead of shifting the rest, so hooks may add or remove
 * components while a list is being walked; Compact closes the gaps at the end of the tick.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <unordered_set>

#include "engine/Modules.h"
#include "engine/core/Component.h"
#include "engine/core/Hooks.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Engine
{

namespace
{
/// Live runtimes, oldest first.
std::vector<Runtime*>& LiveRuntimes()
{
    static std::vector<Runtime*> live;
    return live;
}

/// Calls each system of a pass; one removed by an earlier call of the pass is skipped, as it may be gone.
template <class F>
void CallSystems(const std::vector<ISystem*>& live, F&& call)
{
    // The pass walks a copy, so a system added by a call waits for the next pass, while live
    // refers to the real list and shows removals at once.
    const std::vector<ISystem*> pass = live;
    for (ISystem* s : pass)
        if (std::find(live.begin(), live.end(), s) != live.end()) call(s);
}
} // namespace

Runtime::Runtime()
{
    // Listed before the rest is set up, so code run by the following steps already finds this
    // runtime through Current().
    LiveRuntimes().push_back(this);
    Time::S() = Time::State{};
    m_Scenes = std::make_unique<SceneLoader>();
    Modules::StartUp();
}

Runtime::~Runtime()
{
    m_TearingDown = true;
    m_Routines.StopAll();
    m_GlobalRoutines.StopAll();
    m_Scenes->DestroyAll();
    m_Scenes.reset();
    // Hooks run while the scenes were destroyed may have started new routines, so both schedulers
    // are stopped again.
    m_Routines.StopAll();
    m_GlobalRoutines.StopAll();
    for (Component* c : m_Components)
        if (c)
        {
            c->m_Slot = static_cast<size_t>(-1);
            for (size_t& slot : c->m_HookSlots) slot = static_cast<size_t>(-1);
        }
    std::erase(LiveRuntimes(), this);
}

// When the newest runtime is destroyed, the one created before it becomes current again.
Runtime* Runtime::Current() { return LiveRuntimes().empty() ? nullptr : LiveRuntimes().back(); }

void Runtime::Register(Component* c)
{
    c->m_Slot = m_Components.size();
    m_Components.push_back(c);
    // Added without its type at hand (loaders, clones): the registered type knows its hooks.
    if (c->m_Hooks & Detail::HooksUnknown)
    {
        const TypeInfo* type = TypeRegistry::Instance().Find(std::type_index(typeid(*c)));
        // A type the registry does not know goes into all three hook lists, so that none of its
        // overrides is missed.
        c->m_Hooks = type ? type->Hooks : static_cast<uint8_t>(Detail::AllHooks);
    }
    // Bit k selects list k: 0 is OnFrame, 1 OnLateFrame, 2 OnFixedStep. A value of 5 has bits 0
    // and 2 set and joins the frame and fixed lists.
    for (size_t k = 0; k < 3; ++k)
        if (c->m_Hooks & (1u << k))
        {
            c->m_HookSlots[k] = m_HookLists[k].size();
            m_HookLists[k].push_back(c);
        }
}

void Runtime::Unregister(Component* c)
{
    // The slot must still point back at c, so unregistering a component twice neither clears
    // another's slot nor counts a gap twice.
    if (c->m_Slot < m_Components.size() && m_Components[c->m_Slot] == c)
    {
        m_Components[c->m_Slot] = nullptr;
        ++m_NullSlots;
    }
    c->m_Slot = static_cast<size_t>(-1);
    for (size_t k = 0; k < 3; ++k)
    {
        size_t& slot = c->m_HookSlots[k];
        if (slot < m_HookLists[k].size() && m_HookLists[k][slot] == c)
        {
            m_HookLists[k][slot] = nullptr;
            ++m_HookNullSlots[k];
        }
        slot = static_cast<size_t>(-1);
    }
}

size_t Runtime::ComponentCount() const { return m_Components.size() - m_NullSlots; }

void Runtime::QueueStart(Component* c)
{
    if (c->m_Started || c->m_StartQueued) return;
    c->m_StartQueued = true;
    m_PendingStart.emplace_back(c);
}

void Runtime::RunPendingStarts()
{
    // First runs can queue more starts, and each round takes those the last one added. After 8
    // rounds the rest stays queued for the next call, so an endless chain cannot hang the frame.
    for (int guard = 0; guard < 8 && !m_PendingStart.empty(); ++guard)
    {
        std::vector<Ref<Component>> pending;
        pending.swap(m_PendingStart);
        for (auto& r : pending)
        {
            Component* c = r.Get();
            if (!c) continue;
            c->m_StartQueued = false;
            // A component that is not enabled leaves the queue here; its queued flag is already
            // cleared, so it can be queued again later.
            if (c->m_Started || !c->m_EnabledCalled) continue;
            // Set before the hook, so that a QueueStart made from inside OnFirstRun is ignored.
            c->m_Started = true;
            Detail::CallHook(c, "OnFirstRun", [c] { c->OnFirstRun(); });
        }
    }
}

void Runtime::QueueDestroy(SceneObject* o) { m_DestroyObjects.emplace_back(o); }
void Runtime::QueueDestroy(Component* c) { m_DestroyComponents.emplace_back(c); }

void Runtime::ProcessDestroyQueue()
{
    // Destroyed hooks may destroy more; those go in the same frame.
    for (int guard = 0; guard < 16 && (!m_DestroyObjects.empty() || !m_DestroyComponents.empty()); ++guard)
    {
        std::vector<Ref<Component>> comps;
        comps.swap(m_DestroyComponents);
        for (auto& r : comps)
            if (Component* c = r.Get())
                if (SceneObject* o = c->GetSceneObject()) o->DestroyComponentNow(c);
        std::vector<Ref<SceneObject>> objs;
        objs.swap(m_DestroyObjects);
        // Tear every object down first and free them with one sweep of each list they sat in, so
        // destroying n siblings costs n, not n squared.
        std::vector<Ref<SceneObject>> parents;
        // Scenes are noted by handle and looked up again after the teardown, so one that is gone
        // by then is skipped.
        std::vector<int> rootScenes;
        for (auto& r : objs)
            if (SceneObject* o = r.Get())
            {
                if (o->m_Parent)
                    parents.emplace_back(o->m_Parent);
                else if (o->m_Scene)
                    rootScenes.push_back(o->m_Scene->Handle());
            }
        for (auto& r : objs)
            if (SceneObject* o = r.Get()) o->TearDown();
        // A parent torn down in this pass frees its dead children with itself.
        std::unordered_set<SceneObject*> swept;
        // With 100 siblings queued, parents names the same object 100 times; only the first insert
        // succeeds, so its children are swept once.
        for (auto& p : parents)
            if (SceneObject* o = p.Get())
                if (swept.insert(o).second) o->FreeDeadChildren();
        std::sort(rootScenes.begin(), rootScenes.end());
        rootScenes.erase(std::unique(rootScenes.begin(), rootScenes.end()), rootScenes.end());
        for (int handle : rootScenes)
            if (Scene* s = m_Scenes->FindByHandle(handle)) s->FreeDeadRoots();
    }
}

void Runtime::Compact()
{
    for (size_t k = 0; k < 3; ++k)
    {
        if (m_HookNullSlots[k] == 0) continue;
        std::vector<Component*>& list = m_HookLists[k];
        // Live entries slide down in order: [A, null, B] keeps A at 0, moves B from 2 to 1 and
        // shrinks to two. w never passes i, so nothing unread is overwritten. No loop may be
        // walking the list meanwhile, as its index would go stale.
        size_t w = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (Component* c = list[i])
            {
                c->m_HookSlots[k] = w;
                list[w++] = c;
            }
        list.resize(w);
        m_HookNullSlots[k] = 0;
    }
    if (m_NullSlots == 0) return;
    size_t w = 0;
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (Component* c = m_Components[i])
        {
            c->m_Slot = w;
            m_Components[w++] = c;
        }
    m_Components.resize(w);
    m_NullSlots = 0;
}

void Runtime::ResetLevelTime() { Time::S().sinceLevelLoad = 0; }

void Runtime::Tick(float dt)
{
    if (dt < 0) dt = 0;
    auto& t = Time::S();
    ++t.frame;
    t.unscaledDelta = dt;
    // With dt 0.02 and a time scale of 0.5, delta is 0.01 while realtime still gains 0.02.
    t.delta = dt * t.timeScale;
    t.time += t.delta;
    t.realtime += dt;
    t.sinceLevelLoad += t.delta;
    // Paused, the smoothed frame time is 0 too; it eases back in once time runs again.
    t.smoothDelta = t.timeScale == 0 ? 0.0f
                    : m_HadFrame     ? t.smoothDelta + (t.delta - t.smoothDelta) * 0.2f
                                     : t.delta;
    // From now on the smoothed time moves a fifth of the way to each new delta: from 0.010 with a
    // delta of 0.020 it becomes 0.012.
    m_HadFrame = true;
    if (Clock::FollowsRealtime()) Clock::Advance(dt);

    RunPendingStarts();

    // Fixed steps: every 0.02 s of scaled time, none at time scale 0.
    m_FixedAccumulator += std::min(t.delta, Time::MaximumDeltaTime);
    // With 0.05 accumulated this runs two steps and carries 0.01 over to the next frame. The
    // tolerance lets a sum that rounding left just short still count.
    while (m_FixedAccumulator >= Time::FixedDeltaTime - 1e-7)
    {
        m_FixedAccumulator -= Time::FixedDeltaTime;
        t.inFixed = true;
        const std::vector<Component*>& fixed = m_HookLists[2];
        // Components registered by a hook are appended beyond n and wait for the next pass.
        // Indexing, unlike an iterator, survives the reallocation this may cause.
        const size_t n = fixed.size();
        for (size_t i = 0; i < n; ++i)
        {
            Component* c = fixed[i];
            if (c && c->m_Started && c->m_EnabledCalled)
                Detail::CallHook(c, "OnFixedStep", [c] { c->OnFixedStep(Time::FixedDeltaTime); });
        }
        CallSystems(m_Systems, [](ISystem* s) { s->OnFixedStep(Time::FixedDeltaTime); });
        t.inFixed = false;
    }

    // Fixed steps may have queued new starts; without this call those components would be passed
    // over in the frame pass.
    RunPendingStarts();

    const float delta = t.delta;
    {
        const std::vector<Component*>& frame = m_HookLists[0];
        const size_t n = frame.size();
        for (size_t i = 0; i < n; ++i)
        {
            Component* c = frame[i];
            if (c && c->m_Started && c->m_EnabledCalled)
                Detail::CallHook(c, "OnFrame", [c, delta] { c->OnFrame(delta); });
        }
    }
    CallSystems(m_Systems, [delta](ISystem* s) { s->OnFrame(delta); });

    // Routines resume between the two passes, so late hooks see what they changed in this frame.
    m_Routines.Tick();
    m_GlobalRoutines.Tick();

    {
        const std::vector<Component*>& late = m_HookLists[1];
        const size_t n = late.size();
        for (size_t i = 0; i < n; ++i)
        {
            Component* c = late[i];
            if (c && c->m_Started && c->m_EnabledCalled)
                Detail::CallHook(c, "OnLateFrame", [c, delta] { c->OnLateFrame(delta); });
        }
    }
    CallSystems(m_Systems, [delta](ISystem* s) { s->OnLateFrame(delta); });

    ProcessDestroyQueue();
    CallSystems(m_Systems, [](ISystem* s) { s->OnEndFrame(); });
    m_Scenes->Tick();
    // Catches what OnEndFrame or the scene tick queued, so it does not live into the next frame.
    ProcessDestroyQueue();
    Compact();
}

void Runtime::RaiseAppEvent(EAppEvent e)
{
    const size_t n = m_Components.size();
    for (size_t i = 0; i < n; ++i)
    {
        Component* c = m_Components[i];
        // Unlike the frame passes this does not ask for m_Started, so an enabled component can
        // hear an event before its OnFirstRun.
        if (!c || !c->m_EnabledCalled) continue;
        switch (e)
        {
        case EAppEvent::Paused: Detail::CallHook(c, "OnAppPaused", [c] { c->OnAppPaused(true); }); break;
        case EAppEvent::Resumed: Detail::CallHook(c, "OnAppPaused", [c] { c->OnAppPaused(false); }); break;
        case EAppEvent::FocusLost: Detail::CallHook(c, "OnAppFocus", [c] { c->OnAppFocus(false); }); break;
        case EAppEvent::FocusGained: Detail::CallHook(c, "OnAppFocus", [c] { c->OnAppFocus(true); }); break;
        case EAppEvent::Quitting: Detail::CallHook(c, "OnAppQuitting", [c] { c->OnAppQuitting(); }); break;
        }
    }
    // A listener removed by an earlier one is not called: its owner may be gone.
    const auto listeners = m_AppListeners;
    for (const auto& [id, fn] : listeners)
    {
        // Listeners are matched by id because two std::function objects cannot be compared.
        auto same = [id = id](const auto& p) { return p.first == id; };
        if (std::any_of(m_AppListeners.begin(), m_AppListeners.end(), same)) fn(e);
    }
}

int Runtime::AddAppListener(std::function<void(EAppEvent)> listener)
{
    // Ids count up and are not taken again after a removal, so an old id does not remove a newer
    // listener.
    int id = m_NextListener++;
    m_AppListeners.emplace_back(id, std::move(listener));
    return id;
}

void Runtime::RemoveAppListener(int id)
{
    std::erase_if(m_AppListeners, [id](const auto& p) { return p.first == id; });
}

void Runtime::AddSystem(ISystem* system)
{
    // Adding a system twice has no effect, so it is called once a pass, in the order of adding.
    if (std::find(m_Systems.begin(), m_Systems.end(), system) == m_Systems.end()) m_Systems.push_back(system);
}

void Runtime::RemoveSystem(ISystem* system) { std::erase(m_Systems, system); }

void Application::Quit()
{
    // Without a live runtime the request is dropped, not kept for a later one.
    if (Runtime* rt = Runtime::Current()) rt->Quit();
}

bool Application::QuitRequested()
{
    Runtime* rt = Runtime::Current();
    return rt && rt->QuitRequested();
}

} // namespace Engine
