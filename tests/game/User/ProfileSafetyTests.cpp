// What the player owns survives every fault of the profile file: unreadable files are kept aside or left
// alone, failed saves are reported and retried, imports and loads never half-replace the content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/ObjectStream.h"
#include "tests/game/User/ProfileFixture.h"

using namespace ProfileTest;
using Game::User::User;
using Engine::AtomicFile;

namespace
{
/// Collects what the profile reports to the player while alive.
struct ReportCapture
{
    // Static, so the sink's lambda reaches the lines without capturing the object. Captures share
    // this list, hence one at a time.
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    ReportCapture()
    {
        Lines().clear();
        User::SetReportSink([](std::string_view m) { Lines().emplace_back(m); });
    }
    // Also drops the fault hook, so a test that leaves early on a failed assertion passes no
    // injected fault on to the next one.
    ~ReportCapture()
    {
        User::SetReportSink(nullptr);
        AtomicFile::SetFaultHook({});
    }
    // Counts reports that contain the text, not occurrences: a report holding it twice counts
    // once.
    int Count(std::string_view part) const
    {
        int n = 0;
        for (const std::string& l : Lines())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
};

// A whole profile with 500 money and one finished mission. Tests tell it from a new profile by
// that money and that mission, both of which a new one lacks.
const std::string STORED =
    R"({"Missions":{"m_Missions":[{"MissionID":"Mission.S","Success":true}]},"Tutorial":{},)"
    R"("Inventory":{"m_Items":[{"ItemID":"Resource.Money","Amount":500}],"m_MoneyTotalEarned":500},"Equipment":{},)"
    R"("History":{"m_Fixes":["MissionLockFix_03_2024"]}})";
} // namespace

class ProfileSafetyTest : public ProfileFixture
{
protected:
    /// The corrupt copies beside the profile, sorted by name.
    std::vector<std::filesystem::path> Copies() const
    {
        // Directory order is unspecified, so the names are sorted; tests take the last one as the
        // newest copy.
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(Folder))
            if (entry.path().filename().string().starts_with("user.dat.corrupt-")) copies.push_back(entry.path());
        std::sort(copies.begin(), copies.end());
        return copies;
    }
    /// Makes the steps fail for the profile file only.
    void FailProfile(std::vector<AtomicFile::EStep> steps, int error)
    {
        // The hook outlives this call and therefore holds its own copies of path, steps and error.
        // It returns the error for a listed step on exactly this path and 0, meaning carry on, for
        // other steps and files.
        const std::string path = ProfilePath().string();
        AtomicFile::SetFaultHook([path, steps, error](AtomicFile::EStep step, const std::string& p) {
            return p == path && std::find(steps.begin(), steps.end(), step) != steps.end() ? error : 0;
        });
    }
};

// A read error says nothing about the content, so the file may be perfectly good: it is renamed
// away and a new profile takes its place.
TEST_F(ProfileSafetyTest, ProfileThatCannotBeReadIsMovedAsideNotWrittenOver)
{
    Game::LocalSaveManager().SaveData(STORED, ProfilePath().string());
    const std::string bytes = ReadBytes(ProfilePath());
    ReportCapture reports;
    // Must come before the User is built, since the constructor does the loading.
    FailProfile({AtomicFile::EStep::Read}, EIO);
    {
        User user;
        // Lifted once loading is over, so the save of the new profile runs without faults.
        AtomicFile::SetFaultHook({});
        EXPECT_EQ(user.Inventory().GetAmount("Resource.Money"), 0) << "a new profile";
        EXPECT_FALSE(user.IsInMemoryOnly());
        // No save is requested here; 18 frames are enough for the new profile to be written by
        // itself.
        Run(0.3f);
    }
    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    // The stamp is the time the fixture set on the clock, in UTC.
    EXPECT_EQ(copies[0].filename().string(), "user.dat.corrupt-20240301T080503Z");
    EXPECT_EQ(ReadBytes(copies[0]), bytes) << "moved whole, without being read";
    EXPECT_NE(StoredJson().find("MissionLockFix_03_2024"), std::string::npos) << "the new profile was saved";
    EXPECT_EQ(reports.Count("kept as '" + copies[0].string() + "'"), 1);
}

