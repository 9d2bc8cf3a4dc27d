#pragma once
// Scene files (content/Scenes/*.json) and templates in the same format: object trees with name, tag,
// layer, active flag, transform, components by registered type name with their fields, and children.
//
//   {"objects": [{"name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//                 "transform": {"position": {...}, "rotation": {...} or "euler": {...}, "scale": {...}},
//                 "components": [{"type": "Game.Door", "enabled": true, "fields": {"m_Handle": "Door/Handle"}}],
//                 "children": [...],
//                 "template": "Templates/Crate"}]}
//
// An entry with "template" is an instance of that template; its other keys override or add to it (a
// component entry of a type the template already put on the object fills that component).
// Object references are paths from the scene root (inside a template, from the template's root) and
// are bound once the whole scene is built. Further per-object keys ("bindings") go to registered handlers.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/serialization/Json.h"

namespace Engine
{

class Component;
class Scene;
class SceneObject;
class SceneLoader;

/// What a handler of a per-object key gets.
struct SceneObjectContext
{
    Scene* TargetScene = nullptr;
    SceneObject* Object = nullptr;
    /// The file the key was read from.
    std::string File;
    /// Reports a fault of this object with the file and object path.
    std::function<void(const std::string& message)> Report;
};

/// A template: a scene-object tree read from a file, instantiated by building a copy.
class SceneTemplate
{
public:
    const std::string& Path() const { return m_Path; }
    const std::string& File() const { return m_File; }
    /// The root object's entry.
    const JsonValue& Root() const { return m_Root; }
    std::string RootName() const;

    /// Loads and checks a template (its nested templates too); refuses one that includes itself.
    static std::shared_ptr<SceneTemplate> Load(const std::string& path, std::string& error);

private:
    std::string m_Path;
    std::string m_File;
    JsonValue m_Root;
    std::vector<std::shared_ptr<SceneTemplate>> m_Nested;
};

class SceneFiles
{
public:
    static constexpr const char* FOLDER = "Scenes";
    using ObjectKeyHandler = std::function<void(const SceneObjectContext& context, const JsonValue& value)>;

    /// Writes an optional key of an object entry: the key's JSON value, or empty when the object has none.
    using ObjectKeyWriter = std::function<std::string(const SceneObject& object)>;

    /// Handles an optional key of object entries; runs once the scene (or instance) is built and its
    /// references bound, before activation. The writer, when given, writes the key back.
    static void RegisterObjectKey(std::string key, ObjectKeyHandler handler, ObjectKeyWriter writer = {});
    static void UnregisterObjectKey(std::string_view key);

    /// Builds the objects of a scene file into the scene. False, with nothing built, when the text is not
    /// a scene file; faults of single objects, components or fields are reported and the rest loads.
    static bool BuildFromText(std::string_view text, std::string_view file, Scene& scene,
                              std::vector<std::string>* problems = nullptr);
    /// Builds the scene named `name` (a file added with AddFile, else the resource "Scenes/<name>").
    static bool Build(std::string_view name, Scene& scene, std::vector<std::string>* problems = nullptr);
    static bool Has(std::string_view name);
    /// Scene names under the content root's scene folder, and the added files.
    static std::vector<std::string> List();
    /// A scene file outside the content root, loaded under a name.
    static void AddFile(std::string name, std::string path);
    /// The scene file of a scene's roots: one object per line, keys in the reader's order, component
    /// fields in declaration order, floats by the JSON float rule, references as paths. The reader builds
    /// the same tree from it, and the same tree always gives the same bytes. Objects being destroyed and
    /// components of unregistered types are left out.
    static std::string WriteText(const Scene& scene);
    /// The entry of one object and its subtree, compact.
    static std::string WriteObject(const SceneObject& object);

    /// Makes the scene files a source of the loader.
    static void Install(SceneLoader& loader);
};

class Templates
{
public:
    /// A copy of the template under `parent` (null: a root of `scene`, else of the active scene). Its
    /// created and enabled hooks run before this returns when it lands in an active place.
    static SceneObject* Instantiate(const SceneTemplate& source, SceneObject* parent, Scene* scene = nullptr,
                                    std::vector<std::string>* problems = nullptr);
    static SceneObject* Instantiate(const AssetRef<SceneTemplate>& source, SceneObject* parent,
                                    Scene* scene = nullptr);
    /// A copy of an object and its subtree, made through reflection; references into the subtree point at
    /// the copies, others keep their targets, and the clone steps copy what reflection does not reach.
    static SceneObject* Clone(SceneObject& original, SceneObject* parent, Scene* scene = nullptr);

    /// Copies module state of a component that its fields do not hold (scene wiring); `remap` gives the
    /// copy of a component inside the cloned subtree, or the component itself.
    using CloneStep = std::function<void(const Component& from, Component& to,
                                         const std::function<Component*(Component*)>& remap)>;
    /// Registered by modules at start-up; ClearCloneSteps forgets them before they register again.
    static void RegisterCloneStep(CloneStep step);
    static void ClearCloneSteps();
};

} // namespace Engine
