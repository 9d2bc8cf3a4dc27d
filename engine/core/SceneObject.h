#pragma once
// A node of a scene: name, tag, layer, active flag, transform, ordered children and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine
{

class Component;
class Scene;
struct TypeInfo;

class SceneObject : public Object
{
public:
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int Layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    /// Activation runs Awake and OnEnable of the components now active, deactivation OnDisable and
    /// stops their routines, before it returns.
    void SetActive(bool active);

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }
    Scene* GetScene() const { return m_Scene; }
    SceneObject* Parent() const { return m_Parent; }
    SceneObject* Root();
    size_t ChildCount() const { return m_Children.size(); }
    SceneObject* Child(size_t i) const { return i < m_Children.size() ? m_Children[i].get() : nullptr; }
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    bool IsChildOf(const SceneObject* ancestor) const;
    /// Moves the object under a new parent (null: a root of its scene), keeping its world pose when asked.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    /// A new child object, active, at the parent's origin.
    SceneObject* CreateChild(std::string name);
    /// A direct child by name, or a path of names joined by '/'.
    SceneObject* FindChild(std::string_view nameOrPath) const;
    /// The first descendant (depth-first) with the given name.
    SceneObject* FindDescendant(std::string_view name) const;
    /// Path of names from the scene root, joined by '/'.
    std::string Path() const;

    /// True once its destruction has been requested or carried out.
    bool IsDestroyed() const { return m_DestroyRequested || !IsAlive(); }

    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->m_Hooks = Detail::HooksOf<T>();
        AddComponent(std::unique_ptr<Component>(std::move(c)));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    /// Adds a component of a registered type; null when the type is unknown or not a component.
    Component* AddComponent(const TypeInfo& type);
    Component* AddComponent(std::string_view typeName);

    size_t ComponentCount() const { return m_Components.size(); }
    Component* ComponentAt(size_t i) const { return i < m_Components.size() ? m_Components[i].get() : nullptr; }

    /// The first component of type T (or a subclass) in list order; the answer is kept until the list
    /// changes, so asking again costs the same whatever the object holds.
    template <class T>
    T* GetComponent() const
    {
        return static_cast<T*>(FindComponent(Detail::KeyOf<T>(), &Detail::CastComponentTo<T>));
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const
    {
        const Detail::TypeKey key = Detail::KeyOf<T>();
        for (auto& c : m_Components)
            if (!c->IsDestroyed())
                if (void* t = Detail::CastComponent(c.get(), key, &Detail::CastComponentTo<T>))
                    out.push_back(static_cast<T*>(t));
    }
    /// Every component that is a T, in list order, destroyed ones included, as `void*` to be cast back
    /// to T*: kept until the list changes, for passes told of each move that must not walk the list.
    /// The answer is read before the object's components change again.
    template <class T>
    const std::vector<void*>& KeptComponents() const
    {
        return FindAllComponents(Detail::KeyOf<T>(), &Detail::CastComponentTo<T>);
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    /// On this object or its descendants, depth-first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : m_Children)
            if (!ch->IsDestroyed())
                if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        GetComponents(out);
        for (auto& ch : m_Children)
            if (!ch->IsDestroyed()) ch->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    /// On this object or its ancestors; inactive objects only when asked.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const
    {
        for (const SceneObject* o = this; o; o = o->m_Parent)
            if (includeInactive || o->m_ActiveInHierarchy)
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const
    {
        for (const SceneObject* o = this; o; o = o->m_Parent)
            if (includeInactive || o->m_ActiveInHierarchy) o->GetComponents(out);
    }
    /// A component of type T on the first descendant named `name`.
    template <class T>
    T* FindComponentInDescendant(std::string_view name) const
    {
        SceneObject* o = FindDescendant(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    friend class Scene;
    friend class Runtime;
    friend class SceneLoader;
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(SceneObject*);
    SceneObject(std::string name, Scene* scene);

    void Attach(std::unique_ptr<SceneObject> child, size_t index);
    std::unique_ptr<SceneObject> Detach();
    void SetSceneRecursive(Scene* scene);
    void RefreshActive(bool parentActive);
    /// Runs each component's activation sequence after the object's state changed.
    void RefreshComponents();
    void RunDestroyHooks();
    /// Disables the subtree, runs its destroyed hooks and marks it dead, without freeing it.
    void TearDown();
    void MarkDeadRecursive();
    void DestroyComponentNow(Component* c);
    /// Frees the children that were torn down, in one pass.
    void FreeDeadChildren();
    void* FindComponent(Detail::TypeKey key, Detail::ComponentCast cast) const;
    const std::vector<void*>& FindAllComponents(Detail::TypeKey key, Detail::ComponentCast cast) const;
    /// Forgets the kept query answers: the list of components or their destroyed marks changed.
    void ForgetQueries() const
    {
        m_Queries.clear();
        m_AllQueries.clear();
    }

    struct QueryAnswer
    {
        Detail::TypeKey Key = nullptr;
        void* Found = nullptr;
    };
    struct AllQueryAnswer
    {
        Detail::TypeKey Key = nullptr;
        std::vector<void*> Found;
    };

    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_DestroyRequested = false;
    Scene* m_Scene = nullptr;
    SceneObject* m_Parent = nullptr;
    Transform m_Transform{this};
    std::vector<std::unique_ptr<SceneObject>> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
    mutable std::vector<QueryAnswer> m_Queries;
    mutable std::vector<AllQueryAnswer> m_AllQueries;
};

namespace Detail
{
/// Frees the torn-down objects of a child or root list in one pass.
void FreeDead(std::vector<std::unique_ptr<SceneObject>>& list);
} // namespace Detail

/// Requests destruction of an object and its descendants at the end of the frame.
void Destroy(SceneObject* object);
/// Destroys at once; for loaders and tools, never from inside the object's own hooks.
void DestroyImmediate(SceneObject* object);

} // namespace Engine

namespace Engine
{
template <class T>
T* Component::GetComponent() const
{
    return m_Object ? m_Object->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return m_Object ? m_Object->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const
{
    return m_Object ? m_Object->GetComponentInParent<T>(includeInactive) : nullptr;
}
} // namespace Engine