// With the rename failing too, the old file cannot be got out of the way, and a save would destroy
// it. The profile then runs in memory, and the hook stays set for the whole life of the User.
TEST_F(ProfileSafetyTest, ProfileThatCanBeNeitherReadNorMovedStaysInMemory)
{
    Game::LocalSaveManager().SaveData(STORED, ProfilePath().string());
    const std::string bytes = ReadBytes(ProfilePath());
    ReportCapture reports;
    FailProfile({AtomicFile::EStep::Read, AtomicFile::EStep::Rename}, EIO);
    {
        User user;
        EXPECT_TRUE(user.IsInMemoryOnly());
        // The saves are tried by three routes: frames passing after a change, an explicit Save,
        // and the quitting event with a change still unsaved. Memory keeps 3 + 1 = 4 gems
        // throughout.
        user.Inventory().Add("Resource.Gems", 3);
        Run(0.5f);
        user.Save(true);
        user.Inventory().Add("Resource.Gems", 1);
        Runtime.RaiseAppEvent(Engine::EAppEvent::Quitting);
        EXPECT_EQ(user.Inventory().GetAmount("Resource.Gems"), 4) << "the run goes on";
    }
    EXPECT_EQ(ReadBytes(ProfilePath()), bytes) << "no save over the player's file";
    EXPECT_TRUE(Copies().empty());
    // Told once, however many saves were asked for afterwards.
    EXPECT_EQ(reports.Count("keeps the profile in memory and saves nothing"), 1);
}

// Boots the profile four times in one folder, planting a corrupt file before each boot over
// whatever the boot before it saved.
TEST_F(ProfileSafetyTest, OneCopyPerDistinctCorruptContent)
{
    ReportCapture reports;
    // Both texts are wrapped in a proper object stream, so the fault lies in the JSON inside: the
    // first is cut off, the second is well formed but has a number where the item list belongs.
    const std::string first = Engine::ObjectStream::WriteString(R"({"Missions":)");
    const std::string second = Engine::ObjectStream::WriteString(R"({"Inventory":{"m_Items":7}})");
    struct Boot
    {
        const std::string* Bytes;
        bool RenameFails;
        // The total in the folder after the boot, not the number added by it.
        size_t CopiesAfter;
    };
    // The same corrupt file again (a restored backup, a second device) adds nothing; another content
    // adds one copy, whole also where it cannot be moved and is copied instead.
    const Boot boots[] = {{&first, false, 1}, {&first, false, 1}, {&second, true, 2}, {&second, false, 2}};
    for (const Boot& b : boots)
    {
        WriteBytes(ProfilePath(), *b.Bytes);
        // Affects loading alone: the hook is cleared right after the constructor, because saving
        // the new profile should work again.
        if (b.RenameFails) FailProfile({AtomicFile::EStep::Rename}, EBUSY);
        {
            User user;
            AtomicFile::SetFaultHook({});
            EXPECT_FALSE(user.IsInMemoryOnly());
            Run(0.3f);
        }
        const auto copies = Copies();
        ASSERT_EQ(copies.size(), b.CopiesAfter);
        // The copy equals the planted bytes whether it was moved or, in the third boot, copied.
        EXPECT_EQ(ReadBytes(copies.back()), *b.Bytes);
        EXPECT_NE(StoredJson().find("MissionLockFix_03_2024"), std::string::npos);
        for (const auto& entry : std::filesystem::directory_iterator(Folder))
            EXPECT_FALSE(AtomicFile::IsTemporaryName(entry.path().filename().string()));
    }
    // From the second and fourth boots, which meet content already kept by the first and third.
    EXPECT_EQ(reports.Count("the same file was kept before"), 2);
}

