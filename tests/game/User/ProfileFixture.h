/*
 * Gives a profile test a private world: content built in memory, an empty data folder, a fixed
 * clock and a runtime whose frames the test steps itself. The constructor points the device at the
 * folder and fills the content before messages are initialized, so a User created in a test body
 * finds everything ready. Changes then reach the disk either by an explicit save or while Run
 * steps frames, and the file helpers look at the result from outside the profile. The destructor
 * undoes the process-wide settings and deletes the folder.
 */
#pragma once
// A small content set for profile tests: currencies, gear in a set, a stacking gadget, two consumables,
// a weapon, a tool, map places with mission requirements, the eight slot groups; a fresh data folder and
// a runtime that steps frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/User/User.h"
#include "tests/game/TestSupport.h"

namespace ProfileTest
{

/// Counts the messages of the identifiers it listens to.
class Listener : public Engine::Object
{
public:
    // One counter serves whichever identifiers were passed to Listen, and the last message
    // overwrites the sender and parameter of the one before.
    void OnMessage(Engine::Object* sender, const std::any& param)
    {
        ++Count;
        LastSender = sender;
        LastParam = param;
    }
    void Listen(std::string_view id) { Game::Messages::Subscribe(id, this, &Listener::OnMessage); }
    int Count = 0;
    // Not owned; it may be compared after the sender is gone, but not followed.
    Engine::Object* LastSender = nullptr;
    std::any LastParam;
};

inline Game::Utils::Price Money(int amount) { return {"Resource.Money", amount}; }

class ProfileFixture : public ::testing::Test
{
protected:
    // The folder name joins process id, suite and test, so tests running in parallel processes do
    // not share files. Slashes, which parameterized test names contain, are replaced because they
    // would create nested folders.
    ProfileFixture()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        Folder = std::filesystem::temp_directory_path() / ("nightjar-profile-" + std::to_string(::getpid()) + "-" + name);
        // A process id can come round again, so leftovers under the same name are removed first.
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        m_PreviousDataPath = Engine::Device::DataPath();
        Engine::Device::SetDataPath(Folder.string());
        // A fixed time makes the stamps in file names predictable: a corrupt copy made now ends in
        // T080503Z.
        Engine::Clock::SetUtcNow(Engine::DateTime::FromUtc(2024, 3, 1, 8, 5, 3));
        Engine::Time::SetTimeScale(1);
        BuildContent();
        Game::Messages::Initialize();
    }
    ~ProfileFixture() override
    {
        Game::Messages::Deinitialize();
        Engine::Time::SetTimeScale(1);
        Engine::Device::SetDataPath(m_PreviousDataPath);
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }

    // Class and name passed to Add form the identifier that tests look up: "Gear" and "Cap" become
    // "Gear.Cap".
    void BuildContent()
    {
        using namespace Game::Settings;
        Content.Add<ResourceSettings>("Resource", "Money");
        Content.Add<ResourceSettings>("Resource", "Gems");
        Content.Add<HeadGearSettings>("Gear", "Cap");
        Content.Add<HeadGearSettings>("Gear", "Hood");
        Content.Add<ChestGearSettings>("Gear", "Vest");
        Content.Add<BootsGearSettings>("Gear", "Sneakers");
        auto& set = Content.Add<GearSetSettings>("GearSet", "Runner");
        set.m_Parts = {"Gear.Cap", "Gear.Vest", "Gear.Sneakers"};
        Content.Add<SimpleGadgetSettings>("Gadget", "Decoy");
        // With a limit of 3, equipping from a stock of 5 leaves 2 behind.
        Content.Add<BoosterSettings>("Consumable", "Energy").m_SlotMax = 3;
        Content.Add<HealingConsumableSettings>("Consumable", "Medkit").m_SlotMax = 3;
        Content.Add<MeleeWeaponSeettings>("Weapon", "Bat");
        Content.Add<ToolSettings>("Tool", "Crowbar");
        Content.Add<InventoryItemSettings>("InventoryItem", "Watch");

        // Map places: B requires A, A requires S.
        auto& place1 = Content.Add<MapItemSettings>("MapItem", "Harbour");
        // Missions are listed before the ones they require, so code under test cannot rely on
        // content order.
        place1.m_MissionData.push_back({"Mission.B", {"Mission.A"}, Money(0)});
        auto& place2 = Content.Add<MapItemSettings>("MapItem", "Market");
        place2.m_MissionData.push_back({"Mission.A", {"Mission.S"}, Money(0)});
        place2.m_MissionData.push_back({"Mission.S", {}, Money(0)});

        auto& e = Content.GameAsset().Equipment;
        // The numbers are the slots open from the start, the slots in total and one price per
        // slot: here 2 of 4 are open and the others cost 100 and 200.
        e.Gadgets = Group("Game.Settings.GadgetSettings", 2, 4, {0, 0, 100, 200});
        e.Consumables = Group("Game.Settings.ConsumableItemSettings", 1, 2, {0, 50});
        e.Weapons = Group("Game.Settings.WeaponSettings", 1, 1, {0});
        e.GearHead = Group("Game.Settings.HeadGearSettings", 1, 1, {0});
        e.GearChest = Group("Game.Settings.ChestGearSettings", 1, 1, {0});
        e.GearHands = Group("Game.Settings.HandsGearSettings", 1, 1, {0});
        e.GearLegs = Group("Game.Settings.LegsGearSettings", 1, 1, {0});
        e.GearBoots = Group("Game.Settings.BootsGearSettings", 1, 1, {0});
    }

    static Game::Settings::EquipmentSettings::SlotGroupSettings Group(std::string type, int minSlots, int maxSlots,
                                                                     std::vector<int> prices)
    {
        Game::Settings::EquipmentSettings::SlotGroupSettings g;
        g.Type = std::move(type);
        g.MinSlots = minSlots;
        g.MaxSlots = maxSlots;
        for (int p : prices)
            g.UnlockPrices.push_back(Money(p));
        return g;
    }

    // Looks the item up as the equipment interface unless a test names another settings type; the
    // settings stay owned by the content.
    template <class T = Game::Settings::IEquipmentItem>
    static T* Item(const std::string& id)
    {
        return Game::Settings::SettingsManager::GetSettings<T>(id);
    }

    std::filesystem::path ProfilePath() const { return Folder / "user.dat"; }
    bool ProfileExists() const { return std::filesystem::exists(ProfilePath()); }
    // Returns the raw bytes without decoding them, and an empty string when the file cannot be
    // opened.
    std::string ReadBytes(const std::filesystem::path& p) const
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Bypasses the save manager, so a test can plant any content. The temporary stream closes at
    // the end of the statement, and the file is complete for the next reader.
    void WriteBytes(const std::filesystem::path& p, const std::string& bytes) const
    {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    /// The JSON text the profile file holds; "" when missing.
    std::string StoredJson() const { return Game::LocalSaveManager().LoadData(ProfilePath().string()); }
    std::filesystem::file_time_type WriteTime() const { return std::filesystem::last_write_time(ProfilePath()); }

    /// Steps frames of 1/60 s until `seconds` of real time have passed.
    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 0.3 s gives 18 frames.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            Runtime.Tick(1.0f / 60.0f);
    }

    TestSupport::MemoryContent Content;
    std::filesystem::path Folder;
    Engine::Runtime Runtime;

private:
    std::string m_PreviousDataPath;
};

} // namespace ProfileTest
