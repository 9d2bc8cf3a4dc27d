// Reads the "bindings" list of scene-file objects into scene wiring (the entry format is in Wiring.h).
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
    else if (v.IsObject() && v.Keys().size() == 1 && v.Get("fromEvent").IsBool() &&
             v.Get("fromEvent").AsBool())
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
            ctx.Report("binding " + std::to_string(i) + " needs \"event\", \"component\" and \"operation\" texts");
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
        Wiring::Bind(*ctx.Object, b.Get("event").AsString(), b.Get("target").AsString(), b.Get("component").AsString(),
                     b.Get("operation").AsString(), std::move(argument), ctx.File);
    }
}

const bool g_BindingsKey = [] {
    SceneFiles::RegisterObjectKey("bindings", ReadBindings);
    return true;
}();
} // namespace
} // namespace Engine