// The User outlives the faults here, so the test follows one profile through a full disk, recovery
// and a new obstacle. The capture is declared first and therefore still listens while the User is
// destroyed.
TEST_F(ProfileSafetyTest, FailedSavesAreReportedKeepTheFileAndAreRetried)
{
    ReportCapture reports;
    User user;
    // Puts a good file in place, to prove later that a failed write leaves its bytes untouched.
    user.Save(true);
    const std::string before = ReadBytes(ProfilePath());
    FailProfile({AtomicFile::EStep::Write}, ENOSPC);
    user.Inventory().Add("Resource.Money", 10);
    Run(0.3f);
    EXPECT_EQ(ReadBytes(ProfilePath()), before);
    // The text comes from the system's message for ENOSPC, so the player learns the actual cause.
    EXPECT_NE(user.LastSaveError().find("No space"), std::string::npos) << user.LastSaveError();
    user.Inventory().Add("Resource.Money", 10);
    Run(0.3f);
    EXPECT_EQ(reports.Count("Profile not saved"), 1) << "the same fault is told once";

    AtomicFile::SetFaultHook({});
    user.Inventory().Add("Resource.Money", 10);
    Run(0.3f);
    EXPECT_TRUE(user.LastSaveError().empty());
    // Three additions of 10 make 30: the two whose saves failed stayed in memory and went out with
    // the third.
    EXPECT_NE(StoredJson().find(R"("m_MoneyTotalEarned":30)"), std::string::npos) << "the next change saves all";

    // A directory in the file's place: the save fails and says so, the directory is left alone.
    std::filesystem::remove(ProfilePath());
    std::filesystem::create_directory(ProfilePath());
    user.Inventory().Add("Resource.Money", 10);
    Run(0.3f);
    EXPECT_TRUE(std::filesystem::is_directory(ProfilePath()));
    // One report for the full disk and one for the directory; the successful save in between added
    // none.
    EXPECT_EQ(reports.Count("Profile not saved"), 2);
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        EXPECT_FALSE(AtomicFile::IsTemporaryName(entry.path().filename().string()));
}

// The slot holds 3 boosters and 2 remain in the inventory before the import. An import that kept
// the slot's memory of the booster would let Restock put the wrong item into it.
TEST_F(ProfileSafetyTest, RestockAfterAnImportKeepsTheImportedItems)
{
    User user;
    user.Inventory().Add("Consumable.Energy", 5);
    // This reference is used again after the import, so the test also relies on the import filling
    // the existing slots instead of replacing them.
    auto& slot = user.Equipment().Consumables().Slots[0];
    ASSERT_TRUE(user.Equipment().Equip(&slot, Item("Consumable.Energy")));
    const std::string cloud =
        R"({"Missions":{},"Tutorial":{},"Inventory":{"m_Items":[],"m_MoneyTotalEarned":0},)"
        R"("Equipment":{"m_Consumables":{"Slots":[{"ItemID":"Consumable.Medkit","Amount":2,"IsLocked":false}]}},)"
        R"("History":{}})";
    ASSERT_TRUE(user.ImportUserData(cloud));
    user.Equipment().Restock();
    EXPECT_EQ(slot.ItemID, "Consumable.Medkit");
    // The slot could take a third medkit, but the imported inventory has none, so it stays at 2.
    EXPECT_EQ(slot.Amount, 2);
    EXPECT_EQ(user.Inventory().GetAmount("Consumable.Energy"), 0) << "no medkit becomes an energy booster";
    EXPECT_EQ(user.Inventory().GetAmount("Consumable.Medkit"), 0);
}

// Without the slot settings there are no slots to put the stored equipment in. Its items go to the
// inventory so that they still count as owned, and nothing is saved, since that would overwrite
// the player's slot layout.
TEST_F(ProfileSafetyTest, WithoutSlotSettingsTheProfileIsReadButNotSaved)
{
    const std::string stored =
        R"({"Inventory":{"m_Items":[{"ItemID":"Resource.Money","Amount":5}],"m_MoneyTotalEarned":5},)"
        R"("Equipment":{"m_Head":{"Slots":[{"ItemID":"Gear.Cap","Amount":1,"IsLocked":false}]},)"
        R"("m_Gadgets":{"Slots":[{"ItemID":"Gadget.Decoy","Amount":3,"IsLocked":false}]}},)"
        R"("History":{"m_Fixes":["MissionLockFix_03_2024"]}})";
    Game::LocalSaveManager().SaveData(stored, ProfilePath().string());
    const std::string bytes = ReadBytes(ProfilePath());
    // Removed before the User is built, because the slots are generated from these settings.
    Content.Assets.erase(Game::Settings::SettingsManager::GAME_SETTINGS_PATH);
    ReportCapture reports;
    TestSupport::LogCapture log;
    {
        User user;
        EXPECT_TRUE(user.IsInMemoryOnly());
        // Neither item is in the stored inventory list, so the 1 cap and 3 decoys can have come
        // only from the slots.
        EXPECT_EQ(user.Inventory().GetAmount("Gear.Cap"), 1) << "worn items stay owned";
        EXPECT_EQ(user.Inventory().GetAmount("Gadget.Decoy"), 3);
        user.Inventory().Add("Resource.Money", 1);
        Run(0.5f);
    }
    EXPECT_EQ(ReadBytes(ProfilePath()), bytes);
    EXPECT_EQ(reports.Count("no equipment settings"), 1);
}

