/*
 * Checks the game's content against itself: the settings records, the text tables, and the scene
 * and template files. The fixture points the resource root at the source tree's content folder and
 * shuts the settings and localization managers down around each test, so each test loads afresh. A
 * field visitor walks the records through their own reflection and notes identifiers, text numbers
 * and asset paths, each with the path of its field; the tests then look these up. New records are
 * therefore covered without a change here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/Json.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/EAttributeType.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/LockpickSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/DeviceFixture.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"
#include "tests/game/TestSupport.h"

using namespace Game::Settings;
using Game::Localization::LocalizationManager;

namespace
{

/// Walks a record tree and collects what its fields refer to: identifiers (texts holding a dot),
/// text identifiers (integer fields whose name ends in "ID" or "IDs") and asset paths.
class ReferenceCollector : public Engine::FieldVisitor
{
public:
    struct Ref
    {
        std::string Where;
        std::string Value;
    };
    std::vector<Ref> Identifiers;
    std::vector<std::pair<std::string, int>> TextIDs;
    std::vector<Ref> AssetPaths;

    void Visit(const char* name, std::string& value) override
    {
        // A dot is the only test, so class names and even a sentence with a full stop land here;
        // EveryReferenceResolves sorts them out later.
        if (value.find('.') != std::string::npos) Identifiers.push_back({Path(name), value});
    }
    void Visit(const char* name, int32_t& value) override
    {
        // List elements come without a name and are judged by the name of their list, so the
        // numbers in a list ending in "IDs" count as texts. Zero stands for no text and is left
        // out.
        std::string field = name ? name : m_ListName;
        bool isText = field.ends_with("ID") || field.ends_with("IDs");
        if (isText && value != 0) TextIDs.emplace_back(Path(name), value);
    }
    void VisitReference(const char* name, std::string& path, const char*, const Engine::TypeInfo*) override
    {
        AssetPaths.push_back({Path(name), path});
    }
    void VisitRecord(const char* name, const Engine::RecordRef& record) override
    {
        // The name stays on the path only while the record's fields are visited; push and pop have
        // to match for the paths that follow to be right.
        m_Path.push_back(name ? name : "[]");
        record.Reflect(*this);
        m_Path.pop_back();
    }
    void VisitList(const char* name, Engine::ListAdapter& list) override
    {
        // The outer list's name is put back at the end, because a list may hold records with lists
        // of their own; otherwise the elements left in the outer list would be judged by the inner
        // name.
        std::string saved = m_ListName;
        m_ListName = name ? name : "";
        m_Path.push_back(m_ListName);
        for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(i, *this);
        m_Path.pop_back();
        m_ListName = saved;
    }
    void VisitPolymorphic(const char* name, Engine::PolymorphicAdapter& field) override
    {
        Engine::RecordRef r = field.Get();
        if (r.Target) VisitRecord(name, r);
    }
    void SetRoot(std::string root) { m_Root = std::move(root); }

private:
    std::string Path(const char* name) const
    {
        // For a root R, a list Items and a field ItemID in its records this gives
        // "R.Items.[].ItemID"; the path of a plain value in the list ends in "[]".
        std::string out = m_Root;
        for (const std::string& p : m_Path) out += "." + p;
        out += ".";
        out += name ? name : "[]";
        return out;
    }
    std::string m_Root;
    std::vector<std::string> m_Path;
    std::string m_ListName;
};

class ContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old root is kept so that TearDown can put it back. Both managers are shut down after
        // the switch and start up again on first use, from this root: several tests below ask for
        // settings without an Initialize of their own.
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        SettingsManager::Shutdown();
        LocalizationManager::Shutdown();
    }
    void TearDown() override
    {
        // The managers go down before the root is put back, so that nothing read from this folder
        // is left to tests that run on another root.
        LocalizationManager::Shutdown();
        SettingsManager::Shutdown();
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }

    std::string m_PreviousRoot;
    TestSupport::DeviceFixture m_Device;
};

TEST_F(ContentTest, EveryAssetLoadsWithoutFaults)
{
    // The capture has to be in place before Initialize, since every line logged during loading is
    // turned into a failure.
    TestSupport::LogCapture log;
    SettingsManager::Initialize();
    for (const std::string& line : log.Lines) ADD_FAILURE() << line;

    for (const std::string& category : SettingsManager::Categories())
    {
        std::string path = SettingsManager::GetCategoryPath(category);
        EXPECT_TRUE(Engine::Resources::Exists(path)) << path;
        auto asset = Engine::LoadAsset<SettingsAsset>(path);
        ASSERT_NE(asset, nullptr) << path;
        // Each asset lists its own category's records only.
        for (const auto& record : asset->Settings)
            EXPECT_EQ(record->Category(), category) << path << ": " << record->m_ID;
    }
    ASSERT_NE(SettingsManager::GameSettings(), nullptr);
    // The global settings are an asset of their own and must list no records; those belong to the
    // categories' assets.
    EXPECT_TRUE(SettingsManager::GameSettings()->Settings.empty());
}

TEST_F(ContentTest, FixedIdentifiersAndTheGlobalSettings)
{
    for (const char* id : {ResourceSettings::MoneyID, ResourceSettings::HardCurrencyID, MissionSettings::CityMap,
                           MissionSettings::StartScene, MissionSettings::Tutorial})
        EXPECT_NE(SettingsManager::GetSettings(id), nullptr) << id;

    std::vector<AttributeSettings*> attributes;
    SettingsManager::GetCategory<AttributeSettings>("Attribute", attributes);
    std::set<int> types;
    // The set drops repeats, so a size of 10 means ten different attribute types; a record that
    // repeats a type cannot make up for a missing one.
    for (auto* a : attributes) types.insert(static_cast<int>(a->AttributeType));
    EXPECT_EQ(types.size(), 10u);

    const GameSettings* game = SettingsManager::GameSettings();
    ASSERT_NE(game, nullptr);
    const EquipmentSettings& e = game->Equipment;
    // Each equipment group names the class of its items as text. It must be a registered class
    // derived from Settings, and the prices must reach up to the last slot: a MaxSlots of 4 needs
    // at least 4 of them.
    for (const auto* group : {&e.Consumables, &e.Gadgets, &e.Weapons, &e.GearHead, &e.GearChest, &e.GearLegs,
                              &e.GearBoots, &e.GearHands})
    {
        const Engine::TypeInfo* type = Engine::TypeRegistry::Instance().Find(group->Type);
        ASSERT_NE(type, nullptr) << group->Type;
        EXPECT_TRUE(type->IsA("Game.Settings.Settings")) << group->Type;
        EXPECT_LE(group->MinSlots, group->MaxSlots) << group->Type;
        EXPECT_GE(group->UnlockPrices.size(), static_cast<size_t>(group->MaxSlots)) << group->Type;
    }
    for (int d = 0; d <= 4; ++d) EXPECT_NE(game->GetDificultySettings(static_cast<EDifficulty>(d)), nullptr);
    ASSERT_NE(game->GetLocalization("en"), nullptr);
    EXPECT_GE(game->Localizations.size(), 2u);
    EXPECT_NE(SettingsManager::GetSettings<PlayerAgentSettings>(game->Player.DefaultPlayerID), nullptr);
    EXPECT_NE(SettingsManager::GetSettings<InventoryItemSettings>(game->Coins.CoinID), nullptr);
    EXPECT_NE(SettingsManager::GetSettings<VendorSettings>(game->PremiumCurrencysettings.InGameGemsVendor), nullptr);
    for (const LockpickPreset& preset : game->Lockpicking.Presets)
        EXPECT_NE(game->Lockpicking.GetBehaviour(preset.Difficulty), nullptr) << preset.Difficulty;
    // Chests lock at the mission's rank: every rank needs a lock-picking preset.
    std::vector<MissionSettings*> missions;
    SettingsManager::GetCategory("Mission", missions);
    ASSERT_FALSE(missions.empty());
    for (const MissionSettings* mission : missions)
        EXPECT_NE(game->Lockpicking.GetBehaviour(mission->Rank), nullptr) << mission->ID() << " rank " << mission->Rank;
}

TEST_F(ContentTest, EveryReferenceResolves)
{
    // Clips left by earlier tests are cleared first, so that a name is found only if the manifest
    // declares it.
    Engine::AudioClips::Clear();
    TestSupport::LoadAudioManifest();
    const auto& categories = SettingsManager::Categories();
    auto check = [&](ReferenceCollector& refs) {
        for (const auto& ref : refs.Identifiers)
        {
            // An identifier such as Consumable.Medkit has to name a record. A text outside the
            // categories passes only when it starts with "Game.", as class names do, so any other
            // settings text with a dot in it fails here.
            std::string category = SettingsManager::GetCategoryFromID(ref.Value);
            // Texts with a dot that are not settings identifiers: class names.
            if (std::find(categories.begin(), categories.end(), category) == categories.end())
            {
                EXPECT_TRUE(ref.Value.starts_with("Game.")) << ref.Where << " = " << ref.Value;
                continue;
            }
            EXPECT_NE(SettingsManager::GetSettings(ref.Value), nullptr) << ref.Where << " = " << ref.Value;
        }
        // Audio clips are names in the audio manifest, not files.
        for (const auto& ref : refs.AssetPaths)
            EXPECT_TRUE(ref.Value.empty() || Engine::Resources::Exists(ref.Value) || Engine::AudioClips::Find(ref.Value))
                << ref.Where << " = " << ref.Value;
    };

    for (const std::string& category : categories)
        for (Settings* s : SettingsManager::Instance().GetCategory(category))
        {
            ReferenceCollector refs;
            refs.SetRoot(s->ID());
            s->Reflect(refs);
            check(refs);
        }
    // The global settings are in no category, so the loop above does not reach them.
    ReferenceCollector refs;
    refs.SetRoot("GameSettings");
    SettingsManager::GameSettings()->Reflect(refs);
    check(refs);

    // Identifiers that must name a record of a given kind.
    auto expectKind = [](const std::string& id, auto* kind, const std::string& where) {
        using T = std::remove_pointer_t<decltype(kind)>;
        // The pointer passed as kind is null and serves only to name T. The typed lookup asks for
        // more than the plain one above, as a record of another class must not satisfy it.
        EXPECT_NE(SettingsManager::GetSettings<T>(id), nullptr) << where << " = " << id;
    };
    // The static_cast is unchecked: it relies on the category holding records of that one class,
    // here as in the loops that follow.
    for (Settings* s : SettingsManager::Instance().GetCategory("Mission"))
        for (const LootItem& loot : static_cast<MissionSettings*>(s)->Items)
            expectKind(loot.ItemID, static_cast<ItemSettings*>(nullptr), s->ID());
    for (Settings* s : SettingsManager::Instance().GetCategory("Vendor"))
        for (const VendorItem& item : static_cast<VendorSettings*>(s)->Items())
        {
            expectKind(item.ID, static_cast<IVendorProduct*>(nullptr), s->ID());
            expectKind(item.Price.ResourceID, static_cast<ResourceSettings*>(nullptr), s->ID());
        }
    for (Settings* s : SettingsManager::Instance().GetCategory("MapItem"))
        for (const auto& data : static_cast<MapItemSettings*>(s)->Missions())
            expectKind(data.MissionID, static_cast<MissionSettings*>(nullptr), s->ID());
    for (Settings* s : SettingsManager::Instance().GetCategory("DailyMission"))
        expectKind(static_cast<DailyMissionSettings*>(s)->MissionID(), static_cast<MissionSettings*>(nullptr), s->ID());
    for (Settings* s : SettingsManager::Instance().GetCategory("GearSet"))
        for (const std::string& part : static_cast<GearSetSettings*>(s)->m_Parts)
            expectKind(part, static_cast<GearSettings*>(nullptr), s->ID());
}

/// Text identifiers that scene and template files set: integer fields whose name ends in "ID" or "IDs".
void CollectTextIDs(const Engine::JsonValue& value, const std::string& where,
                    std::vector<std::pair<std::string, int>>& out)
{
    if (value.IsArray())
    {
        for (size_t i = 0; i < value.Size(); ++i) CollectTextIDs(value.At(i), where, out);
        return;
    }
    if (!value.IsObject()) return;
    for (const std::string& key : value.Keys())
    {
        const Engine::JsonValue member = value.Get(key);
        // Only whole numbers other than 0 count; a text under such a key, for instance a record's
        // identifier, is passed over. The key may hold one number or an array of them.
        if (key.ends_with("ID") || key.ends_with("IDs"))
        {
            if (member.IsInteger() && member.AsInt() != 0)
                out.emplace_back(where + ": " + key, static_cast<int>(member.AsInt()));
            for (size_t i = 0; member.IsArray() && i < member.Size(); ++i)
                if (member.At(i).IsInteger() && member.At(i).AsInt() != 0)
                    out.emplace_back(where + ": " + key, static_cast<int>(member.At(i).AsInt()));
        }
        // The member is searched as well, for objects nested in it. Numbers already noted are not
        // counted twice, because a bare number ends the recursion.
        CollectTextIDs(member, where, out);
    }
}

TEST_F(ContentTest, EveryTextIdentifierExistsInEveryTable)
{
    // Pairs of place and number, gathered from the records, the global settings, the scene and
    // template files, and the game's code; each language's table has to hold all of them.
    std::vector<std::pair<std::string, int>> used;
    for (const std::string& category : SettingsManager::Categories())
        for (Settings* s : SettingsManager::Instance().GetCategory(category))
        {
            ReferenceCollector refs;
            refs.SetRoot(s->ID());
            s->Reflect(refs);
            used.insert(used.end(), refs.TextIDs.begin(), refs.TextIDs.end());
            EXPECT_NE(s->NameID(), 0) << s->ID();
        }
    ReferenceCollector refs;
    refs.SetRoot("GameSettings");
    SettingsManager::GameSettings()->Reflect(refs);
    used.insert(used.end(), refs.TextIDs.begin(), refs.TextIDs.end());

    size_t fileCount = 0;
    for (const char* folder : {"Scenes", "Templates"})
        for (const std::string& path : Engine::Resources::List(folder))
        {
            std::string text;
            ASSERT_TRUE(Engine::Resources::ReadText(path, text)) << path;
            Engine::JsonError error;
            std::optional<Engine::JsonValue> file = Engine::Json::Parse(text, &error, path);
            ASSERT_TRUE(file) << path << ": " << error.ToString();
            CollectTextIDs(*file, path, used);
            ++fileCount;
        }
    // Guards against a listing that comes back empty or short, with which the checks would pass
    // for want of anything to check.
    EXPECT_GE(fileCount, 4u);
    // The places begin with the file's path and a colon, as CollectTextIDs writes them, so this
    // counts the start scene's texts alone.
    const auto fromFiles = std::count_if(used.begin(), used.end(),
                                         [](const auto& u) { return u.first.starts_with("Scenes/Start:"); });
    EXPECT_GE(fromFiles, 9) << "the start scene's dialogs take their texts from the tables";

    // Texts the game shows by identifiers of its own.
    used.emplace_back("StartScene caption", Game::StartScene::CAPTION_TEXT_ID);
    used.emplace_back("gear set bonus", GearSetSettings::SET_BONUS_TEXT_ID);
    used.emplace_back("attribute line", Game::RPG::AttributeData::NO_DURATION_TEXT_ID);
    used.emplace_back("attribute line", Game::RPG::AttributeData::DURATION_TEXT_ID);
    // The bounds are written out: a map size above 3 or a rarity above 4 is checked only once its
    // loop is extended, while the attributes follow ATTRIBUTE_TYPE_COUNT.
    for (int v = 0; v <= 3; ++v) used.emplace_back("map size", LocalizedEnumTextID(static_cast<EMapSize>(v)));
    for (int v = 0; v <= 4; ++v) used.emplace_back("rarity", LocalizedEnumTextID(static_cast<ERarity>(v)));
    for (int v = 0; v < Game::RPG::ATTRIBUTE_TYPE_COUNT; ++v)
        used.emplace_back("attribute", Game::RPG::LocalizedEnumTextID(static_cast<Game::RPG::EAttributeType>(v)));

    for (const auto& language : SettingsManager::GameSettings()->Localizations)
    {
        std::string path = LocalizationManager::GetTablePath(language.LanguageID);
        std::string text;
        ASSERT_TRUE(Engine::Resources::ReadText(path, text)) << path;
        TestSupport::LogCapture log;
        // The table is new for each language, so a text present in one cannot hide its absence
        // from another.
        LocalizationManager::TextTable table;
        LocalizationManager::ParseTable(text, table, path);
        for (const std::string& line : log.Lines) ADD_FAILURE() << line;
        for (const auto& [where, id] : used) EXPECT_TRUE(table.count(id)) << path << ": " << where << " = " << id;
    }
}

TEST_F(ContentTest, TheStartDialogsShowTextsOfTheDeviceLanguage)
{
    // The language has to be set before the scene is built or any text is looked up, because the
    // labels are expected in the device's language.
    m_Device.SetLanguage("de");
    Engine::Scene scene("Start");
    ASSERT_TRUE(Engine::SceneFiles::Build("Start", scene));
    for (const char* view : {"StartScene/Canvas/LegalView", "StartScene/Canvas/AnalyticsConsentView"})
    {
        Engine::SceneObject* object = scene.FindByPath(view);
        ASSERT_NE(object, nullptr) << view;
        const auto labels = object->GetComponentsInChildren<Engine::UI::Text>(true);
        // Without this check a view with no labels would pass the loop unseen.
        EXPECT_FALSE(labels.empty()) << view;
        for (Engine::UI::Text* label : labels)
        {
            auto* localized = dynamic_cast<Game::Localization::LocalizedText*>(label);
            ASSERT_NE(localized, nullptr) << view << ": " << label->GetSceneObject()->Name() << " shows a literal text";
            EXPECT_NE(localized->TextID(), 0) << view << ": " << label->GetSceneObject()->Name();
        }
    }
    Engine::SceneObject* accept = scene.FindByPath("StartScene/Canvas/LegalView/ButtonAccept");
    ASSERT_NE(accept, nullptr);
    auto* label = accept->GetComponentInChildren<Engine::UI::Text>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->String(), "Akzeptieren");
}

TEST_F(ContentTest, TextsOfTheDeviceLanguage)
{
    m_Device.SetLanguage("de");
    auto* money = SettingsManager::GetSettings(ResourceSettings::MoneyID);
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetLocalizedName(), "Bargeld");
    // No language was chosen by hand; looking up the name above was enough to make the
    // localization follow the device.
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "de");
    auto* heal = SettingsManager::GetSettings<HealingConsumableSettings>("Consumable.Medkit");
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->GetLocalizedDescription(), "Heilt sofort 40% deiner Gesundheit.");
    auto* set = SettingsManager::GetSettings<GearSetSettings>("GearSet.Shadow");
    ASSERT_NE(set, nullptr);
    EXPECT_NE(set->GetLocalizedDescription().find("Setbonus"), std::string::npos);
}

} // namespace
