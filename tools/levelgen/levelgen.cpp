// levelgen: turns a hand-written level (content/Levels/{Scene}.json: rooms with door gaps, solids,
// placements, trigger boxes and their wiring; each room has its south, north and east walls, the first
// room and any room marked "westWall" its west wall too) into the mission scene file
// content/Scenes/{Scene}.json, with the objects every mission scene carries: the mission root, the
// director with its managers, the input controller, the player camera, static colliders and a navmesh
// surface that bakes the Default layer only, so that pickups, chests and agents never cut the mesh.
// Every placed type and field is checked against the type registry; a level without a player spawn
// point is refused. Output is byte-stable: the same level always gives the same file.
//
//   levelgen [--check] <content folder> <scene>
//
// --check writes nothing and fails when the scene file differs from what the level gives. Exit codes:
// 0 done (or current), 1 a refused level or a stale scene, 2 bad arguments.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/Json.h"

namespace
{

// ---- output: an ordered JSON tree and its one writer ----

struct Node
{
    // K says which of the members below holds the value: Bool uses B, Number uses N and Integer,
    // Text uses S, Array uses Items and Object uses Fields. The others stay at their defaults, and
    // Write looks only at the ones that belong to K. A default-made Node is Null.
    enum class Kind
    {
        Null,
        Bool,
        Number,
        Text,
        Array,
        Object
    } K = Kind::Null;
    bool B = false;
    double N = 0;
    // Makes Write print N as a whole number. Without it a large round value takes its shortest
    // form, so 100000 would come out as 1e+05.
    bool Integer = false;
    std::string S;
    std::vector<Node> Items;
    // A vector of pairs rather than a map, so keys are written in the order they were set. That
    // order is part of the output bytes.
    std::vector<std::pair<std::string, Node>> Fields;

    static Node Num(double v, bool integer = false)
    {
        Node n;
        n.K = Kind::Number;
        n.N = v;
        n.Integer = integer;
        return n;
    }
    static Node Str(std::string v)
    {
        Node n;
        n.K = Kind::Text;
        n.S = std::move(v);
        return n;
    }
    static Node Flag(bool v)
    {
        Node n;
        n.K = Kind::Bool;
        n.B = v;
        return n;
    }
    static Node Arr()
    {
        Node n;
        n.K = Kind::Array;
        return n;
    }
    static Node Obj()
    {
        Node n;
        n.K = Kind::Object;
        return n;
    }
    // Appends without looking for the key, so setting one key twice writes it twice. The returned
    // reference lets a caller fill a nested node in place, but it points into Fields: the next Set
    // on this same node may move the storage, and moving this node elsewhere also ends its use.
    Node& Set(std::string key, Node value)
    {
        Fields.emplace_back(std::move(key), std::move(value));
        return Fields.back().second;
    }
    // The returned reference points into Items and has the same short life as the one from Set:
    // finish with it before adding another item here.
    Node& Add(Node value)
    {
        Items.push_back(std::move(value));
        return Items.back();
    }
};

// Copies a parsed value into the output tree, recursing through objects and arrays. Keys keep the
// order that Keys() gives. It checks nothing; Component compares field names itself before it
// relies on this copy.
Node FromJson(const Engine::JsonValue& v)
{
    if (v.IsObject())
    {
        Node n = Node::Obj();
        for (const std::string& key : v.Keys())
            n.Set(key, FromJson(v.Get(key)));
        return n;
    }
    if (v.IsArray())
    {
        Node n = Node::Arr();
        for (size_t i = 0; i < v.Size(); ++i)
            n.Add(FromJson(v.At(i)));
        return n;
    }
    if (v.IsString()) return Node::Str(v.AsString());
    if (v.IsBool()) return Node::Flag(v.AsBool());
    // Whole numbers carry the Integer flag through, so a layer or a count in the level is written
    // back as plain digits.
    if (v.IsInteger()) return Node::Num(static_cast<double>(v.AsInt()), true);
    if (v.IsNumber()) return Node::Num(v.AsNumber());
    // Whatever matched none of the kinds above becomes a Null node and is written as null.
    return Node();
}

// Appends s as a quoted JSON string. Quote, backslash, newline and tab get their short escapes,
// other control characters the four-digit form, and bytes of 0x80 and above pass through
// unchanged, so UTF-8 text stays as it was.
void Escape(std::string& out, const std::string& s)
{
    out += '"';
    for (char ch : s)
    {
        switch (ch)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
            // there, count as below 0x20 and be escaped as a control character.
            if (static_cast<unsigned char>(ch) < 0x20)
            {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                out += buf;
            }
            else
                out += ch;
        }
    }
    out += '"';
}

