#pragma once
// The process-wide text catalogue: integer text identifiers looked up in the current language's
// table, with English as the fallback.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/Settings/GameSettings.h"

namespace Game::Localization
{

/// Text identifier annotated on an enumeration value; -1 for values without one. Enumerations with
/// texts declare their own overload next to them.
template <class E>
constexpr int LocalizedEnumTextID(E)
{
    return -1;
}

class LocalizationManager
{
public:
    using TextTable = std::unordered_map<int, std::string>;
    /// Gives the text of a resource ("Texts/en"), or nothing when it does not exist.
    using TextSource = std::function<std::optional<std::string>(const std::string& path)>;

    static constexpr const char* FALLBACK_LANGUAGE = "en";

    /// A device language with its table code.
    struct LanguageData
    {
        std::string Language;
        std::string Code;
    };

    static LocalizationManager& Instance();
    /// Drops the catalogue; the next use makes a new one.
    static void Shutdown();
    /// Where text tables are read from; the content resources unless replaced.
    static void SetTextSource(TextSource source);

    /// The text of the identifier in the current language, else in English; "" when neither has it.
    static std::string GetText(int id);
    /// Chooses the language (stored preference, device language, English) and loads it.
    static void LoadSystemLanguage();
    /// Loads the chosen language again, even when it is the current one.
    static void ReloadLanguage();
    /// Stores the code as the player's choice and reloads; nothing when it is the stored code or
    /// names no supported language.
    static void SetPreferredLanguage(std::string_view code);
    /// Loads the language as the current one.
    static void Load(std::string_view code);
    static void ReloadFallbackDatabase();

    /// The entry of the current language; null when the language is not listed.
    static const Game::Settings::LocalizationSettings* Settings();
    static const std::vector<Game::Settings::LocalizationSettings>& SupportedLanguages();
    static const std::string& CurrentLanguageCode();

    template <class E>
    static int GetEnumTextID(E value)
    {
        return LocalizedEnumTextID(value);
    }
    template <class E>
    static std::string GetEnumText(E value)
    {
        int id = LocalizedEnumTextID(value);
        return id < 0 ? std::string() : GetText(id);
    }

    /// Logs, for a few languages, the English identifiers their tables lack.
    static void ConsistencyCheck();

    /// Fills a table from "id text" lines; bad lines are reported with the source name and line
    /// number and skipped. `order`, when given, receives the identifiers in file order.
    static void ParseTable(std::string_view text, TextTable& table, std::string_view sourceName,
                           std::vector<int>* order = nullptr);
    static std::string GetTablePath(std::string_view code);

private:
    LocalizationManager();
    /// Loads a language into a table; `isCurrent` makes it the current language.
    void LoadInto(const std::string& code, TextTable& table, bool isCurrent);
    std::string ChooseLanguage() const;
    std::optional<std::string> ReadTable(const std::string& code) const;
    const Game::Settings::LocalizationSettings* FindSupported(std::string_view code) const;

    std::string m_FallbackLanguage = FALLBACK_LANGUAGE;
    std::string m_CurrentLanguageCode;
    std::optional<Game::Settings::LocalizationSettings> m_Settings;
    std::vector<Game::Settings::LocalizationSettings> m_SupportedLanguages;
    TextTable m_Database;
    TextTable m_FallbackDatabase;

    static std::unique_ptr<LocalizationManager>& InstanceSlot();
    static TextSource& Source();
};

} // namespace Game::Localization
