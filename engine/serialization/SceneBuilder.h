#pragma once
// The scene-file builder shared by scene files, templates and clones: it turns object entries into
// scene objects, binds their references once everything is built and runs the per-object key handlers.
// Internal to engine/serialization.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/serialization/Json.h"
#include "engine/serialization/SceneFile.h"

namespace Engine::Detail
{

/// The handlers of optional object keys, by key.
std::map<std::string, SceneFiles::ObjectKeyHandler, std::less<>>& ObjectKeyHandlers();
/// The writers of optional object keys, by key (written in key order).
std::map<std::string, SceneFiles::ObjectKeyWriter, std::less<>>& ObjectKeyWriters();

/// Reaches the object references inside records, lists and polymorphic fields of a component.
class RefWalker : public ObjectRefResolver
{
public:
    void VisitRecord(const char*, const RecordRef& r) override { r.Reflect(*this); }
    void VisitList(const char*, ListAdapter& a) override
    {
        for (size_t i = 0; i < a.Size(); ++i)
            a.VisitElement(i, *this);
    }
    void VisitPolymorphic(const char*, PolymorphicAdapter& a) override
    {
        RecordRef r = a.Get();
        if (r.Target) r.Reflect(*this);
    }
};

class SceneBuilder
{
public:
    SceneBuilder(Scene& scene, std::string file, std::vector<std::string>* problems);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    /// When set, each root object built is kept inactive until the build is over, so no hook of a
    /// running scene sees unfilled fields or unbound references.
    void SetHoldRoots(bool hold);
    /// Builds one object entry (and its subtree) under `parent`, or as a root of the scene. A template's
    /// root entry names `templateRoot`, from which paths inside it resolve; empty for a scene's own entry.
    SceneObject* BuildRoot(const JsonValue& node, SceneObject* parent, std::string_view templateRoot,
                           const std::string& where);
    /// Binds the object references of every built component, runs the per-object key handlers and
    /// activates the held roots.
    void Finish();

private:
    class Impl;
    std::unique_ptr<Impl> m_Impl;
};

/// Checks the top level of a scene or template file; the objects array on success.
bool ObjectsOf(const JsonValue& root, JsonValue& objects, std::string& error);
/// Logs a fault and adds it to the caller's list, when there is one.
void ReportLine(std::vector<std::string>* problems, const std::string& line);
/// Where a copy lands: the parent's scene, else the given scene, else the active one.
Scene* TargetScene(SceneObject* parent, Scene* scene);

} // namespace Engine::Detail
