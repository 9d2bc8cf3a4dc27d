#pragma once
// Scene wiring: an event of a scene object (a button click, a trigger entered, an animation event, any
// named event a component raises) calls a named operation of a component, with its arguments.
// Scene files declare bindings per object; code can make the same bindings with Wiring::Bind.
//
// A scene file's object entry may carry a "bindings" list; each entry maps onto one Bind call:
//   {"event": "Click", "target": "Level/Door", "component": "Game.Door", "operation": "Open", "argument": 2}
// ("target" empty or missing: the object itself; "argument" missing or null: none, so every parameter
// gets its zero value or null). The argument is a bool, number or text; a list of those, one per
// parameter ("argument": [3, 7, 0]); or, for an operation taking a scene object or component, a
// reference: {"object": "Level/Points/Custom"} names it by path from the scene root (empty: the object
// itself), {"fromEvent": true} takes the object the event carries (the collider that entered a trigger;
// the component the game's event names). A component parameter receives the referenced component when it
// is of its type, else the first component of its type on the referenced object.
//
// Once the scene is built, ResolveScene reports the bindings whose target or named argument cannot be
// found. A reference that finds nothing of the parameter's type skips the call: reported once for a
// named path, silent for the event's object (a trigger is entered by all kinds of things).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/wiring/Operations.h"

namespace Engine
{

class Scene;

/// Names of the events the engine raises itself.
namespace WireEvents
{
inline constexpr const char* CLICK = "Click";
inline constexpr const char* TRIGGER_ENTER = "TriggerEnter";
inline constexpr const char* TRIGGER_EXIT = "TriggerExit";
/// Animation events are raised as this prefix followed by the event's function name.
inline constexpr const char* ANIMATION_PREFIX = "Animation:";
} // namespace WireEvents

struct EventBinding
{
    std::string Event;
    /// Path of the target object from its scene root; empty for the source object itself.
    std::string TargetPath;
    std::string ComponentType;
    std::string Operation;
    WireValue Argument;
    /// Where the binding came from, for reports (a scene file, or empty for code).
    std::string File;

    const TypeInfo* Type = nullptr;
    const OperationInfo* Op = nullptr;
    Ref<Component> Target;
    bool Reported = false;
    bool ArgumentReported = false;
};

/// Holds the bindings whose source is this object; added by Wiring::Bind. Raises the trigger events.
class EventBindings : public Component
{
public:
    const std::vector<EventBinding>& Bindings() const { return m_Bindings; }
    /// Calls every operation bound to the event, with `carried` as the event's object; returns how many
    /// were called.
    size_t Raise(std::string_view event, const WireValue& carried = {});
    /// Resolves target and argument paths now; reports the ones that name no object or no such component.
    size_t ResolveAll();

    /// Gives a copy of this object the same bindings; `remap` turns a bound target inside a copied
    /// subtree into its copy.
    void CopyTo(EventBindings& copy, const std::function<Component*(Component*)>& remap);
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

private:
    friend struct WiringAccess;
    Component* Resolve(EventBinding& b);
    bool MakeArgument(EventBinding& b, const WireValue& carried, WireValue& out);
    bool MakeReference(EventBinding& b, size_t param, const WireValue& given, const WireValue& carried,
                       WireValue& out);
    std::vector<EventBinding> m_Bindings;
};

namespace Wiring
{
/// Binds `event` of `source` to `operation` of the first component of type `componentType` (a registered
/// type name, bases included) on the object at `targetPath`. The type and the operation are checked at
/// once and a fault is reported with `file` and the name; the target object is found on first use (or
/// by ResolveScene), so bindings may name objects built later. False when the binding was refused.
bool Bind(SceneObject& source, std::string_view event, std::string_view targetPath, std::string_view componentType,
          std::string_view operation, WireValue argument = {}, std::string_view file = {});
/// Raises an event of an object, carrying an object or component (or nothing) for bindings that take the
/// event's object; nothing when it has no bindings. Returns the number of calls made.
size_t Raise(SceneObject* source, std::string_view event, const WireValue& carried = {});
/// Resolves every binding of a built scene; returns the number that could not be resolved (reported).
size_t ResolveScene(Scene& scene);
/// Binds now, without reporting the others, every binding of the object's scene whose target path names
/// the object or one below it, so that they keep finding it once it moves elsewhere in the scene (hung on
/// something spawned at run time); returns the number bound.
size_t BindTargetsUnder(SceneObject& object);
/// Calls a named operation on a component; false when it has none of that name or the argument does not fit
/// (a scene path or the event's object only mean something in a binding).
bool Invoke(Component& component, std::string_view operation, const WireValue& argument = {});
/// Calls a named operation on every component of an object that has it; returns the number called.
size_t InvokeOnObject(SceneObject& object, std::string_view operation, const WireValue& argument = {});
} // namespace Wiring

} // namespace Engine
