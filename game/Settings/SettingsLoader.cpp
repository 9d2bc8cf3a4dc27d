/*
 * Turns the JSON text of a settings asset into a SettingsAsset that owns its records. The text is
 * parsed for its values and then scanned a second time for character offsets, because faults found
 * while filling fields need a line number. Root members are filled first, one by one, and then the
 * "Settings" array is read record by record, so one bad entry does not lose the rest. Loading by
 * resource path registers a loader with the shared asset cache, and that loader calls back into
 * the text reader.
 */
#include "game/Settings/SettingsLoader.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/Json.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Settings
{

namespace
{

/// Where the members of the asset's root object and the records of its "Settings" array start in the
/// text, so that faults found after parsing can name a line.
struct Layout
{
    // Offset of each member's value, not of its key. When a key is repeated, emplace keeps the
    // first offset.
    std::map<std::string, size_t, std::less<>> Members;
    // One offset for each array element, including elements that later give no record, so index i
    // here matches element i of the parsed array.
    std::vector<size_t> Records;
};

// Walks the text once with a single cursor, m_Pos, which the helpers share and leave just after
// what they consumed. It holds only a view, so the text must outlive the scanner.
class Scanner
{
public:
    explicit Scanner(std::string_view text) : m_Text(text) {}

    // The text has already parsed, so the scan can be lenient.
    Layout Scan()
    {
        Layout layout;
        SkipSpace();
        if (!Eat('{')) return layout;
        // The comma operator skips space before each end test. For {"A": 1, "Settings": [{}, {}]}
        // the scan records A at 6, Settings at 21, and records at 22 and 26.
        while (SkipSpace(), m_Pos < m_Text.size() && m_Text[m_Pos] != '}')
        {
            std::string key = ReadString();
            SkipSpace();
            Eat(':');
            SkipSpace();
            layout.Members.emplace(key, m_Pos);
            if (key == "Settings" && Peek() == '[')
            {
                ++m_Pos;
                while (SkipSpace(), m_Pos < m_Text.size() && m_Text[m_Pos] != ']')
                {
                    layout.Records.push_back(m_Pos);
                    SkipValue();
                    SkipSpace();
                    Eat(',');
                }
                Eat(']');
            }
            else
                SkipValue();
            SkipSpace();
            Eat(',');
        }
        return layout;
    }

private:
    // The '\0' given at the end of the text lets callers compare a character without a bounds
    // check of their own.
    char Peek() const { return m_Pos < m_Text.size() ? m_Text[m_Pos] : '\0'; }
    bool Eat(char c)
    {
        if (Peek() != c) return false;
        ++m_Pos;
        return true;
    }
    void SkipSpace()
    {
        while (m_Pos < m_Text.size() && (m_Text[m_Pos] == ' ' || m_Text[m_Pos] == '\t' || m_Text[m_Pos] == '\n' ||
                                         m_Text[m_Pos] == '\r'))
            ++m_Pos;
    }
    std::string ReadString()
    {
        std::string out;
        if (!Eat('"')) return out;
        while (m_Pos < m_Text.size() && m_Text[m_Pos] != '"')
        {
            // Escapes are not decoded: the backslash is dropped and the next character is kept as
            // it is. This is what stops an escaped quote from ending the string early.
            if (m_Text[m_Pos] == '\\' && m_Pos + 1 < m_Text.size()) ++m_Pos;
            out += m_Text[m_Pos++];
        }
        Eat('"');
        return out;
    }
    void SkipValue()
    {
        char c = Peek();
        if (c == '"')
        {
            ReadString();
            return;
        }
        if (c == '{' || c == '[')
        {
            // Both bracket kinds share one counter, which is enough because parsed text has them
            // matched. For {"a":[1]} the depth goes 1, 2, 1, 0 and the scan stops after the last
            // brace. Strings are skipped whole so that brackets inside them are not counted.
            int depth = 0;
            while (m_Pos < m_Text.size())
            {
                char d = m_Text[m_Pos];
                if (d == '"')
                {
                    ReadString();
                    continue;
                }
                ++m_Pos;
                if (d == '{' || d == '[') ++depth;
                else if ((d == '}' || d == ']') && --depth == 0) return;
            }
            return;
        }
        // Numbers, true, false and null have no closing mark, so they run up to the next
        // delimiter, which is left for the caller to consume.
        while (m_Pos < m_Text.size() && m_Text[m_Pos] != ',' && m_Text[m_Pos] != '}' && m_Text[m_Pos] != ']')
            ++m_Pos;
    }

    std::string_view m_Text;
    size_t m_Pos = 0;
};

size_t LineOf(std::string_view text, size_t offset)
{
    size_t line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// Puts a parsed key back into quoted form, escaping quotes and backslashes so that they cannot end
// or alter the string: a"b becomes "a\"b".
std::string JsonKey(const std::string& key)
{
    std::string out(1, '"');
    for (char c : key)
    {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

/// A fill fault without the file, which the reporter puts in front with the line.
std::string Describe(const Engine::JsonError& error)
{
    if (error.FieldPath.empty()) return error.Message;
    std::string out = "field '";
    out += error.FieldPath;
    out += "': ";
    out += error.Message;
    return out;
}

// Ties the file name to the text so that callers pass only an offset. The text is a view and must
// stay alive as long as the reporter.
class Reporter
{
public:
    Reporter(std::string file, std::string_view text) : m_File(std::move(file)), m_Text(text) {}
    void Fault(size_t offset, const std::string& message) const
    {
        // A content fault, on the engine's channel: the game's own channel is off for players.
        Engine::Log::Warning(m_File + ":" + std::to_string(LineOf(m_Text, offset)) + ": " + message);
    }

private:
    std::string m_File;
    std::string_view m_Text;
};

// Makes one record: the type key picks the class, the registry creates the object and Fill sets
// its fields. An element that is no object or names no usable class gives null, but a fault while
// filling is only logged, and the record is returned with whatever was set.
std::unique_ptr<Game::Settings::Settings> ReadRecord(const Engine::JsonValue& value, size_t index, size_t offset,
                                                    const Reporter& report)
{
    std::string where = "Settings[";
    where += std::to_string(index);
    where += ']';
    if (!value.IsObject())
    {
        report.Fault(offset, where + ": a record must be an object");
        return nullptr;
    }
    std::string typeName = value.Get(Engine::Json::TYPE_KEY).AsString();
    const Engine::TypeInfo* type = Engine::TypeRegistry::Instance().Find(typeName);
    if (!type)
    {
        report.Fault(offset, where + ": unknown settings class '" + typeName + "'");
        return nullptr;
    }
    // Checked before Create, since an abstract class has no instances and an object of an
    // unrelated class could not be filed as a record.
    if (!type->IsA("Game.Settings.Settings") || type->IsAbstract())
    {
        report.Fault(offset, where + ": '" + typeName + "' is not a concrete settings class");
        return nullptr;
    }
    std::unique_ptr<Engine::Object> object = type->Create();
    // The cast is tested before release, so on failure the first pointer still owns the object and
    // destroys it. After release, ownership passes straight to the record pointer.
    auto* raw = dynamic_cast<Game::Settings::Settings*>(object.get());
    if (!raw) return nullptr;
    object.release();
    std::unique_ptr<Game::Settings::Settings> record(raw);

    std::vector<std::string> unknown;
    Engine::JsonFillOptions options;
    options.UnknownKeys = &unknown;
    Engine::JsonError error;
    if (!Engine::Json::Fill(value, Engine::MakeRecordRef(*record), &error, options))
        report.Fault(offset, where + " (" + typeName + "): " + Describe(error));
    // The type key picks the class and is not a field, so it is left out of the unknown field
    // reports.
    for (const std::string& key : unknown)
        if (key != Engine::Json::TYPE_KEY) report.Fault(offset, where + " (" + typeName + "): unknown field " + key);
    return record;
}

} // namespace

// Sets `error` only when it returns null, for text that does not parse or a root that is not an
// object. Later faults go to the log and the asset is still returned.
std::shared_ptr<SettingsAsset> LoadSettingsAssetFromText(const std::string& path, std::string_view text,
                                                         std::string& error, const std::string& fileName)
{
    const std::string& file = fileName.empty() ? path : fileName;
    Engine::JsonError parseError;
    std::optional<Engine::JsonValue> root = Engine::Json::Parse(text, &parseError, file);
    if (!root)
    {
        error = parseError.ToString();
        return nullptr;
    }
    if (!root->IsObject())
    {
        error = file + ": a settings asset must be an object";
        return nullptr;
    }

    // The class must be chosen before filling: the global settings path needs GameSettings so that
    // its own fields are present and the catalogue's later cast succeeds.
    std::shared_ptr<SettingsAsset> asset;
    if (path == SettingsManager::GAME_SETTINGS_PATH) asset = std::make_shared<GameSettings>();
    else asset = std::make_shared<SettingsAsset>();

    asset->SourceFile = file;
    Reporter report(file, text);
    Layout layout = Scanner(text).Scan();
    auto offsetOf = [&](const std::string& key) {
        auto it = layout.Members.find(key);
        return it == layout.Members.end() ? size_t(0) : it->second;
    };

    // Every member but the record list, one at a time, so that a fault in one keeps the others.
    for (const std::string& key : root->Keys())
    {
        if (key == "Settings") continue;
        // The member is wrapped as an object of its own and parsed again, so key A with value 5 is
        // filled from {"A":5}.
        std::string member(1, '{');
        member += JsonKey(key);
        member += ':';
        member += root->Get(key).Dump();
        member += '}';
        std::vector<std::string> unknown;
        Engine::JsonFillOptions options;
        options.UnknownKeys = &unknown;
        Engine::JsonError fillError;
        auto parsed = Engine::Json::Parse(member);
        if (parsed && !Engine::Json::Fill(*parsed, Engine::MakeRecordRef(*asset), &fillError, options))
            report.Fault(offsetOf(key), Describe(fillError));
        for (const std::string& name : unknown) report.Fault(offsetOf(key), "unknown field " + name);
    }

    Engine::JsonValue records = root->Get("Settings");
    // A null list is accepted and gives no records. A value of another kind is reported here, and
    // the IsArray test in the loop then keeps it from being read.
    if (!records.IsNull() && !records.IsArray()) report.Fault(offsetOf("Settings"), "Settings must be an array");
    for (size_t i = 0; i < records.Size() && records.IsArray(); ++i)
    {
        size_t offset = i < layout.Records.size() ? layout.Records[i] : offsetOf("Settings");
        if (auto record = ReadRecord(records.At(i), i, offset, report))
        {
            // Both vectors grow together so that SourceLines[i] belongs to Settings[i]. If the
            // second of three elements gives no record, slots 0 and 1 hold the first and third.
            asset->Settings.push_back(std::move(record));
            asset->SourceLines.push_back(LineOf(text, offset));
        }
    }
    return asset;
}

std::shared_ptr<SettingsAsset> LoadSettingsAssetResource(const std::string& path)
{
    // A category without an asset is skipped silently.
    if (!Engine::Resources::Exists(path)) return nullptr;
    Engine::AssetCache& cache = Engine::AssetCache::Instance();
    // The loader is registered once, on the first load of an existing asset, so no separate setup
    // call is needed. It passes the result of FindFile as the name used in fault reports.
    if (!cache.HasLoader<SettingsAsset>())
        cache.RegisterLoader<SettingsAsset>([](const std::string& p, std::string& error) -> std::shared_ptr<SettingsAsset> {
            std::string text;
            if (!Engine::Resources::ReadText(p, text, &error)) return nullptr;
            return LoadSettingsAssetFromText(p, text, error, Engine::Resources::FindFile(p));
        });
    return cache.Load<SettingsAsset>(path);
}

} // namespace Game::Settings
