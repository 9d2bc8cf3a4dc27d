/*
 * Checks the localization manager against text tables held in memory and a simulated device: how a
 * table is parsed, which language is chosen, when a lookup falls back to English and when a table
 * is read again. The fixture sets up small English, German and French tables, and a test alters
 * these, the device language or the stored preference before it calls the manager. The manager is
 * used through static calls and keeps its loaded tables between them, so the order of calls within
 * a test matters. The read counts in the content show whether a call went back to the source.
 */
#include <gtest/gtest.h>

#include "game/Localization/LocalizationManager.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/UserSettings.h"
#include "tests/game/TestSupport.h"
#include "tests/game/DeviceFixture.h"

using Game::Localization::LocalizationManager;

namespace
{

TEST(TextTableTest, LineRules)
{
    struct Case
    {
        const char* line;
        bool loaded;
        int id;
        const char* text;
    };
    // The number runs to the first space and everything after that is text, kept as it stands,
    // further spaces included. A number without text, a leading space, or a value past the largest
    // 32-bit int, 2147483647, rejects the line. The last case holds a backslash and an n, not a
    // line break, and the parser leaves them so.
    const Case cases[] = {
        {"1200 two  words", true, 1200, "two  words"},
        {"1200", false, 0, ""},
        {"12a0 text", false, 0, ""},
        {"1200 ", false, 0, ""},
        {"-7 minus", true, -7, "minus"},
        {"+8 plus", true, 8, "plus"},
        {"0 none", true, 0, "none"},
        {"2147483647 max", true, 2147483647, "max"},
        {"2147483648 too big", false, 0, ""},
        {" 5 leading space", false, 0, ""},
        {"5  leading space in text", true, 5, " leading space in text"},
        {"9 line\\nbreak", true, 9, "line\\nbreak"},
    };
    for (const Case& c : cases)
    {
        TestSupport::LogCapture log;
        LocalizationManager::TextTable table;
        LocalizationManager::ParseTable(c.line, table, "Texts/xx");
        EXPECT_EQ(table.size(), c.loaded ? 1u : 0u) << c.line;
        if (c.loaded)
        {
            EXPECT_EQ(table[c.id], c.text) << c.line;
        }
        else
        {
            // A rejected line is reported under the table's name and its line number, counted from
            // 1.
            EXPECT_TRUE(log.Contains("Texts/xx:1:")) << c.line;
        }
    }
}

TEST(TextTableTest, LineEndsDuplicatesAndPositions)
{
    TestSupport::LogCapture log;
    LocalizationManager::TextTable table;
    std::vector<int> order;
    LocalizationManager::ParseTable("1 one\r\n2 two\r3 three\n\n\n1 again\r\nbad\n4 four", table, "Texts/xx", &order);
    EXPECT_EQ(table.size(), 4u);
    // The first entry for a number wins. The repeat is dropped without a message and is not added
    // to the order.
    EXPECT_EQ(table[1], "one");
    EXPECT_EQ(table[3], "three");
    EXPECT_EQ(table[4], "four");
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    // Only "bad" is reported; empty lines and repeats pass silently.
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("Texts/xx:7:"), std::string::npos) << log.Lines[0];
}

// Each table lacks something another has, so a lookup's result tells which table it came from.
class LocalizationTest : public ::testing::Test
{
protected:
    TestSupport::MemoryContent content;
    TestSupport::DeviceFixture device;

    void SetUp() override
    {
        auto& game = content.GameAsset();
        game.Localizations = {{"en", "en", "English", ""}, {"de", "de", "Deutsch", ""}, {"fr", "fr", "Français", ""}};
        content.Texts["Texts/en"] = "1 Yes\n2 No\n3 Only English\n1500 Common\n1031 Huge\n30009 Stamina regeneration";
        content.Texts["Texts/de"] = "1 Ja\n2 Nein\n4 Nur Deutsch\n1500 Gewöhnlich";
        // Text 2 exists in French only as an empty line, so English shows.
        content.Texts["Texts/fr"] = "1 Oui\n2 ";
    }
};

TEST_F(LocalizationTest, LanguageChoice)
{
    struct Case
    {
        const char* stored;
        const char* deviceLanguage;
        const char* expected;
    };
    // A stored language wins if it is supported, then the device's language if it is, then
    // English. So "xx" on a German device gives "de", and "../x" on a Japanese one ends at "en".
    const Case cases[] = {
        {"", "en", "en"},   {"", "de", "de"},   {"", "ja", "en"},   {"de", "en", "de"},
        {"fr", "de", "fr"}, {"xx", "de", "de"}, {"../x", "ja", "en"},
    };
    for (const Case& c : cases)
    {
        // Drops what the last case loaded, so that the choice is made anew from this case's stored
        // and device languages.
        LocalizationManager::Shutdown();
        device.Reset();
        device.SetLanguage(c.deviceLanguage);
        if (*c.stored) Game::UserSettings::SetPreferredLanguag(c.stored);
        LocalizationManager::LoadSystemLanguage();
        EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), c.expected) << c.stored << " / " << c.deviceLanguage;
        ASSERT_NE(LocalizationManager::Settings(), nullptr);
        EXPECT_EQ(LocalizationManager::Settings()->LanguageID, c.expected);
    }
    // An unsupported stored code must never become part of a content path. The lookup uses count
    // because the index operator would add the missing key.
    EXPECT_EQ(content.TextReads.count("Texts/../x"), 0u);
    EXPECT_EQ(content.TextReads.count("Texts/xx"), 0u);
}

