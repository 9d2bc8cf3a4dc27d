#pragma once
// The frame loop: fixed updates, updates, routines, late updates, deferred destruction, scene loading.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace Engine
{

class Component;
class SceneObject;

enum class EAppEvent : int
{
    Paused,
    Resumed,
    FocusLost,
    FocusGained,
    Quitting
};

/// An engine module stepped with the frame (physics, navigation, animation, audio, UI).
class ISystem
{
public:
    virtual ~ISystem() = default;
    /// After the components' fixed updates of each step.
    virtual void OnFixedStep(float dt) { (void)dt; }
    /// After the components' frame updates.
    virtual void OnFrame(float dt) { (void)dt; }
    virtual void OnLateFrame(float dt) { (void)dt; }
    /// After deferred destruction, before scene loading.
    virtual void OnEndFrame() {}
};

class Runtime
{
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The newest runtime still alive, whatever order runtimes are destroyed in.
    static Runtime* Current();
    /// Whether the runtime is being destroyed: its scenes are going and nothing new may be made in them.
    bool IsTearingDown() const { return m_TearingDown; }

    /// Runs one frame of `dt` unscaled seconds.
    void Tick(float dt);

    SceneLoader& Scenes() { return *m_Scenes; }
    /// Routines of components; they stop with their object.
    RoutineScheduler& Routines() { return m_Routines; }
    /// Routines owned by no object; they run across scene loads.
    RoutineScheduler& GlobalRoutines() { return m_GlobalRoutines; }

    /// Raises an application event to every active component and process listener.
    void RaiseAppEvent(EAppEvent e);
    int AddAppListener(std::function<void(EAppEvent)> listener);
    void RemoveAppListener(int id);

    /// Asks the host to stop after the frame.
    void Quit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }

    void AddSystem(ISystem* system);
    void RemoveSystem(ISystem* system);

    size_t ComponentCount() const;
    /// Resets the seconds since the level loaded; done by single loads.
    void ResetLevelTime();

private:
    friend class SceneObject;
    friend class Component;
    friend class SceneLoader;
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);

    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);
    void RunPendingStarts();
    void QueueDestroy(SceneObject* o);
    void QueueDestroy(Component* c);
    void ProcessDestroyQueue();
    void Compact();

    std::unique_ptr<SceneLoader> m_Scenes;
    RoutineScheduler m_Routines;
    RoutineScheduler m_GlobalRoutines;
    std::vector<Component*> m_Components;
    size_t m_NullSlots = 0;
    /// The components whose class overrides each frame hook (OnFrame, OnLateFrame, OnFixedStep), in the
    /// order they were added: the frame walks only these.
    std::vector<Component*> m_HookLists[3];
    size_t m_HookNullSlots[3] = {0, 0, 0};
    std::vector<Ref<Component>> m_PendingStart;
    std::vector<Ref<SceneObject>> m_DestroyObjects;
    std::vector<Ref<Component>> m_DestroyComponents;
    std::vector<ISystem*> m_Systems;
    std::vector<std::pair<int, std::function<void(EAppEvent)>>> m_AppListeners;
    int m_NextListener = 1;
    double m_FixedAccumulator = 0;
    bool m_QuitRequested = false;
    bool m_HadFrame = false;
    bool m_TearingDown = false;
};

/// Process-wide shortcuts to the current runtime.
class Application
{
public:
    static void Quit();
    static bool QuitRequested();
};

} // namespace Engine
