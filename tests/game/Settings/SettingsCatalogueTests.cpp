/*
 * Checks the catalogue that finds setting records by identifier: how it files records by category,
 * looks them up by text or by type, collects them by class and picks up changes on reload. The
 * fixture tests add records to in-memory content first and query afterwards, because a record
 * added once the catalogue is loaded is filed by the next reload. The two plain tests at the end
 * need no content; they cover the splitting of identifiers, the category list and the asset paths.
 */
#include <gtest/gtest.h>

#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/LockpickSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/TestSupport.h"

using namespace Game::Settings;

namespace
{

class SettingsCatalogueTest : public ::testing::Test
{
protected:
    // gtest constructs a new fixture object for each test, so each one starts with newly built
    // content.
    TestSupport::MemoryContent content;
};

TEST_F(SettingsCatalogueTest, LookupsByFullIdentifier)
{
    content.Add<ResourceSettings>("Resource", "Money");
    content.Add<ResourceSettings>("Resource", "Gems");
    content.Add<HealingConsumableSettings>("Consumable", "Medkit");
    content.Add<MissionSettings>("Mission", "Tutorial");

    struct Case
    {
        const char* id;
        bool found;
    };
    // An identifier is category, dot and name, and must match whole and with its case. A bare
    // category, a bare name, a trailing dot and an empty category all find nothing.
    const Case cases[] = {
        {"Resource.Money", true},  {"Resource.Gems", true},  {"Consumable.Medkit", true},
        {"Mission.Tutorial", true}, {"Resource", false},      {"", false},
        {"Money", false},           {"resource.money", false}, {"Resource.money", false},
        {"Resource.Money.", false}, {"Nothing.Money", false}, {".Money", false},
    };
    for (const Case& c : cases)
    {
        ISettings* s = SettingsManager::GetSettings(c.id);
        EXPECT_EQ(s != nullptr, c.found) << c.id;
        if (s)
        {
            // Records are added by name alone, yet ID() answers with the category in front: Money
            // becomes Resource.Money.
            EXPECT_EQ(s->ID(), c.id);
        }
    }
}

TEST_F(SettingsCatalogueTest, RecordsAreFiledUnderTheirOwnClassCategory)
{
    // A heal in the Consumable asset, a resource placed in the Item asset, a booster in the Gadget asset.
    content.Add<HealingConsumableSettings>("Consumable", "Medkit");
    content.Add<ResourceSettings>("Item", "Stray");
    content.Add<BoosterSettings>("Gadget", "Coffee");
    content.Add<InventoryItemSettings>("Item", "Key");
    content.Add<AmmoSettings>("Item", "Darts");

    EXPECT_NE(SettingsManager::GetSettings<HealingConsumableSettings>("Consumable.Medkit"), nullptr);
    EXPECT_NE(SettingsManager::GetSettings<ResourceSettings>("Resource.Stray"), nullptr);
    // The category in an identifier comes from the record's class and not from the asset that
    // holds it, so the stray resource cannot be found under Item.
    EXPECT_EQ(SettingsManager::GetSettings("Item.Stray"), nullptr);
    EXPECT_NE(SettingsManager::GetSettings<BoosterSettings>("Consumable.Coffee"), nullptr);
    // A typed lookup may ask for a base class; the key is filed under InventoryItem although its
    // asset is Item.
    EXPECT_NE(SettingsManager::GetSettings<ItemSettings>("InventoryItem.Key"), nullptr);
    EXPECT_NE(SettingsManager::GetSettings<AmmoSettings>("Ammunition.Darts"), nullptr);
    // All three records of the Item asset have been filed elsewhere, which leaves this category
    // empty.
    EXPECT_TRUE(SettingsManager::Instance().GetCategory("Item").empty());
}

TEST_F(SettingsCatalogueTest, TypedLookupOfAnotherClassGivesNothing)
{
    content.Add<HealingConsumableSettings>("Consumable", "Medkit");
    EXPECT_NE(SettingsManager::GetSettings<ConsumableItemSettings>("Consumable.Medkit"), nullptr);
    // The requested type may also be an interface that the record implements.
    EXPECT_NE(SettingsManager::GetSettings<IEquipmentItem>("Consumable.Medkit"), nullptr);
    // The record exists but is of a sibling class, so the typed lookup gives null and not a
    // wrongly cast pointer.
    EXPECT_EQ(SettingsManager::GetSettings<BoosterSettings>("Consumable.Medkit"), nullptr);
}

TEST_F(SettingsCatalogueTest, GenericCategoryCollectsDerivedClassesInLoadOrder)
{
    content.Add<HeadGearSettings>("Gear", "Cap");
    content.Add<ChestGearSettings>("Gear", "Vest");
    content.Add<LegsGearSettings>("Gear", "Trousers");
    content.Add<BootsGearSettings>("Gear", "Sneakers");
    content.Add<HandsGearSettings>("Gear", "Gloves");

    std::vector<GearSettings*> gear;
    SettingsManager::GetCategory<GearSettings>("Gear", gear);
    std::vector<std::string> ids;
    for (auto* g : gear) ids.push_back(g->ID());
    // Five different classes share the Gear category and come back in the order they were added.
    EXPECT_EQ(ids, (std::vector<std::string>{"Gear.Cap", "Gear.Vest", "Gear.Trousers", "Gear.Sneakers", "Gear.Gloves"}));

    std::vector<HeadGearSettings*> heads;
    // The same category filtered by a narrower class keeps only the cap.
    SettingsManager::GetCategory<HeadGearSettings>("Gear", heads);
    ASSERT_EQ(heads.size(), 1u);
    std::vector<GearSettings*> none;
    SettingsManager::GetCategory<GearSettings>("Weapon", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(SettingsCatalogueTest, ReloadFilesNothingTwice)
{
    content.Add<ResourceSettings>("Resource", "Money");
    content.Add<ResourceSettings>("Resource", "Gems");
    // Plain auto takes a copy, so the list from before the reloads can be compared entry by entry
    // with the later one.
    auto before = SettingsManager::Instance().GetCategory("Resource");
    SettingsManager::Reload();
    // A reload that appended without clearing would turn the 2 entries into 4 and then 6.
    SettingsManager::Reload();
    EXPECT_EQ(SettingsManager::Instance().GetCategory("Resource"), before);

    // A record added to a loaded asset is filed by the next reload.
    content.Add<ResourceSettings>("Resource", "Tokens");
    SettingsManager::Reload();
    EXPECT_EQ(SettingsManager::Instance().GetCategory("Resource").size(), 3u);
    EXPECT_NE(SettingsManager::GetSettings("Resource.Tokens"), nullptr);
}

TEST_F(SettingsCatalogueTest, ReloadWithoutCatalogueDoesNothing)
{
    content.Add<ResourceSettings>("Resource", "Money");
    // No lookup has been made yet, so there is no catalogue. Reloading must not create one, and
    // neither may adding content, or the check below fails.
    SettingsManager::Reload();
    EXPECT_FALSE(SettingsManager::Exists());
}

TEST_F(SettingsCatalogueTest, RepeatedIdentifierIsReportedAndTheFirstWins)
{
    auto& first = content.Add<ResourceSettings>("Resource", "Money");
    content.Add<ResourceSettings>("Resource", "Gems");
    content.Add<ResourceSettings>("Resource", "Money");
    // Capturing has to start before the first lookup, since that is when the records are filed and
    // the repeat is reported.
    TestSupport::LogCapture log;
    EXPECT_EQ(SettingsManager::GetSettings("Resource.Money"), &first);
    // The repeat loses only the lookup by identifier; the category list still holds all three
    // records.
    EXPECT_EQ(SettingsManager::Instance().GetCategory("Resource").size(), 3u);
    // The record number counts from 0: Money is 0, Gems 1 and the second Money 2.
    EXPECT_TRUE(log.Contains("Settings/Settings_Resources: record 2: repeated identifier Resource.Money"));
}

TEST_F(SettingsCatalogueTest, EmptyEntriesAndMissingAssetsAreSkipped)
{
    // The empty entry comes before the real one, so filing has to step over it and carry on.
    content.Category("Resource").Settings.push_back(nullptr);
    content.Add<ResourceSettings>("Resource", "Money");
    EXPECT_NE(SettingsManager::GetSettings("Resource.Money"), nullptr);
    // No game asset was added, and asking for it gives null, so callers must check.
    EXPECT_EQ(SettingsManager::GameSettings(), nullptr);
}

TEST_F(SettingsCatalogueTest, GameSettingsAssetIsTheGlobalRecordAndItsRecordsAreFiled)
{
    auto& game = content.GameAsset();
    // The asset's list owns its records through unique_ptr.
    game.Settings.push_back(std::make_unique<QuestSettings>());
    game.Settings.back()->m_ID = "Extra";
    // The addresses must match: the catalogue hands out the asset itself, not a copy.
    EXPECT_EQ(SettingsManager::GameSettings(), &game);
    // The bare name Extra is found as Quest.Extra, so records inside the game asset are filed by
    // class like those of other assets.
    EXPECT_NE(SettingsManager::GetSettings<QuestSettings>("Quest.Extra"), nullptr);
}

TEST(SettingsIdentifiers, CategoryFromIdentifier)
{
    struct Case
    {
        const char* id;
        const char* category;
    };
    // The category ends at the first dot, so Mission.City.Map gives Mission. Without a dot, or
    // with nothing before it, the category is empty.
    const Case cases[] = {
        {"Resource.Money", "Resource"}, {"Mission.City.Map", "Mission"}, {"", ""}, {"Money", ""}, {".Money", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SettingsManager::GetCategoryFromID(c.id), c.category) << c.id;
        // An identifier without a category counts as belonging to the empty one, as the last three
        // cases show.
        EXPECT_TRUE(SettingsManager::IsCategory(c.id, c.category)) << c.id;
    }
    EXPECT_FALSE(SettingsManager::IsCategory("Resource.Money", "Mission"));
}

TEST(SettingsIdentifiers, CategoriesAndTheirResources)
{
    const auto& categories = SettingsManager::Categories();
    // Adding or removing a category means updating this count.
    ASSERT_EQ(categories.size(), 27u);
    EXPECT_EQ(categories.front(), "Ability");
    EXPECT_EQ(categories.back(), "Vendor");
    // The path is a fixed prefix, the category and a plain s. There is no English plural, so
    // Ability gives Abilitys, and asset names have to follow that spelling.
    EXPECT_EQ(SettingsManager::GetCategoryPath("Ability"), "Settings/Settings_Abilitys");
    EXPECT_EQ(SettingsManager::GetCategoryPath("GameSetting"), "Settings/Settings_GameSettings");
    EXPECT_EQ(SettingsManager::GetCategoryPath("Ammunition"), "Settings/Settings_Ammunitions");

    // Every concrete record class answers one of the catalogue's categories.
    for (const Engine::TypeInfo* t : Engine::TypeRegistry::Instance().DerivedFrom("Game.Settings.Settings"))
    {
        // Abstract classes cannot be instantiated, so only their concrete descendants are checked.
        if (t->IsAbstract()) continue;
        auto obj = t->Create();
        // The pointer borrows from obj, which owns the new record until the end of this pass.
        auto* s = dynamic_cast<Settings*>(obj.get());
        ASSERT_NE(s, nullptr) << t->Name;
        // A registered class whose category is not in the list fails here, with its type name in
        // the message.
        EXPECT_NE(std::find(categories.begin(), categories.end(), std::string(s->Category())), categories.end())
            << t->Name;
    }
}

} // namespace
