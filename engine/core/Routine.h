#pragma once
// Routines: C++20 coroutines resumed once a frame by the runtime.
//
//   Engine::Routine Door::OpenRoutine(float seconds) {
//       co_await Engine::WaitSeconds{seconds};
//       co_await OtherRoutine();            // runs nested, resumes here when it ends
//   }
//   StartRoutine(OpenRoutine(2.0f));
//
// A routine owned by a component stops when the component's object is deactivated or destroyed.
// Routines are member functions that take their arguments by value.
//
// g++ 12 may destroy temporaries of a co_await expression twice. A wait whose condition captures values
// that own memory (strings, containers, shared pointers) is therefore made a named local first:
//   WaitUntil arrived{[target, path] { ... }};
//   co_await arrived;
// Conditions that capture only pointers or `this` may stay inline.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace Engine
{

class Component;
class RoutineScheduler;
struct RoutineEntry;

enum class EWaitKind : int
{
    None,
    NextFrame,
    ScaledSeconds,
    RealSeconds,
    Predicate
};

class [[nodiscard]] Routine
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter
    {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type
    {
        promise_type() = default;
        /// A member routine of a component remembers it: the routine stops once that component's
        /// object is gone or inactive, even while another object's routine awaits it.
        template <class Self, class... Args>
        explicit promise_type(Self& self, Args&...)
        {
            // Overloads, not a type trait: inside its own class body the component's type is incomplete.
            SetFrameOwner(OwnerOf(std::addressof(self)));
        }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { Exception = std::current_exception(); }

        // Nesting: the routine that awaits this one, and the one this one awaits.
        std::coroutine_handle<> Parent;
        promise_type* ParentPromise = nullptr;
        promise_type* Child = nullptr;
        Handle Self() { return Handle::from_promise(*this); }

        // What the routine waits for while suspended.
        EWaitKind Wait = EWaitKind::None;
        int64_t FrameSet = 0;
        double Until = 0;
        std::function<bool()> Predicate;
        std::exception_ptr Exception;
        /// The component whose member function this frame runs, if any.
        Ref<Component> FrameOwner;
        bool HasFrameOwner = false;

    private:
        static Component* OwnerOf(Component* c) { return c; }
        static Component* OwnerOf(const volatile void*) { return nullptr; }
        void SetFrameOwner(Component* owner);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_H(o.m_H) { o.m_H = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(m_H); }

    /// Awaiting a routine runs it nested: it starts at once and the awaiting routine resumes when it ends.
    struct NestedAwaiter
    {
        Handle Child;
        bool await_ready() const noexcept { return !Child || Child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };
    NestedAwaiter operator co_await() & noexcept { return {m_H}; }
    NestedAwaiter operator co_await() && noexcept { return {m_H}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : m_H(h) {}
    Handle Release()
    {
        Handle h = m_H;
        m_H = nullptr;
        return h;
    }
    Handle m_H;
};

namespace Detail
{
void SetWait(Routine::promise_type& p, EWaitKind kind, double until, std::function<bool()> pred = {});
double ScaledNow();
double RealNow();
} // namespace Detail

/// Resumes at the next frame.
struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { Detail::SetWait(h.promise(), EWaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

/// Resumes once the given scaled seconds have passed (never while the time scale is 0).
struct WaitSeconds
{
    float Seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const
    {
        Detail::SetWait(h.promise(), EWaitKind::ScaledSeconds, Detail::ScaledNow() + Seconds);
    }
    void await_resume() const noexcept {}
};

/// Resumes once the given real seconds have passed, whatever the time scale.
struct WaitRealSeconds
{
    float Seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const
    {
        Detail::SetWait(h.promise(), EWaitKind::RealSeconds, Detail::RealNow() + Seconds);
    }
    void await_resume() const noexcept {}
};

/// Resumes in the first frame, from the next one on, in which the predicate holds.
struct WaitUntil
{
    std::function<bool()> Condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const
    {
        Detail::SetWait(h.promise(), EWaitKind::Predicate, 0, Condition);
    }
    void await_resume() const noexcept {}
};

/// Resumes in the first frame, from the next one on, in which the predicate no longer holds.
struct WaitWhile
{
    std::function<bool()> Condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const
    {
        auto c = Condition;
        Detail::SetWait(h.promise(), EWaitKind::Predicate, 0, [c] { return !c(); });
    }
    void await_resume() const noexcept {}
};

/// A started routine; empty when the routine never ran or has ended.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle& o) const { return m_E.lock() == o.m_E.lock(); }

    /// Awaiting a handle resumes once that routine has ended.
    struct Awaiter
    {
        std::weak_ptr<RoutineEntry> Entry;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle h) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return {m_E}; }

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<RoutineEntry> e) : m_E(std::move(e)) {}
    std::weak_ptr<RoutineEntry> m_E;
};

struct RoutineEntry
{
    Routine::Handle Top;
    Ref<Component> Owner;
    bool HasOwner = false;
    bool Running = false;
    bool Stopped = false;
    RoutineScheduler* Scheduler = nullptr;
    void DestroyFrame();
};

/// Resumes routines once a frame; one per runtime for component routines, one for global routines.
class RoutineScheduler
{
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    /// Runs the routine at once up to its first wait. `owner` may be null (a global routine).
    RoutineHandle Start(Routine routine, Component* owner = nullptr);
    /// Resumes every routine whose wait is over.
    void Tick();
    void Stop(RoutineHandle& handle);
    void StopOwnedBy(const Component* owner);
    void StopAll();
    size_t Count() const;

private:
    void Resume(const std::shared_ptr<RoutineEntry>& e, Routine::promise_type& innermost);
    void Finish(const std::shared_ptr<RoutineEntry>& e);
    std::vector<std::shared_ptr<RoutineEntry>> m_Entries;
    int m_Depth = 0;
};

} // namespace Engine
