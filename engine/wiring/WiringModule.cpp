// The wiring module's start-up registration: the "bindings" list of scene-file objects becomes scene wiring.
#include "engine/Modules.h"
#include "engine/serialization/Json.h"
#include "engine/serialization/SceneFile.h"
#include "engine/wiring/Wiring.h"

namespace Engine
{
namespace
{
/// A basic value, a reference ({"object": path} or {"fromEvent": true}) or, at the top, a list of those;
/// false with `fault` set for anything else.
bool ArgumentOf(const JsonValue& v, bool inList, WireValue& out, std::string& fault)
{
    if (v.IsNull()) out = {};
    else if (v.IsBool()) out = WireValue(v.AsBool());
    else if (v.IsNumber()) out = WireValue(v.AsNumber());
    else if (v.IsString()) out = WireValue(v.AsString());
    else if (v.IsObject() && v.Keys().size() == 1 && v.Get("object").IsString())
        out = WireValue::ScenePath(v.Get("object").AsString());
    else if (v.IsObject() && v.Keys().size() == 1 && v.Get("fromEvent").IsBool() && v.Get("fromEvent").AsBool())
        out = WireValue::FromEvent();
    else if (v.IsObject())
    {
        fault = "a reference argument is {\"object\": \"path\"} or {\"fromEvent\": true}";
        return false;
    }
    else if (v.IsArray() && !inList)
    {
        std::vector<WireValue> items(v.Size());
        for (size_t i = 0; i < v.Size(); ++i)
            if (!ArgumentOf(v.At(i), true, items[i], fault)) return false;
        out = WireValue::List(std::move(items));
    }
    else
    {
        fault = "a list argument holds no lists";
        return false;
    }
    return true;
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
        WireValue argument;
        std::string fault;
        if (!ArgumentOf(b.Get("argument"), false, argument, fault))
        {
            ctx.Report("binding " + std::to_string(i) + ": " + fault);
            continue;
        }
        // Bind reports refused bindings itself, with the file.
        Wiring::Bind(*ctx.Object, b.Get("event").AsString(), b.Get("target").AsString(),
                     b.Get("component").AsString(), b.Get("operation").AsString(), std::move(argument), ctx.File);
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
/// One argument as ArgumentOf reads it. A reference made in code has no path to write and is written as none.
std::string WriteArgument(const WireValue& v)
{
    switch (v.Kind())
    {
    case WireValue::EKind::None:
    case WireValue::EKind::Reference: return "null";
    case WireValue::EKind::Bool: return v.Bool() ? "true" : "false";
    case WireValue::EKind::Number: return Json::Number(v.Number());
    case WireValue::EKind::String: return Json::Quote(v.String());
    case WireValue::EKind::ScenePath: return "{\"object\":" + Json::Quote(v.String()) + "}";
    case WireValue::EKind::FromEvent: return "{\"fromEvent\":true}";
    case WireValue::EKind::List:
    {
        std::string out = "[";
        for (const WireValue& item : v.Items())
        {
            if (out.size() > 1) out += ',';
            out += WriteArgument(item);
        }
        return out + "]";
    }
    }
    return "null";
}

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
        if (!b.Argument.IsNone()) out += ",\"argument\":" + WriteArgument(b.Argument);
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
