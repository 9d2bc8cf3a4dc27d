/*
 * Builds, activates and tears down scenes, and steps a queue of load and unload requests. A load
 * waits its turn, is built inactive by Prepare on its last hold step, and joins the loaded scenes
 * on a later tick once activation is allowed. Unloads share the queue, so they wait behind earlier
 * loads. The loader owns scenes and scenes own their roots; the active scene is a plain pointer
 * that has to be reset when its scene leaves the list.
 */
#include "engine/core/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace Engine
{

namespace
{
int NextSceneHandle()
{
    // Starts at 1, so 0 can stand for no scene in a load operation.
    static int next = 1;
    return next++;
}
} // namespace

Scene::Scene(std::string name) : m_Name(std::move(name)), m_Handle(NextSceneHandle()) {}

Scene::~Scene() { DestroyAllNow(); }

std::vector<SceneObject*> Scene::Roots() const
{
    std::vector<SceneObject*> out;
    out.reserve(m_Roots.size());
    for (auto& r : m_Roots)
        if (!r->IsDestroyed()) out.push_back(r.get());
    return out;
}

SceneObject* Scene::CreateObject(std::string name)
{
    auto o = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), this));
    // Set directly, as an object without components has no hooks to run. It stays false during
    // building, so Activate later sees a change to act on.
    o->m_ActiveInHierarchy = m_Activated;
    SceneObject* raw = o.get();
    m_Roots.push_back(std::move(o));
    return raw;
}

SceneObject* Scene::FindRoot(std::string_view name) const
{
    for (auto& r : m_Roots)
        if (!r->IsDestroyed() && r->Name() == name) return r.get();
    return nullptr;
}

SceneObject* Scene::FindByPath(std::string_view path) const
{
    size_t slash = path.find('/');
    SceneObject* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->FindChild(path.substr(slash + 1));
}

void Scene::Activate()
{
    if (m_Activated) return;
    m_Activated = true;
    // Created hooks may move roots away (KeepAcrossLoads, SetParent): walk a snapshot, skip those.
    std::vector<Ref<SceneObject>> roots;
    roots.reserve(m_Roots.size());
    for (auto& r : m_Roots) roots.emplace_back(r.get());
    for (auto& r : roots)
    {
        SceneObject* o = r.Get();
        if (o && o->m_Scene == this && !o->m_Parent) o->RefreshActive(true);
    }
}

void Scene::DestroyAllNow()
{
    m_Unloading = true;
    // Take the roots out first so tearing down n roots costs n, not n squared; hooks may add roots,
    // so go on until none is left.
    for (int guard = 0; guard < 16 && !m_Roots.empty(); ++guard)
    {
        std::vector<std::unique_ptr<SceneObject>> roots = std::move(m_Roots);
        m_Roots.clear();
        for (auto& r : roots)
            if (r->IsAlive()) r->TearDown();
        // Freed only after the whole round had its hooks, so a hook can still reach the other
        // roots of that round.
        roots.clear();
    }
    m_Roots.clear();
}

void Scene::FreeDeadRoots() { Detail::FreeDead(m_Roots); }

// Active from the start and kept outside m_Scenes, so single loads, name lookups and SceneCount
// pass it by.
SceneLoader::SceneLoader() : m_Persistent(std::make_unique<Scene>("KeepAcrossLoads")) { m_Persistent->m_Activated = true; }

SceneLoader::~SceneLoader() { DestroyAll(); }

// Drops queued requests without completing them and raises no SceneUnloaded. The persistent scene
// goes last, so its objects outlive those of the ordinary scenes.
void SceneLoader::DestroyAll()
{
    m_Queue.clear();
    while (!m_Scenes.empty())
    {
        std::unique_ptr<Scene> s = std::move(m_Scenes.back());
        m_Scenes.pop_back();
        s->DestroyAllNow();
    }
    m_Active = nullptr;
    if (m_Persistent) m_Persistent->DestroyAllNow();
}

