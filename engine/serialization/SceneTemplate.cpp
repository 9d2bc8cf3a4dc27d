// Templates: scene-object trees in their own files, checked once when loaded and instantiated by building
// a copy of their entries.
#include <algorithm>
#include <set>

#include "engine/Modules.h"
#include "engine/core/Resources.h"
#include "engine/serialization/SceneBuilder.h"

namespace Engine
{

using namespace Detail;

namespace
{

/// Templates being loaded right now, innermost last, to refuse one that includes itself.
std::vector<std::string>& LoadingTemplates()
{
    static std::vector<std::string> stack;
    return stack;
}
// Paths that were on the loading stack when a cycle was found. They let LoadNested tell a nested
// load that failed through a cycle from one that failed for another reason.
std::set<std::string>& CyclicTemplates()
{
    static std::set<std::string> cyclic;
    return cyclic;
}

/// Loads the templates an entry tree names; false when one includes the template being loaded.
bool LoadNested(const JsonValue& node, std::vector<std::shared_ptr<SceneTemplate>>& nested,
                std::string& error)
{
    if (!node.IsObject()) return true;
    JsonValue t = node.Get("template");
    if (t.IsString())
    {
        const std::string path = t.AsString();
        auto& stack = LoadingTemplates();
        // Say A includes B and B includes A. While B loads, the stack is {A, B}, so meeting A
        // marks both as cyclic and B fails. Back in A, the load of B gives null, B is found in the
        // cyclic set, and A is refused too.
        if (std::find(stack.begin(), stack.end(), path) != stack.end())
        {
            error = "template '" + path + "' includes itself";
            for (auto& p : stack)
                CyclicTemplates().insert(p);
            return false;
        }
        // The outer template keeps a shared pointer to each nested one, so they live at least as
        // long as it does. A nested template that fails for a reason other than a cycle does not
        // fail the outer one here.
        if (auto loaded = AssetCache::Instance().Load<SceneTemplate>(path))
            nested.push_back(loaded);
        else if (CyclicTemplates().count(path))
        {
            error = "template '" + path + "' includes itself";
            return false;
        }
    }
    JsonValue children = node.Get("children");
    for (size_t i = 0; i < children.Size(); ++i)
        if (!LoadNested(children.At(i), nested, error)) return false;
    return true;
}

} // namespace

// Has to run before templates are loaded through the asset cache, which LoadNested also uses for
// nested ones.
void RegisterSerializationModule()
{
    AssetCache::Instance().RegisterLoader<SceneTemplate>(&SceneTemplate::Load);
}

// ---- SceneTemplate

std::string SceneTemplate::RootName() const { return m_Root.Get("name").AsString("Object"); }

// Reads, parses and checks the file, then loads the templates its entries name. On failure it
// returns null and leaves the reason in `error`.
std::shared_ptr<SceneTemplate> SceneTemplate::Load(const std::string& path, std::string& error)
{
    auto& stack = LoadingTemplates();
    if (std::find(stack.begin(), stack.end(), path) != stack.end())
    {
        error = "template '" + path + "' includes itself";
        for (auto& p : stack)
            CyclicTemplates().insert(p);
        return nullptr;
    }
    std::string text;
    if (!Resources::ReadText(path, text, &error)) return nullptr;
    auto t = std::make_shared<SceneTemplate>();
    t->m_Path = path;
    t->m_File = Resources::FindFile(path);
    JsonError fault;
    std::optional<JsonValue> doc = Json::Parse(text, &fault, t->m_File);
    if (!doc)
    {
        error = fault.ToString();
        return nullptr;
    }
    JsonValue objects;
    if (!ObjectsOf(*doc, objects, error))
    {
        error = t->m_File + ": " + error;
        return nullptr;
    }
    if (objects.Size() != 1)
    {
        error = t->m_File + ": a template holds exactly one root object";
        return nullptr;
    }
    t->m_Root = objects.At(0);
    // The path is on the stack only while its nested templates load. It is popped before the
    // result is looked at, so a failure also leaves the stack as it was found.
    stack.push_back(path);
    bool ok = LoadNested(t->m_Root, t->m_Nested, error);
    stack.pop_back();
    if (!ok)
    {
        error = t->m_File + ": " + error;
        return nullptr;
    }
    return t;
}

// ---- Templates

SceneObject* Templates::Instantiate(const SceneTemplate& source, SceneObject* parent, Scene* scene,
                                    std::vector<std::string>* problems)
{
    Scene* target = TargetScene(parent, scene);
    if (!target)
    {
        ReportLine(problems, "Template '" + source.Path() + "': no scene to instantiate it in");
        return nullptr;
    }
    SceneBuilder builder(*target, source.File(), problems);
    // Holds the root whatever the state of the scene, unlike a scene build, which does so only
    // when the scene is already loaded.
    builder.SetHoldRoots(true);
    // The root's name serves twice: as the start of reference paths inside the template and as the
    // label in fault messages.
    SceneObject* root = builder.BuildRoot(source.Root(), parent, source.RootName(), source.RootName());
    // Must come before the return: until then references are unbound and the root is still held
    // inactive.
    builder.Finish();
    return root;
}

// Returns null without a report when the reference yields no template.
SceneObject* Templates::Instantiate(const AssetRef<SceneTemplate>& source, SceneObject* parent, Scene* scene)
{
    const SceneTemplate* t = source.Get();
    if (!t) return nullptr;
    return Instantiate(*t, parent, scene);
}

} // namespace Engine
