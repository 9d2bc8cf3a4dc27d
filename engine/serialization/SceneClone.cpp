// Clone: a copy of a scene object and its subtree, made through reflection.
#include <unordered_map>
#include <vector>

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
// Pairs an original component with its copy. The pairs are kept until the whole tree exists,
// because a component may refer to an object that is copied after it.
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
    // Entered before the children are visited, so the map holds the root and each copied
    // descendant by the time references are bound.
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
        // Ownership passes from the Object pointer to a Component pointer only after the cast has
        // succeeded. When the cast fails, `made` still owns the object and frees it on `continue`.
        made.release();
        std::unique_ptr<Component> owned(copy);
        copy->SetEnabled(c->Enabled());
        JsonError error;
        // The values travel as a JSON snapshot and are filled in before AddComponent, so the
        // component joins its object with its fields set. A fault is logged and the copy is added
        // all the same.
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
        // Set after the recursion, when the child's own subtree and components are in place.
        copy->SetActive(child->ActiveSelf());
    }
}

/// The targets of a component's object references, in visiting order.
class TargetCollector final : public RefWalker
{
public:
    // An unset reference is stored as null instead of being skipped, so index i is always the i-th
    // reference visited.
    std::vector<SceneObject*> Targets;
    void ResolveRef(const char*, ObjectRefBase& ref) override { Targets.push_back(ref.TargetObject()); }
};

/// Binds a copy's references to what the original's pointed at, or to its copy when inside the subtree.
class CloneResolver final : public RefWalker
{
public:
    CloneResolver(const std::vector<SceneObject*>& targets,
                  const std::unordered_map<const SceneObject*, SceneObject*>& map)
        : m_Targets(targets), m_Map(map)
    {
    }
    // Matches references by position alone. With targets {A, null, B} and only A inside the
    // subtree, the first reference binds to A's copy, the second is left as it is and the third
    // binds to B itself.
    void ResolveRef(const char*, ObjectRefBase& ref) override
    {
        SceneObject* target = m_Next < m_Targets.size() ? m_Targets[m_Next] : nullptr;
        // Advances before the null check, otherwise one unset reference would shift all the later
        // ones onto the wrong target.
        ++m_Next;
        if (!target) return;
        auto it = m_Map.find(target);
        ref.Bind(it != m_Map.end() ? it->second : target);
    }

private:
    const std::vector<SceneObject*>& m_Targets;
    const std::unordered_map<const SceneObject*, SceneObject*>& m_Map;
    size_t m_Next = 0;
};

std::vector<Templates::CloneStep>& CloneSteps()
{
    static std::vector<Templates::CloneStep> steps;
    return steps;
}
} // namespace

void Templates::RegisterCloneStep(CloneStep step) { CloneSteps().push_back(std::move(step)); }

void Templates::ClearCloneSteps() { CloneSteps().clear(); }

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
    // Completed before the first clone step runs, so `remap` can answer for a component whose own
    // pair comes later in the list.
    std::unordered_map<const Component*, Component*> components;
    for (auto& job : jobs)
        components[job.From] = job.To;
    const auto remap = [&components](Component* c) -> Component*
    {
        auto it = components.find(c);
        return it != components.end() ? it->second : c;
    };
    for (auto& job : jobs)
    {
        // A clone step run for an earlier pair may have destroyed either side of this one.
        if (!IsAlive(job.To) || !IsAlive(job.From)) continue;
        // Both walks must meet the references in the same order. That is why the copy's fields,
        // lists included, were filled from the original first.
        TargetCollector targets;
        job.From->Reflect(targets);
        CloneResolver resolver(targets.Targets, map);
        job.To->Reflect(resolver);
        // Iterates over a copy of the list, so a step that registers or clears steps does not
        // invalidate this loop.
        for (auto& step : std::vector(CloneSteps()))
            step(*job.From, *job.To, remap);
    }
    // Comes last, so hooks started by activation see bound references and finished clone steps. A
    // copy of an inactive original stays inactive.
    root->SetActive(original.ActiveSelf());
    return root;
}

} // namespace Engine