// Appends n at the given depth, indenting by one space per level. The caller has already put out
// the indentation or the key before the value, so only the lines inside a container and its
// closing bracket are padded here. Empty containers stay on one line.
void Write(std::string& out, const Node& n, int depth)
{
    // For depth 0 the children get one space and the closing bracket none; each nested call moves
    // both by one.
    const std::string pad(static_cast<size_t>(depth + 1), ' '), end(static_cast<size_t>(depth), ' ');
    switch (n.K)
    {
    case Node::Kind::Null:
        out += "null";
        break;
    case Node::Kind::Bool:
        out += n.B ? "true" : "false";
        break;
    case Node::Kind::Number:
    {
        // Room enough for any 64-bit integer or shortest-form double. to_chars also ignores the
        // locale, so the decimal separator is a point on every machine, which the byte comparison
        // in main depends on.
        char buf[32];
        // The shortest text that reads back the same value.
        auto r = n.Integer ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n.N))
                           : std::to_chars(buf, buf + sizeof buf, n.N);
        out.append(buf, r.ptr);
        break;
    }
    case Node::Kind::Text:
        Escape(out, n.S);
        break;
    case Node::Kind::Array:
        if (n.Items.empty())
        {
            out += "[]";
            break;
        }
        out += "[\n";
        for (size_t i = 0; i < n.Items.size(); ++i)
        {
            out += pad;
            Write(out, n.Items[i], depth + 1);
            // A comma follows every item except the last, as JSON allows no trailing comma.
            out += i + 1 < n.Items.size() ? ",\n" : "\n";
        }
        out += end + "]";
        break;
    case Node::Kind::Object:
        if (n.Fields.empty())
        {
            out += "{}";
            break;
        }
        out += "{\n";
        for (size_t i = 0; i < n.Fields.size(); ++i)
        {
            out += pad;
            Escape(out, n.Fields[i].first);
            out += ": ";
            Write(out, n.Fields[i].second, depth + 1);
            out += i + 1 < n.Fields.size() ? ",\n" : "\n";
        }
        out += end + "}";
        break;
    }
}

/// The one place the scene file's text is made; the engine's scene-file writer takes its place once
/// it exists, with the same tree.
std::string WriteSceneFile(const Node& scene)
{
    // The root starts at depth 0 and the file ends with one newline. Any change to this text makes
    // every existing scene file stale under --check.
    std::string out;
    Write(out, scene, 0);
    out += '\n';
    return out;
}

// ---- checks against the type registry ----

class FieldNames : public Engine::FieldVisitor
{
public:
    // Filled by passing the visitor to Reflect on a fresh object: each overload keeps the field's
    // name and ignores its value. VisitRecord, VisitList and VisitPolymorphic do not go into what
    // they are given, so only the object's own top-level names are gathered.
    std::set<std::string> Names;
    void Visit(const char* n, bool&) override { Names.insert(n); }
    void Visit(const char* n, int32_t&) override { Names.insert(n); }
    void Visit(const char* n, int64_t&) override { Names.insert(n); }
    void Visit(const char* n, float&) override { Names.insert(n); }
    void Visit(const char* n, double&) override { Names.insert(n); }
    void Visit(const char* n, std::string&) override { Names.insert(n); }
    void Visit(const char* n, Engine::Vector2&) override { Names.insert(n); }
    void Visit(const char* n, Engine::Vector3&) override { Names.insert(n); }
    void Visit(const char* n, Engine::Vector4&) override { Names.insert(n); }
    void Visit(const char* n, Engine::Quaternion&) override { Names.insert(n); }
    void Visit(const char* n, Engine::Color&) override { Names.insert(n); }
    void Visit(const char* n, Engine::DateTime&) override { Names.insert(n); }
    void VisitEnum(const char* n, Engine::EnumAdapter&) override { Names.insert(n); }
    void VisitRecord(const char* n, const Engine::RecordRef&) override { Names.insert(n); }
    void VisitList(const char* n, Engine::ListAdapter&) override { Names.insert(n); }
    void VisitPolymorphic(const char* n, Engine::PolymorphicAdapter&) override { Names.insert(n); }
    void VisitReference(const char* n, std::string&, const char*, const Engine::TypeInfo*) override
    {
        Names.insert(n);
    }
};

