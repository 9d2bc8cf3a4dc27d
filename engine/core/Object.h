#pragma once
// Base of every engine object that can be referred to weakly, reflected or registered by type.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace Engine
{

class FieldVisitor;
struct TypeInfo;

/// Shared liveness flag; weak references read it to know whether their target still exists.
struct ObjectLife
{
    bool alive = true;
};

class Object
{
public:
    Object() = default;
    // A copy is a new object: it never shares the original's liveness.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    /// The registered type of the dynamic class, or null when it was never registered.
    virtual const TypeInfo* GetTypeInfo() const;
    /// Lists the serialisable fields; derived classes call their base first.
    virtual void Reflect(FieldVisitor&) {}

    bool IsAlive() const { return !m_Life || m_Life->alive; }
    const std::shared_ptr<ObjectLife>& Life() const;

protected:
    /// Makes every reference to this object read as null from now on.
    void MarkDead();

private:
    mutable std::shared_ptr<ObjectLife> m_Life;
};

namespace Detail
{
std::shared_ptr<ObjectLife> LifeOf(const void* ptr, const Object* obj);
}

/// A weak handle that reads as null once its target is destroyed.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr) { Reset(ptr); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : m_Life(other.m_Life), m_Ptr(other.m_Ptr)
    {
    }

    void Reset(T* ptr = nullptr)
    {
        m_Ptr = ptr;
        if (!ptr)
        {
            m_Life.reset();
            return;
        }
        if constexpr (std::is_base_of_v<Object, T>)
            m_Life = static_cast<const Object*>(ptr)->Life();
        else
            m_Life = Detail::LifeOf(ptr, dynamic_cast<const Object*>(ptr));
    }

    T* Get() const { return (m_Life && m_Life->alive) ? m_Ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    /// Two references to one object are equal through whichever bases they see it.
    template <class U>
    bool operator==(const Ref<U>& o) const
    {
        return Identity(Get()) == Identity(o.Get());
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    template <class U>
    friend class Ref;
    /// The address of the whole object, whichever base pointer is given.
    template <class U>
    static const void* Identity(const U* p)
    {
        if constexpr (std::is_polymorphic_v<U>)
            return dynamic_cast<const void*>(p);
        else
            return p;
    }
    std::shared_ptr<ObjectLife> m_Life;
    T* m_Ptr = nullptr;
};

/// True when the pointer is set and its object is still alive.
template <class T>
bool IsAlive(const T* ptr)
{
    if (!ptr) return false;
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<const Object*>(ptr)->IsAlive();
    else
    {
        auto* o = dynamic_cast<const Object*>(ptr);
        return !o || o->IsAlive();
    }
}

} // namespace Engine
