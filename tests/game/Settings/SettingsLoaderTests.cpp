/*
 * Checks how JSON text turns into settings records and which log lines faulty content leaves
 * behind. Most tests pass text straight to the loader through Load and compare the returned asset
 * with the lines held by a LogCapture. The last two write files below a temporary content root and
 * let SettingsManager read them. Those tests share process-wide state with the rest of the
 * program: the content root, the settings catalogue and, in the last one, the asset cache, the
 * service settings and the log switch. They therefore reset it before loading and put it back
 * afterwards.
 */
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"

#include "game/Marketing/ServiceSettings.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsLoader.h"
#include "tests/game/TestSupport.h"

using namespace Game::Settings;

namespace
{

// Wraps the loader so that tests which don't look at the error text can leave it out. When error
// is given it is overwritten on success as well as on failure.
std::shared_ptr<SettingsAsset> Load(const std::string& path, const std::string& text, std::string* error = nullptr)
{
    std::string e;
    auto asset = LoadSettingsAssetFromText(path, text, e);
    if (error) *error = e;
    return asset;
}

TEST(SettingsLoaderTest, RecordsOfSeveralClassesWithNestedValues)
{
    // The capture has to exist before Load runs, or lines written while loading would be missed.
    TestSupport::LogCapture log;
    auto asset = Load("Settings/Settings_Consumables", R"({"Settings": [
  {"$type": "Game.Settings.HealingConsumableSettings", "m_ID": "Medkit", "m_NameID": 5, "m_Rarity": 2,
   "m_HealPercentual": 25, "m_Sound": "Audio/Heal"},
  {"$type": "Game.Settings.BoosterSettings", "m_ID": "Coffee",
   "m_Attributes": [{"AttributeID": "Attribute.Stealth", "Value": 15, "Duration": 30}]}
]})");
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(asset->Settings.size(), 2u);
    auto* heal = dynamic_cast<HealingConsumableSettings*>(asset->Settings[0].get());
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->m_ID, "Medkit");
    EXPECT_EQ(heal->m_NameID, 5);
    EXPECT_EQ(heal->m_Rarity, ERarity::Rare);
    EXPECT_EQ(heal->m_HealPercentual, 25);
    // m_SlotMax does not appear in the JSON above, so the 3 comes from the record's own default
    // and shows that loading leaves absent fields alone.
    EXPECT_EQ(heal->m_SlotMax, 3);
    EXPECT_EQ(heal->Sound().Path(), "Audio/Heal");
    auto* booster = dynamic_cast<BoosterSettings*>(asset->Settings[1].get());
    ASSERT_NE(booster, nullptr);
    ASSERT_EQ(booster->m_Attributes.size(), 1u);
    EXPECT_EQ(booster->m_Attributes[0].Duration, 30);
    // The streamed front() is evaluated only if the check fails, which means there is at least one
    // line, so it is not called on an empty list.
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST(SettingsLoaderTest, FaultyRecordsAreReportedWithTheirLineAndTheRestLoads)
{
    struct Case
    {
        const char* record;
        const char* report;
        // Whether the faulty record stays in the asset. A fault in the record's class or shape
        // drops the whole record, while a bad or unknown field costs just that field.
        bool kept;
    };
    const Case cases[] = {
        {R"({"$type": "Game.Settings.NoSuchSettings", "m_ID": "A"})", "unknown settings class 'Game.Settings.NoSuchSettings'", false},
        {R"({"$type": "Game.Settings.GadgetSettings", "m_ID": "A"})", "'Game.Settings.GadgetSettings' is not a concrete settings class", false},
        {R"({"$type": "Game.Settings.SettingsAsset"})", "is not a concrete settings class", false},
        {R"({"m_ID": "A"})", "unknown settings class ''", false},
        {R"(17)", "a record must be an object", false},
        {R"({"$type": "Game.Settings.ResourceSettings", "m_ID": "A", "m_Colour": 3})", "unknown field m_Colour", true},
        {R"({"$type": "Game.Settings.ResourceSettings", "m_ID": "A", "m_NameID": "seven"})", "field 'm_NameID'", true},
    };
    for (const Case& c : cases)
    {
        TestSupport::LogCapture log;
        std::string text = "{\n\"Settings\": [\n"
                           "{\"$type\": \"Game.Settings.ResourceSettings\", \"m_ID\": \"Before\"},\n";
        text += c.record;
        text += ",\n{\"$type\": \"Game.Settings.ResourceSettings\", \"m_ID\": \"After\"}\n]}";
        auto asset = Load("Settings/Settings_Resources", text);
        ASSERT_NE(asset, nullptr) << c.record;
        // Before and After must load in both situations, so the count is 2 without the faulty
        // record and 3 with it.
        ASSERT_EQ(asset->Settings.size(), c.kept ? 3u : 2u) << c.record;
        EXPECT_EQ(asset->Settings.front()->m_ID, "Before");
        EXPECT_EQ(asset->Settings.back()->m_ID, "After");
        // One fault gives exactly one line; a second report for the same record would fail here.
        ASSERT_EQ(log.Lines.size(), 1u) << c.record;
        EXPECT_NE(log.Lines[0].find("Settings/Settings_Resources:4: Settings[1]"), std::string::npos) << "[" << log.Lines[0] << "]";
        EXPECT_NE(log.Lines[0].find(c.report), std::string::npos) << log.Lines[0];
    }
}

