#pragma once
// A scene field that refers to an object of the same scene, or to a component of type T on it, by path
// from the scene root ("Level/Door/Handle"). The scene loader resolves the path once the whole scene is
// built; after that it reads like an Engine::Ref<T>.
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace Engine
{

class ObjectRefBase;

/// A visitor that binds object references instead of reading or writing their paths.
class ObjectRefResolver : public FieldVisitor
{
public:
    virtual void ResolveRef(const char* name, ObjectRefBase& ref) = 0;
};

class ObjectRefBase
{
public:
    virtual ~ObjectRefBase() = default;
    const std::string& Path() const { return m_Path; }
    /// Binds to `target` (or its component of the field's type); false when that component is missing.
    virtual bool Bind(SceneObject* target) = 0;
    /// The object the reference points at, when bound and alive.
    virtual SceneObject* TargetObject() const = 0;
    /// What the field refers to, for messages ("object" or a component).
    virtual const char* TargetKind() const = 0;

protected:
    std::string m_Path;
};

template <class T>
class ObjectRef final : public ObjectRefBase
{
public:
    ObjectRef() = default;
    ObjectRef(T* target) { Set(target); }

    T* Get() const { return m_Ref.Get(); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    const Ref<T>& AsRef() const { return m_Ref; }

    /// Points at a target now; the path follows it.
    void Set(T* target)
    {
        m_Ref.Reset(target);
        SceneObject* o = TargetObject();
        m_Path = o ? o->Path() : std::string();
    }
    /// Sets the path to resolve later; drops the current target.
    void SetPath(std::string path)
    {
        m_Path = std::move(path);
        m_Ref.Reset();
    }

    bool Bind(SceneObject* target) override
    {
        if constexpr (std::is_same_v<T, SceneObject>)
            m_Ref.Reset(target);
        else
            m_Ref.Reset(target ? target->GetComponent<T>() : nullptr);
        return target && m_Ref.Get();
    }
    SceneObject* TargetObject() const override
    {
        T* t = Get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>)
            return t;
        else
            return t->GetSceneObject();
    }
    const char* TargetKind() const override { return std::is_same_v<T, SceneObject> ? "object" : "component"; }

    /// Seen by the reflection visitor as an object path; a resolver binds it instead.
    void ReflectField(FieldVisitor& v, const char* name)
    {
        if (auto* resolver = dynamic_cast<ObjectRefResolver*>(&v))
        {
            resolver->ResolveRef(name, *this);
            return;
        }
        // A bound target's current path is what gets written.
        if (SceneObject* o = TargetObject()) m_Path = o->Path();
        std::string before = m_Path;
        v.VisitReference(name, m_Path, "object", nullptr);
        if (m_Path != before) m_Ref.Reset();
    }

private:
    Ref<T> m_Ref;
};

} // namespace Engine
