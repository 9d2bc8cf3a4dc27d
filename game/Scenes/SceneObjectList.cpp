/*
 * Holds weakly tracked scene objects and runs each start-up step over them. Entries can turn null
 * when an object is destroyed, so every walk checks for that. Initialising and starting go
 * forwards, tearing down goes backwards.
 */
#include "game/Scenes/SceneObjectList.h"

#include <algorithm>
#include <limits>

#include "engine/core/SceneObject.h"

namespace Game
{

SceneObjectList::SceneObjectList(size_t initialCapacity) { m_Objects.reserve(initialCapacity); }

void SceneObjectList::Gather(Engine::SceneObject* root)
{
    m_Objects.clear();
    if (!root) return;
    std::vector<ISceneObject*> found;
    root->GetComponentsInChildren(found, true);
    for (ISceneObject* o : found) m_Objects.emplace_back(o);
}

void SceneObjectList::Filter(IScene* scene)
{
    // Going backwards keeps erasing simple: removing index 1 of 3 moves entry 2 into its place,
    // and that one has already been visited.
    for (size_t i = m_Objects.size(); i-- > 0;)
    {
        ISceneObject* o = m_Objects[i].Get();
        if (!o)
        {
            m_Objects.erase(m_Objects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!o->IsAvailable(scene))
        {
            // The entry leaves the list before Destroy runs, so the list no longer refers to the
            // object by then.
            m_Objects.erase(m_Objects.begin() + static_cast<std::ptrdiff_t>(i));
            o->Destroy();
        }
    }
}

void SceneObjectList::Order()
{
    auto priority = [](const Engine::Ref<ISceneObject>& r) {
        ISceneObject* o = r.Get();
        // Destroyed entries get the largest value and so sort behind live objects with a lower
        // priority.
        return o ? o->Priority() : std::numeric_limits<int>::max();
    };
    std::stable_sort(m_Objects.begin(), m_Objects.end(),
                     [&](const auto& a, const auto& b) { return priority(a) < priority(b); });
}

void SceneObjectList::InitializeAll(IScene* scene)
{
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (ISceneObject* o = m_Objects[i].Get()) o->Initialize(scene);
}

bool SceneObjectList::AllReadyForActivation() const
{
    for (size_t i = m_Objects.size(); i-- > 0;)
    {
        ISceneObject* o = m_Objects[i].Get();
        if (!o)
        {
            m_Objects.erase(m_Objects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!o->IsReadyForActivation()) return false;
    }
    // If the walk has dropped every entry, the answer is false as well.
    return !m_Objects.empty();
}

void SceneObjectList::StartAll(IScene* scene, bool initializedOnly)
{
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        ISceneObject* o = m_Objects[i].Get();
        if (!o || (initializedOnly && !o->IsInitialized())) continue;
        o->Start(scene);
    }
}

void SceneObjectList::DeinitializeAll()
{
    for (size_t i = m_Objects.size(); i-- > 0;)
        if (ISceneObject* o = m_Objects[i].Get()) o->Deinitialize();
}

} // namespace Game