TEST_F(LocalizationTest, LookupsFallBackToEnglish)
{
    device.SetLanguage("de");
    struct Case
    {
        int id;
        const char* text;
    };
    const Case cases[] = {{1, "Ja"}, {2, "Nein"}, {3, "Only English"}, {4, "Nur Deutsch"}, {0, ""}, {99, ""}};
    // Nothing is loaded beforehand: the first lookup itself brings in the device's language. A
    // number found in neither German nor English gives an empty string.
    for (const Case& c : cases) EXPECT_EQ(LocalizationManager::GetText(c.id), c.text) << c.id;
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "de");

    LocalizationManager::Load("fr");
    EXPECT_EQ(LocalizationManager::GetText(1), "Oui");
    EXPECT_EQ(LocalizationManager::GetText(2), "No");
}

TEST_F(LocalizationTest, MissingTableOfTheStoredLanguage)
{
    content.Texts.erase("Texts/fr");
    Game::UserSettings::SetPreferredLanguag("fr");
    LocalizationManager::LoadSystemLanguage();
    // The language's settings are chosen although its table could not be loaded, so the current
    // code stays empty.
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "");
    ASSERT_NE(LocalizationManager::Settings(), nullptr);
    EXPECT_EQ(LocalizationManager::Settings()->LanguageID, "fr");
    int reads = content.TextReads["Texts/fr"];
    EXPECT_EQ(LocalizationManager::GetText(1), "Yes");
    EXPECT_EQ(LocalizationManager::GetText(2), "No");
    // With no table loaded, each lookup tries to load it again before it falls back to English,
    // hence two more reads for two lookups.
    EXPECT_EQ(content.TextReads["Texts/fr"], reads + 2);
}

TEST_F(LocalizationTest, MissingEnglishTable)
{
    content.Texts.erase("Texts/en");
    EXPECT_EQ(LocalizationManager::GetText(1), "");
    // Unlike a missing French table, a missing English one still leaves the language set; its
    // lookups just find nothing.
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "en");
}

TEST_F(LocalizationTest, ChoosingTheCurrentLanguageReloadsNothing)
{
    Game::UserSettings::SetPreferredLanguag("de");
    EXPECT_EQ(LocalizationManager::GetText(1), "Ja");
    int reads = content.TextReads["Texts/de"];

    LocalizationManager::SetPreferredLanguage("de");
    LocalizationManager::LoadSystemLanguage();
    EXPECT_EQ(content.TextReads["Texts/de"], reads);

    // An unsupported code is ignored and the stored choice stays German.
    LocalizationManager::SetPreferredLanguage("jp");
    EXPECT_EQ(Game::UserSettings::GetPreferredLanguage(), "de");

    LocalizationManager::SetPreferredLanguage("fr");
    EXPECT_EQ(Game::UserSettings::GetPreferredLanguage(), "fr");
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "fr");
    EXPECT_EQ(LocalizationManager::GetText(1), "Oui");

    // Reloading reads the table again even for the same language.
    reads = content.TextReads["Texts/fr"];
    LocalizationManager::ReloadLanguage();
    EXPECT_EQ(content.TextReads["Texts/fr"], reads + 1);
}

TEST_F(LocalizationTest, EnglishIsCopiedNotReadAgain)
{
    EXPECT_EQ(LocalizationManager::GetText(1), "Yes");
    EXPECT_EQ(content.TextReads["Texts/en"], 1);
    content.Texts["Texts/en"] = "1 Changed";
    // Reloading the language takes English from the fallback table already in memory, so the
    // changed source is not seen yet.
    LocalizationManager::ReloadLanguage();
    EXPECT_EQ(LocalizationManager::GetText(1), "Yes");
    // The order matters: the fallback has to be read afresh first, since the language reload then
    // copies from it.
    LocalizationManager::ReloadFallbackDatabase();
    LocalizationManager::ReloadLanguage();
    EXPECT_EQ(LocalizationManager::GetText(1), "Changed");
}

TEST_F(LocalizationTest, EnumerationTexts)
{
    using Game::Settings::EMapSize;
    using Game::Settings::ERarity;
    EXPECT_EQ(LocalizationManager::GetEnumTextID(ERarity::Legendary), 1504);
    EXPECT_EQ(LocalizationManager::GetEnumTextID(EMapSize::Small), 1028);
    EXPECT_EQ(LocalizationManager::GetEnumTextID(Game::RPG::EAttributeType::StaminaRegenSpeed), 30009);
    // An enumeration without texts gives -1 for the number and an empty string for the text.
    EXPECT_EQ(LocalizationManager::GetEnumTextID(Game::Settings::EDifficulty::Hard), -1);
    EXPECT_EQ(LocalizationManager::GetEnumText(ERarity::Common), "Common");
    EXPECT_EQ(LocalizationManager::GetEnumText(EMapSize::Huge), "Huge");
    EXPECT_EQ(LocalizationManager::GetEnumText(Game::Settings::EDifficulty::Hard), "");
}

TEST_F(LocalizationTest, SupportedLanguagesComeFromTheGameSettings)
{
    ASSERT_EQ(LocalizationManager::SupportedLanguages().size(), 3u);
    EXPECT_EQ(LocalizationManager::SupportedLanguages()[2].Name, "Français");
}

TEST_F(LocalizationTest, ConsistencyCheckListsMissingKeys)
{
    content.Texts["Texts/ru"] = "1 Da\n3 x\n1500 y\n1031 z\n30009 w";
    TestSupport::LogCapture log;
    LocalizationManager::ConsistencyCheck();
    // English is the measure: the Russian table has all its numbers but 2.
    EXPECT_TRUE(log.Contains("[ru] Missing keys:\n2"));
    // A language with no table lacks every number. They are listed in the order of the English
    // table, which is why 1500 comes before 1031.
    EXPECT_TRUE(log.Contains("[cs] Missing keys:\n1\n2\n3\n1500\n1031\n30009"));
}

} // namespace