// Builds the scene tree for one level and collects what is wrong with it. Set Scene first, call
// Build once, then look at Faults before using the result. Faults and HasPlayerPoint are never
// reset, so a second level needs a new Generator.
struct Generator
{
    // Name of the root object, and so the first part of the object paths that Build writes into
    // reference fields.
    std::string Scene;
    // Faults do not stop the build, so one run reports all it can find. The tree returned
    // alongside them may be incomplete and must not be written.
    std::vector<std::string> Faults;
    // Set by Component when it meets a spawn point, read at the end of Build. Templates are not
    // opened, so a spawn point inside one does not count.
    bool HasPlayerPoint = false;

    void Fault(const std::string& what) { Faults.push_back(what); }

    /// A component entry after checking its type and fields.
    Node Component(const Engine::JsonValue& entry, const std::string& where)
    {
        const std::string type = entry.Get("type").AsString();
        Node c = Node::Obj();
        c.Set("type", Node::Str(type));
        const Engine::TypeInfo* info = Engine::TypeRegistry::Instance().Find(type);
        // Without type information the fields cannot be checked, so the entry goes back with its
        // type alone. The fault already keeps the scene from being written.
        if (!info)
        {
            Fault(where + ": no type '" + type + "'");
            return c;
        }
        if (info->IsAbstract())
        {
            Fault(where + ": type '" + type + "' cannot be placed");
            return c;
        }
        // A throwaway instance serves two checks: the cast shows whether the type is a component,
        // and Reflect lists the field names it knows.
        std::unique_ptr<Engine::Object> probe = info->Create();
        if (!dynamic_cast<Engine::Component*>(probe.get()))
            Fault(where + ": '" + type + "' is not a component");
        if (info->IsA("Game.Gameplay.PlayerSpawnPoint")) HasPlayerPoint = true;
        if (entry.Has("fields"))
        {
            // Only the outer keys of "fields" are compared. A misspelt key is a fault, while the
            // values, and keys nested inside them, are copied as they stand.
            FieldNames names;
            if (probe) probe->Reflect(names);
            const Engine::JsonValue fields = entry.Get("fields");
            for (const std::string& key : fields.Keys())
                if (!names.Names.count(key)) Fault(where + ": '" + type + "' has no field '" + key + "'");
            c.Set("fields", FromJson(fields));
        }
        return c;
    }

    static Node Vec(double x, double y, double z)
    {
        Node v = Node::Obj();
        v.Set("x", Node::Num(x));
        v.Set("y", Node::Num(y));
        v.Set("z", Node::Num(z));
        return v;
    }
    static Node Vec(const Engine::JsonValue& v)
    {
        return Vec(v.Get("x").AsNumber(), v.Get("y").AsNumber(), v.Get("z").AsNumber());
    }

    static Node Object(const std::string& name)
    {
        Node o = Node::Obj();
        o.Set("name", Node::Str(name));
        return o;
    }
    // Writes the position and, when there is a turn, the angles. A yaw of 0 leaves "euler" out, so
    // an unturned object has only a position.
    static void Transform(Node& o, Node position, double yaw = 0, Node euler = Node())
    {
        Node t = Node::Obj();
        t.Set("position", std::move(position));
        if (euler.K == Node::Kind::Object)
            t.Set("euler", std::move(euler));
        else if (yaw != 0)
            t.Set("euler", Vec(0, yaw, 0));
        o.Set("transform", std::move(t));
    }
    // An object with one box collider. x, y, z give the centre and sx, sy, sz the full lengths,
    // not half of them: a floor from x 2 to x 8 has x 5 and sx 6.
    static Node Box(const std::string& name, double x, double y, double z, double sx, double sy, double sz)
    {
        Node o = Object(name);
        Transform(o, Vec(x, y, z));
        Node comps = Node::Arr();
        Node box = Node::Obj();
        box.Set("type", Node::Str("Engine.Physics.BoxCollider"));
        // The temporary "fields" object is stored first and then filled through the returned
        // reference, before box is moved into the list.
        box.Set("fields", Node::Obj()).Set("m_Size", Vec(sx, sy, sz));
        comps.Add(std::move(box));
        o.Set("components", std::move(comps));
        return o;
    }
    // An object with a single component and no fields or transform. Build later adds fields to
    // some of these through Items[0], which relies on that component being the first in the list.
    static Node Simple(const std::string& name, const std::string& type)
    {
        Node o = Object(name);
        Node comps = Node::Arr();
        Node c = Node::Obj();
        c.Set("type", Node::Str(type));
        comps.Add(std::move(c));
        o.Set("components", std::move(comps));
        return o;
    }

