/*
 * Turns named events of scene objects into operation calls on components. Wiring::Bind checks a
 * binding's type, operation and argument, then stores it in the EventBindings component of the
 * source object. Raising an event walks that list: each match has its target resolved, its
 * argument built and its operation called. Targets are looked up by path on first use and then
 * cached, so a binding may be made before its target exists. Because Bind refuses a binding
 * without a Type or Op, the later steps use both pointers without testing them.
 */
#include "engine/wiring/Wiring.h"

#include "engine/core/Hooks.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace Engine
{

NJ_REGISTER_TYPE(EventBindings, "Engine.EventBindings", Component);
// Every component can be switched on and off from a scene.
NJ_REGISTER_OPERATION(Component, "SetEnabled", &Component::SetEnabled);

// EventBindings names this struct as a friend, which gives the free functions in Wiring their way
// to the private list and to Resolve.
struct WiringAccess
{
    static std::vector<EventBinding>& List(EventBindings& b) { return b.m_Bindings; }
    static Component* Resolve(EventBindings& holder, EventBinding& b) { return holder.Resolve(b); }
};

namespace
{
std::string Where(const std::string& file) { return file.empty() ? std::string("wiring") : file; }

void CallOperation(Component& c, const OperationInfo& op, const WireValue& arg)
{
    Detail::CallHook(&c, op.Name.c_str(), [&] { op.Invoke(c, arg); });
}

bool IsReferenceRequest(const WireValue& v)
{
    return v.Kind() == WireValue::EKind::ScenePath || v.Kind() == WireValue::EKind::FromEvent;
}

/// A scene path or the event's object, which only a binding can turn into a reference.
bool NeedsBinding(const WireValue& v)
{
    if (IsReferenceRequest(v)) return true;
    // Looks one level deep, which covers scene files because their reader refuses a list inside a
    // list.
    for (const WireValue& item : v.Items())
        if (IsReferenceRequest(item)) return true;
    return false;
}

// Opens the log messages: a binding made in code with no file gives "wiring: binding of 'Click' on
// 'Level/Button': ".
std::string Prefix(const EventBinding& b, const SceneObject* source)
{
    return Where(b.File) + ": binding of '" + b.Event + "' on '" + (source ? source->Path() : std::string()) +
           "': ";
}
} // namespace

// Returns the cached target while it lives, otherwise searches again and caches the result. A
// failed search caches null, so the next call retries and can find an object built since.
Component* EventBindings::Resolve(EventBinding& b)
{
    if (Component* c = b.Target.Get())
        if (!c->IsDestroyed()) return c;
    SceneObject* self = GetSceneObject();
    SceneObject* target = self;
    // An empty path keeps the holder's own object as target; a named one needs a scene to search.
    if (!b.TargetPath.empty())
        target = self && self->GetScene() ? self->GetScene()->FindByPath(b.TargetPath) : nullptr;
    Component* found = nullptr;
    if (target)
        for (size_t i = 0; i < target->ComponentCount() && !found; ++i)
        {
            Component* c = target->ComponentAt(i);
            const TypeInfo* t = c && !c->IsDestroyed() ? c->GetTypeInfo() : nullptr;
            // IsA lets a derived type match, and the first match in component order wins.
            if (t && t->IsA(*b.Type)) found = c;
        }
    b.Target.Reset(found);
    // The flag stays set even if a later search succeeds, so a binding logs a missing target once
    // at most.
    if (!found && !b.Reported)
    {
        b.Reported = true;
        Log::Error(Prefix(b, self) + (target
                                          ? "no component " + b.ComponentType + " on '" + b.TargetPath + "'"
                                          : "no object '" + b.TargetPath + "'"));
    }
    return found;
}

// Turns one reference request into a value holding an object that fits parameter `param`, which
// must be a valid index into Op->Params. `out` is written on success only.
bool EventBindings::MakeReference(EventBinding& b, size_t param, const WireValue& given,
                                  const WireValue& carried, WireValue& out)
{
    const OperationParam& p = b.Op->Params[param];
    SceneObject* self = GetSceneObject();
    if (given.Kind() == WireValue::EKind::FromEvent)
    {
        Object* t = carried.Target();
        // Only an event carrying nothing at all is logged; a carried value that yields no object
        // skips the call silently.
        if (!t && carried.IsNone() && !b.ArgumentReported)
        {
            b.ArgumentReported = true;
            Log::Error(Prefix(b, self) + "the event carries no object for operation '" + b.Operation + "'");
        }
        // Whatever else the event carries (a collider of something that is not a p.Type) calls nothing.
        if (!t || !p.Fits(*t)) return false;
        out = WireValue(t);
        return true;
    }
    const std::string& path = given.String();
    // An empty path means the object holding the binding, not the binding's target.
    SceneObject* t =
        path.empty() ? self : (self && self->GetScene() ? self->GetScene()->FindByPath(path) : nullptr);
    if (!t || !p.Fits(*t))
    {
        // One flag serves all arguments of a binding: with two bad paths, only the first is
        // logged. ResolveAll sets it too, so later raises stay quiet.
        if (!b.ArgumentReported)
        {
            b.ArgumentReported = true;
            Log::Error(Prefix(b, self) + "argument of '" + b.Operation + "': " +
                       (t ? "no " + p.TypeName() + " on '" + path + "'" : "no object '" + path + "'"));
        }
        return false;
    }
    out = WireValue(t);
    return true;
}

// Plain arguments are copied as they are, a lone reference serves parameter 0, and a list is
// rebuilt item by item. [3, {"object": "Level/A"}] becomes 3 followed by a reference to that
// object.
bool EventBindings::MakeArgument(EventBinding& b, const WireValue& carried, WireValue& out)
{
    const WireValue& given = b.Argument;
    if (!NeedsBinding(given))
    {
        out = given;
        return true;
    }
    if (given.Kind() != WireValue::EKind::List) return MakeReference(b, 0, given, carried, out);
    std::vector<WireValue> items;
    for (size_t i = 0; i < given.Items().size(); ++i)
    {
        WireValue item = given.Items()[i];
        // One reference that cannot be made drops the whole call, so an operation never runs with
        // part of its arguments.
        if (IsReferenceRequest(item) && !MakeReference(b, i, given.Items()[i], carried, item)) return false;
        items.push_back(std::move(item));
    }
    out = WireValue::List(std::move(items));
    return true;
}

size_t EventBindings::Raise(std::string_view event, const WireValue& carried)
{
    // Bindings may be added by the operations called; only those present now are raised.
    size_t calls = 0;
    // If the first of 2 bindings adds a third, the loop still ends after 2 and the new one waits
    // for the next raise. Elements are indexed afresh each time because growth may move them.
    const size_t n = m_Bindings.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (m_Bindings[i].Event != event) continue;
        Component* c = Resolve(m_Bindings[i]);
        if (!c) continue;
        // Copies: the call may add bindings and move the list.
        WireValue arg;
        if (!MakeArgument(m_Bindings[i], carried, arg)) continue;
        const OperationInfo* op = m_Bindings[i].Op;
        CallOperation(*c, *op, arg);
        ++calls;
    }
    return calls;
}