TEST(SettingsLoaderTest, TextThatDoesNotParseGivesNoAsset)
{
    // Covers empty text, cut-off and mismatched brackets, bytes that are not JSON, a top level
    // that is an array instead of an object, and extra text after a complete object.
    const char* texts[] = {"", "{", "{\"Settings\": [}", "\x01\x02\x03", "[1, 2]", "{\"Settings\": [] } trailing"};
    for (const char* text : texts)
    {
        std::string error;
        EXPECT_EQ(Load("Settings/Settings_Items", text, &error), nullptr) << text;
        EXPECT_NE(error.find("Settings/Settings_Items"), std::string::npos) << error;
    }
    std::string error;
    // The value missing after "m_ID" stands on the third line of the text, and the error has to
    // name that line.
    Load("Settings/Settings_Items", "{\n\"Settings\": [\n{\"m_ID\": }\n]}", &error);
    EXPECT_NE(error.find(":3:"), std::string::npos) << error;
}

TEST(SettingsLoaderTest, GameSettingsMembersLoadOneByOne)
{
    TestSupport::LogCapture log;
    auto asset = Load(SettingsManager::GAME_SETTINGS_PATH, R"({
  "Settings": [],
  "BasicStartLives": "three",
  "MaxLives": 6,
  "Sparkles": true,
  "Bonuses": {"VictoryBonuses": [5, 10], "Extra": 1},
  "Coins": {"CoinID": "InventoryItem.Coin"}
})");
    auto* game = dynamic_cast<GameSettings*>(asset.get());
    ASSERT_NE(game, nullptr);
    // The 3 is not read from the word "three": that field is reported as faulty and the member
    // keeps the value it started with.
    EXPECT_EQ(game->BasicStartLives, 3);
    EXPECT_EQ(game->MaxLives, 6);
    EXPECT_EQ(game->Bonuses.VictoryBonuses, (std::vector<float>{5, 10}));
    EXPECT_EQ(game->Coins.CoinID, "InventoryItem.Coin");
    // A nested object that sets just some members leaves the others at their defaults, so giving
    // CoinID does not disturb this one.
    EXPECT_EQ(game->Coins.MaxConinsToSpawn, 3);
    EXPECT_TRUE(log.Contains(":3: field 'BasicStartLives'")) << log.Lines.size();
    EXPECT_TRUE(log.Contains(":5: unknown field Sparkles"));
    EXPECT_TRUE(log.Contains(":6: unknown field Bonuses.Extra"));
    EXPECT_EQ(log.Lines.size(), 3u);
}

TEST(SettingsLoaderTest, SettingsMustBeAnArray)
{
    TestSupport::LogCapture log;
    auto asset = Load("Settings/Settings_Items", R"({"Settings": {"m_ID": "A"}})");
    // The text is valid JSON, so unlike a parse failure this yields an asset, though one without
    // records.
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(asset->Settings.empty());
    EXPECT_TRUE(log.Contains("Settings must be an array"));
}