    /// Floor, ceiling and walls of one room; a wall with doors is split around their gaps.
    void Room(const Engine::JsonValue& room, Node& children, bool westWall)
    {
        const std::string name = room.Get("name").AsString();
        const double x0 = room.Get("min").Get("x").AsNumber(), z0 = room.Get("min").Get("z").AsNumber();
        const double x1 = room.Get("max").Get("x").AsNumber(), z1 = room.Get("max").Get("z").AsNumber();
        const double h = room.Get("height").AsNumber(3), t = 0.2;
        // Also catches a room with a corner left out or min and max swapped. Building goes on so
        // that later faults are reported too.
        if (x1 <= x0 || z1 <= z0 || h <= 0) Fault("room '" + name + "': empty box");
        Node group = Object(name);
        Node parts = Node::Arr();
        // The floor is 1 thick and centred at -0.5, so its top lies at y 0. The ceiling's
        // underside lies at the room height: with h 3 and t 0.2 its centre is 3.1 and it spans 3
        // to 3.2.
        parts.Add(Box("Floor", (x0 + x1) / 2, -0.5, (z0 + z1) / 2, x1 - x0, 1, z1 - z0));
        parts.Add(Box("Ceiling", (x0 + x1) / 2, h + t / 2, (z0 + z1) / 2, x1 - x0, t, z1 - z0));
        // Door gaps by wall name, as start and end along the wall. The names must be spelt South,
        // North, East or West, since the walls below look them up by that exact text.
        std::map<std::string, std::vector<std::pair<double, double>>> gaps;
        const Engine::JsonValue doors = room.Get("doors");
        for (size_t i = 0; i < doors.Size(); ++i)
        {
            const Engine::JsonValue d = doors.At(i);
            // "at" is the middle of the door in level coordinates, x for South and North and z for
            // East and West, not a distance from the room's corner. A door at 5 with width 1 opens
            // 4.5 to 5.5.
            const double at = d.Get("at").AsNumber(), w = d.Get("width").AsNumber(1);
            gaps[d.Get("wall").AsString()].emplace_back(at - w / 2, at + w / 2);
        }
        // Each wall runs along one axis from a to b at a fixed other coordinate.
        auto wall = [&](const std::string& side, bool alongX, double a, double b, double fixed)
        {
            // A wall without doors finds an empty list here and becomes one piece. The sort is
            // needed because the loop below walks from a to b and places the solid stretch before
            // each gap; doors may be listed in any order.
            std::vector<std::pair<double, double>> open = gaps[side];
            std::sort(open.begin(), open.end());
            double from = a;
            int part = 0;
            auto piece = [&](double s, double e)
            {
                // Drops the empty stretch left when a door begins or ends exactly at a corner. The
                // return comes before part is raised, so the names stay numbered without holes.
                if (e - s <= 1e-6) return;
                const std::string n = "Wall" + side + std::to_string(part++);
                if (alongX)
                    parts.Add(Box(n, (s + e) / 2, h / 2, fixed, e - s, h, t));
                else
                    parts.Add(Box(n, fixed, h / 2, (s + e) / 2, t, h, e - s));
            };
            // With a wall from 0 to 10 and a gap of 4.5 to 5.5, the loop places 0 to 4.5 and moves
            // on to 5.5; the call after it places 5.5 to 10. For the south side these are
            // WallSouth0, centred at 2.25, and WallSouth1, centred at 7.75, both 4.5 long.
            for (const auto& g : open)
            {
                piece(from, g.first);
                from = g.second;
            }
            piece(from, b);
        };
        // The walls are centred on the room's edges, so half their thickness, 0.1, lies inside the
        // room. Where the next room starts at this one's x1, the East wall closes both, and a door
        // between them belongs in this room's list under East.
        wall("South", true, x0, x1, z0);
        wall("North", true, x0, x1, z1);
        wall("East", false, z0, z1, x1);
        // A room off the row (not beside the previous one) asks for its own west wall.
        if (westWall || room.Get("westWall").AsBool(false)) wall("West", false, z0, z1, x0);
        group.Set("children", std::move(parts));
        children.Add(std::move(group));
    }

