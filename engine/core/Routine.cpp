/*
 * Runs coroutines step by step: Start runs one up to its first wait, and each Tick resumes those
 * whose wait is over. A suspending routine records its wait in its promise through SetWait. Nested
 * routines are linked parent to child, so the scheduler walks from an entry's top frame to the
 * innermost one and resumes that; when it ends, its final awaiter passes control back to the
 * parent. The entry's Running and Stopped flags decide whether a frame is destroyed at once or
 * only after its current step.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Engine
{

Routine& Routine::operator=(Routine&& o) noexcept
{
    if (this != &o)
    {
        if (m_H) m_H.destroy();
        m_H = o.m_H;
        o.m_H = nullptr;
    }
    return *this;
}

Routine::~Routine()
{
    // Release empties m_H, so a routine handed to the scheduler is left alone here, while one
    // never started is freed.
    if (m_H) m_H.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept
{
    auto& p = h.promise();
    if (p.ParentPromise)
    {
        // Makes the parent the innermost frame again for Tick's walk, and leaves no pointer to a
        // frame that is about to go.
        p.ParentPromise->Child = nullptr;
        return p.Parent;
    }
    // A top routine has no parent, so control returns to the resume() call in Resume, which then
    // sees done().
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept
{
    auto& cp = Child.promise();
    cp.Parent = parent;
    cp.ParentPromise = &parent.promise();
    parent.promise().Child = &cp;
    parent.promise().Wait = EWaitKind::None;
    return Child;
}

void Routine::NestedAwaiter::await_resume() const
{
    // An exception of the nested routine surfaces here, at the parent's co_await, where the parent
    // can catch it.
    if (Child && Child.promise().Exception) std::rethrow_exception(Child.promise().Exception);
}

void Routine::promise_type::SetFrameOwner(Component* owner)
{
    if (!owner) return;
    FrameOwner = owner;
    // An empty FrameOwner could mean no owner or one since destroyed; the flag tells Tick which.
    HasFrameOwner = true;
}

namespace
{
/// Whether a component can still run routines: alive, and on an object active in the hierarchy.
bool CanRun(const Ref<Component>& owner)
{
    Component* c = owner.Get();
    return c && c->GetSceneObject() && c->GetSceneObject()->ActiveInHierarchy();
}
} // namespace

void Detail::SetWait(Routine::promise_type& p, EWaitKind kind, double until, std::function<bool()> pred)
{
    p.Wait = kind;
    p.Until = until;
    // Tick asks for a later frame, so even a wait of 0 seconds lasts one frame. WaitSeconds{0.5}
    // set in frame 10 at time 3.0 gets Until 3.5 and is first tested in frame 11.
    p.FrameSet = Time::FrameCount();
    p.Predicate = std::move(pred);
}

double Detail::ScaledNow() { return Time::TimeSinceStartup(); }
double Detail::RealNow() { return Time::RealtimeSinceStartup(); }

bool RoutineHandle::IsRunning() const
{
    auto e = m_E.lock();
    return e && !e->Stopped && e->Top && !e->Top.done();
}

void RoutineHandle::Stop()
{
    if (auto e = m_E.lock())
        if (e->Scheduler) e->Scheduler->Stop(*this);
}

bool RoutineHandle::Awaiter::await_ready() const noexcept { return !RoutineHandle(Entry).IsRunning(); }

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) const
{
    auto weak = Entry;
    Detail::SetWait(h.promise(), EWaitKind::Predicate, 0, [weak] { return !RoutineHandle(weak).IsRunning(); });
}

void RoutineEntry::DestroyFrame()
{
    if (Top)
    {
        // A nested routine held as a temporary or local of the awaiting frame is destroyed along
        // with it, so freeing the top frees the chain.
        Top.destroy();
        Top = nullptr;
    }
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner)
{
    if (!routine.Valid()) return {};
    if (owner && !owner->GetSceneObject()->ActiveInHierarchy())
    {
        Log::Warning("Routine not started: object '" + owner->GetSceneObject()->Name() + "' is inactive");
        return {};
    }
    auto e = std::make_shared<RoutineEntry>();
    e->Top = routine.Release();
    e->Owner = owner;
    e->HasOwner = owner != nullptr;
    e->Scheduler = this;
    // Listed before its first step, so that StopOwnedBy or StopAll called from inside that step
    // can reach it.
    m_Entries.push_back(e);
    if (owner)
    {
        // Forget routines that have ended, so a component that starts many keeps a short list.
        std::erase_if(owner->m_Routines, [](const std::weak_ptr<RoutineEntry>& w) { return w.expired(); });
        owner->m_Routines.push_back(e);
    }
    RoutineHandle handle{e};
    Resume(e, e->Top.promise());
    return handle;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineEntry>& e, Routine::promise_type& innermost)
{
    // While this is set, a stop only marks the entry, because destroying a coroutine that is
    // executing is undefined; the check after resume() frees it.
    e->Running = true;
    ++m_Depth;
    innermost.Self().resume();
    --m_Depth;
    e->Running = false;
    if (e->Stopped)
    {
        e->DestroyFrame();
        return;
    }
    if (e->Top.done()) Finish(e);
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineEntry>& e)
{
    if (auto ex = e->Top.promise().Exception)
    {
        try
        {
            std::rethrow_exception(ex);
        }
        catch (const std::exception& err)
        {
            Log::Error(std::string("Routine failed: ") + err.what());
        }
        catch (...)
        {
            Log::Error("Routine failed with an unknown error");
        }
    }
    e->Stopped = true;
    e->DestroyFrame();
}

void RoutineScheduler::Tick()
{
    const int64_t frame = Time::FrameCount();
    const double scaled = Time::TimeSinceStartup();
    const double real = Time::RealtimeSinceStartup();
    // A summed time of 1.9999995 thus counts as having reached 2.0.
    constexpr double slack = 1e-6; // float frame times summed in double
    // Routines started during this pass land beyond count and wait for the next Tick; Start has
    // already run their first step.
    const size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i)
    {
        // A copy, not a reference: a routine that starts another can make the vector reallocate.
        std::shared_ptr<RoutineEntry> e = m_Entries[i];
        if (e->Stopped || !e->Top) continue;
        // The routine stops with its owner, and with the owner of any frame it awaits.
        bool ownersGone = e->HasOwner && !CanRun(e->Owner);
        Routine::promise_type* p = &e->Top.promise();
        for (;; p = p->Child)
        {
            if (p->HasFrameOwner && !CanRun(p->FrameOwner)) ownersGone = true;
            if (!p->Child) break;
        }
        if (ownersGone)
        {
            e->Stopped = true;
            e->DestroyFrame();
            continue;
        }
        bool ready = false;
        switch (p->Wait)
        {
        case EWaitKind::None: ready = true; break;
        case EWaitKind::NextFrame: ready = frame > p->FrameSet; break;
        case EWaitKind::ScaledSeconds: ready = frame > p->FrameSet && scaled + slack >= p->Until; break;
        case EWaitKind::RealSeconds: ready = frame > p->FrameSet && real + slack >= p->Until; break;
        case EWaitKind::Predicate:
            if (frame > p->FrameSet)
            {
                // A throwing condition ends the routine from outside: the error is logged, not
                // raised at the co_await, so the routine cannot catch it.
                try
                {
                    ready = !p->Predicate || p->Predicate();
                }
                catch (const std::exception& err)
                {
                    Log::Error(std::string("Routine wait condition failed: ") + err.what());
                    e->Stopped = true;
                    e->DestroyFrame();
                    continue;
                }
                catch (...)
                {
                    Log::Error("Routine wait condition failed with an unknown error");
                    e->Stopped = true;
                    e->DestroyFrame();
                    continue;
                }
            }
            break;
        }
        if (ready) Resume(e, *p);
    }
    // Skipped when this Tick runs inside a routine's step, since erasing would shift entries under
    // the outer loop.
    if (m_Depth == 0)
        std::erase_if(m_Entries, [](const std::shared_ptr<RoutineEntry>& e) { return e->Stopped || !e->Top; });
}

void RoutineScheduler::Stop(RoutineHandle& handle)
{
    auto e = handle.m_E.lock();
    if (!e || e->Stopped) return;
    e->Stopped = true;
    if (!e->Running) e->DestroyFrame();
}

void RoutineScheduler::StopOwnedBy(const Component* owner)
{
    // Matches the owner given to Start. A routine that merely awaits one of this component's
    // routines is stopped by Tick's frame owner check instead.
    for (auto& e : m_Entries)
        if (e->HasOwner && !e->Stopped && e->Owner.Get() == owner)
        {
            e->Stopped = true;
            if (!e->Running) e->DestroyFrame();
        }
}

void RoutineScheduler::StopAll()
{
    for (auto& e : m_Entries)
        if (!e->Stopped)
        {
            e->Stopped = true;
            if (!e->Running) e->DestroyFrame();
        }
    if (m_Depth == 0) m_Entries.clear();
}

size_t RoutineScheduler::Count() const
{
    return static_cast<size_t>(std::count_if(m_Entries.begin(), m_Entries.end(),
                                             [](const auto& e) { return !e->Stopped && e->Top; }));
}

} // namespace Engine