void SceneLoader::RegisterScene(std::string name, Builder builder)
{
    for (auto& b : m_Builders)
        if (b.first == name)
        {
            b.second = std::move(builder);
            return;
        }
    m_Builders.emplace_back(std::move(name), std::move(builder));
}

void SceneLoader::AddSource(Source source) { m_Sources.push_back(std::move(source)); }

bool SceneLoader::HasScene(std::string_view name) const
{
    for (auto& b : m_Builders)
        if (b.first == name) return true;
    for (auto& s : m_Sources)
        if (s.Has && s.Has(name)) return true;
    return false;
}

bool SceneLoader::Build(std::string_view name, Scene& scene)
{
    for (auto& b : m_Builders)
        if (b.first == name)
        {
            b.second(scene);
            return true;
        }
    // The first source that claims the name decides: when its build fails, later sources are not
    // tried.
    for (auto& s : m_Sources)
        if (s.Has && s.Has(name)) return s.Build && s.Build(name, scene);
    return false;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadSceneAsync(std::string name, ELoadSceneMode mode)
{
    auto op = std::make_shared<SceneLoadOperation>();
    op->m_Name = std::move(name);
    op->m_Mode = mode;
    m_Queue.push_back(op);
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::UnloadSceneAsync(Scene* scene)
{
    auto op = std::make_shared<SceneLoadOperation>();
    op->m_IsUnload = true;
    // A null scene gives handle 0, which no scene has, so the request completes without unloading
    // anything.
    op->m_SceneHandle = scene ? scene->Handle() : 0;
    op->m_Name = scene ? scene->Name() : std::string();
    m_Queue.push_back(op);
    return op;
}

Scene* SceneLoader::CreateScene(std::string name)
{
    auto s = std::make_unique<Scene>(std::move(name));
    s->m_Activated = true;
    Scene* raw = s.get();
    m_Scenes.push_back(std::move(s));
    if (!m_Active) m_Active = raw;
    return raw;
}

Scene* SceneLoader::GetSceneByName(std::string_view name) const
{
    for (auto& s : m_Scenes)
        if (s->Name() == name) return s.get();
    return nullptr;
}

Scene* SceneLoader::FindByHandle(int handle) const
{
    for (auto& s : m_Scenes)
        if (s->Handle() == handle) return s.get();
    if (m_Persistent && m_Persistent->Handle() == handle) return m_Persistent.get();
    return nullptr;
}

bool SceneLoader::SetActiveScene(Scene* scene)
{
    // Only addresses are compared, so a pointer to a scene already gone is refused without being
    // read.
    for (auto& s : m_Scenes)
        if (s.get() == scene)
        {
            m_Active = scene;
            return true;
        }
    return false;
}

void SceneLoader::KeepAcrossLoads(SceneObject* object)
{
    if (!object) return;
    SceneObject* root = object->Root();
    if (root->GetScene() == m_Persistent.get()) return;
    std::unique_ptr<SceneObject> owned = root->Detach();
    // Null when the root is in no list, as while DestroyAllNow holds the roots; the object then
    // stays with that teardown.
    if (!owned) return;
    owned->SetSceneRecursive(m_Persistent.get());
    m_Persistent->m_Roots.push_back(std::move(owned));
}

void SceneLoader::Unload(Scene* scene)
{
    for (auto it = m_Scenes.begin(); it != m_Scenes.end(); ++it)
        if (it->get() == scene)
        {
            std::unique_ptr<Scene> owned = std::move(*it);
            // Out of the list before the hooks run: they cannot find the scene by name or handle,
            // and they may change m_Scenes, as the iterator is not used again.
            m_Scenes.erase(it);
            if (m_Active == scene) m_Active = m_Scenes.empty() ? nullptr : m_Scenes.front().get();
            owned->DestroyAllNow();
            // Listeners get an emptied scene whose name and handle still read. The copy lets them
            // change SceneUnloaded meanwhile.
            for (auto& cb : std::vector(SceneUnloaded)) cb(*owned);
            return;
        }
}

Scene* SceneLoadOperation::GetScene() const
{
    Runtime* rt = Runtime::Current();
    return rt && m_SceneHandle && m_Done && !m_Failed ? rt->Scenes().FindByHandle(m_SceneHandle) : nullptr;
}

bool SceneLoader::Prepare(SceneLoadOperation& op)
{
    // Tick may ask twice, on the last hold step and at activation; the second call only reports
    // the first result.
    if (op.m_BuildTried) return op.m_Built != nullptr;
    op.m_BuildTried = true;
    if (!HasScene(op.m_Name))
    {
        Log::Error("Scene '" + op.m_Name + "' couldn't be loaded: it is not known");
        return false;
    }
    // Built inactive, beside the running scenes: no hook of it runs before activation, and a scene that
    // cannot be built leaves the loaded ones as they are.
    auto scene = std::make_unique<Scene>(op.m_Name);
    if (!Build(op.m_Name, *scene))
    {
        Log::Error("Scene '" + op.m_Name + "' couldn't be built");
        return false;
    }
    op.m_Built = std::move(scene);
    return true;
}

void SceneLoader::Tick()
{
    // Loads run one after another, in the order they were asked for.
    if (m_Queue.empty()) return;
    std::shared_ptr<SceneLoadOperation> op = m_Queue.front();
    auto finish = [&](bool failed) {
        op->m_Done = true;
        op->m_Failed = failed;
        // Removed before the callback, so Completed may queue another load and IsLoading no longer
        // counts this one. The local shared_ptr keeps the operation alive.
        m_Queue.erase(m_Queue.begin());
        if (op->Completed) op->Completed(*op);
    };
    if (op->m_IsUnload)
    {
        if (Scene* s = FindByHandle(op->m_SceneHandle); s && s != m_Persistent.get()) Unload(s);
        op->m_Progress = 1.0f;
        finish(false);
        return;
    }
    // With 3 load frames the ticks report about 0.3, 0.6 and then 0.9, and the fourth activates at
    // the earliest.
    if (op->m_Steps < m_LoadFrames)
    {
        ++op->m_Steps;
        // Exactly 0.9 at the last step, so callers can compare with 0.9.
        op->m_Progress = op->m_Steps == m_LoadFrames
                             ? 0.9f
                             : 0.9f * static_cast<float>(op->m_Steps) / static_cast<float>(m_LoadFrames);
        // The file is read and built in the frames before the hold, not at activation.
        if (op->m_Steps == m_LoadFrames && !Prepare(*op)) finish(true);
        return;
    }
    // A held load stays at the front, so every request behind it waits too, unloads included.
    if (!op->m_AllowActivation) return;
    if (!Prepare(*op))
    {
        finish(true);
        return;
    }
    // Not in m_Scenes yet, so the single-load loop below cannot unload it.
    std::unique_ptr<Scene> scene = std::move(op->m_Built);
    Runtime* rt = Runtime::Current();
    if (op->m_Mode == ELoadSceneMode::Single)
    {
        // Every object of the old scenes is gone, its destroyed hooks run, before the new scene's
        // created hooks.
        while (!m_Scenes.empty()) Unload(m_Scenes.front().get());
        if (rt) rt->ResetLevelTime();
    }
    Scene* raw = scene.get();
    m_Scenes.push_back(std::move(scene));
    if (op->m_Mode == ELoadSceneMode::Single || !m_Active) m_Active = raw;
    op->m_SceneHandle = raw->Handle();
    // Listed and given its handle first, so created hooks can find the scene through the loader.
    // GetScene of the operation stays null until finish sets m_Done.
    raw->Activate();
    op->m_Progress = 1.0f;
    for (auto& cb : std::vector(SceneLoaded)) cb(*raw, op->m_Mode);
    finish(false);
}

} // namespace Engine