// Counts bindings, not faults: a missing target together with two bad paths adds 1.
size_t EventBindings::ResolveAll()
{
    size_t missing = 0;
    for (auto& b : m_Bindings)
    {
        bool found = Resolve(b) != nullptr;
        // Named arguments are checked now too; the event's object can only be checked when it comes.
        for (size_t i = 0; i < b.Op->Params.size(); ++i)
        {
            const WireValue& item = b.Argument.At(i);
            WireValue ignored;
            // Run for its check and its log entry; the reference itself is made anew at each
            // raise.
            if (item.Kind() == WireValue::EKind::ScenePath && !MakeReference(b, i, item, {}, ignored))
                found = false;
        }
        if (!found) ++missing;
    }
    return missing;
}

// The collider travels as the event's object, for bindings whose argument is {"fromEvent": true}.
void EventBindings::OnTriggerEnter(Collider* other) { Raise(WireEvents::TRIGGER_ENTER, WireValue(other)); }
void EventBindings::OnTriggerExit(Collider* other) { Raise(WireEvents::TRIGGER_EXIT, WireValue(other)); }

namespace Wiring
{

// Checks run in order of event, type, operation and argument, and the first failure is logged and
// ends the call.
bool Bind(SceneObject& source, std::string_view event, std::string_view targetPath, std::string_view componentType,
          std::string_view operation, WireValue argument, std::string_view file)
{
    EventBinding b;
    b.Event = std::string(event);
    b.TargetPath = std::string(targetPath);
    b.ComponentType = std::string(componentType);
    b.Operation = std::string(operation);
    b.Argument = std::move(argument);
    b.File = std::string(file);
    const std::string prefix = Where(b.File) + ": binding of '" + b.Event + "' on '" + source.Path() + "': ";
    if (b.Event.empty())
    {
        Log::Error(prefix + "no event named");
        return false;
    }
    b.Type = TypeRegistry::Instance().Find(componentType);
    if (!b.Type)
    {
        Log::Error(prefix + "unknown component type '" + b.ComponentType + "'");
        return false;
    }
    // Searched before the Component fallback, so an operation found through the named type wins
    // over a Component one of the same name.
    b.Op = OperationRegistry::Instance().Find(*b.Type, operation);
    // Targets are always components, whether or not their type lists Component as a base.
    if (!b.Op) b.Op = OperationRegistry::Instance().FindOwn(typeid(Component), operation);
    if (!b.Op)
    {
        Log::Error(prefix + "unknown operation '" + b.Operation + "' of " + b.ComponentType);
        return false;
    }
    if (!b.Op->Accepts(b.Argument))
    {
        Log::Error(prefix + "operation '" + b.Operation + "' of " + b.ComponentType + " cannot take " +
                   b.Argument.Describe());
        return false;
    }
    // Done after every check, so a refused binding leaves no empty EventBindings on the object.
    EventBindings* holder = source.GetComponent<EventBindings>();
    if (!holder) holder = source.AddComponent<EventBindings>();
    // Equal bindings are not merged; binding the same thing twice calls it twice per event.
    WiringAccess::List(*holder).push_back(std::move(b));
    return true;
}

size_t Raise(SceneObject* source, std::string_view event, const WireValue& carried)
{
    if (!source || source->IsDestroyed()) return 0;
    std::vector<EventBindings*> holders;
    source->GetComponents(holders);
    size_t calls = 0;
    for (EventBindings* h : holders)
        calls += h->Raise(event, carried);
    return calls;
}

// Run it after the scene's objects exist: a target missing now is logged and flagged, which
// silences later reports for that binding.
size_t ResolveScene(Scene& scene)
{
    size_t missing = 0;
    for (SceneObject* root : scene.Roots())
        for (EventBindings* h : root->GetComponentsInChildren<EventBindings>(true)) missing += h->ResolveAll();
    return missing;
}

// Must run before the object moves, since it compares the stored target paths with the object's
// current path.
size_t BindTargetsUnder(SceneObject& object)
{
    Scene* scene = object.GetScene();
    if (!scene) return 0;
    const std::string path = object.Path();
    size_t bound = 0;
    for (SceneObject* root : scene->Roots())
        for (EventBindings* h : root->GetComponentsInChildren<EventBindings>(true))
            for (EventBinding& b : WiringAccess::List(*h))
            {
                const std::string& named = b.TargetPath;
                // The '/' test keeps siblings out: for "Level/Door", "Level/Door/Handle" matches,
                // but "Level/Doorway" has 'w' at index 10 and does not.
                const bool under = named == path || (named.size() > path.size() && named.starts_with(path) &&
                                                     named[path.size()] == '/');
                // Targets already bound are left alone and not counted.
                if (under && !b.Target.Get() && WiringAccess::Resolve(*h, b)) ++bound;
            }
    return bound;
}

// Refuses scene paths and event objects, as there is no binding here to resolve them against.
bool Invoke(Component& component, std::string_view operation, const WireValue& argument)
{
    const OperationInfo* op = OperationRegistry::Instance().Find(component, operation);
    if (!op || NeedsBinding(argument) || !op->Accepts(argument)) return false;
    CallOperation(component, *op, argument);
    return true;
}

size_t InvokeOnObject(SceneObject& object, std::string_view operation, const WireValue& argument)
{
    // A snapshot: the operations may add or remove components.
    std::vector<Ref<Component>> comps;
    for (size_t i = 0; i < object.ComponentCount(); ++i) comps.emplace_back(object.ComponentAt(i));
    size_t calls = 0;
    for (auto& r : comps)
    {
        Component* c = r.Get();
        // A component removed by an earlier operation is passed over, and one added meanwhile is
        // not called.
        if (!c || c->IsDestroyed()) continue;
        if (Invoke(*c, operation, argument)) ++calls;
    }
    return calls;
}

} // namespace Wiring
} // namespace Engine
