#pragma once
// A widget event (a button's click, a toggle's or slider's value change). Listeners added by code
// can be removed one by one or all at once; listeners wired by the scene stay until the object goes.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace Engine::UI
{

template <class... Args> class UIEvent
{
public:
    using Callback = std::function<void(Args...)>;

    /// Adds a code listener; the returned id removes it.
    int AddListener(Callback fn) { return Add(std::move(fn), false, {}); }
    /// Adds a member-function listener, removable by the same receiver and method.
    template <class T> int AddListener(T* receiver, void (T::*method)(Args...))
    {
        Key key{receiver, std::type_index(typeid(method)), {}};
        static_assert(sizeof(method) <= sizeof(key.Method));
        std::memcpy(key.Method, &method, sizeof(method));
        if constexpr (std::is_base_of_v<Object, T>)
        {
            // A component or object that has since been destroyed is not called.
            return Add([target = Ref<T>(receiver), method](Args... a)
                       {
                           if (T* r = target.Get()) (r->*method)(a...);
                       },
                       false, key);
        }
        else
            return Add([receiver, method](Args... a) { (receiver->*method)(a...); }, false, key);
    }
    /// A listener wired by the scene; RemoveAllListeners keeps it.
    int AddPersistentListener(Callback fn) { return Add(std::move(fn), true, {}); }

    void RemoveListener(int id)
    {
        std::erase_if(m_Listeners, [id](const Entry& e) { return e.Id == id; });
    }
    template <class T> void RemoveListener(T* receiver, void (T::*method)(Args...))
    {
        Key key{receiver, std::type_index(typeid(method)), {}};
        std::memcpy(key.Method, &method, sizeof(method));
        std::erase_if(m_Listeners, [&](const Entry& e) { return !e.Persistent && e.K == key; });
    }
    /// Removes every listener added by code.
    void RemoveAllListeners()
    {
        std::erase_if(m_Listeners, [](const Entry& e) { return !e.Persistent; });
    }

    /// Calls every listener in the order added; listeners added or removed meanwhile take effect
    /// from the next call.
    void Invoke(Args... args)
    {
        const std::vector<Entry> snapshot = m_Listeners;
        for (const Entry& e : snapshot)
            if (e.Fn) e.Fn(args...);
    }

    size_t ListenerCount() const { return m_Listeners.size(); }
    size_t PersistentListenerCount() const
    {
        return static_cast<size_t>(std::count_if(m_Listeners.begin(), m_Listeners.end(),
                                                 [](const Entry& e) { return e.Persistent; }));
    }

private:
    struct Key
    {
        const void* Receiver = nullptr;
        std::type_index Type = typeid(void);
        alignas(std::max_align_t) unsigned char Method[2 * sizeof(void*) + sizeof(std::ptrdiff_t)] = {};
        bool operator==(const Key& o) const
        {
            return Receiver && Receiver == o.Receiver && Type == o.Type &&
                   std::memcmp(Method, o.Method, sizeof(Method)) == 0;
        }
    };
    struct Entry
    {
        int Id = 0;
        Callback Fn;
        bool Persistent = false;
        Key K;
    };
    int Add(Callback fn, bool persistent, Key key)
    {
        const int id = ++m_NextId;
        m_Listeners.push_back({id, std::move(fn), persistent, key});
        return id;
    }

    std::vector<Entry> m_Listeners;
    int m_NextId = 0;
};

} // namespace Engine::UI
