// Clone: a copy of a scene object and its subtree, made through reflection.
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneBuilder.h"

namespace Engine
{

using namespace Detail;

namespace
{
struct CloneJob
{
    Component* From;
    Component* To;
};

/// `copyRoot` is skipped where it sits inside the original, so a copy made under its own original
/// does not copy itself without end.
void CloneTree(SceneObject& from, SceneObject& to, const SceneObject* copyRoot,
               std::unordered_map<const SceneObject*, SceneObject*>& map, std::vector<CloneJob>& jobs)
{
    map[&from] = &to;
    to.SetTag(from.Tag());
    to.SetLayer(from.Layer());
    to.GetTransform().SetLocalPosition(from.GetTransform().LocalPosition());
    to.GetTransform().SetLocalRotation(from.GetTransform().LocalRotation());
    to.GetTransform().SetLocalScale(from.GetTransform().LocalScale());
    for (size_t i = 0; i < from.ComponentCount(); ++i)
    {
        Component* c = from.ComponentAt(i);
        if (!c || c->IsDestroyed()) continue;
        const TypeInfo* type = c->GetTypeInfo();
        std::unique_ptr<Object> made = type ? type->Create() : nullptr;
        auto* copy = dynamic_cast<Component*>(made.get());
        if (!copy)
        {
            Log::Error("Cannot copy a component of '" + from.Path() + "': its type is not registered");
            continue;
        }
        made.release();
        std::unique_ptr<Component> owned(copy);
        copy->SetEnabled(c->Enabled());
        JsonError error;
        if (!Json::Fill(Json::Snapshot(MakeRecordRef(*c)), MakeRecordRef(*copy), &error))
            Log::Error("Copy of '" + from.Path() + "': " + error.ToString());
        to.AddComponent(std::move(owned));
        jobs.push_back({c, copy});
    }
    for (size_t i = 0; i < from.ChildCount(); ++i)
    {
        SceneObject* child = from.Child(i);
        if (!child || child->IsDestroyed() || child == copyRoot) continue;
        SceneObject* copy = to.CreateChild(child->Name());
        CloneTree(*child, *copy, copyRoot, map, jobs);
        copy->SetActive(child->ActiveSelf());
    }
}

/// Binds the copies' references: into the copied subtree when the original pointed there.
class CloneResolver final : public RefWalker
{
public:
    CloneResolver(Scene* scene, const std::unordered_map<const SceneObject*, SceneObject*>& map)
        : m_Scene(scene), m_Map(map)
    {
    }
    void ResolveRef(const char*, ObjectRefBase& ref) override
    {
        if (ref.Path().empty() || !m_Scene) return;
        SceneObject* target = m_Scene->FindByPath(ref.Path());
        if (!target) return;
        auto it = m_Map.find(target);
        ref.Bind(it != m_Map.end() ? it->second : target);
    }

private:
    Scene* m_Scene;
    const std::unordered_map<const SceneObject*, SceneObject*>& m_Map;
};
} // namespace

SceneObject* Templates::Clone(SceneObject& original, SceneObject* parent, Scene* scene)
{
    Scene* target = TargetScene(parent, scene ? scene : original.GetScene());
    if (!target) return nullptr;
    SceneObject* root = parent ? parent->CreateChild(original.Name()) : target->CreateObject(original.Name());
    // Held inactive while it is built so hooks see filled fields.
    root->SetActive(false);
    std::unordered_map<const SceneObject*, SceneObject*> map;
    std::vector<CloneJob> jobs;
    CloneTree(original, *root, root, map, jobs);
    CloneResolver resolver(original.GetScene(), map);
    for (auto& job : jobs)
        if (IsAlive(job.To)) job.To->Reflect(resolver);
    root->SetActive(original.ActiveSelf());
    return root;
}

} // namespace Engine