    // Turns one entry of "placements" into an object. The entry may name a template, carry its own
    // type, list further components, or combine these. Its parent is not handled here: Build
    // groups the results afterwards.
    Node Placement(const Engine::JsonValue& p)
    {
        const std::string name = p.Get("name").AsString();
        Node o = Object(name);
        const Engine::JsonValue pos = p.Get("position");
        // A placement without a position goes to the origin.
        Transform(o, pos.IsObject() ? Vec(pos) : Vec(0, 0, 0), p.Get("yaw").AsNumber());
        // Objects off the Default layer (breakables) stay out of the baked navigation mesh.
        if (p.Has("layer")) o.Set("layer", Node::Num(p.Get("layer").AsNumber(), true));
        if (p.Has("template"))
        {
            const std::string path = p.Get("template").AsString();
            // Only the template's existence is checked, against the content root, so main has to
            // set that root before calling Build.
            if (!Engine::Resources::Exists(path))
                Fault("placement '" + name + "': no template '" + path + "'");
            o.Set("template", Node::Str(path));
        }
        Node comps = Node::Arr();
        // The placement itself doubles as a component entry, as its "type" and "fields" sit at the
        // same level as its name. This component comes first, ahead of those listed under
        // "components".
        if (p.Has("type"))
        {
            Engine::JsonValue entry = p;
            Node c = Component(p, "placement '" + name + "'");
            comps.Add(std::move(c));
        }
        const Engine::JsonValue extra = p.Get("components");
        for (size_t i = 0; i < extra.Size(); ++i)
            comps.Add(Component(extra.At(i), "placement '" + name + "'"));
        // A placement that only names a template gets no "components" key at all, rather than an
        // empty list.
        if (!comps.Items.empty()) o.Set("components", std::move(comps));
        // The wiring is copied under the name "bindings" without any check of its content.
        if (p.Has("wiring")) o.Set("bindings", FromJson(p.Get("wiring")));
        if (!p.Has("type") && !p.Has("template") && !p.Has("components"))
            Fault("placement '" + name + "': neither a type nor a template");
        return o;
    }

