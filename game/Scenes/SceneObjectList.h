#pragma once
// The start-up protocol a scene root carries out on the scene objects below it: gather, filter,
// order, initialise, wait, start and tear down. Each root calls the steps it uses.
#include <cstddef>
#include <vector>

#include "engine/core/Object.h"
#include "game/Scenes/ISceneObject.h"

namespace Engine
{
class SceneObject;
}

namespace Game
{

class SceneObjectList
{
public:
    explicit SceneObjectList(size_t initialCapacity = 32);

    /// Collects every component under the root, inactive ones included, that is a scene object.
    void Gather(Engine::SceneObject* root);
    /// Walking from the end, drops empty entries and destroys and drops the objects that are not
    /// available in this scene.
    void Filter(IScene* scene);
    /// Ascending priority; equal priorities keep their gathered order.
    void Order();
    /// `Initialize` on each object in list order.
    void InitializeAll(IScene* scene);
    /// Every object is ready for activation. Walking from the end, entries destroyed meanwhile are
    /// dropped; the first object that is not ready ends the check. An empty list is never ready.
    bool AllReadyForActivation() const;
    /// `Start` on each object in list order; with `initializedOnly`, objects not initialised are skipped.
    void StartAll(IScene* scene, bool initializedOnly);
    /// `Deinitialize` on each object in reverse list order.
    void DeinitializeAll();

    size_t Count() const { return m_Objects.size(); }
    /// The object at a position, or null when it has been destroyed.
    ISceneObject* At(size_t i) const { return i < m_Objects.size() ? m_Objects[i].Get() : nullptr; }
    void Clear() { m_Objects.clear(); }

private:
    // Destroyed entries are dropped by the readiness check, which is a query for the root.
    mutable std::vector<Engine::Ref<ISceneObject>> m_Objects;
};

} // namespace Game
