/*
 * Turns a scene name or scene text into objects in a scene. A name is looked up first among the
 * added files and then among the resources under the scene folder; the text found is parsed,
 * checked and handed entry by entry to a SceneBuilder, whose Finish binds references across all of
 * them. The object-key functions maintain the handler and writer tables shared with the rest of
 * the serialization code. Install exposes the lookup and the build to the scene loader.
 */
#include "engine/serialization/SceneFile.h"

#include <algorithm>
#include <map>

#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/SceneBuilder.h"

namespace Engine
{

using namespace Detail;

namespace
{
// Scene name to file path. The transparent comparator lets a string_view be looked up without
// making a string.
std::map<std::string, std::string, std::less<>>& AddedFiles()
{
    static std::map<std::string, std::string, std::less<>> files;
    return files;
}

} // namespace

// ---- SceneFiles

void SceneFiles::RegisterObjectKey(std::string key, ObjectKeyHandler handler, ObjectKeyWriter writer)
{
    // Registering a key again without a writer drops the earlier writer, so the key is no longer
    // written. The key is moved from only in the last statement, after its other uses.
    if (writer)
        ObjectKeyWriters()[key] = std::move(writer);
    else
        ObjectKeyWriters().erase(key);
    ObjectKeyHandlers()[std::move(key)] = std::move(handler);
}

void SceneFiles::UnregisterObjectKey(std::string_view key)
{
    auto it = ObjectKeyHandlers().find(key);
    if (it != ObjectKeyHandlers().end()) ObjectKeyHandlers().erase(it);
    auto w = ObjectKeyWriters().find(key);
    if (w != ObjectKeyWriters().end()) ObjectKeyWriters().erase(w);
}

bool SceneFiles::BuildFromText(std::string_view text, std::string_view file, Scene& scene,
                               std::vector<std::string>* problems)
{
    JsonError fault;
    std::optional<JsonValue> doc = Json::Parse(text, &fault, file);
    if (!doc)
    {
        ReportLine(problems, fault.ToString());
        return false;
    }
    JsonValue objects;
    std::string error;
    if (!ObjectsOf(*doc, objects, error))
    {
        ReportLine(problems, std::string(file) + ": " + error);
        return false;
    }
    // Unknown top-level keys are reported but do not stop the build.
    for (const std::string& key : doc->Keys())
        if (key != "objects") ReportLine(problems, std::string(file) + ": unknown key \"" + key + "\"");
    SceneBuilder builder(scene, std::string(file), problems);
    builder.SetHoldRoots(scene.IsLoaded());
    // The label counts from zero, so the third entry is reported as "<object 2>". Finish waits for
    // the whole loop because an entry may refer to one further down.
    for (size_t i = 0; i < objects.Size(); ++i)
        builder.BuildRoot(objects.At(i), nullptr, {}, "<object " + std::to_string(i) + ">");
    builder.Finish();
    return true;
}

bool SceneFiles::Build(std::string_view name, Scene& scene, std::vector<std::string>* problems)
{
    std::string text, error, file;
    // An added file takes precedence over a resource of the same name. If it cannot be read the
    // build fails; there is no fallback to the resource.
    auto added = AddedFiles().find(name);
    if (added != AddedFiles().end())
    {
        file = added->second;
        if (!AtomicFile::Read(file, text, &error))
        {
            ReportLine(problems, "Scene '" + std::string(name) + "': " + error);
            return false;
        }
    }
    else
    {
        std::string path = std::string(FOLDER) + "/" + std::string(name);
        if (!Resources::ReadText(path, text, &error))
        {
            ReportLine(problems, "Scene " + error);
            return false;
        }
        file = Resources::FindFile(path);
    }
    return BuildFromText(text, file, scene, problems);
}

bool SceneFiles::Has(std::string_view name)
{
    if (AddedFiles().count(name)) return true;
    if (name.empty()) return false;
    std::string path = std::string(FOLDER) + "/" + std::string(name);
    return Resources::IsValidPath(path) && Resources::Exists(path);
}

std::vector<std::string> SceneFiles::List()
{
    std::vector<std::string> out;
    // Folder name plus the slash: "Scenes" gives 7, so "Scenes/Level.json" is listed as
    // "Level.json".
    const size_t prefix = std::string(FOLDER).size() + 1;
    for (auto& p : Resources::List(FOLDER)) out.push_back(p.substr(prefix));
    // A name found in both places is listed once.
    for (auto& [name, path] : AddedFiles())
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    return out;
}

void SceneFiles::AddFile(std::string name, std::string path) { AddedFiles()[std::move(name)] = std::move(path); }

void SceneFiles::Install(SceneLoader& loader)
{
    SceneLoader::Source source;
    source.Has = [](std::string_view name) { return SceneFiles::Has(name); };
    source.Build = [](std::string_view name, Scene& scene) { return SceneFiles::Build(name, scene); };
    loader.AddSource(std::move(source));
}

} // namespace Engine
