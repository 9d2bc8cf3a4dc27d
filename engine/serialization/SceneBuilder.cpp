/*
 * Turns parsed JSON object entries into live scene objects in two phases. BuildRoot walks an entry
 * depth first, creating objects, filling components and queueing what has to wait. Finish then
 * binds object references by path, runs the handlers of extra keys and activates held roots, in
 * that order. The phases are apart because a reference may name an object that is built later. A
 * template is built first and the keys of the entry that uses it are applied on top. A faulty
 * value is reported and skipped, and the build goes on.
 */
#include "engine/serialization/SceneBuilder.h"

#include <set>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine::Detail
{

// The map is constructed on the first call, so code that runs during static initialization can use
// it whatever the order of the source files.
std::map<std::string, SceneFiles::ObjectKeyHandler, std::less<>>& ObjectKeyHandlers()
{
    static std::map<std::string, SceneFiles::ObjectKeyHandler, std::less<>> handlers;
    return handlers;
}

std::map<std::string, SceneFiles::ObjectKeyWriter, std::less<>>& ObjectKeyWriters()
{
    static std::map<std::string, SceneFiles::ObjectKeyWriter, std::less<>> writers;
    return writers;
}

namespace
{

// Keys that BuildObject handles itself. They are tested before the registered handlers, so a
// handler registered under one of these names is not run.
const std::set<std::string, std::less<>> OBJECT_KEYS = {"name",       "tag",      "layer",   "active",
                                                        "transform",  "components", "children", "template"};
const std::set<std::string, std::less<>> COMPONENT_KEYS = {"type", "enabled", "fields"};

/// The transform part of an object entry.
struct TransformEntry
{
    Vector3 position;
    Quaternion rotation;
    Vector3 euler;
    Vector3 scale = Vector3::One();
    void Reflect(FieldVisitor& v)
    {
        Field(v, "position", position);
        Field(v, "rotation", rotation);
        Field(v, "euler", euler);
        Field(v, "scale", scale);
    }
};

/// The object a template instance was built from, so paths inside the template resolve from it.
struct InstanceBase
{
    // The first path segment that stands for Root. It is kept apart from the object's own name,
    // because the entry using the template may rename the object.
    std::string RootName;
    // Null until BuildObject has its first object for this base.
    SceneObject* Root = nullptr;
};

// What Finish needs to bind one component's references. Comp is not owned and must pass IsAlive
// before use.
struct BuiltComponent
{
    Component* Comp;
    // The file at build time; m_File may name another one by the time Finish reports.
    std::string File;
    std::shared_ptr<InstanceBase> Base;
};

// An extra key of an object entry, kept until Finish so that its handler runs when the whole tree
// exists.
struct PendingKey
{
    Ref<SceneObject> Object;
    std::string Key;
    JsonValue Value;
    std::string File;
};

} // namespace

class SceneBuilder::Impl
{
public:
    Impl(Scene& scene, std::string file, std::vector<std::string>* problems)
        : m_Scene(scene), m_File(std::move(file)), m_Problems(problems)
    {
    }

    /// When set, each root object built is kept inactive until the build is over, so no hook of a
    /// running scene sees unfilled fields or unbound references.
    bool HoldRoots = false;

    // The hold goes to the first object created below this call, so children are not held
    // themselves. Resetting it afterwards covers an entry that created nothing.
    SceneObject* BuildRoot(const JsonValue& node, SceneObject* parent, const std::shared_ptr<InstanceBase>& base,
                           const std::string& where)
    {
        m_HoldNext = HoldRoots;
        SceneObject* obj = BuildObject(node, parent, base, where);
        m_HoldNext = false;
        return obj;
    }

    // Returns null when the entry is not a JSON object; other faults are reported and leave that
    // part at its default. A template that cannot be loaded still yields a plain object with the
    // entry's own keys. `where` names the entry in reports until the object has a path.
    SceneObject* BuildObject(const JsonValue& node, SceneObject* parent, const std::shared_ptr<InstanceBase>& base,
                             const std::string& where)
    {
        if (!node.IsObject())
        {
            Report(where, "an object entry must be a JSON object");
            return nullptr;
        }
        SceneObject* obj = nullptr;
        // The components the template gave the object: an entry of the same type fills one of them.
        std::vector<Component*> inherited;
        if (node.Has("template"))
        {
            JsonValue t = node.Get("template");
            if (!t.IsString())
                Report(where, "\"template\" must be a resource path");
            else if (auto tmpl = AssetCache::Instance().Load<SceneTemplate>(t.AsString()))
            {
                // Shares ownership of the template for as long as this builder lives.
                m_Held.push_back(tmpl);
                // Each instance gets its own base, so two instances of one template resolve their
                // inner paths to their own objects.
                auto inner = std::make_shared<InstanceBase>();
                inner->RootName = tmpl->RootName();
                std::string outerFile = m_File;
                // Reports, components and pending keys made inside the template must carry its
                // file. The outer file is put back for the rest of this entry.
                m_File = tmpl->File();
                obj = BuildObject(tmpl->Root(), parent, inner, where);
                m_File = outerFile;
                // Listed before this entry's own components are built, so only those from the
                // template can be matched.
                if (obj)
                    for (size_t i = 0; i < obj->ComponentCount(); ++i) inherited.push_back(obj->ComponentAt(i));
            }
            else
                Report(where, "template '" + t.AsString() + "' could not be loaded");
        }

        // An instance without a "name" keeps the name the template gave it.
        std::string name = obj ? obj->Name() : std::string("Object");
        if (node.Has("name"))
        {
            if (node.Get("name").IsString())
                name = node.Get("name").AsString();
            else
                Report(where, "\"name\" must be a string");
        }
        if (!obj)
        {
            obj = parent ? parent->CreateChild(name) : m_Scene.CreateObject(name);
            // For an entry with a template the nested call creates the object, so the hold is
            // taken there. Deactivating comes before any component is added.
            if (m_HoldNext)
            {
                m_HoldNext = false;
                // The flag is the state Finish will apply: active, unless an "active" key says
                // otherwise.
                m_HeldRoots.push_back({Ref<SceneObject>(obj), true});
                obj->SetActive(false);
            }
        }
        else
            obj->SetName(name);
        // Children are built with the same base, but Root is already set by then, so the top
        // object stays the root.
        if (base && !base->Root) base->Root = obj;
        // Taken after naming, so that reports show the final name.
        const std::string path = obj->Path();

        if (node.Has("tag"))
        {
            if (node.Get("tag").IsString())
                obj->SetTag(node.Get("tag").AsString());
            else
                Report(path, "\"tag\" must be a string");
        }
        if (node.Has("layer"))
        {
            JsonValue l = node.Get("layer");
            // 0 and 31 are accepted; 32 or 1.5 is reported and the layer stays as it was.
            if (!l.IsInteger() || l.AsInt(-1) < 0 || l.AsInt(-1) > 31)
                Report(path, "\"layer\" must be an integer from 0 to 31");
            else
                obj->SetLayer(static_cast<int>(l.AsInt()));
        }
        if (node.Has("active"))
        {
            if (!node.Get("active").IsBool())
                Report(path, "\"active\" must be true or false");
            else if (auto* held = FindHeld(obj))
                held->second = node.Get("active").AsBool();
            else
                obj->SetActive(node.Get("active").AsBool());
        }
        if (node.Has("transform")) ApplyTransform(node.Get("transform"), *obj, path);
        if (node.Has("components"))
        {
            JsonValue list = node.Get("components");
            if (!list.IsArray())
                Report(path, "\"components\" must be an array");
            else
                for (size_t i = 0; i < list.Size(); ++i) BuildComponent(list.At(i), *obj, path, base, inherited);
        }
        if (node.Has("children"))
        {
            JsonValue list = node.Get("children");
            if (!list.IsArray())
                Report(path, "\"children\" must be an array");
            else
                for (size_t i = 0; i < list.Size(); ++i)
                    BuildObject(list.At(i), obj, base, path + "/<child " + std::to_string(i) + ">");
        }
        // This loop runs after the children are built, so their keys are queued before their
        // parent's, and a template's keys before those of the entry using it.
        for (const std::string& key : node.Keys())
        {
            if (OBJECT_KEYS.count(key)) continue;
            if (ObjectKeyHandlers().count(key))
                m_Pending.push_back({Ref<SceneObject>(obj), key, node.Get(key), m_File});
            else
                Report(path, "unknown key \"" + key + "\"");
        }
        return obj;
    }

    /// Binds the object references of every built component, then runs the per-object key handlers.
    void Finish()
    {
        // References are bound in all components before the first key handler runs, so handlers
        // can rely on them.
        for (auto& built : m_Components)
        {
            if (!IsAlive(built.Comp)) continue;
            Resolver r(*this, built);
            built.Comp->Reflect(r);
        }
        // Moved out of the member, so a second call would not run the same keys again.
        std::vector<PendingKey> pending = std::move(m_Pending);
        m_Pending.clear();
        for (auto& p : pending)
        {
            // The object may be gone by now, for instance through an earlier handler.
            SceneObject* obj = p.Object.Get();
            if (!obj) continue;
            auto it = ObjectKeyHandlers().find(p.Key);
            if (it == ObjectKeyHandlers().end()) continue;
            SceneObjectContext context;
            context.TargetScene = &m_Scene;
            context.Object = obj;
            context.File = p.File;
            std::string path = obj->Path();
            std::string file = p.File;
            // Path and file are captured by value and outlive this loop step, but `this` is
            // captured too, so Report must not be called once the builder is gone.
            context.Report = [this, path, file](const std::string& message) { ReportIn(file, path, message); };
            // A copy, so the function being run stays intact if the map entry is replaced
            // meanwhile.
            ObjectKeyHandler handler = it->second;
            try
            {
                handler(context, p.Value);
            }
            catch (const std::exception& e)
            {
                // One failing handler is reported and the remaining keys still run.
                ReportIn(file, path, "\"" + p.Key + "\" failed: " + e.what());
            }
        }
        // Comes last, so activation hooks see filled fields, bound references and handled keys.
        // Roots whose flag is false stay inactive.
        std::vector<std::pair<Ref<SceneObject>, bool>> held = std::move(m_HeldRoots);
        m_HeldRoots.clear();
        for (auto& [obj, active] : held)
            if (SceneObject* o = obj.Get(); o && active) o->SetActive(true);
    }

private:
    using ObjectKeyHandler = SceneFiles::ObjectKeyHandler;

    // Visits the reference fields of one component and turns their stored paths into bound
    // objects.
    class Resolver final : public RefWalker
    {
    public:
        Resolver(Impl& b, const BuiltComponent& built) : m_B(b), m_Built(built) {}
        void ResolveRef(const char* name, ObjectRefBase& ref) override
        {
            const std::string& path = ref.Path();
            // An empty path means no reference is set, which is not a fault.
            if (path.empty()) return;
            SceneObject* target = Find(path);
            std::string owner = m_Built.Comp->GetSceneObject() ? m_Built.Comp->GetSceneObject()->Path() : "";
            std::string field = name ? std::string(name) : std::string("element");
            if (!target)
                m_B.ReportIn(m_Built.File, owner, "field '" + field + "': no object at '" + path + "'");
            else if (!ref.Bind(target))
                m_B.ReportIn(m_Built.File, owner,
                             "field '" + field + "': object '" + path + "' has no " + ref.TargetKind() +
                                 " of the field's type");
        }

    private:
        // Paths are tried against the template instance first. With RootName "Door", "Door" gives
        // the instance's root and "Door/Hinge" looks up "Hinge" below it, even if the root was
        // renamed. Once the first segment matches, a missing child is not searched for in the
        // scene; any other path is looked up from the scene.
        SceneObject* Find(const std::string& path) const
        {
            const InstanceBase* base = m_Built.Base.get();
            if (base && base->Root && IsAlive(base->Root))
            {
                size_t slash = path.find('/');
                std::string_view first = std::string_view(path).substr(0, slash);
                if (first == base->RootName)
                    return slash == std::string::npos ? base->Root : base->Root->FindChild(path.substr(slash + 1));
            }
            return m_B.m_Scene.FindByPath(path);
        }
        Impl& m_B;
        const BuiltComponent& m_Built;
    };

    // Works on a copy and writes it back at the end, so a type error leaves the whole transform
    // unchanged.
    void ApplyTransform(const JsonValue& node, SceneObject& obj, const std::string& path)
    {
        if (!node.IsObject())
        {
            Report(path, "\"transform\" must be an object");
            return;
        }
        Transform& t = obj.GetTransform();
        // Starts from the current values because a fill keeps what the JSON leaves out: an
        // instance giving only "position" keeps the template's rotation and scale.
        TransformEntry entry;
        entry.position = t.LocalPosition();
        entry.rotation = t.LocalRotation();
        entry.scale = t.LocalScale();
        std::vector<std::string> unknown;
        JsonFillOptions options;
        options.UnknownKeys = &unknown;
        JsonError error;
        if (!Json::Fill(node, MakeRecordRef(entry), &error, options))
        {
            Report(path, "transform field '" + error.FieldPath + "': " + error.Message);
            return;
        }
        for (auto& key : unknown) Report(path, "unknown transform key \"" + key + "\"");
        // "euler" wins when both it and "rotation" are given.
        if (node.Has("euler")) entry.rotation = Quaternion::Euler(entry.euler);
        t.SetLocalPosition(entry.position);
        t.SetLocalRotation(entry.rotation);
        t.SetLocalScale(entry.scale);
    }

    /// Builds a component entry, or, on a template instance, fills the first component of the entry's
    /// exact type that the template gave the object and no earlier entry took (`inherited`).
    void BuildComponent(const JsonValue& node, SceneObject& obj, const std::string& path,
                        const std::shared_ptr<InstanceBase>& base, std::vector<Component*>& inherited)
    {
        if (!node.IsObject() || !node.Get("type").IsString())
        {
            Report(path, "a component entry must be an object with a \"type\" string");
            return;
        }
        const std::string typeName = node.Get("type").AsString();
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        if (!type)
        {
            Report(path, "unknown type '" + typeName + "'");
            return;
        }
        if (type->IsAbstract())
        {
            Report(path, "type '" + typeName + "' cannot be created");
            return;
        }
        for (auto it = inherited.begin(); it != inherited.end(); ++it)
        {
            // Compares type infos for identity, so a component of a derived type does not match.
            if (!IsAlive(*it) || (*it)->GetTypeInfo() != type) continue;
            Component* c = *it;
            // Each inherited component is taken once: with two of a type, the first two entries
            // fill them in order and a third creates a new one. The pointer is copied first
            // because erase invalidates the iterator.
            inherited.erase(it);
            // Nothing is added to m_Components here. What the template's entries built is already
            // listed there with the template's base, so paths set by this entry resolve from that
            // base too.
            FillComponent(node, *c, path, typeName);
            return;
        }
        std::unique_ptr<Object> made;
        try
        {
            made = type->Create();
        }
        catch (const std::exception& e)
        {
            Report(path, "type '" + typeName + "' failed to construct: " + e.what());
            return;
        }
        // Checked while `made` still owns the object, so a type that is not a component is
        // destroyed on return.
        if (!dynamic_cast<Component*>(made.get()))
        {
            Report(path, "type '" + typeName + "' is not a component");
            return;
        }
        std::unique_ptr<Component> owned(static_cast<Component*>(made.release()));
        Component* c = owned.get();
        FillComponent(node, *c, path, typeName);
        // Added once filled: on an object that is not active yet no hook runs before activation.
        obj.AddComponent(std::move(owned));
        // Queued with the current file and base, as both may differ by the time Finish binds the
        // references.
        m_Components.push_back({c, m_File, base});
    }

    /// Applies an entry's "enabled" and "fields" to a component.
    void FillComponent(const JsonValue& node, Component& comp, const std::string& path, const std::string& typeName)
    {
        Component* c = &comp;
        // Unknown keys are reported only; the known ones still apply.
        for (const std::string& key : node.Keys())
            if (!COMPONENT_KEYS.count(key)) Report(path, typeName + ": unknown key \"" + key + "\"");
        if (node.Has("enabled"))
        {
            if (node.Get("enabled").IsBool())
                c->SetEnabled(node.Get("enabled").AsBool());
            else
                Report(path, typeName + ": \"enabled\" must be true or false");
        }
        if (node.Has("fields"))
        {
            std::vector<std::string> unknown;
            JsonFillOptions options;
            options.UnknownKeys = &unknown;
            JsonError error;
            // A type error stops the fill at that field. Earlier fields keep their new values,
            // later ones their old, and the component stays in use.
            if (!Json::Fill(node.Get("fields"), MakeRecordRef(*c), &error, options))
                Report(path, typeName + ": field '" + error.FieldPath + "': " + error.Message);
            for (auto& key : unknown) Report(path, typeName + ": unknown field '" + key + "'");
        }
    }

    // For use while building, when m_File is the file of the current entry. Finish calls ReportIn
    // with the stored file instead.
    void Report(const std::string& objectPath, const std::string& message) { ReportIn(m_File, objectPath, message); }
    void ReportIn(const std::string& file, const std::string& objectPath, const std::string& message)
    {
        // Gives, for example, "<scene>: object 'Door': unknown type 'Lock'" when there is no file
        // name.
        std::string line = (file.empty() ? std::string("<scene>") : file) + ": object '" + objectPath + "': " + message;
        Log::Error(line);
        if (m_Problems) m_Problems->push_back(line);
    }

    // Held by reference, so the scene must outlive the builder.
    Scene& m_Scene;
    // File of the entry being built; switched while a template is built.
    std::string m_File;
    // Not owned and may be null, in which case faults go to the log alone.
    std::vector<std::string>* m_Problems;
    std::vector<BuiltComponent> m_Components;
    std::vector<PendingKey> m_Pending;
    std::vector<std::shared_ptr<SceneTemplate>> m_Held;
    // The pointer is valid only until m_HeldRoots next changes, so use it at once. Null means the
    // object is not a held root.
    std::pair<Ref<SceneObject>, bool>* FindHeld(SceneObject* obj)
    {
        for (auto& h : m_HeldRoots)
            if (h.first.Get() == obj) return &h;
        return nullptr;
    }

    // True from BuildRoot until the first object is created.
    bool m_HoldNext = false;
    std::vector<std::pair<Ref<SceneObject>, bool>> m_HeldRoots;
};

SceneBuilder::SceneBuilder(Scene& scene, std::string file, std::vector<std::string>* problems)
    : m_Impl(std::make_unique<Impl>(scene, std::move(file), problems))
{
}

// Defined here, where Impl is complete, as destroying the unique_ptr requires. Without a call to
// Finish, references stay unbound and held roots stay inactive.
SceneBuilder::~SceneBuilder() = default;

// Affects roots built after this call, not those built before.
void SceneBuilder::SetHoldRoots(bool hold) { m_Impl->HoldRoots = hold; }

// An empty `templateRoot` means no base, so paths resolve from the scene alone. Otherwise the
// object built becomes the base's root, and references starting with that name resolve from it.
SceneObject* SceneBuilder::BuildRoot(const JsonValue& node, SceneObject* parent, std::string_view templateRoot,
                                     const std::string& where)
{
    std::shared_ptr<InstanceBase> base;
    if (!templateRoot.empty())
    {
        base = std::make_shared<InstanceBase>();
        base->RootName = std::string(templateRoot);
    }
    return m_Impl->BuildRoot(node, parent, base, where);
}

// Call once, after the last BuildRoot, so that references between roots find their targets.
void SceneBuilder::Finish() { m_Impl->Finish(); }

/// Checks the top level of a scene or template file; the objects array on success.
bool ObjectsOf(const JsonValue& root, JsonValue& objects, std::string& error)
{
    if (!root.IsObject())
    {
        error = "a scene file must be a JSON object";
        return false;
    }
    // A missing key gives a null value, so the one array check covers both a missing and a wrongly
    // typed "objects".
    objects = root.Get("objects");
    if (!objects.IsArray())
    {
        error = "a scene file needs an \"objects\" array";
        return false;
    }
    return true;
}

void ReportLine(std::vector<std::string>* problems, const std::string& line)
{
    Log::Error(line);
    if (problems) problems->push_back(line);
}

// The parent decides even when a scene is given too, so the new objects land in the parent's
// scene. With neither, the active scene is used; the result is null when no runtime exists, so
// callers must check it.
Scene* TargetScene(SceneObject* parent, Scene* scene)
{
    if (parent) return parent->GetScene();
    if (scene) return scene;
    Runtime* rt = Runtime::Current();
    return rt ? rt->Scenes().ActiveScene() : nullptr;
}

} // namespace Engine::Detail
