#pragma once
// Scenes own their object trees; the loader loads them over frames, single or additive.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class SceneObject;
class Runtime;

class Scene
{
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_Name; }
    /// Unique for the process, so two loads of one scene file can be told apart.
    int Handle() const { return m_Handle; }
    bool IsLoaded() const { return m_Activated && !m_Unloading; }
    size_t RootCount() const { return m_Roots.size(); }
    SceneObject* Root(size_t i) const { return i < m_Roots.size() ? m_Roots[i].get() : nullptr; }
    std::vector<SceneObject*> Roots() const;
    /// A new active root object. Objects made while the scene is still being built get their
    /// Awake and OnEnable when the scene activates.
    SceneObject* CreateObject(std::string name);
    /// The first root with that name.
    SceneObject* FindRoot(std::string_view name) const;
    /// An object by path from the scene root ("Root/Child/Leaf").
    SceneObject* FindByPath(std::string_view path) const;

private:
    friend class SceneObject;
    friend class SceneLoader;
    friend class Runtime;
    void Activate();
    void DestroyAllNow();
    void FreeDeadRoots();

    std::string m_Name;
    int m_Handle;
    bool m_Activated = false;
    bool m_Unloading = false;
    std::vector<std::unique_ptr<SceneObject>> m_Roots;
};

enum class ELoadSceneMode : int
{
    Single = 0,
    Additive = 1
};

class SceneLoadOperation
{
public:
    const std::string& SceneName() const { return m_Name; }
    ELoadSceneMode Mode() const { return m_Mode; }
    /// 0 to 1; held at 0.9 until activation is allowed.
    float Progress() const { return m_Progress; }
    bool IsDone() const { return m_Done; }
    bool Failed() const { return m_Failed; }
    bool AllowSceneActivation() const { return m_AllowActivation; }
    void SetAllowSceneActivation(bool allow) { m_AllowActivation = allow; }
    /// The loaded scene once done; null once that scene is gone.
    Scene* GetScene() const;
    /// The handle of the scene loaded or unloaded; 0 before a load is done.
    int SceneHandle() const { return m_SceneHandle; }
    /// Called once when the load is done (or has failed).
    std::function<void(SceneLoadOperation&)> Completed;

private:
    friend class SceneLoader;
    std::string m_Name;
    ELoadSceneMode m_Mode = ELoadSceneMode::Single;
    float m_Progress = 0;
    int m_Steps = 0;
    bool m_Done = false;
    bool m_Failed = false;
    bool m_AllowActivation = true;
    bool m_IsUnload = false;
    int m_SceneHandle = 0;
    /// Built, not yet activated, while the load waits for activation.
    std::unique_ptr<Scene> m_Built;
    bool m_BuildTried = false;
};

class SceneLoader
{
public:
    using Builder = std::function<void(Scene&)>;
    /// Scenes from elsewhere (scene files): whether it knows a name, and filling a scene by name.
    struct Source
    {
        std::function<bool(std::string_view name)> Has;
        std::function<bool(std::string_view name, Scene& scene)> Build;
    };
    using SceneEvent = std::function<void(Scene&, ELoadSceneMode)>;

    SceneLoader();
    ~SceneLoader();

    void RegisterScene(std::string name, Builder builder);
    void AddSource(Source source);
    bool HasScene(std::string_view name) const;

    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name, ELoadSceneMode mode = ELoadSceneMode::Single);
    /// Unloads one loaded scene at the end of the frame, destroying its objects; nothing when that scene
    /// is gone by then (another scene made since is never mistaken for it).
    std::shared_ptr<SceneLoadOperation> UnloadSceneAsync(Scene* scene);
    /// An empty scene, loaded at once additively; the active scene if none is.
    Scene* CreateScene(std::string name);

    size_t SceneCount() const { return m_Scenes.size(); }
    Scene* GetSceneAt(size_t i) const { return i < m_Scenes.size() ? m_Scenes[i].get() : nullptr; }
    Scene* GetSceneByName(std::string_view name) const;
    /// A loaded scene (or the persistent one) by its handle; null once it is gone.
    Scene* FindByHandle(int handle) const;
    /// The last single-loaded scene (or the one set).
    Scene* ActiveScene() const { return m_Active; }
    bool SetActiveScene(Scene* scene);
    /// Holds the objects that survive scene loads.
    Scene& PersistentScene() { return *m_Persistent; }
    /// Moves a root object (or the root of the given object) into the persistent scene.
    void KeepAcrossLoads(SceneObject* object);
    bool IsLoading() const { return !m_Queue.empty(); }

    /// Frames a load takes before it reaches 0.9 (default 3).
    void SetLoadFrames(int frames) { m_LoadFrames = frames < 1 ? 1 : frames; }

    std::vector<SceneEvent> SceneLoaded;
    std::vector<std::function<void(Scene&)>> SceneUnloaded;

private:
    friend class Runtime;
    void Tick();
    void Unload(Scene* scene);
    bool Build(std::string_view name, Scene& scene);
    /// Builds a load's scene, inactive, once; false (reported) when it cannot be built.
    bool Prepare(SceneLoadOperation& op);
    void DestroyAll();

    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::unique_ptr<Scene> m_Persistent;
    Scene* m_Active = nullptr;
    std::vector<std::pair<std::string, Builder>> m_Builders;
    std::vector<Source> m_Sources;
    std::vector<std::shared_ptr<SceneLoadOperation>> m_Queue;
    int m_LoadFrames = 3;
};

} // namespace Engine