    // Puts the whole scene together under one root, in a fixed order: input, camera, director with
    // managers and placements, level geometry, triggers if there are any, and the navmesh. Nodes
    // are moved into their parents, so each must be complete before it is added.
    Node Build(const Engine::JsonValue& level)
    {
        Node root = Object(Scene);
        Node rootComps = Node::Arr();
        rootComps.Add(Node::Obj()).Set("type", Node::Str("Game.GameScene"));
        root.Set("components", std::move(rootComps));
        Node children = Node::Arr();
        // The touch areas: the joystick on the left half moves, the pad on the right half looks.
        Node input = Simple("Input", "Game.InputModule.InputController");
        {
            Node inputKids = Node::Arr();
            Node joystick = Object("Joystick");
            Node joystickComps = Node::Arr();
            Node area = Node::Obj();
            area.Set("type", Node::Str("Game.InputModule.TouchJoystick"));
            // A path of object names from the root, "Bank/Input/Joystick/Graphic" for a scene
            // called Bank. Renaming any of the objects built below means changing this text too.
            area.Set("fields", Node::Obj()).Set("m_JoystickRect", Node::Str(Scene + "/Input/Joystick/Graphic"));
            joystickComps.Add(std::move(area));
            joystick.Set("components", std::move(joystickComps));
            Node graphic = Object("Graphic");
            Node graphicComps = Node::Arr();
            Node rect = Node::Obj();
            rect.Set("type", Node::Str("Engine.UI.RectTransform"));
            // This reference points inside rect, so both sizes are set before rect is moved into
            // the list.
            Node& size = rect.Set("fields", Node::Obj()).Set("m_SizeDelta", Node::Obj());
            size.Set("x", Node::Num(200));
            size.Set("y", Node::Num(200));
            graphicComps.Add(std::move(rect));
            graphic.Set("components", std::move(graphicComps));
            Node graphicKids = Node::Arr();
            graphicKids.Add(std::move(graphic));
            joystick.Set("children", std::move(graphicKids));
            inputKids.Add(std::move(joystick));
            inputKids.Add(Simple("Pad", "Game.InputModule.TouchPad"));
            input.Set("children", std::move(inputKids));
        }
        children.Add(std::move(input));
        // The player's camera is the scene's main camera: the window renders through it.
        Node camera = Simple("PlayerCamera", "Game.Gameplay.PlayerCamera");
        Transform(camera, Vec(0, 1.6, 0));
        {
            Node view = Node::Obj();
            view.Set("type", Node::Str("Engine.UI.Camera"));
            Node& viewFields = view.Set("fields", Node::Obj());
            viewFields.Set("m_FieldOfView", Node::Num(60));
            viewFields.Set("m_IsMain", Node::Flag(true));
            // Finds the list that Simple made, gives fields to the PlayerCamera component at its
            // front, and then adds the view behind it. Doing it the other way round would still
            // need Items[0] to remain the PlayerCamera.
            for (auto& f : camera.Fields)
                if (f.first == "components")
                {
                    // The first-person hands hang just below and ahead of the eye, so weapons aim and
                    // shoot from where the player looks.
                    f.second.Items[0].Set("fields", Node::Obj())
                        .Set("m_HandsHolder", Node::Str(Scene + "/PlayerCamera/HandsHolder"));
                    f.second.Add(std::move(view));
                }
            // The name must match the end of the m_HandsHolder path set above.
            Node hands = Object("HandsHolder");
            Transform(hands, Vec(0, -0.1, 0.15));
            Node cameraKids = Node::Arr();
            cameraKids.Add(std::move(hands));
            camera.Set("children", std::move(cameraKids));
        }
        children.Add(std::move(camera));

        Node director = Object("Director");
        Node dc = Node::Arr();
        Node d = Node::Obj();
        d.Set("type", Node::Str("Game.Gameplay.GameplayDirector"));
        d.Set("fields", Node::Obj()).Set("m_MissionID", Node::Str(level.Get("mission").AsString()));
        dc.Add(std::move(d));
        director.Set("components", std::move(dc));
        Node managed = Node::Arr();
        Node effects = Object("Effects");
        effects.Set("template", Node::Str("Templates/EffectManager"));
        managed.Add(std::move(effects));
        Node audio = Object("MissionAudio");
        audio.Set("template", Node::Str("Templates/MissionAudio"));
        managed.Add(std::move(audio));
        managed.Add(Simple("Spawn", "Game.Gameplay.SpawnManager"));
        // The lock-picking manager places its minigame from a template.
        Node lockpick = Simple("LockpickManager", "Game.Gameplay.LockpickManager");
        // The field has to be in place before the manager loop below, which copies this finished
        // object into the list.
        for (auto& f : lockpick.Fields)
            if (f.first == "components")
                f.second.Items[0].Set("fields", Node::Obj())
                    .Set("m_GameTemplate", Node::Str("Templates/Lockpicking/LockpickGame"));
        // The surface table is the game's own, shared by every level.
        Node surfaces = Object("SurfaceManager");
        surfaces.Set("template", Node::Str("Templates/SurfaceManager"));
        // Most names become a plain object whose component type is "Game.Gameplay." plus the name.
        // LockpickManager and SurfaceManager use the objects prepared above but keep their place
        // in this order.
        for (const char* m :
             {"WaypointsManager", "MoneyManager", "EmotesManager", "ObjectivesManager", "LockpickManager",
              "FragmentableObjectManager", "TeleportManager", "SecurityManager", "AttractiveObjectManager",
              "SurfaceManager", "NavigationManager", "HintManager", "GameplayADsManager", "PlayerMapManager"})
            managed.Add(std::string(m) == "LockpickManager"  ? lockpick
                        : std::string(m) == "SurfaceManager" ? surfaces
                                                             : Simple(m, std::string("Game.Gameplay.") + m));
        // The tutorial-hint manager is registered in the game's root namespace; it keeps its place in the
        // director's order, which follows the manager kinds rather than the children's order.
        managed.Add(Simple("TutorialManager", "Game.TutorialManager"));

        // Placements are grouped under the director by their parent; a parent may itself be a group
        // placed earlier (a zone holding its points).
        std::vector<std::string> order;
        // Placements waiting for their parent, keyed by its name. The map sorts its keys, so
        // "order" separately remembers which parent was met first; the groups then appear in the
        // level file's order.
        std::map<std::string, std::vector<Node>> byParent;
        // Its keys are the names of all placements. It tells a parent that is itself a placement
        // from one that needs a group of its own.
        std::map<std::string, std::string> parentOf;
        const Engine::JsonValue placements = level.Get("placements");
        std::set<std::string> names;
        for (size_t i = 0; i < placements.Size(); ++i)
        {
            const Engine::JsonValue p = placements.At(i);
            // Entries that name no parent are gathered in a group called Placements.
            const std::string name = p.Get("name").AsString(),
                              parent = p.Get("parent").AsString("Placements");
            if (name.empty()) Fault("a placement without a name");
            // The key includes the parent, so one name may be used again under a different parent
            // but not twice under the same one.
            if (!names.insert(parent + "/" + name).second)
                Fault("placement '" + name + "' twice under '" + parent + "'");
            if (!byParent.count(parent)) order.push_back(parent);
            byParent[parent].push_back(Placement(p));
            parentOf[name] = parent;
        }
        // Nest groups that are placements into those placements, innermost first.
        std::function<void(Node&)> attach = [&](Node& object)
        {
            std::string name;
            for (const auto& f : object.Fields)
                if (f.first == "name") name = f.second.S;
            // The match is by name alone, without the path. As the entry is erased once used, its
            // placements go to the first object reached with that name.
            auto it = byParent.find(name);
            if (it == byParent.end()) return;
            Node kids = Node::Arr();
            // The nested calls erase other entries while "it" is in use. That works because
            // erasing from a std::map leaves iterators to the remaining entries valid.
            for (Node& k : it->second)
            {
                attach(k);
                kids.Add(std::move(k));
            }
            byParent.erase(it);
            object.Set("children", std::move(kids));
        };
        // A manager may hold placements too (the objectives under their manager).
        for (Node& manager : managed.Items)
            attach(manager);
        for (const std::string& parent : order)
        {
            // Skips parents already attached and parents that are placements, which are reached
            // through their own parent. What remains gets a plain group object under the director.
            if (!byParent.count(parent) || parentOf.count(parent)) continue;
            Node group = Object(parent);
            attach(group);
            managed.Add(std::move(group));
        }
        // Anything left hangs on no object that was reached. If A names B as parent and B names A,
        // both are placements, neither gets a group, and both are reported here.
        for (const auto& left : byParent)
            Fault("parent '" + left.first + "' is placed nowhere");
        director.Set("children", std::move(managed));
        children.Add(std::move(director));

        Node levelObject = Object("Level");
        Node geometry = Node::Arr();
        const Engine::JsonValue rooms = level.Get("rooms");
        for (size_t i = 0; i < rooms.Size(); ++i)
            Room(rooms.At(i), geometry, i == 0);
        const Engine::JsonValue solids = level.Get("solids");
        for (size_t i = 0; i < solids.Size(); ++i)
        {
            const Engine::JsonValue s = solids.At(i);
            const Engine::JsonValue pos = s.Get("position"), size = s.Get("size");
            Node box = Box(s.Get("name").AsString(), pos.Get("x").AsNumber(), pos.Get("y").AsNumber(),
                           pos.Get("z").AsNumber(), size.Get("x").AsNumber(1), size.Get("y").AsNumber(1),
                           size.Get("z").AsNumber(1));
            // Box writes only a position, so the angles are added to the transform it made.
            if (s.Has("euler"))
                for (auto& f : box.Fields)
                    if (f.first == "transform") f.second.Set("euler", Vec(s.Get("euler")));
            geometry.Add(std::move(box));
        }
        levelObject.Set("children", std::move(geometry));
        children.Add(std::move(levelObject));

        // Each trigger is a box collider with m_IsTrigger set, followed by its own components,
        // which pass the same checks as those of placements. A level without triggers gets no
        // Triggers object.
        const Engine::JsonValue triggers = level.Get("triggers");
        if (triggers.Size() > 0)
        {
            Node group = Object("Triggers");
            Node list = Node::Arr();
            for (size_t i = 0; i < triggers.Size(); ++i)
            {
                const Engine::JsonValue tr = triggers.At(i);
                const std::string name = tr.Get("name").AsString();
                Node o = Object(name);
                Transform(o, Vec(tr.Get("position")));
                Node comps = Node::Arr();
                Node box = Node::Obj();
                box.Set("type", Node::Str("Engine.Physics.BoxCollider"));
                Node& fields = box.Set("fields", Node::Obj());
                fields.Set("m_Size", Vec(tr.Get("size")));
                fields.Set("m_IsTrigger", Node::Flag(true));
                comps.Add(std::move(box));
                const Engine::JsonValue extra = tr.Get("components");
                for (size_t k = 0; k < extra.Size(); ++k)
                    comps.Add(Component(extra.At(k), "trigger '" + name + "'"));
                o.Set("components", std::move(comps));
                if (tr.Has("wiring")) o.Set("bindings", FromJson(tr.Get("wiring")));
                list.Add(std::move(o));
            }
            group.Set("children", std::move(list));
            children.Add(std::move(group));
        }

        Node nav = Object("NavMesh");
        Node navComps = Node::Arr();
        Node surface = Node::Obj();
        surface.Set("type", Node::Str("Engine.Navigation.NavMeshSurface"));
        Node& navFields = surface.Set("fields", Node::Obj());
        // The Default layer only: pickups, chests and agents sit on layers of their own.
        navFields.Set("m_LayerMask", Node::Num(1, true));
        // Used when the level gives no "agentHeight" of its own.
        navFields.Set("m_AgentHeight", Node::Num(level.Get("agentHeight").AsNumber(0.9)));
        navComps.Add(std::move(surface));
        nav.Set("components", std::move(navComps));
        children.Add(std::move(nav));

        root.Set("children", std::move(children));
        // This has to wait until the placements and triggers are done, as both go through
        // Component, which sets the flag.
        if (!HasPlayerPoint) Fault("the level has no player spawn point");
        Node scene = Node::Obj();
        scene.Set("objects", Node::Arr()).Add(std::move(root));
        return scene;
    }
};

