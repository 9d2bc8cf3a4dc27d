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
            ctx.Report("binding " + std::to_string(i) + " needs \"event\", \"component\" and \"operation\" texts");
            continue;
        }
        // Bind reports refused bindings itself, with the file.
        Wiring::Bind(*ctx.Object, b.Get("event").AsString(), b.Get("target").AsString(), b.Get("component").AsString(),
                     b.Get("operation").AsString(), ArgumentOf(b.Get("argument")), ctx.File);
    }
}

} // namespace

void RegisterWiringModule() { SceneFiles::RegisterObjectKey("bindings", ReadBindings); }
} // namespace Engine
