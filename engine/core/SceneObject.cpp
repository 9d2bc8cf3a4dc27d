/*
 * Holds the object tree together: ownership, parenting, active state, component lookup and
 * destruction. An object is owned by one list, its parent's children or its scene's roots, and
 * Detach and Attach move it between them. RefreshActive pushes active state down, components
 * before children. TearDown disables, runs hooks and marks dead, while freeing memory is a
 * separate step. Component lookups are cached per object, so code that changes the components has
 * to call ForgetQueries.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Hooks.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace Engine
{

SceneObject::SceneObject(std::string name, Scene* scene) : m_Name(std::move(name)), m_Scene(scene) {}

SceneObject::~SceneObject()
{
    ForgetQueries();
    m_Children.clear();
    m_Components.clear();
}

SceneObject* SceneObject::Root()
{
    SceneObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return o;
}

size_t SceneObject::SiblingIndex() const
{
    const auto& list = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void SceneObject::SetSiblingIndex(size_t index)
{
    auto& list = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    size_t cur = SiblingIndex();
    if (index >= list.size()) index = list.size() - 1;
    if (cur == index) return;
    auto me = std::move(list[cur]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(cur));
    // The index counts after the removal: in A, B, C, D, moving A to 2 leaves B, C, D and gives B,
    // C, A, D.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(me));
}

// An object counts as its own child here; SetParent relies on that to refuse an object as its own
// parent.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const
{
    for (const SceneObject* o = this; o; o = o->m_Parent)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::SetActive(bool active)
{
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    bool parentActive = m_Parent ? m_Parent->m_ActiveInHierarchy : (m_Scene && m_Scene->m_Activated);
    RefreshActive(parentActive);
}

void SceneObject::RefreshActive(bool parentActive)
{
    // A requested destruction forces false, so SetActive cannot bring such an object back.
    bool now = parentActive && m_ActiveSelf && !m_DestroyRequested;
    // Children take only this value from above, so when it is unchanged nothing below needs a
    // visit.
    if (now == m_ActiveInHierarchy) return;
    m_ActiveInHierarchy = now;
    RefreshComponents();
    // Hooks may move, add or destroy children: walk a snapshot and skip what is no longer here.
    std::vector<Ref<SceneObject>> children;
    children.reserve(m_Children.size());
    for (auto& c : m_Children) children.emplace_back(c.get());
    for (auto& r : children)
    {
        SceneObject* c = r.Get();
        // Passes the field and not the local value, as a component hook may have flipped it since.
        if (c && c->m_Parent == this) c->RefreshActive(m_ActiveInHierarchy);
    }
}

void SceneObject::RefreshComponents()
{
    std::vector<Ref<Component>> components;
    components.reserve(m_Components.size());
    for (auto& c : m_Components) components.emplace_back(c.get());
    const bool active = m_ActiveInHierarchy;
    for (auto& r : components)
    {
        // A hook that flipped the object's state has refreshed the rest itself.
        if (m_ActiveInHierarchy != active) return;
        Component* c = r.Get();
        if (c && c->m_Object == this) c->RefreshActivation();
    }
}

void SceneObject::Attach(std::unique_ptr<SceneObject> child, size_t index)
{
    child->m_Parent = this;
    child->SetSceneRecursive(m_Scene);
    if (index > m_Children.size()) index = m_Children.size();
    m_Children.insert(m_Children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

// Hands the owning pointer to the caller, who must store it or the object is freed. Null when the
// list does not hold the object.
std::unique_ptr<SceneObject> SceneObject::Detach()
{
    auto& list = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == this)
        {
            std::unique_ptr<SceneObject> me = std::move(*it);
            list.erase(it);
            m_Parent = nullptr;
            return me;
        }
    return nullptr;
}

void SceneObject::SetSceneRecursive(Scene* scene)
{
    m_Scene = scene;
    for (auto& c : m_Children) c->SetSceneRecursive(scene);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays)
{
    if (parent == m_Parent) return;
    if (parent && parent->IsChildOf(this))
    {
        Log::Error("Cannot parent '" + m_Name + "' under its own descendant '" + parent->m_Name + "'");
        return;
    }
    // Read before Detach clears m_Parent, while the pose still belongs to the old parent.
    Vector3 pos = m_Transform.Position();
    Quaternion rot = m_Transform.Rotation();
    Vector3 scale = m_Transform.LossyScale();
    Scene* scene = m_Scene;
    std::unique_ptr<SceneObject> me = Detach();
    if (!me) return;
    if (parent)
        parent->Attach(std::move(me), parent->m_Children.size());
    else
    {
        m_Parent = nullptr;
        scene->m_Roots.push_back(std::move(me));
    }
    m_Transform.MarkDirty();
    if (worldPositionStays)
    {
        m_Transform.SetPositionAndRotation(pos, rot);
        Vector3 ps = parent ? parent->m_Transform.LossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        // Each axis is divided by the parent's scale: world 6 under 2 becomes local 3. Under a
        // scale of 0 the world value is kept, avoiding a division by zero.
        m_Transform.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    // Attach has set the new scene by now. The refresh comes last, so hooks find the object at its
    // final place and pose.
    bool parentActive = parent ? parent->m_ActiveInHierarchy : (m_Scene && m_Scene->m_Activated);
    RefreshActive(parentActive);
}

SceneObject* SceneObject::CreateChild(std::string name)
{
    auto child = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), m_Scene));
    child->m_ActiveInHierarchy = m_ActiveInHierarchy;
    SceneObject* raw = child.get();
    Attach(std::move(child), m_Children.size());
    return raw;
}

SceneObject* SceneObject::FindChild(std::string_view path) const
{
    // Each segment takes the first match and never goes back: with two children A, "A/B" looks for
    // B only under the first. An empty path gives null, and "A/" gives the same as "A".
    const SceneObject* cur = this;
    while (!path.empty())
    {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : cur->m_Children)
            if (!c->IsDestroyed() && c->m_Name == seg)
            {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::FindDescendant(std::string_view name) const
{
    for (auto& c : m_Children)
    {
        if (c->IsDestroyed()) continue;
        if (c->m_Name == name) return c.get();
        if (SceneObject* d = c->FindDescendant(name)) return d;
    }
    return nullptr;
}

std::string SceneObject::Path() const
{
    std::string p = m_Name;
    for (const SceneObject* o = m_Parent; o; o = o->m_Parent) p = o->m_Name + "/" + p;
    return p;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component)
{
    if (!component) return nullptr;
    Component* c = component.get();
    c->m_Object = this;
    m_Components.push_back(std::move(component));
    // A remembered null answer would otherwise hide the new component.
    ForgetQueries();
    if (Runtime* rt = Runtime::Current()) rt->Register(c);
    c->RefreshActivation();
    return c;
}

Component* SceneObject::AddComponent(const TypeInfo& type)
{
    std::unique_ptr<Object> obj = type.Create();
    auto* c = dynamic_cast<Component*>(obj.get());
    if (!c)
    {
        Log::Error("Type '" + type.Name + "' is not a component that can be created");
        return nullptr;
    }
    // Released only after the cast, so an object of a wrong type is still freed by obj.
    obj.release();
    return AddComponent(std::unique_ptr<Component>(c));
}

Component* SceneObject::AddComponent(std::string_view typeName)
{
    const TypeInfo* t = TypeRegistry::Instance().Find(typeName);
    if (!t)
    {
        Log::Error("Unknown component type '" + std::string(typeName) + "'");
        return nullptr;
    }
    return AddComponent(*t);
}

void SceneObject::RunDestroyHooks()
{
    // Walked by index with the size read anew, as a hook may add components and move the vector's
    // storage.
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        Component* c = m_Components[i].get();
        c->StopAllRoutines();
        if (c->m_Awoken)
        {
            // Cleared before the call, so a hook that starts another teardown cannot get
            // OnDestroyed a second time.
            c->m_Awoken = false;
            Detail::CallHook(c, "OnDestroyed", [c] { c->OnDestroyed(); });
        }
    }
    for (size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->RunDestroyHooks();
}

void* SceneObject::FindComponent(Detail::TypeKey key, Detail::ComponentCast cast) const
{
    // Answers come back without checking the component again, null ones included, so they hold
    // only until ForgetQueries.
    for (const QueryAnswer& a : m_Queries)
        if (a.Key == key) return a.Found;
    void* found = nullptr;
    for (auto& c : m_Components)
        if (!c->IsDestroyed())
            if ((found = Detail::CastComponent(c.get(), key, cast))) break;
    // A few dozen kinds are asked of one object at most; past that the walk is cheap enough.
    if (m_Queries.size() < 48) m_Queries.push_back({key, found});
    return found;
}

const std::vector<void*>& SceneObject::FindAllComponents(Detail::TypeKey key, Detail::ComponentCast cast) const
{
    for (const AllQueryAnswer& a : m_AllQueries)
        if (a.Key == key) return a.Found;
    AllQueryAnswer answer{key, {}};
    for (auto& c : m_Components)
        if (void* found = Detail::CastComponent(c.get(), key, cast)) answer.Found.push_back(found);
    m_AllQueries.push_back(std::move(answer));
    return m_AllQueries.back().Found;
}

void SceneObject::MarkDeadRecursive()
{
    m_DestroyRequested = true;
    ForgetQueries();
    for (auto& c : m_Components)
    {
        c->m_DestroyRequested = true;
        c->MarkDead();
    }
    for (auto& ch : m_Children) ch->MarkDeadRecursive();
    MarkDead();
}

// Turns the component off first, runs OnDestroyed if it had awoken, then marks it dead and frees
// it; the pointer is invalid afterwards.
void SceneObject::DestroyComponentNow(Component* c)
{
    c->m_DestroyRequested = true;
    ForgetQueries();
    c->RefreshActivation();
    if (c->m_Awoken)
    {
        c->m_Awoken = false;
        Detail::CallHook(c, "OnDestroyed", [c] { c->OnDestroyed(); });
    }
    c->MarkDead();
    for (auto it = m_Components.begin(); it != m_Components.end(); ++it)
        if (it->get() == c)
        {
            m_Components.erase(it);
            // Repeated because a hook may have filled the caches since the first call.
            ForgetQueries();
            return;
        }
}

void Destroy(SceneObject* object)
{
    if (!object || object->IsDestroyed()) return;
    object->m_DestroyRequested = true;
    if (Runtime* rt = Runtime::Current())
        rt->QueueDestroy(object);
    else
    {
        // With no runtime there is no queue to wait for, so the object goes at once; TearDown
        // raises the flag again.
        object->m_DestroyRequested = false;
        DestroyImmediate(object);
    }
}

// Frees nothing: DestroyImmediate and Scene::DestroyAllNow drop the owning pointer afterwards, so
// the objects outlast their hooks.
void SceneObject::TearDown()
{
    // Disable the whole subtree first, then the destroyed hooks.
    m_DestroyRequested = true;
    if (m_ActiveInHierarchy) RefreshActive(false);
    RunDestroyHooks();
    MarkDeadRecursive();
}

namespace Detail
{
void FreeDead(std::vector<std::unique_ptr<SceneObject>>& list)
{
    // Dead objects are moved aside and destroyed after erase_if, so a destructor that reaches this
    // list does not find it half shifted.
    std::vector<std::unique_ptr<SceneObject>> dead;
    std::erase_if(list, [&dead](std::unique_ptr<SceneObject>& o) {
        if (o->IsAlive()) return false;
        dead.push_back(std::move(o));
        return true;
    });
    dead.clear();
}
} // namespace Detail

void SceneObject::FreeDeadChildren() { Detail::FreeDead(m_Children); }

void DestroyImmediate(SceneObject* object)
{
    if (!object || !object->IsAlive()) return;
    object->TearDown();
    // Null when a scene teardown has already taken the roots out of the list; that teardown then
    // frees the object.
    std::unique_ptr<SceneObject> owned = object->Detach();
    owned.reset();
}

void Destroy(Component* component)
{
    if (!component || component->IsDestroyed()) return;
    component->m_DestroyRequested = true;
    // The component stays in the list until it is really destroyed, and a remembered answer could
    // still hand it out.
    if (SceneObject* o = component->GetSceneObject()) o->ForgetQueries();
    if (Runtime* rt = Runtime::Current())
        rt->QueueDestroy(component);
    else if (SceneObject* o = component->GetSceneObject())
        o->DestroyComponentNow(component);
}

} // namespace Engine
