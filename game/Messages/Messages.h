#pragma once
// The process-wide publish/subscribe bus keyed by the texts of MessageID. A receiver subscribes an
// object and one of its member functions; a sender names the identifier, itself and one optional
// parameter, and every receiver of that identifier is called at once, in subscription order.
// The bus holds one subscription table per scene: it is dropped before a scene load and made again
// by the next scene's root. Without a bus every operation does nothing.
#include <any>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace Game
{

class Messages
{
public:
    /// A reusable keyed payload; the one shared instance is `Container()`.
    class DataContainer
    {
    public:
        /// What a value of type T is stored as.
        template <class T>
        using Stored = std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> ||
                                              std::is_same_v<std::decay_t<T>, char*>,
                                          std::string, std::decay_t<T>>;

        static constexpr std::string_view Title = "Title";
        static constexpr std::string_view Conent = "Content";
        static constexpr std::string_view Param = "Param";

        /// Stores or replaces the value under `key`. C strings are stored as std::string.
        template <class T>
        void SetValue(std::string_view key, const T& value)
        {
            Stored<T> v = value;
            auto it = m_Data.find(key);
            if (it == m_Data.end()) m_Data.emplace(std::string(key), std::any(std::move(v)));
            else it->second = std::move(v);
        }

        /// The stored value when the key is present and holds exactly a T, else the fallback.
        template <class T>
        Stored<T> GetValue(std::string_view key, const T& fallback) const
        {
            auto it = m_Data.find(key);
            if (it != m_Data.end())
                if (const auto* v = std::any_cast<Stored<T>>(&it->second)) return *v;
            return fallback;
        }

        void Clear() { m_Data.clear(); }
        const std::map<std::string, std::any, std::less<>>& Data() const { return m_Data; }

    private:
        std::map<std::string, std::any, std::less<>> m_Data;
    };

    /// A subscribed callable: a receiver object and a member function of its class.
    class ICallback
    {
    public:
        virtual ~ICallback() = default;
        /// False once the receiver, an engine object, has been destroyed.
        virtual bool IsAlive() const = 0;
        virtual void Invoke(Engine::Object* sender, const std::any& param) const = 0;
        virtual bool Equals(const ICallback& other) const = 0;
    };

    struct ReceiverData
    {
        /// The subscribing object, compared by identity.
        const void* Receiver = nullptr;
        std::shared_ptr<const ICallback> Callback;
        /// Unsubscribed during a delivery; swept once the outermost delivery is over.
        bool Removed = false;
    };

    struct MessageData
    {
        std::string MessageID;
        std::vector<ReceiverData> Subscribers;
    };

    template <class C>
    using Method = void (C::*)(Engine::Object* sender, const std::any& param);

    /// The shared payload, made on first use and kept for the life of the process.
    static DataContainer& Container();

    /// Makes the bus when there is none.
    static void Initialize();
    /// Empties and drops the bus; a delivery in progress stops.
    static void Deinitialize();
    static bool IsInitialized();
    /// Live subscriptions to the identifier (for leak checks).
    static size_t SubscriberCount(std::string_view messageID);

    template <class R, class C>
        requires std::is_base_of_v<C, R>
    static void Subscribe(std::string_view messageID, R* receiver, Method<C> callback)
    {
        if (!receiver || !callback) return;
        C* target = receiver;
        SubscribeImpl(messageID, target, std::make_shared<MemberCallback<C>>(target, callback));
    }

    /// Removes the first subscription of this receiver with this very member function.
    template <class R, class C>
        requires std::is_base_of_v<C, R>
    static void Unsubscribe(std::string_view messageID, R* receiver, Method<C> callback)
    {
        if (!receiver || !callback) return;
        C* target = receiver;
        UnsubscribeImpl(messageID, target, MemberCallback<C>(target, callback));
    }

    static void Send(std::string_view messageID, Engine::Object* sender = nullptr, const std::any& param = {});
    static void Send(std::string_view messageID, Engine::Object* sender, std::nullptr_t)
    {
        Send(messageID, sender, std::any());
    }
    /// An object parameter travels as a non-owning pointer; engine objects as `Engine::Object*` so
    /// that receivers can test for any of their classes, texts as std::string.
    template <class P>
    static void Send(std::string_view messageID, Engine::Object* sender, P* param)
    {
        using U = std::remove_const_t<P>;
        if (!param) Send(messageID, sender, std::any());
        else if constexpr (std::is_same_v<U, char>) Send(messageID, sender, std::any(std::string(param)));
        else if constexpr (std::is_base_of_v<Engine::Object, U>)
            Send(messageID, sender, std::any(static_cast<Engine::Object*>(const_cast<U*>(param))));
        else Send(messageID, sender, std::any(const_cast<U*>(param)));
    }

    /// The object a parameter points to when it is a T, else null.
    template <class T>
    static T* ParamObject(const std::any& param)
    {
        using U = std::remove_const_t<T>;
        if (const auto* o = std::any_cast<Engine::Object*>(&param))
        {
            if constexpr (std::is_polymorphic_v<U>) return dynamic_cast<U*>(*o);
            else return nullptr;
        }
        if (const auto* p = std::any_cast<U*>(&param)) return *p;
        if (const auto* p = std::any_cast<const U*>(&param)) return const_cast<U*>(*p);
        return nullptr;
    }

    /// The parameter's value when it holds exactly a T, else the fallback.
    template <class T>
    static T ParamValue(const std::any& param, const T& fallback)
    {
        if (const auto* v = std::any_cast<T>(&param)) return *v;
        return fallback;
    }

    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;
    ~Messages();

private:
    template <class C>
    class MemberCallback final : public ICallback
    {
    public:
        MemberCallback(C* receiver, Method<C> method) : m_Raw(receiver), m_Method(method)
        {
            if constexpr (std::is_base_of_v<Engine::Object, C>)
                m_Life = static_cast<const Engine::Object*>(receiver)->Life();
            else if constexpr (std::is_polymorphic_v<C>)
                m_Life = Engine::Detail::LifeOf(receiver, dynamic_cast<const Engine::Object*>(receiver));
        }
        bool IsAlive() const override { return !m_Life || m_Life->alive; }
        void Invoke(Engine::Object* sender, const std::any& param) const override
        {
            if (IsAlive()) (m_Raw->*m_Method)(sender, param);
        }
        bool Equals(const ICallback& other) const override
        {
            const auto* o = dynamic_cast<const MemberCallback<C>*>(&other);
            return o && o->m_Raw == m_Raw && o->m_Method == m_Method;
        }

    private:
        // Set when the receiver is an engine object, whose destruction it reports.
        std::shared_ptr<Engine::ObjectLife> m_Life;
        C* m_Raw;
        Method<C> m_Method;
    };

    Messages() = default;
    static std::shared_ptr<Messages>& Instance();
    static void SubscribeImpl(std::string_view messageID, const void* receiver,
                              std::shared_ptr<const ICallback> callback);
    static void UnsubscribeImpl(std::string_view messageID, const void* receiver, const ICallback& callback);
    /// Index of the entry for the identifier, or -1.
    long FindEntry(std::string_view messageID) const;
    void Sweep();

    std::vector<MessageData> m_MessageData;
    int m_Delivering = 0;
    bool m_NeedsSweep = false;
    bool m_Dropped = false;
};

} // namespace Game