TEST_F(ProfileSafetyTest, WithoutADataFolderOrWithAFifoInItsPlaceNothingIsWritten)
{
    // No data folder set: never a "user.dat" in the current folder, and the run says why.
    const std::filesystem::path before = std::filesystem::current_path();
    // Makes the test folder the current one, so a file written to a relative path would land there
    // and fail the emptiness check below.
    std::filesystem::current_path(Folder);
    Engine::Device::SetDataPath("");
    {
        ReportCapture reports;
        User user;
        EXPECT_TRUE(user.IsInMemoryOnly());
        user.Inventory().Add("Resource.Money", 5, false);
        user.Save(true);
        Run(1);
        EXPECT_EQ(user.Inventory().GetAmount("Resource.Money"), 5) << "the profile works in memory";
        EXPECT_EQ(reports.Count("Profile: no data folder is set; this run keeps the profile in memory"), 1);
        // The explicit save and a second of frames add no further report.
        EXPECT_EQ(ReportCapture::Lines().size(), 1u);
    }
    // Restored before the fixture deletes the folder, which must not be the process's current one.
    std::filesystem::current_path(before);
    Engine::Device::SetDataPath(Folder.string());
    EXPECT_TRUE(std::filesystem::is_empty(Folder));

    // A FIFO in the profile's place is neither opened (that would wait for a writer) nor moved.
    ASSERT_EQ(::mkfifo(ProfilePath().c_str(), 0644), 0);
    ::alarm(20);
    {
        // Should the profile open the FIFO and block, the alarm set above ends the process after
        // 20 seconds instead of letting the run hang.
        ReportCapture reports;
        User user;
        EXPECT_TRUE(user.IsInMemoryOnly());
        user.Inventory().Add("Resource.Money", 5, false);
        user.Save(true);
        EXPECT_EQ(reports.Count("is not a regular file and is left alone; this run keeps the profile in memory"), 1);
    }
    ::alarm(0);
    // Still a FIFO, so the explicit save did not rename a regular file over it either.
    EXPECT_TRUE(std::filesystem::is_fifo(ProfilePath()));
    EXPECT_TRUE(Copies().empty());
}

// The value 1e400 is valid JSON but exceeds the largest double, about 1.8e308, so reading it fails
// although the text is well formed.
TEST_F(ProfileSafetyTest, AnOutOfRangeNumberMakesTheProfileUnreadableItIsKeptAsideAndANewOneStarts)
{
    // Unlike a preference, a profile is read whole or not at all: the player starts anew, their file kept.
    std::string stored = STORED;
    // 24 is the length of the replaced text, from its opening quote to the last digit, so the
    // brace and comma after it stay intact.
    stored.replace(stored.find("\"m_MoneyTotalEarned\":500"), 24, "\"m_MoneyTotalEarned\":1e400");
    Game::LocalSaveManager().SaveData(stored, ProfilePath().string());
    const std::string bytes = ReadBytes(ProfilePath());
    ReportCapture reports;
    {
        User user;
        // The stored amount of 500 and the finished mission are readable in themselves, yet
        // neither is taken over: one bad number rejects the whole profile.
        EXPECT_EQ(user.Inventory().GetAmount("Resource.Money"), 0) << "a new profile";
        EXPECT_FALSE(user.Missions().IsMissionFinished("Mission.S"));
        Run(0.3f);
    }
    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0]), bytes);
    // The report gives the player the cause, the full path of the copy and what happens next, in a
    // single line.
    EXPECT_EQ(reports.Count("is unreadable (its JSON cannot be read); kept as '" + copies[0].string() +
                            "', a new profile starts"),
              1);
}
