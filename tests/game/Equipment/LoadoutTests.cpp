/*
 * Checks how the equipment slots of a user profile become the gear, gadgets, consumables and
 * weapons of a spawned player. Tests prepare the profile first and then spawn the player, since
 * the loadout is built from the slots as they stand at that time. A gadget made from a profile
 * slot keeps pointing at that slot, so units taken during a mission reach the profile, while extra
 * units stay with the loadout. The tests that spawn repeatedly reload or restore the profile
 * between passes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "game/Components/ComponentTools.h"
#include "game/Gameplay/Equipment/Equipment.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/ItemSettings.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "tests/game/TestSupport.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;

namespace
{

class Loadout : public TestSupport::WeaponTest
{
protected:
    // Keeps the order of Gear(), so comparing the result with a list checks the order of the
    // pieces as well as their presence.
    std::vector<std::string> GearIDs() const
    {
        std::vector<std::string> ids;
        for (const auto& g : Player->Equipment()->Gear())
            ids.push_back(g->ItemSettings()->ID());
        return ids;
    }
    // Reads the whole attribute value, which works as the set's bonus because the tests expect 0
    // without a complete set.
    float SetBonus() const { return Player->Attributes()->StaminaRegenSpeed()->Value(); }
    // A missing record marks the test as failed but still returns null, because a fatal ASSERT
    // cannot be used in a function that returns a value.
    template <class T> static const T* Record(const char* id)
    {
        const T* s = Game::Settings::SettingsManager::GetSettings<T>(id);
        EXPECT_NE(s, nullptr) << id;
        return s;
    }
};

} // namespace

TEST_F(Loadout, GearComesInBodyOrderAndACompleteSetAddsItsBonusOnce)
{
    using Slots = Game::User::Equipment::SlotGroup& (Game::User::Equipment::EquipmentUserData::*)();
    // A null group leaves the profile untouched. Otherwise the first slot of that group is either
    // locked with its item still inside or replaced by an empty slot, and both must drop the piece
    // from the gear.
    struct Case
    {
        const char* name;
        Slots group;
        bool lock;
        std::vector<std::string> gear;
        bool set;
    } cases[] = {
        {"five of five",
         nullptr,
         false,
         {"Gear.Beanie", "Gear.Hoodie", "Gear.CargoPants", "Gear.Gloves", "Gear.SoftShoes"},
         true},
        {"boots missing",
         &Game::User::Equipment::EquipmentUserData::Boots,
         false,
         {"Gear.Beanie", "Gear.Hoodie", "Gear.CargoPants", "Gear.Gloves"},
         false},
        {"head empty: the chest's set, incomplete",
         &Game::User::Equipment::EquipmentUserData::Head,
         false,
         {"Gear.Hoodie", "Gear.CargoPants", "Gear.Gloves", "Gear.SoftShoes"},
         false},
        {"head slot locked",
         &Game::User::Equipment::EquipmentUserData::Head,
         true,
         {"Gear.Hoodie", "Gear.CargoPants", "Gear.Gloves", "Gear.SoftShoes"},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reloaded for every case, so a slot emptied or locked by one row does not carry over to
        // the next.
        Game::User::User* user = LoadProfile("GearSetLoadout");
        if (c.group)
        {
            // Calls the slot accessor chosen by the row through a member function pointer. The
            // reference matters: a copy would leave the profile unchanged.
            Game::User::Equipment::Slot& slot = (user->Equipment().*c.group)().Slots[0];
            if (c.lock)
                slot.IsLocked = true;
            else
                slot = Game::User::Equipment::Slot{};
        }
        SpawnPlayer({0, 0, 0});
        EXPECT_EQ(GearIDs(), c.gear);
        const Game::Settings::GearSetSettings* set = Player->Equipment()->GetEquippedGearSet();
        EXPECT_EQ(set != nullptr, c.set);
        if (set)
        {
            EXPECT_EQ(set->ID(), "GearSet.Shadow");
        }
        // A bonus applied twice would show up here as 20 instead of 10.
        EXPECT_FLOAT_EQ(SetBonus(), c.set ? 10.0f : 0.0f) << "the set's stamina regeneration, once";
        // Every pass spawns a new player and camera, so the old pair is destroyed and a frame is
        // run before the next one.
        Engine::Destroy(Player->GetSceneObject());
        Engine::Destroy(Camera->GetSceneObject());
        Frames(1);
    }
}

TEST_F(Loadout, ItemsOfEachKindComeFromTheUnlockedFilledSlots)
{
    LoadProfile("GearSetLoadout");
    SpawnPlayer();
    Equipment* loadout = Player->Equipment();
    ASSERT_EQ(loadout->Gadgets().size(), 3u) << "the locked third slot gives nothing; the set adds its gadget";
    EXPECT_EQ(loadout->Gadgets()[2]->ItemSettings()->ID(), "Gadget.ShadowStep");
    EXPECT_EQ(loadout->Gadgets()[0]->Amount(), 2);
    // Compares addresses, not contents: the gadget must refer to the profile's slot itself and not
    // to a copy with equal values.
    EXPECT_EQ(loadout->Gadgets()[0]->Slot(), &Profile->Equipment().Gadgets().Slots[0])
        << "the profile's own slot";
    ASSERT_EQ(loadout->Consumables().size(), 1u);
    EXPECT_FLOAT_EQ(loadout->Consumables()[0]->MaxReuseTime(),
                    Record<Game::Settings::ConsumableItemSettings>("Consumable.Medkit")->ReuseTime());
    ASSERT_EQ(loadout->Weapons().size(), 1u);
    EXPECT_EQ(loadout->Weapons()[0]->Settings()->ID(), "Weapon.Pistol");
    // The three calls fill one vector. The total is 4, one less than the 3 gadgets, 1 consumable
    // and 1 weapon counted above, so GetItems does not return every listed item.
    std::vector<IActivableItem*> items;
    loadout->GetItems(typeid(GadgetEquipment), items);
    loadout->GetItems(typeid(ConsumableEquipment), items);
    loadout->GetItems(typeid(WeaponEquipment), items);
    EXPECT_EQ(items.size(), 4u);
    EXPECT_EQ(loadout->Gadgets()[0]->Activate(), EItemActivationResult::Activated) << "through the gadgets component";
}

TEST_F(Loadout, ASlotWhoseItemHasNoRecordOfItsKindMakesNoItemAndIsNamed)
{
    Game::User::User* user = LoadProfile("GearSetLoadout");
    // Two ways to miss a record: an id that is unknown as a weapon, and a real consumable's id
    // placed in a gadget slot. Both edits come before SpawnPlayer, and so does the log capture,
    // which has to see the messages written during the spawn.
    user->Equipment().Weapons().Slots[0].ItemID = "Weapon.Unknown";
    user->Equipment().Gadgets().Slots[1].ItemID = "Consumable.Medkit";
    TestSupport::LogCapture log;
    SpawnPlayer();
    EXPECT_TRUE(Player->Equipment()->Weapons().empty());
    EXPECT_EQ(Player->Equipment()->Gadgets().size(), 2u) << "the decoy and the set's gadget";
    EXPECT_TRUE(log.Contains("Weapon.Unknown"));
    EXPECT_TRUE(log.Contains("Consumable.Medkit"));
    EXPECT_EQ(user->Equipment().Weapons().Slots[0].ItemID, "Weapon.Unknown") << "the profile keeps it";
}

TEST_F(Loadout, ExtraUnitsNeverRaiseTheProfilesSlotAndUnitsTakenStopAtZero)
{
    Game::User::User* user = LoadProfile("GearSetLoadout");
    const auto* decoy = Record<Game::Settings::GadgetSettings>("Gadget.Decoy");
    const auto* mine = Record<Game::Settings::GadgetSettings>("Gadget.SleepMine");
    TestSupport::OrderLog bus({"player.equip.changed"});
    // Two missions run on the same profile, so an extra unit leaking into the slot in the first
    // would raise the amounts expected in the second.
    for (int mission = 0; mission < 2; ++mission)
    {
        SCOPED_TRACE(mission);
        SpawnPlayer();
        Equipment* loadout = Player->Equipment();
        // The decoy is already in the first slot, so its amount goes from 2 to 3. The mine is new:
        // its first call adds an item at index 3 and its second raises that item to 2. A gadget
        // passed as a weapon, or a null record, adds nothing.
        loadout->AddExtraItem(typeid(GadgetEquipment), decoy);
        loadout->AddExtraItem(typeid(GadgetEquipment), mine);
        loadout->AddExtraItem(typeid(GadgetEquipment), mine);
        loadout->AddExtraItem(typeid(WeaponEquipment), decoy);
        loadout->AddExtraItem(typeid(GadgetEquipment), nullptr);
        ASSERT_EQ(loadout->Gadgets().size(), 4u) << "after the set's gadget, one extra item for the mine, with 2 units";
        EXPECT_EQ(loadout->Gadgets()[0]->Amount(), 3);
        EXPECT_EQ(loadout->Gadgets()[3]->Amount(), 2);
        EXPECT_EQ(user->Equipment().Gadgets().Slots[0].Amount, 2) << "the profile's slot is unchanged";

        // Taking spends the mission's own unit first, then the profile's, and stops at 0.
        loadout->RemoveItem(decoy);
        EXPECT_EQ(user->Equipment().Gadgets().Slots[0].Amount, 2);
        // After the first removal 2 units are left, so four more calls go two past empty, and both
        // amounts must stay at 0.
        for (int i = 0; i < 4; ++i)
            loadout->RemoveItem(decoy);
        EXPECT_EQ(loadout->Gadgets()[0]->Amount(), 0);
        EXPECT_EQ(user->Equipment().Gadgets().Slots[0].Amount, 0);
        loadout->RemoveItem(Record<Game::Settings::WeaponSettings>("Weapon.Pistol"));
        // The removals emptied the profile's slot, so it is refilled for the next mission, which
        // expects to start from 2 again.
        user->Equipment().Gadgets().Slots[0].Amount = 2;
        Engine::Destroy(Player->GetSceneObject());
        Engine::Destroy(Camera->GetSceneObject());
        Frames(1);
    }
    // Each mission sends 5 events: one for the set's gadget and one for each of the four calls
    // with a record, including the mismatched weapon call. The null call and the removals add
    // none, so two missions give 10.
    EXPECT_EQ(bus.Count("player.equip.changed"), 10) << "every call with an item, kind or not, and the set's gadget";
}

TEST_F(Loadout, TheTutorialStartsEmptyButTakesPickedUpGadgets)
{
    Game::User::User* user = LoadProfile("GearSetLoadout");
    Game::Settings::MissionSettings tutorial;
    tutorial.m_ID = "Tutorial";
    tutorial.m_FullID = GameplayDirector::TUTORIAL_ID;
    // The tutorial record must be set and the director initialized with it before the player
    // spawns, because the spawn decides what is equipped.
    Root.Record.SetSettings(&tutorial);
    Director->Initialize(&Root);
    ASSERT_TRUE(Director->IsTutorial());
    SpawnPlayer();
    Equipment* loadout = Player->Equipment();
    EXPECT_EQ(loadout->User(), user);
    EXPECT_TRUE(loadout->Gear().empty());
    EXPECT_TRUE(loadout->Weapons().empty());
    EXPECT_TRUE(loadout->Gadgets().empty());
    EXPECT_EQ(PlayerWeapons()->Weapons().size(), 1u) << "only the empty hands";
    EXPECT_FALSE(Player->Tools()->HasTool("Tool.HackingKit")) << "no owned tools in the tutorial";
    // The profile also holds decoys, so an amount of 1 rather than 3 shows that the pickup does
    // not build on the profile's slot.
    loadout->AddExtraItem(typeid(GadgetEquipment), Record<Game::Settings::GadgetSettings>("Gadget.Decoy"));
    ASSERT_EQ(loadout->Gadgets().size(), 1u);
    EXPECT_EQ(loadout->Gadgets()[0]->Amount(), 1);
    EXPECT_NE(loadout->Gadgets()[0]->Slot(), &user->Equipment().Gadgets().Slots[0]) << "a slot of its own";
}

TEST_F(Loadout, ThePistolDataFolderReadsAsAProfileThatEquipsThePistol)
{
    // The data folder a headless mission run starts from; the profile reads it when it is made.
    std::filesystem::copy_file(std::string(NIGHTJAR_FIXTURES) + "/datafolders/PistolLoadout/user.dat",
                               DataFolder.Path / "user.dat");
    Profile = std::make_unique<Game::User::User>();
    EXPECT_FALSE(Profile->IsInMemoryOnly());
    EXPECT_EQ(Profile->Equipment().Weapons().Slots[0].ItemID, "Weapon.Pistol");
    // The record needs the new user before the scene is set and the player spawned, so that the
    // loadout is built from the profile read from disk.
    Root.Record.SetUser(Profile.get());
    Director->SetScene(&Root);
    SpawnPlayer();
    // Index 0 is the empty hands, so the pistol comes at index 1.
    ASSERT_EQ(PlayerWeapons()->Weapons().size(), 2u);
    EXPECT_EQ(PlayerWeapons()->Weapons()[1]->Settings()->ID(), "Weapon.Pistol");
}
