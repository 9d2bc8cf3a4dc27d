/*
 * Loads "id text" tables and answers text lookups from two of them, the current language's and the
 * English fallback. The fallback is read when the instance is created, the current table on the
 * first lookup or an explicit load. Both go through LoadInto, which skips a language that is
 * already current, so the reload functions clear the current code first. The static functions
 * share one instance, created on demand.
 */
#include "game/Localization/LocalizationManager.h"

#include <charconv>

#include "engine/core/Log.h"
#include "game/Localization/PlatformLanguage.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/Misc/GameLog.h"

namespace Game::Localization
{

using Game::Settings::LocalizationSettings;

std::unique_ptr<LocalizationManager>& LocalizationManager::InstanceSlot()
{
    static std::unique_ptr<LocalizationManager> instance;
    return instance;
}

// Kept outside the instance, so a replaced source survives Shutdown and can be set before the
// first use, whose constructor already reads a table.
LocalizationManager::TextSource& LocalizationManager::Source()
{
    static TextSource source;
    return source;
}

LocalizationManager& LocalizationManager::Instance()
{
    auto& slot = InstanceSlot();
    if (!slot) slot.reset(new LocalizationManager());
    return *slot;
}

// References and pointers obtained earlier from SupportedLanguages, CurrentLanguageCode or
// Settings dangle after this.
void LocalizationManager::Shutdown() { InstanceSlot().reset(); }

void LocalizationManager::SetTextSource(TextSource source) { Source() = std::move(source); }

LocalizationManager::LocalizationManager()
{
    m_Database.reserve(128);
    m_FallbackDatabase.reserve(128);
    if (const Game::Settings::GameSettings* game = Game::Settings::SettingsManager::GameSettings())
        m_SupportedLanguages = game->Localizations;
    // Calls the member directly: the instance slot is still empty here, so going through
    // Instance() would construct again without end.
    LoadInto(m_FallbackLanguage, m_FallbackDatabase, false);
}

std::string LocalizationManager::GetTablePath(std::string_view code)
{
    std::string path = "Texts/";
    path += code;
    return path;
}

std::optional<std::string> LocalizationManager::ReadTable(const std::string& code) const
{
    std::string path = GetTablePath(code);
    return Source() ? Source()(path) : ReadTextResource(path);
}

const LocalizationSettings* LocalizationManager::FindSupported(std::string_view code) const
{
    for (const LocalizationSettings& s : m_SupportedLanguages)
        if (s.LanguageID == code) return &s;
    return nullptr;
}

// Replaces the table only once the new text has been read. When the resource does not exist, the
// table, the current code and the settings all stay as they were.
void LocalizationManager::LoadInto(const std::string& code, TextTable& table, bool isCurrent)
{
    if (code == m_CurrentLanguageCode) return;
    // English as the current language is copied from the fallback already in memory instead of
    // being read again. The address test keeps the fallback table from being copied onto itself
    // when it is the one to fill.
    if (code == m_FallbackLanguage && &table != &m_FallbackDatabase)
        table = m_FallbackDatabase;
    else
    {
        std::optional<std::string> text = ReadTable(code);
        if (!text) return;
        // ParseTable keeps entries that already exist, so texts of the former language would win
        // without this.
        table.clear();
        ParseTable(*text, table, GetTablePath(code));
    }
    if (isCurrent)
    {
        m_CurrentLanguageCode = code;
        const LocalizationSettings* entry = FindSupported(code);
        m_Settings = entry ? std::optional<LocalizationSettings>(*entry) : std::nullopt;
    }
}

std::string LocalizationManager::ChooseLanguage() const
{
    // A stored choice counts only while the content still offers it: it becomes part of a resource
    // path, and a stale or edited preference must not select an arbitrary table.
    std::string preferred = UserSettings::GetPreferredLanguage();
    if (!preferred.empty() && FindSupported(preferred)) return preferred;
    std::string device = DeviceLanguage();
    // The device reports a language, while the result must be a table code, so Language is
    // compared and LanguageID returned. The first match in content order wins.
    for (const LocalizationSettings& s : m_SupportedLanguages)
        if (s.Language == device) return s.LanguageID;
    return m_FallbackLanguage;
}

void LocalizationManager::LoadSystemLanguage()
{
    LocalizationManager& self = Instance();
    std::string code = self.ChooseLanguage();
    const LocalizationSettings* entry = self.FindSupported(code);
    // LoadInto updates the entry only when it completes a load, so it is set here as well for a
    // choice that is already current.
    self.m_Settings = entry ? std::optional<LocalizationSettings>(*entry) : std::nullopt;
    self.LoadInto(code, self.m_Database, true);
}

void LocalizationManager::ReloadLanguage()
{
    // An empty code matches no chosen language, which gets the load past the early return in
    // LoadInto.
    Instance().m_CurrentLanguageCode.clear();
    LoadSystemLanguage();
}

void LocalizationManager::SetPreferredLanguage(std::string_view code)
{
    LocalizationManager& self = Instance();
    if (code == UserSettings::GetPreferredLanguage() || !self.FindSupported(code)) return;
    // Must be stored before the reload, because ChooseLanguage reads the choice back from the user
    // settings.
    UserSettings::SetPreferredLanguag(std::string(code));
    ReloadLanguage();
}

void LocalizationManager::Load(std::string_view code)
{
    LocalizationManager& self = Instance();
    self.LoadInto(std::string(code), self.m_Database, true);
}

void LocalizationManager::ReloadFallbackDatabase()
{
    LocalizationManager& self = Instance();
    self.m_FallbackDatabase.clear();
    // With English current, LoadInto would return at once and leave the fallback table just
    // cleared empty.
    self.m_CurrentLanguageCode.clear();
    self.LoadInto(self.m_FallbackLanguage, self.m_FallbackDatabase, false);
}

std::string LocalizationManager::GetText(int id)
{
    // Identifier 0 stands for no text and must not trigger a load.
    if (id == 0) return {};
    LocalizationManager& self = Instance();
    // Loads the language on first use. If its table cannot be read, the table stays empty, the
    // next lookup tries again and the fallback answers meanwhile.
    if (self.m_Database.empty()) LoadSystemLanguage();
    auto it = self.m_Database.find(id);
    if (it != self.m_Database.end() && !it->second.empty()) return it->second;
    auto fb = self.m_FallbackDatabase.find(id);
    if (fb != self.m_FallbackDatabase.end()) return fb->second;
    return {};
}

const LocalizationSettings* LocalizationManager::Settings()
{
    LocalizationManager& self = Instance();
    return self.m_Settings ? &*self.m_Settings : nullptr;
}

const std::vector<LocalizationSettings>& LocalizationManager::SupportedLanguages()
{
    return Instance().m_SupportedLanguages;
}

const std::string& LocalizationManager::CurrentLanguageCode() { return Instance().m_CurrentLanguageCode; }

// Splits each line at its first space, so "12 Hello world" gives identifier 12 and the text "Hello
// world". Existing entries are kept: of two lines with the same identifier the first one counts.
void LocalizationManager::ParseTable(std::string_view text, TextTable& table, std::string_view sourceName,
                                     std::vector<int>* order)
{
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size())
    {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Counted before blank lines are skipped, so that reported numbers match the file.
        ++lineNumber;
        // "\r\n" ends one line.
        pos = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
        if (line.empty()) continue;

        auto report = [&](const char* fault) {
            GameLog::Warning(std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + fault);
        };
        size_t space = line.find(' ');
        if (space == std::string_view::npos)
        {
            report("not an \"id text\" line");
            continue;
        }
        std::string_view idText = line.substr(0, space);
        std::string_view value = line.substr(space + 1);
        // from_chars accepts a minus sign but no plus sign, so "+12" needs its sign removed to be
        // read as 12.
        if (!idText.empty() && idText.front() == '+') idText.remove_prefix(1);
        int id = 0;
        auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // The end pointer catches trailing characters such as "12a", which from_chars alone would
        // accept as 12; the error code catches values too large for an int.
        if (idText.empty() || ec != std::errc() || ptr != idText.data() + idText.size())
        {
            report("identifier is not a 32-bit integer");
            continue;
        }
        if (value.empty())
        {
            report("empty text");
            continue;
        }
        // The order list receives an identifier only when it was really inserted, so duplicates
        // appear in it once.
        if (table.emplace(id, std::string(value)).second && order) order->push_back(id);
    }
}

// Parses into local tables, leaving the loaded language alone. Missing identifiers are listed in
// the order of the English file, as a hash table has no useful order. A language without a table
// is reported as lacking every English identifier, and one with no gaps still logs its heading.
void LocalizationManager::ConsistencyCheck()
{
    LocalizationManager& self = Instance();
    std::optional<std::string> english = self.ReadTable(self.m_FallbackLanguage);
    TextTable englishTable;
    std::vector<int> englishOrder;
    if (english) ParseTable(*english, englishTable, GetTablePath(self.m_FallbackLanguage), &englishOrder);
    for (const char* code : {"ru", "cs", "pt", "es"})
    {
        TextTable table;
        if (std::optional<std::string> text = self.ReadTable(code)) ParseTable(*text, table, GetTablePath(code));
        std::string message = "[";
        message += code;
        message += "] Missing keys:";
        for (int id : englishOrder)
            if (!table.count(id))
            {
                message += '\n';
                message += std::to_string(id);
            }
        GameLog::Warning(message);
    }
}

} // namespace Game::Localization
