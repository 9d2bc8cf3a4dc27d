// The scene-file writer: what the builder reads back to the same tree.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneBuilder.h"

namespace Engine
{

using namespace Detail;

namespace
{
/// The transform as the reader takes it, rotation as a quaternion.
struct TransformOut
{
    // The member names match the keys of the file format, and the order of the Field calls is the
    // order in which they are written.
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    void Reflect(FieldVisitor& v)
    {
        Field(v, "position", position);
        Field(v, "rotation", rotation);
        Field(v, "scale", scale);
    }
};

// Appends one object and, by recursion, its subtree to `out`. Name, tag, layer, active flag and
// transform are written even when they hold default values.
void WriteEntry(const SceneObject& o, std::string& out)
{
    out += "{\"name\":";
    out += Json::Quote(o.Name());
    out += ",\"tag\":";
    out += Json::Quote(o.Tag());
    out += ",\"layer\":";
    out += std::to_string(o.Layer());
    out += o.ActiveSelf() ? ",\"active\":true" : ",\"active\":false";
    const Transform& t = o.GetTransform();
    TransformOut transform{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    out += ",\"transform\":";
    out += Json::Write(transform);
    out += ",\"components\":[";
    bool first = true;
    for (size_t i = 0; i < o.ComponentCount(); ++i)
    {
        Component* c = o.ComponentAt(i);
        // Destroyed components and those without type information both end up with a null type and
        // are skipped.
        const TypeInfo* type = c && !c->IsDestroyed() ? c->GetTypeInfo() : nullptr;
        if (!type) continue;
        // The comma depends on what has been written, not on the index: if component 0 is skipped,
        // component 1 must start the array without one.
        if (!first) out += ',';
        first = false;
        out += "{\"type\":";
        out += Json::Quote(type->Name);
        out += c->Enabled() ? ",\"enabled\":true" : ",\"enabled\":false";
        out += ",\"fields\":";
        out += Json::WriteRecord(MakeRecordRef(*c));
        out += '}';
    }
    out += "],\"children\":[";
    first = true;
    for (size_t i = 0; i < o.ChildCount(); ++i)
    {
        const SceneObject* child = o.Child(i);
        if (!child || child->IsDestroyed()) continue;
        if (!first) out += ',';
        first = false;
        WriteEntry(*child, out);
    }
    out += ']';
    // The map is sorted by key, which keeps the output order stable. A writer's text goes in
    // unquoted, so it must be a complete JSON value; an empty string leaves the key out.
    for (const auto& [key, writer] : ObjectKeyWriters())
    {
        const std::string value = writer ? writer(o) : std::string();
        if (value.empty()) continue;
        out += ',';
        out += Json::Quote(key);
        out += ':';
        out += value;
    }
    out += '}';
}
} // namespace

std::string SceneFiles::WriteObject(const SceneObject& object)
{
    std::string out;
    WriteEntry(object, out);
    return out;
}

std::string SceneFiles::WriteText(const Scene& scene)
{
    std::string out = "{\"objects\": [";
    const std::vector<SceneObject*> roots = scene.Roots();
    for (size_t i = 0; i < roots.size(); ++i)
    {
        // Two roots give an opening line, one indented line for each root with a comma after the
        // first, and a closing "]}" line. With no roots the result is the single line {"objects":
        // []}.
        out += i ? ",\n  " : "\n  ";
        WriteEntry(*roots[i], out);
    }
    out += roots.empty() ? "]}\n" : "\n]}\n";
    return out;
}

} // namespace Engine
