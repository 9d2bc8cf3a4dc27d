// The wiring module's start-up registration: the "bindings" list of scene-file objects becomes scene wiring.
#include "engine/Modules.h"
#include "engine/serialization/Json.h"
#include "engine/serialization/SceneFile.h"
#include "engine/wiring/Wiring.h"

namespace Engine
{
namespace
{
WireValue ArgumentOf(const JsonValue& v)
{
    if (v.IsBool()) return WireValue(v.AsBool());
    if (v.IsNumber()) return WireValue(v.AsNumber());
    if (v.IsString()) return WireValue(v.AsString());
    return {};
}

void ReadBindings(const SceneObjectContext& ctx, const JsonValue& list)
{
    if (!list.IsArray())
    {
        ctx.Report("\"bindings\" is not a list");
        return;
    }
    for (size_t i = 0; i < list.Size(); ++i)
    {
        JsonValue b = list.At(i);
        if (!b.IsObject() || !b.Get("event").IsString() || !b.Get("component").IsString() ||
            !b.Get("operation").IsString())
        {
            ctx.Report("binding " + std::to_string(i) +
                       " needs \"event\", \"component\" and \"operation\" texts");
            continue;
        }
        // Bind reports refused bindings itself, with the file.
        Wiring::Bind(*ctx.Object, b.Get("event").AsString(), b.Get("target").AsString(),
                     b.Get("component").AsString(), b.Get("operation").AsString(),
                     ArgumentOf(b.Get("argument")), ctx.File);
    }
}

} // namespace

void EventBindings::CopyTo(EventBindings& copy, const std::function<Component*(Component*)>& remap)
{
    for (EventBinding& b : m_Bindings)
    {
        EventBinding c = b;
        // A target found already is kept (or its copy taken); one not found yet is found by path later.
        Component* target = b.Target.Get() ? b.Target.Get() : Resolve(b);
        c.Target.Reset(target ? remap(target) : nullptr);
        c.Reported = false;
        copy.m_Bindings.push_back(std::move(c));
    }
}

namespace
{
/// The "bindings" list of an object, as ReadBindings takes it; empty when it has none.
std::string WriteBindings(const SceneObject& object)
{
    const EventBindings* holder = object.GetComponent<EventBindings>();
    if (!holder || holder->Bindings().empty()) return {};
    std::string out = "[";
    for (const EventBinding& b : holder->Bindings())
    {
        if (out.size() > 1) out += ',';
        out += "{\"event\":" + Json::Quote(b.Event) + ",\"target\":" + Json::Quote(b.TargetPath) +
               ",\"component\":" + Json::Quote(b.ComponentType) + ",\"operation\":" + Json::Quote(b.Operation);
        switch (b.Argument.Kind())
        {
        case WireValue::EKind::None: break;
        case WireValue::EKind::Bool: out += b.Argument.Bool() ? ",\"argument\":true" : ",\"argument\":false"; break;
        case WireValue::EKind::Number: out += ",\"argument\":" + Json::Number(b.Argument.Number()); break;
        case WireValue::EKind::String: out += ",\"argument\":" + Json::Quote(b.Argument.String()); break;
        }
        out += '}';
    }
    return out + "]";
}
} // namespace

void RegisterWiringModule()
{
    SceneFiles::RegisterObjectKey("bindings", ReadBindings, WriteBindings);
    // A clone copies the scene-wired events of its objects too.
    Templates::RegisterCloneStep(
        [](const Component& from, Component& to, const std::function<Component*(Component*)>& remap)
        {
            auto* source = dynamic_cast<EventBindings*>(const_cast<Component*>(&from));
            auto* copy = dynamic_cast<EventBindings*>(&to);
            if (source && copy) source->CopyTo(*copy, remap);
        });
}
} // namespace Engine
