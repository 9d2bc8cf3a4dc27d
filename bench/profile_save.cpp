// Saving and loading a large profile: 200 missions, 500 inventory items and every equipment slot filled.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/Device.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/User/User.h"
#include "tests/game/TestSupport.h"

namespace
{
using namespace Game::Settings;

// Builds a slot group with equal minimum and maximum slot counts and one zero price per slot, so
// Group(type, 4) holds four prices of 0 Resource.Money. The count must not be negative: the cast
// to size_t would turn it into a huge length.
EquipmentSettings::SlotGroupSettings Group(const char* type, int slots)
{
    EquipmentSettings::SlotGroupSettings g;
    g.Type = type;
    g.MinSlots = slots;
    g.MaxSlots = slots;
    g.UnlockPrices.assign(static_cast<size_t>(slots), {"Resource.Money", 0});
    return g;
}

// The constructor works in a fixed order: data folder, then catalogue, then slot groups, then the
// user that is filled from them. The user is declared last and depends on what stands above it.
struct BigProfile
{
    TestSupport::MemoryContent Content;
    Engine::Runtime Runtime;
    std::filesystem::path Folder;
    std::unique_ptr<Game::User::User> User;

    BigProfile()
    {
        Engine::Log::SetLevel(Engine::ELogLevel::Off);
        // The process id keeps two runs at the same time from writing to, or deleting, one
        // another's folder.
        Folder = std::filesystem::temp_directory_path() / ("nightjar-bench-profile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
        // Set before the user is created, so that the profile's files go to the temporary folder
        // from the start.
        Engine::Device::SetDataPath(Folder.string());

        Content.Add<ResourceSettings>("Resource", "Money");
        // Gives the ids Gadget.G0 to Gadget.G7. The gadget group is declared with 4 slots, so
        // equipping by slot index needs only G0 to G3.
        for (int i = 0; i < 8; ++i)
            Content.Add<SimpleGadgetSettings>("Gadget", "G" + std::to_string(i));
        for (int i = 0; i < 8; ++i)
            Content.Add<BoosterSettings>("Consumable", "C" + std::to_string(i));
        Content.Add<MeleeWeaponSeettings>("Weapon", "W0");
        Content.Add<MeleeWeaponSeettings>("Weapon", "W1");
        Content.Add<HeadGearSettings>("Gear", "Head");
        Content.Add<ChestGearSettings>("Gear", "Chest");
        Content.Add<HandsGearSettings>("Gear", "Hands");
        Content.Add<LegsGearSettings>("Gear", "Legs");
        Content.Add<BootsGearSettings>("Gear", "Boots");
        auto& e = Content.GameAsset().Equipment;
        e.Gadgets = Group("Game.Settings.GadgetSettings", 4);
        e.Consumables = Group("Game.Settings.ConsumableItemSettings", 4);
        e.Weapons = Group("Game.Settings.WeaponSettings", 2);
        e.GearHead = Group("Game.Settings.HeadGearSettings", 1);
        e.GearChest = Group("Game.Settings.ChestGearSettings", 1);
        e.GearHands = Group("Game.Settings.HandsGearSettings", 1);
        e.GearLegs = Group("Game.Settings.LegsGearSettings", 1);
        e.GearBoots = Group("Game.Settings.BootsGearSettings", 1);

        User = std::make_unique<Game::User::User>();
        auto& u = *User;
        // The flag is false for multiples of 3 (0, 3, ... 198), which makes 67 missions with false
        // and 133 with true.
        for (int i = 0; i < 200; ++i)
            u.Missions().FinishMission("Mission.M" + std::to_string(i), i % 3 != 0);
        // Amounts cycle from 1 to 7: Loot0 gets 1, Loot6 gets 7 and Loot7 gets 1 again.
        for (int i = 0; i < 489; ++i)
            u.Inventory().Add("InventoryItem.Loot" + std::to_string(i), 1 + i % 7);
        u.Inventory().Add("Resource.Money", 123456);
        // Slot i takes the id prefix + i, so the catalogue must have a record for each slot index.
        // The item goes into the inventory before it is equipped. Equip gets the slot's address,
        // so the slot vector must not be resized meanwhile.
        auto equipAll = [&u](Game::User::Equipment::SlotGroup& group, const std::string& prefix) {
            for (size_t i = 0; i < group.Slots.size(); ++i)
            {
                const std::string id = prefix + std::to_string(i);
                u.Inventory().Add(id, 10);
                u.Equipment().Equip(&group.Slots[i], SettingsManager::GetSettings<IEquipmentItem>(id));
            }
        };
        equipAll(u.Equipment().Gadgets(), "Gadget.G");
        equipAll(u.Equipment().Consumables(), "Consumable.C");
        equipAll(u.Equipment().Weapons(), "Weapon.W");
        // Gear ids carry no index, so equipAll can't build them; each piece goes into the first
        // slot of its own group, which must therefore have one.
        for (const char* part : {"Head", "Chest", "Hands", "Legs", "Boots"})
            u.Inventory().Add(std::string("Gear.") + part, 1);
        u.Equipment().Equip(&u.Equipment().Head().Slots[0], SettingsManager::GetSettings<IEquipmentItem>("Gear.Head"));
        u.Equipment().Equip(&u.Equipment().Chest().Slots[0], SettingsManager::GetSettings<IEquipmentItem>("Gear.Chest"));
        u.Equipment().Equip(&u.Equipment().Hands().Slots[0], SettingsManager::GetSettings<IEquipmentItem>("Gear.Hands"));
        u.Equipment().Equip(&u.Equipment().Legs().Slots[0], SettingsManager::GetSettings<IEquipmentItem>("Gear.Legs"));
        u.Equipment().Equip(&u.Equipment().Boots().Slots[0], SettingsManager::GetSettings<IEquipmentItem>("Gear.Boots"));
        for (int i = 0; i < 30; ++i)
            u.History().AddDailyMissionRecord("DailyMission.D" + std::to_string(i), Engine::Clock::UtcNow());
        u.Save(true);
    }
    ~BigProfile()
    {
        // Members would be destroyed only after this body, so the user is released by hand while
        // its folder still exists.
        User.reset();
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the process.
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
};

// The profile is built on the first call and then shared by the benchmarks for the rest of the
// process. They call this before their timed loops, so the building isn't measured.
BigProfile& Profile()
{
    static BigProfile profile;
    return profile;
}

void BM_ProfileToJson(benchmark::State& state)
{
    auto& user = *Profile().User;
    size_t bytes = 0;
    for (auto _ : state)
    {
        std::string json = user.GetUserData();
        // Kept from the last pass to report the size of the text beside its time.
        bytes = json.size();
        benchmark::DoNotOptimize(json);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProfileToJson);

void BM_ProfileSaveFile(benchmark::State& state)
{
    auto& user = *Profile().User;
    for (auto _ : state)
        user.SaveData();
}
BENCHMARK(BM_ProfileSaveFile);

void BM_ProfileLoadFile(benchmark::State& state)
{
    auto& user = *Profile().User;
    // Writes the file first, so that loading has one to read even when a filter runs this
    // benchmark alone.
    user.SaveData();
    for (auto _ : state)
        user.LoadData();
    // Read after the loop, so the counters show what the user holds once loaded.
    state.counters["items"] = static_cast<double>(user.Inventory().Items().size());
    state.counters["missions"] = static_cast<double>(user.Missions().Missions().size());
}
BENCHMARK(BM_ProfileLoadFile);

// Parses text held in memory into a separate object, which leaves out the file access and leaves
// the shared user untouched.
void BM_ProfileParseFresh(benchmark::State& state)
{
    const std::string json = Profile().User->GetUserData();
    for (auto _ : state)
    {
        // Made anew in each pass, so a parse never starts from the previous result; its
        // construction and destruction are part of the time.
        Game::User::User::Data data;
        benchmark::DoNotOptimize(Game::User::User::Deserialize(json, data));
    }
}
BENCHMARK(BM_ProfileParseFresh);

} // namespace

BENCHMARK_MAIN();