// Reads in binary so that no line endings are translated: main compares these bytes with the
// generated text. Returns false when the file cannot be opened and leaves out untouched.
bool ReadFile(const std::filesystem::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool check = false;
    // The flag is recognised only as the first argument. It is removed so that both modes find the
    // folder and the scene at the same places.
    if (!args.empty() && args[0] == "--check")
    {
        check = true;
        args.erase(args.begin());
    }
    if (args.size() != 2)
    {
        std::fprintf(stderr, "usage: levelgen [--check] <content folder> <scene>\n");
        return 2;
    }
    const std::filesystem::path content = args[0];
    const std::string scene = args[1];
    std::string why;
    // The name becomes both a file name and the root object's name. A slash would point into a
    // subfolder and would also split the object paths, which use it as their separator.
    if (!Engine::Resources::IsValidPath(scene, &why) || scene.find('/') != std::string::npos)
    {
        std::fprintf(stderr, "levelgen: bad scene name '%s'\n", scene.c_str());
        return 2;
    }
    Engine::Resources::SetContentRoot(content.string());
    const std::filesystem::path levelFile = content / "Levels" / (scene + ".json");
    const std::filesystem::path sceneFile = content / "Scenes" / (scene + ".json");
    std::string text;
    if (!ReadFile(levelFile, text))
    {
        std::fprintf(stderr, "levelgen: cannot read %s\n", levelFile.string().c_str());
        return 1;
    }
    Engine::JsonError error;
    std::optional<Engine::JsonValue> level = Engine::Json::Parse(text, &error, levelFile.string());
    if (!level)
    {
        std::fprintf(stderr, "levelgen: %s\n", error.ToString().c_str());
        return 1;
    }
    Generator gen;
    gen.Scene = scene;
    // Build must run before the faults are read, since it is what fills them.
    const std::string out = WriteSceneFile(gen.Build(*level));
    for (const std::string& fault : gen.Faults)
        std::fprintf(stderr, "levelgen: %s: %s\n", levelFile.string().c_str(), fault.c_str());
    if (!gen.Faults.empty())
    {
        std::fprintf(stderr, "levelgen: %s refused, nothing written\n", levelFile.string().c_str());
        return 1;
    }
    std::string current;
    // A scene file that cannot be read counts as different, so --check fails on a missing one and
    // a normal run creates it.
    const bool same = ReadFile(sceneFile, current) && current == out;
    if (check)
    {
        if (same) return 0;
        std::fprintf(stderr, "levelgen: %s is not what %s gives; run make levels\n",
                     sceneFile.string().c_str(), levelFile.string().c_str());
        return 1;
    }
    // An up-to-date file is not rewritten, so its modification time stays put and steps that
    // depend on it need not run again.
    if (same) return 0;
    // The text goes to a neighbouring file that then takes the scene's name, so a failed write
    // leaves the old scene file as it was. Being in the same folder keeps the rename within one
    // file system.
    const std::filesystem::path temp = sceneFile.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, which Windows may refuse while the
        // file is open. The Scenes folder is not created here; if it is absent, opening fails and
        // the check below reports it.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file << out;
        // Pushes buffered bytes out now, so that a full disk shows in the stream's state before
        // the rename.
        file.flush();
        if (!file)
        {
            std::fprintf(stderr, "levelgen: cannot write %s\n", temp.string().c_str());
            return 1;
        }
    }
    std::error_code ec;
    // With an error code argument, a failed rename is reported through ec instead of an exception.
    // The temporary file is left in place in that case.
    std::filesystem::rename(temp, sceneFile, ec);
    if (ec)
    {
        std::fprintf(stderr, "levelgen: cannot replace %s: %s\n", sceneFile.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::printf("levelgen: wrote %s\n", sceneFile.string().c_str());
    return 0;
}
