/*
 * Checks what single setting records answer about themselves: stacking, descriptions, icons,
 * unlock rules, defaults and the choice of a lockpick behaviour. The fixture supplies numbered
 * text lines and one Stealth attribute from memory. A record's name and description numbers pick a
 * text line, while its attribute and gadget identifiers lead to other records whose names go into
 * the result. Tests of descriptions therefore cover the record, the records it refers to and the
 * texts together, and need the content in place before they ask.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/serialization/Json.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/LockpickSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/TestSupport.h"

using namespace Game::Settings;

namespace
{

class RecordTest : public ::testing::Test
{
protected:
    TestSupport::MemoryContent content;

    void SetUp() override
    {
        // Each line is a number, a space and the text, with {0}, {1} and so on filled in later.
        // The tests below rely on 81001 for an attribute without a duration, 81002 for one with a
        // duration and 1143 for the heading of a gear set.
        content.Texts["Texts/en"] = "1143 Set bonus\n"
                                    "81001 +{0}% {1}\n"
                                    "81002 +{0}% {1} for {2} s\n"
                                    "30002 Stealth\n"
                                    "500 Heals {0}% of health\n"
                                    "501 Heals {0}% over {1} s\n"
                                    "510 Decoy\n"
                                    "511 Draws the guards\n"
                                    "520 Smoke\n"
                                    "530 Opens doors.\n";
        content.Add<AttributeSettings>("Attribute", "Stealth").AttributeType = Game::RPG::EAttributeType::Stealth;
        // The record added just above is the last of its category, which is why back() reaches it.
        // Its name number supplies the word Stealth for {1} in the attribute lines.
        content.Category("Attribute").Settings.back()->m_NameID = 30002;
    }
};

TEST_F(RecordTest, EquipmentAnswers)
{
    HealingConsumableSettings heal;
    heal.m_SlotMax = 5;
    heal.m_ReuseTime = 4;
    SimpleGadgetSettings gadget;
    HeadGearSettings gear;
    ToolSettings tool;
    tool.m_CanStack = false;
    MeleeWeaponSeettings melee;

    struct Case
    {
        // A reference to the interface, so the records above must outlive the table and the calls
        // go through the shared base.
        const IEquipmentItem& item;
        bool canStack;
        int slotMax;
        float reuse;
    };
    // The heal reports the 5 and 4 set above and the untouched gadget its defaults, 3 and 10.
    // Items that do not stack hold 1 per slot and have no reuse time.
    const Case cases[] = {
        {heal, true, 5, 4}, {gadget, true, 3, 10}, {gear, false, 1, 0}, {tool, false, 1, 0}, {melee, false, 1, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.item.CanStack(), c.canStack);
        EXPECT_EQ(c.item.SlotMax(), c.slotMax);
        EXPECT_EQ(c.item.ReuseTime(), c.reuse);
    }
    EXPECT_EQ(melee.Damage, 1);
}

TEST_F(RecordTest, FirearmWithoutAmmoLimit)
{
    FirearmWeaponSetttings gun;
    // An unset limit reads as the largest 32-bit int, so comparisons with an ammo count need no
    // special case.
    EXPECT_EQ(gun.MaxAmmo(), 2147483647);
    gun.m_MaxAmmo = 12;
    EXPECT_EQ(gun.GetMaxAmmo(), 12);
    EXPECT_EQ(gun.m_NumberOfProjectiles, 1);
    EXPECT_EQ(gun.m_ProjectileSpeed, 30);
}

TEST_F(RecordTest, HealDescriptionAndFraction)
{
    HealingConsumableSettings heal;
    heal.m_HealPercentual = 25;
    heal.m_DescriptionID = 500;
    // The field holds a percentage and the accessor a fraction, 25 / 100; the description still
    // prints 25.
    EXPECT_FLOAT_EQ(heal.HealPercentual(), 0.25f);
    EXPECT_EQ(heal.GetLocalizedDescription(), "Heals 25% of health");
    heal.m_HealOverTime = true;
    heal.m_Duration = 2.5f;
    // Text 501 has a second placeholder for the duration, which must print as 2.5 without padding
    // zeros.
    heal.m_DescriptionID = 501;
    EXPECT_EQ(heal.GetLocalizedDescription(), "Heals 25% over 2.5 s");
}

TEST_F(RecordTest, AttributeLinesInDescriptions)
{
    BoosterSettings booster;
    // The fields are identifier, amount and duration. A duration of 30 selects the text with
    // seconds and 0 the one without; the line break goes between entries only.
    booster.m_Attributes = {{"Attribute.Stealth", 15, 30}, {"Attribute.Stealth", 5, 0}};
    EXPECT_EQ(booster.GetLocalizedDescription(), "+15% Stealth for 30 s\n+5% Stealth");

    HeadGearSettings gear;
    EXPECT_EQ(gear.GetLocalizedDescription(), "");
    // An unknown attribute contributes an empty line but keeps its separator, hence the leading
    // line break in the result.
    gear.m_Attributes = {{"Attribute.Unknown", 10, 0}, {"Attribute.Stealth", 10, 0}};
    EXPECT_EQ(gear.GetLocalizedDescription(), "\n+10% Stealth");

    ToolSettings tool;
    tool.m_DescriptionID = 530;
    tool.m_Attributes = {{"Attribute.Stealth", 3, 0}};
    // A tool's own text and its first attribute are joined with nothing between them.
    EXPECT_EQ(tool.GetLocalizedDescription(), "Opens doors.+3% Stealth");
}

TEST_F(RecordTest, GearSetDescription)
{
    auto& decoy = content.Add<SimpleGadgetSettings>("Gadget", "Decoy");
    decoy.m_NameID = 510;
    decoy.m_DescriptionID = 511;
    auto& smoke = content.Add<ThrowableGadgetSettings>("Gadget", "Smoke");
    smoke.m_NameID = 520;
    // An existing record that is not a gadget, used below to show that such an entry is skipped.
    content.Add<ResourceSettings>("Resource", "Money");

    GearSetSettings set;
    // A set with neither attributes nor gadgets gives an empty string, without even the heading.
    EXPECT_EQ(set.GetLocalizedDescription(), "");

    set.m_Gadgets = {"Gadget.Smoke"};
    // Smoke has no description number, so the dash and the text after it are left out.
    EXPECT_EQ(set.GetAbilitiesDescription(), "<color=#226df7>+Smoke</color>");

    // The empty identifier and the resource add neither text nor separator. Decoy is followed by a
    // separator because it is not the last entry, and Smoke ends the list without one.
    set.m_Gadgets = {"Gadget.Decoy", "", "Resource.Money", "Gadget.Smoke"};
    EXPECT_EQ(set.GetAbilitiesDescription(),
              "<color=#226df7>+Decoy - Draws the guards</color>\n\r<color=#226df7>+Smoke</color>");
    // The separator follows every gadget but the array's last entry, even when that entry is skipped.
    set.m_Gadgets = {"Gadget.Smoke", ""};
    EXPECT_EQ(set.GetAbilitiesDescription(), "<color=#226df7>+Smoke</color>\n\r");

    set.m_Gadgets = {"Gadget.Smoke"};
    set.m_Attributes = {{"Attribute.Stealth", 10, 0}, {"Attribute.Stealth", 5, 0}};
    // The heading has a separator on both sides and each attribute line is followed by one, so the
    // gadgets can be appended directly.
    EXPECT_EQ(set.GetLocalizedDescription(), "\n\r<color=#02FF00>Set bonus</color>\n\r+10% Stealth\n\r+5% Stealth\n\r"
                                             "<color=#226df7>+Smoke</color>");
    set.m_Gadgets.clear();
    // Without gadgets the separator after the last attribute remains.
    EXPECT_EQ(set.GetLocalizedDescription(), "\n\r<color=#02FF00>Set bonus</color>\n\r+10% Stealth\n\r+5% Stealth\n\r");
}

TEST_F(RecordTest, GearSetOfAPiece)
{
    auto& first = content.Add<GearSetSettings>("GearSet", "Night");
    first.m_Parts = {"Gear.Cap", "Gear.Vest"};
    auto& second = content.Add<GearSetSettings>("GearSet", "Day");
    second.m_Parts = {"Gear.Vest", "Gear.Boots"};

    EXPECT_EQ(GearSettings::GetGearSets("Gear.Cap"), &first);
    // The vest belongs to both sets, and the one added first is returned.
    EXPECT_EQ(GearSettings::GetGearSets("Gear.Vest"), &first);
    EXPECT_EQ(GearSettings::GetGearSets("Gear.Boots"), &second);
    EXPECT_EQ(GearSettings::GetGearSets("Gear.Gloves"), nullptr);
}

TEST_F(RecordTest, GearIconFallsBackToTheRecordIcon)
{
    ChestGearSettings gear;
    gear.m_Icon = "Sprites/Vest";
    EXPECT_EQ(gear.Icon().Path(), "Sprites/Vest");
    // Once the list has entries, its first one takes precedence over the single icon.
    gear.m_Icons = {"Sprites/VestRed", "Sprites/VestBlue"};
    EXPECT_EQ(gear.GetIcon().Path(), "Sprites/VestRed");
    // The call through the base interface must choose the same icon, since general code sees
    // records only as that type.
    EXPECT_EQ(static_cast<const ISettings&>(gear).Icon().Path(), "Sprites/VestRed");
}

TEST_F(RecordTest, HintOfItemsAndTools)
{
    InventoryItemSettings key;
    key.m_NameID = 42;
    key.m_Icon = "Sprites/Key";
    const Game::Gameplay::IHintItem& hint = key;
    EXPECT_EQ(hint.LabelID(), 42);
    EXPECT_EQ(hint.Icon().Path(), "Sprites/Key");
    // The hint gives its text by number, so the literal label stays empty.
    EXPECT_TRUE(hint.Label().empty());
    EXPECT_TRUE(hint.CanShow());
}

TEST_F(RecordTest, AMapPlaceWithoutAColourHasNoOverride)
{
    MapItemSettings place;
    // The JSON names no colour, so the value checked below is what the record holds by default
    // after reading.
    ASSERT_TRUE(Engine::Json::Read(R"({"m_ID": "MapItem.Plain", "m_Missions": []})", place));
    const Engine::Color& c = place.ColorOverride();
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 0.0f) << "an all-zero colour is what the markers read as no override";
}

TEST_F(RecordTest, MissionUnlockRules)
{
    MapItemSettings place;
    place.m_MissionData.push_back({"Mission.Docks", {}, {}});
    place.m_MissionData.push_back({"Mission.Bank", {"Mission.Docks", "Mission.Museum"}, {}});
    // Docks is listed again with a requirement that no case meets. It still has to be unlocked,
    // which pins that the first entry for a mission decides.
    place.m_MissionData.push_back({"Mission.Docks", {"Mission.Never"}, {}});

    struct Case
    {
        const char* mission;
        std::vector<std::string> won;
        bool unlocked;
    };
    // An entry without requirements is open from the start, Bank needs both of its missions and
    // not just one, and a mission the place does not list stays locked whatever has been won.
    const Case cases[] = {
        {"Mission.Docks", {}, true},
        {"Mission.Bank", {}, false},
        {"Mission.Bank", {"Mission.Docks"}, false},
        {"Mission.Bank", {"Mission.Docks", "Mission.Museum"}, true},
        {"Mission.Elsewhere", {"Mission.Docks"}, false},
    };
    for (const Case& c : cases)
    {
        // Progress reaches the rule through this callback, so the test can supply it as a plain
        // list.
        auto won = [&](const std::string& id) { return std::find(c.won.begin(), c.won.end(), id) != c.won.end(); };
        EXPECT_EQ(place.IsUnlocked(c.mission, won), c.unlocked) << c.mission;
    }
}

TEST_F(RecordTest, Defaults)
{
    EnemyAgentSettings enemy;
    EXPECT_EQ(enemy.EmoteReuseTime.Min, 120);
    EXPECT_EQ(enemy.EmoteReuseTime.Max, 300);
    EXPECT_EQ(enemy.Health, 100);
    EXPECT_EQ(enemy.Speed, 2);
    EXPECT_EQ(enemy.RunSpeed, 4);
    PlayerAgentSettings player;
    EXPECT_EQ(player.Stamina, 100);
    EXPECT_EQ(player.Category(), "Agent");

    QuestSettings quest;
    EXPECT_TRUE(quest.IsRepeatable());
    // The stored flag is the negative of the question asked, so the default of false means
    // repeatable.
    quest.m_IsUnrepeatable = true;
    EXPECT_FALSE(quest.IsRepeatable());

    MissionSettings mission;
    EXPECT_EQ(mission.Difficulty, EDifficulty::Easy);
    EXPECT_EQ(mission.MapSize, EMapSize::Medium);
    EXPECT_EQ(mission.Rank, 1);

    ExplosionSettings explosion;
    EXPECT_EQ(explosion.Radius, 3);
    EXPECT_EQ(explosion.Damage, 10);
    EXPECT_EQ(ProjectileSettings().MaxRange, 1000);
    EXPECT_EQ(ThrowableGadgetSettings().m_ActivationTime, 3);
    EXPECT_EQ(MovePatternSettings().m_UnlockSpeed, 0.5f);
    EXPECT_EQ(MoveBase().m_Speed, 1);
}

TEST(LockpickSettingsTest, BehaviourOfADifficulty)
{
    LockpickSettings settings;
    EXPECT_EQ(settings.PicklockSpeed, 2);
    EXPECT_EQ(settings.Health, 3);
    EXPECT_EQ(settings.LockpicksPerAd, 3);
    // Difficulty 1 gets one behaviour, 2 gets three and 3 none, which covers the fixed, the
    // varying and the empty choice.
    settings.Presets.resize(3);
    settings.Presets[0].Difficulty = 1;
    settings.Presets[0].Behaviours.resize(1);
    settings.Presets[1].Difficulty = 2;
    settings.Presets[1].Behaviours.resize(3);
    settings.Presets[2].Difficulty = 3;

    EXPECT_EQ(settings.GetBehaviour(1), &settings.Presets[0].Behaviours[0]);
    // A preset without behaviours and a difficulty without a preset both give null, so callers
    // must check.
    EXPECT_EQ(settings.GetBehaviour(3), nullptr);
    EXPECT_EQ(settings.GetBehaviour(4), nullptr);
    std::set<const LockpickBehaviour*> seen;
    // The choice varies between calls, and the set counts distinct addresses. If the picks are
    // uniform, the chance that 200 draws miss one of three is about 3 * (2/3)^200, too small to
    // make the test flaky.
    for (int i = 0; i < 200; ++i) seen.insert(settings.GetBehaviour(2));
    EXPECT_EQ(seen.size(), 3u);
}

} // namespace
