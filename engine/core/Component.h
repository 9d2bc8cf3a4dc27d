#pragma once
// Base of every scripted object on a scene object.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeKeys.h"

namespace Engine
{

class SceneObject;
class Transform;
namespace Detail
{
struct CastTable;
}
class Collider;
struct Collision;
struct ControllerColliderHit;

class Component : public Object
{
public:
    Component() = default;
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject* GetSceneObject() const { return m_Object; }
    Transform& GetTransform() const;
    /// The name of the object it sits on.
    const std::string& Name() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    /// True once its destruction has been requested or carried out.
    bool IsDestroyed() const { return m_DestroyRequested || !IsAlive(); }

    /// Starts a routine owned by this component; it stops when the object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Hooks, called by the runtime.
    /// Once, when the component first sits on an object active in the hierarchy.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Once, before the first frame update after it was first enabled.
    virtual void OnFirstRun() {}
    virtual void OnFrame(float dt) { (void)dt; }
    virtual void OnLateFrame(float dt) { (void)dt; }
    virtual void OnFixedStep(float dt) { (void)dt; }
    /// When the component or its object is destroyed (only if Awake ran).
    virtual void OnDestroyed() {}
    virtual void OnTriggerEnter(Collider* other) { (void)other; }
    virtual void OnTriggerStay(Collider* other) { (void)other; }
    virtual void OnTriggerExit(Collider* other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
    /// On the character controller's object: a collider its move touched.
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) { (void)hit; }
    virtual void OnAppPaused(bool paused) { (void)paused; }
    virtual void OnAppFocus(bool focused) { (void)focused; }
    virtual void OnAppQuitting() {}
    /// Each frame while a window shows debug drawings: draws this component's aids (GizmoUtils).
    virtual void OnDebugDraw() {}

    /// The frame hooks its class overrides (Detail::HookFrame...); set when it is added, from its type.
    uint8_t FrameHooks() const { return m_Hooks; }

private:
    friend class SceneObject;
    friend class Runtime;
    friend class RoutineScheduler;
    friend void Destroy(Component*);
    friend void* Detail::CastComponent(Component*, Detail::TypeKey, Detail::ComponentCast);
    /// The one sequence that brings a component in line with its object and its own enabled flag: Awake
    /// once it first sits on an active object, OnEnable and a queued first run when it starts to run,
    /// OnDisable when it stops, its routines stopped when its object is no longer active.
    void RefreshActivation();
    SceneObject* m_Object = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_EnabledCalled = false; // OnEnable ran and OnDisable has not
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_DestroyRequested = false;
    uint8_t m_Hooks = Detail::HooksUnknown;
    size_t m_Slot = static_cast<size_t>(-1); // index in the runtime's list of components
    size_t m_HookSlots[3] = {static_cast<size_t>(-1), static_cast<size_t>(-1), static_cast<size_t>(-1)};
    /// Its class's answers to queries by type, found on the first query.
    Detail::CastTable* m_Casts = nullptr;
    std::vector<std::weak_ptr<RoutineEntry>> m_Routines;
};

/// Requests destruction of a component at the end of the frame.
void Destroy(Component* component);

} // namespace Engine

// Template members are defined with SceneObject, which needs this class complete.
#include "engine/core/SceneObject.h"