TEST(SettingsLoaderTest, CatalogueFromAContentFolder)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs that execute side by side out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("nightjar_settings_loader_test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Settings");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the manager reads it.
    std::ofstream(root / "Settings" / "Settings_Resources.json") << "{\"Settings\": [\n"
                                                                    "{\"$type\": \"Game.Settings.ResourceSettings\", \"m_ID\": \"Money\", \"m_NameID\": 1},\n"
                                                                    "{\"$type\": \"Game.Settings.ResourceSettings\", \"m_ID\": \"Money\", \"m_NameID\": 2}\n"
                                                                    "]}";
    // Cut off on purpose, so that one asset fails to parse while the resources beside it still
    // load.
    std::ofstream(root / "Settings" / "Settings_Items.json") << "{\"Settings\": [";
    std::string previous = Engine::Resources::ContentRoot();
    Engine::Resources::SetContentRoot(root.string());
    // Drops whatever was loaded from the former root; the lookup below then has to load from the
    // temporary folder.
    SettingsManager::Shutdown();
    {
        TestSupport::LogCapture log;
        auto* money = SettingsManager::GetSettings<ResourceSettings>("Resource.Money");
        ASSERT_NE(money, nullptr);
        // The first of the two Money records answers the lookup, with name 1 and not 2.
        EXPECT_EQ(money->m_NameID, 1);
        // The repeated record is not thrown away: it still counts in its category, though the
        // lookup by identifier finds the other one.
        EXPECT_EQ(SettingsManager::Instance().GetCategory("Resource").size(), 2u);
        EXPECT_EQ(SettingsManager::GameSettings(), nullptr);
        // The repeated identifier and the broken asset; missing assets are skipped silently.
        ASSERT_EQ(log.Lines.size(), 2u);
        EXPECT_TRUE(log.Contains("Settings_Resources.json:3: record 1: repeated identifier Resource.Money"));
        EXPECT_TRUE(log.Contains("Settings_Items.json:1:"));
        SettingsManager::Reload();
        // A reload replaces the records. If it appended them, the category would hold 4.
        EXPECT_EQ(SettingsManager::Instance().GetCategory("Resource").size(), 2u);
    }
    // Without this the records of the temporary folder would still be in the catalogue for the
    // next test.
    SettingsManager::Shutdown();
    Engine::Resources::SetContentRoot(previous);
    fs::remove_all(root);
}

TEST(SettingsLoaderTest, ContentFaultsStayVisibleWithTheGamesOwnLinesSwitchedOff)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char* file;
        const char* text;
        const char* report;
    };
    const Case cases[] = {
        {"Settings_Missions.json",
         "{\"Settings\": [\n{\"$type\": \"Game.Settings.MissionSettings\", \"m_ID\": {\"Name\": \"Tutorial\"}}\n]}",
         "Settings_Missions.json:2: Settings[0] (Game.Settings.MissionSettings): field 'm_ID'"},
        {"Settings_Items.json",
         "{\"Settings\": [\n{\"$type\": \"Game.Settings.ItemSettings\", \"m_ID\": \"Watch\", \"IsHeavyObject\": \"no\"}\n]}",
         "Settings_Items.json:2: Settings[0] (Game.Settings.ItemSettings): field 'IsHeavyObject'"},
        {"Settings_GameSettings.json", "{\"Settings\": [],\n\"MaxLives\": \"four\"}",
         "Settings_GameSettings.json:2: field 'MaxLives'"},
        {"Settings_Resources.json",
         "{\"Settings\": [\n{\"$type\": \"Game.Settings.ResourceSettings\", \"m_ID\": \"Money\"},\n"
         "{\"$type\": \"Game.Settings.ResourceSettings\", \"m_ID\": \"Money\"}\n]}",
         "Settings_Resources.json:3: record 1: repeated identifier Resource.Money"},
        {"ServiceSettings.json", "{\"GameID\": 5184327}", "service settings: "},
        {"ServiceSettings.json", "{\"GameID\": ", "service settings: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        fs::path root =
            fs::temp_directory_path() / ("nightjar_settings_channel_test-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Settings");
        std::ofstream(root / "Settings" / c.file) << c.text;
        std::string previous = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(root.string());
        // The two ServiceSettings.json cases use the same path with different text, so a cached
        // copy from the first could otherwise answer for the second.
        Engine::AssetCache::Instance().Clear();
        SettingsManager::Shutdown();
        Game::Marketing::ServiceSettings::Reset();
        // As the start scene leaves it for players.
        Game::GameLog::SetEnabled(false);
        {
            TestSupport::LogCapture log;
            // Both loaders run for each case because the table mixes catalogue files with the
            // service settings file.
            SettingsManager::Initialize();
            Game::Marketing::ServiceSettings::Get();
            EXPECT_TRUE(log.Contains(c.report)) << (log.Lines.empty() ? "no line" : log.Lines.front());
            if (std::string(c.file) == "ServiceSettings.json")
            {
                // Reports on the service settings must also give the full path of the file, not
                // just its name.
                EXPECT_TRUE(log.Contains((root / "Settings" / c.file).string()));
            }
        }
        // The switch is global, so leaving it off would silence the game's log lines in tests that
        // run later in this process.
        Game::GameLog::SetEnabled(true);
        Game::Marketing::ServiceSettings::Reset();
        SettingsManager::Shutdown();
        Engine::AssetCache::Instance().Clear();
        Engine::Resources::SetContentRoot(previous);
        fs::remove_all(root);
    }
}

} // namespace
