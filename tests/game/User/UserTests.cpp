// The profile as a whole: its file, the delayed save, the mission-lock repair, cloud import and conflicts.
#include <gtest/gtest.h>

#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/ObjectStream.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/MissionSettings.h"
#include "tests/game/User/ProfileFixture.h"

using namespace ProfileTest;
using Game::User::User;
using Strategy = Game::CloudSaveManager::SavedGameConflictResolutionStrategy;

namespace
{
// Writes the fields in the order the profile is stored in, because the result is compared as text
// and not as parsed JSON.
std::string Slot(bool locked)
{
    std::string s = R"({"ItemID":"","Amount":0,"IsLocked":)";
    s += locked ? "true}" : "false}";
    return s;
}
std::string OneOpenSlot() { return "{\"Slots\":[" + Slot(false) + "]}"; }

// The exact text of an untouched profile after the repair: two of four gadget slots and one of two
// consumable slots are open, and every other group has a single open slot. The marker in m_Fixes
// is present because the repair adds it even when there is no mission to mend. Any change to key
// order, slot counts or default locks changes this text.
const std::string NEW_PROFILE_JSON =
    R"({"Missions":{"m_Missions":[]},"Tutorial":{"m_IsLookTutorialCompleted":false,"m_IsMoveTutorialCompleted":false},)"
    R"("Inventory":{"m_Items":[],"m_MoneyTotalEarned":0},"Equipment":{"m_Gadgets":{"Slots":[)" +
    Slot(false) + "," + Slot(false) + "," + Slot(true) + "," + Slot(true) + R"(]},"m_Consumables":{"Slots":[)" +
    Slot(false) + "," + Slot(true) + R"(]},"m_Weapons":)" + OneOpenSlot() + R"(,"m_Head":)" + OneOpenSlot() +
    R"(,"m_Chest":)" + OneOpenSlot() + R"(,"m_Hands":)" + OneOpenSlot() + R"(,"m_Legs":)" + OneOpenSlot() +
    R"(,"m_Boots":)" + OneOpenSlot() +
    R"(},"History":{"m_DailyMissions":[],"m_Fixes":["MissionLockFix_03_2024"],"m_OneTimeRewards":[]}})";

/// Counts the profile files written while alive.
struct WriteCounter
{
    int Writes = 0;
    WriteCounter()
    {
        // The hook captures this counter, so the destructor has to clear it; otherwise the next
        // save would call into a dead object. Installing a counter also replaces any hook set
        // before it.
        Engine::AtomicFile::SetBeforeRenameHook([this](const std::string&) {
            ++Writes;
            // True lets the rename go ahead, so counting does not disturb the save. Returning
            // false stops it, which the interrupted-save test relies on.
            return true;
        });
    }
    ~WriteCounter() { Engine::AtomicFile::SetBeforeRenameHook({}); }
};
} // namespace

class UserTest : public ProfileFixture
{
};

TEST_F(UserTest, NewProfileWritesItsJsonAfterTheRepair)
{
    User user;
    EXPECT_FALSE(ProfileExists()) << "the repair's save waits a quarter second";
    // Passes the quarter-second delay, so the save queued during construction reaches the file.
    Run(0.3f);
    ASSERT_TRUE(ProfileExists());
    EXPECT_EQ(StoredJson(), NEW_PROFILE_JSON);
    EXPECT_EQ(user.GetUserData(), NEW_PROFILE_JSON);
}

TEST_F(UserTest, FileBytesHoldTheJsonInTheStream)
{
    // 22 bytes of records, the 7-bit length, the text and the end record.
    for (size_t size : {size_t(2), size_t(100), size_t(200)})
    {
        std::string json(size, 'x');
        // Quotes at both ends turn the filler into a valid JSON string without changing its size.
        json.front() = '"';
        json.back() = '"';
        Game::LocalSaveManager().SaveData(json, ProfilePath().string());
        const std::string bytes = ReadBytes(ProfilePath());
        // Each length byte carries seven bits, so sizes from 128 up need a second byte. The sizes
        // 100 and 200 fall on either side of that limit.
        const size_t lengthBytes = size < 128 ? 1 : 2;
        ASSERT_EQ(bytes.size(), 22 + lengthBytes + size + 1) << size;
        // The explicit length of 22 is needed because the literal contains zero bytes, where a
        // plain C string would end.
        EXPECT_EQ(bytes.substr(0, 22), std::string("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00"
                                                   "\x06\x01\x00\x00\x00",
                                                   22));
        if (size == 200)
        {
            // 200 is split into its low seven bits, 72, with the continuation bit added (72 + 128
            // = 0xC8), followed by 200 >> 7 = 1.
            EXPECT_EQ(bytes.substr(22, 2), std::string("\xc8\x01"));
        }
        EXPECT_EQ(bytes.substr(22 + lengthBytes, size), json);
        EXPECT_EQ(bytes.back(), '\x0b');
    }
    // A shorter text over a longer file leaves exactly the new length.
    EXPECT_EQ(ReadBytes(ProfilePath()).size(), 225u);
    Game::LocalSaveManager().SaveData("{}", ProfilePath().string());
    // 22 record bytes + 1 length byte + 2 characters + 1 end byte = 26, so nothing of the 225-byte
    // file is left behind.
    EXPECT_EQ(ReadBytes(ProfilePath()).size(), 26u);
}

// Fills every section, saves, and loads into a second User. Comparing the whole text catches a
// field that is written but not read back, and the single checks after it catch values that only
// look right as text.
TEST_F(UserTest, FullProfileRoundTrips)
{
    std::string saved;
    {
        User user;
        user.Missions().FinishMission("Mission.Tutorial", true);
        user.Missions().FinishMission("Mission.A", false);
        user.Tutorial().SetLookTutorial(true);
        user.Inventory().Add("Resource.Money", 750);
        user.Inventory().Add("Gadget.Decoy", 5);
        user.Inventory().Add("Gear.Cap", 1);
        // Equipping moves units instead of copying them: of 5 decoys, 3 go into the slot and 2
        // stay in the inventory.
        user.Equipment().Equip(&user.Equipment().Gadgets().Slots[1], Item("Gadget.Decoy"));
        user.Equipment().Equip(&user.Equipment().Head().Slots[0], Item("Gear.Cap"));
        // Unlocking is paid from the inventory, which is why 650 of the 750 money remain while the
        // earned total stays at 750.
        user.Equipment().UnlockSlot(&user.Equipment().Gadgets().Slots[2]);
        user.History().AddDailyMissionRecord("DailyMission.One", Engine::Clock::UtcNow());
        user.History().ClaimOneTimeReward("TutorialReward_01");
        Run(0.3f);
        saved = user.GetUserData();
        // Dates are stored in UTC with seven fractional digits, even when the fraction is zero.
        // The text matches exactly because the test clock supplies the time.
        EXPECT_NE(saved.find(R"("DateTime":"2024-03-01T08:05:03.0000000Z")"), std::string::npos);
        EXPECT_EQ(StoredJson(), saved);
    }
    User again;
    EXPECT_EQ(again.GetUserData(), saved);
    EXPECT_TRUE(again.Missions().IsMissionFinished("Mission.Tutorial"));
    EXPECT_EQ(again.Equipment().Gadgets().Slots[1].Amount, 3);
    EXPECT_EQ(again.Inventory().GetAmount("Gadget.Decoy"), 2);
    EXPECT_EQ(again.Inventory().MoneyTotalEarned(), 750);
    EXPECT_EQ(again.Inventory().GetAmount("Resource.Money"), 650);
}

TEST_F(UserTest, IdentifiersUnknownToTheContentSurviveALoadAndSave)
{
    // The stored marker keeps the repair out, so the entries for unknown content are the only
    // missions and items in play.
    const std::string json =
        R"({"Missions":{"m_Missions":[{"MissionID":"Mission.Gone","Success":true}]},)"
        R"("Inventory":{"m_Items":[{"ItemID":"Gear.Retired","Amount":1}],"m_MoneyTotalEarned":5},)"
        R"("History":{"m_DailyMissions":[{"ID":"DailyMission.Gone","DateTime":"2024-01-02T03:04:05.0000000Z","IsFinished":true}],)"
        R"("m_Fixes":["MissionLockFix_03_2024"],"m_OneTimeRewards":[]}})";
    Game::LocalSaveManager().SaveData(json, ProfilePath().string());
    User user;
    // With the marker present, loading queues no save, so this change is what makes the profile
    // get written again.
    user.Tutorial().SetMoveTutorial(true);
    Run(0.3f);
    const std::string stored = StoredJson();
    EXPECT_NE(stored.find(R"({"MissionID":"Mission.Gone","Success":true})"), std::string::npos);
    EXPECT_NE(stored.find(R"({"ItemID":"Gear.Retired","Amount":1})"), std::string::npos);
    EXPECT_NE(stored.find(R"({"ID":"DailyMission.Gone","DateTime":"2024-01-02T03:04:05.0000000Z","IsFinished":true})"),
              std::string::npos);
}

TEST_F(UserTest, StoredSlotsFillTheGeneratedOnesInPlace)
{
    // The stored lists differ from the generated ones on purpose: three gadget slots against four,
    // and three consumable slots against two. The rest holds values that loading must correct: a
    // slot with an item but no units, an inventory entry with amount 0 and a negative money total.
    const std::string json =
        R"({"Equipment":{"m_Gadgets":{"Slots":[{"ItemID":"Gadget.Decoy","Amount":2,"IsLocked":false},)"
        R"({"ItemID":"","Amount":0,"IsLocked":false},{"ItemID":"","Amount":0,"IsLocked":false}]},)"
        R"("m_Consumables":{"Slots":[{"ItemID":"Consumable.Energy","Amount":0,"IsLocked":false},)"
        R"({"ItemID":"","Amount":0,"IsLocked":true},{"ItemID":"Consumable.Energy","Amount":3,"IsLocked":false}]}},)"
        R"("Inventory":{"m_Items":[{"ItemID":"Gadget.Decoy","Amount":0},{"ItemID":"Tool.Crowbar","Amount":1}],)"
        R"("m_MoneyTotalEarned":-40}})";
    Game::LocalSaveManager().SaveData(json, ProfilePath().string());
    TestSupport::LogCapture log;
    User user;
    auto& gadgets = user.Equipment().Gadgets().Slots;
    ASSERT_EQ(gadgets.size(), 4u);
    EXPECT_EQ(gadgets[0].ItemID, "Gadget.Decoy");
    EXPECT_EQ(gadgets[0].Amount, 2);
    EXPECT_FALSE(gadgets[2].IsLocked) << "the stored flag wins";
    EXPECT_TRUE(gadgets[3].IsLocked) << "a slot the file lacks keeps its generated state";
    EXPECT_EQ(gadgets[3].UnlockPrice.Amount, 200) << "prices come from the settings";
    // The file has no item type, so loading has to restore it on the slot; the name below shows
    // which settings type it gets.
    ASSERT_NE(gadgets[0].Type, nullptr);
    EXPECT_EQ(gadgets[0].Type->Name, "Game.Settings.GadgetSettings");

    auto& consumables = user.Equipment().Consumables().Slots;
    ASSERT_EQ(consumables.size(), 2u) << "stored slots past the generated ones are dropped";
    EXPECT_TRUE(consumables[0].IsEmpty()) << "a slot with an item and no units is emptied";
    EXPECT_TRUE(consumables[1].IsLocked);

    // The decoy entry with amount 0 is gone. What remains is the crowbar plus the 3 energy units
    // taken from the consumable slot that had no generated counterpart.
    ASSERT_EQ(user.Inventory().Items().size(), 2u);
    EXPECT_EQ(user.Inventory().Items()[0].ItemID, "Tool.Crowbar");
    EXPECT_EQ(user.Inventory().GetAmount("Consumable.Energy"), 3) << "a dropped slot's units stay owned";
    EXPECT_EQ(user.Inventory().MoneyTotalEarned(), 0);
    // Each correction leaves a log line, so a profile altered on load can be traced afterwards.
    EXPECT_TRUE(log.Contains("moved to the inventory"));
    EXPECT_TRUE(log.Contains("inventory entries"));
    EXPECT_TRUE(log.Contains("emptied slot"));
    EXPECT_TRUE(log.Contains("money total"));
}

TEST_F(UserTest, TenChangesWriteOnceAQuarterSecondAfterTheLast)
{
    // A scale of 0 stands for a game whose time is stopped. The save must still arrive on
    // schedule, so its delay cannot run on scaled time.
    for (float scale : {1.0f, 0.0f})
    {
        SCOPED_TRACE(scale);
        // Without the removal, the second pass would load the first pass's money and its earned
        // total would end at 20 instead of 10.
        std::filesystem::remove(ProfilePath());
        User user;
        // Lets the repair's own save finish before the counter is installed, so only the ten
        // changes are measured.
        Run(0.5f);
        Engine::Time::SetTimeScale(scale);
        WriteCounter writes;
        for (int i = 0; i < 10; ++i)
        {
            user.Inventory().Add("Resource.Money", 1);
            // Each change restarts the delay, so 0.1 s steps never let it run out. The last step
            // already puts 0.1 s after the final change; the next two bring it to 0.2 s, still too
            // early, and 0.3 s, past the quarter second.
            Run(0.1f);
        }
        EXPECT_EQ(writes.Writes, 0);
        Run(0.1f);
        EXPECT_EQ(writes.Writes, 0) << "0.2 s after the last change";
        Run(0.1f);
        EXPECT_EQ(writes.Writes, 1);
        Run(1.0f);
        EXPECT_EQ(writes.Writes, 1);
        // The time scale is global, so it has to be put back for the code that runs next.
        Engine::Time::SetTimeScale(1);
        EXPECT_NE(StoredJson().find(R"("m_MoneyTotalEarned":10)"), std::string::npos);
    }
}

// Pausing and quitting may be the last chance to write, so they flush a waiting save at once.
// Losing focus does not, and leaves the save to its normal delay.
TEST_F(UserTest, PauseAndQuitWriteAPendingSave)
{
    for (Engine::EAppEvent e : {Engine::EAppEvent::Paused, Engine::EAppEvent::Quitting, Engine::EAppEvent::FocusLost})
    {
        User user;
        Run(0.5f);
        WriteCounter writes;
        user.Inventory().Add("Resource.Gems", 1);
        Runtime.RaiseAppEvent(e);
        const int expected = e == Engine::EAppEvent::FocusLost ? 0 : 1;
        EXPECT_EQ(writes.Writes, expected) << static_cast<int>(e);
        EXPECT_EQ(user.IsSavePending(), expected == 0);
        Run(0.5f);
        // Holds for all three events: after a flush the delayed save is cancelled, and after a
        // focus loss it is the delayed save that makes the one write.
        EXPECT_EQ(writes.Writes, 1) << "no second write for the same change";
    }
}

TEST_F(UserTest, MissionLockRepairRunsOnce)
{
    // Only Mission.B is stored as won and there is no marker. The repair must therefore add
    // Mission.A and Mission.S as won, giving three entries, and record its marker.
    Game::LocalSaveManager().SaveData(R"({"Missions":{"m_Missions":[{"MissionID":"Mission.B","Success":true}]}})",
                                      ProfilePath().string());
    {
        User user;
        EXPECT_TRUE(user.Missions().IsMissionFinished("Mission.A"));
        EXPECT_TRUE(user.Missions().IsMissionFinished("Mission.S"));
        ASSERT_EQ(user.Missions().Missions().size(), 3u);
        EXPECT_EQ(user.History().Fixes(), std::vector<std::string>{"MissionLockFix_03_2024"});
        Run(0.3f);
    }
    // Installed before the second User is built, so a save queued or made during loading would be
    // counted as well.
    WriteCounter writes;
    User second;
    Run(0.5f);
    EXPECT_EQ(writes.Writes, 0) << "a profile with the marker is left alone";
    EXPECT_EQ(second.History().Fixes().size(), 1u);
}

TEST_F(UserTest, EquipmentChangesAreAnnouncedInventoryChangesAreNot)
{
    User user;
    Listener equip;
    equip.Listen(Game::MessageID::User::EquipChanged);
    Listener inventory;
    inventory.Listen(Game::MessageID::User::InventoryChanged);
    user.Inventory().Add("Gear.Cap", 1);
    EXPECT_EQ(equip.Count, 0);
    // The inventory sends this message itself. A count of 2 would mean the profile had announced
    // the same change again.
    EXPECT_EQ(inventory.Count, 1);
    EXPECT_TRUE(user.Equipment().Equip(&user.Equipment().Head().Slots[0], Item("Gear.Cap")));
    EXPECT_EQ(equip.Count, 1);
    // The sender is the User and not its equipment section, so listeners have to compare against
    // the profile.
    EXPECT_EQ(equip.LastSender, &user);
}

TEST_F(UserTest, ImportReplacesContentSavesAtOnceAndMergesRewards)
{
    User user;
    user.Inventory().Add("Resource.Money", 10);
    user.History().ClaimOneTimeReward("TutorialReward_01");
    user.History().ClaimOneTimeReward("Local_02");
    EXPECT_TRUE(user.IsSavePending());
    Listener loaded;
    loaded.Listen(Game::MessageID::User::DataImported);
    Listener unlocked;
    unlocked.Listen(Game::MessageID::User::MissionsUnlocked);
    WriteCounter writes;

    // The cloud copy repeats Cloud_03, shares one reward with the local profile, lacks Local_02
    // and has no repair marker, so one import exercises both the merge and the repair.
    const std::string cloud =
        R"({"Missions":{"m_Missions":[{"MissionID":"Mission.A","Success":true}]},"Tutorial":{},)"
        R"("Inventory":{"m_Items":[{"ItemID":"Resource.Money","Amount":400}],"m_MoneyTotalEarned":900},"Equipment":{},)"
        R"("History":{"m_OneTimeRewards":["Cloud_03","TutorialReward_01","Cloud_03"]}})";
    ASSERT_TRUE(user.ImportUserData(cloud));
    // The repair that runs during the import does not add a write of its own, and the wait at the
    // end of the test shows that it leaves no delayed one either.
    EXPECT_EQ(writes.Writes, 1);
    EXPECT_FALSE(user.IsSavePending()) << "the import's save cancels the delayed one";
    EXPECT_EQ(loaded.Count, 1);
    EXPECT_EQ(unlocked.Count, 1) << "the imported history lacks the marker";
    EXPECT_TRUE(user.Missions().IsMissionFinished("Mission.S"));
    // Money and its total are taken from the cloud copy and not added to the local 10.
    EXPECT_EQ(user.Inventory().GetAmount("Resource.Money"), 400);
    EXPECT_EQ(user.Inventory().MoneyTotalEarned(), 900);
    // Rewards are joined instead: the imported ones come first in their own order without the
    // repeat, then the local ones that were missing. A reward claimed on either side stays
    // claimed.
    EXPECT_EQ(user.History().OneTimeRewards(), (std::vector<std::string>{"Cloud_03", "TutorialReward_01", "Local_02"}));
    Run(0.5f);
    EXPECT_EQ(writes.Writes, 1);
}

TEST_F(UserTest, ImportOfUnreadableTextChangesNothing)
{
    User user;
    user.Inventory().Add("Resource.Money", 10);
    user.Missions().FinishMission("Mission.S", true);
    const std::string before = user.GetUserData();
    Listener loaded;
    loaded.Listen(Game::MessageID::User::DataImported);
    TestSupport::LogCapture log;
    // Inventory is left out here so that a text built from this list has a faulty inventory as its
    // only flaw. Such a fault must be found before the valid sections replace anything.
    const std::string sections = R"("Missions":{},"Tutorial":{},"Equipment":{},"History":{})";
    const std::string texts[] = {
        "{\"Missions\":",
        "not json",
        "{" + sections + R"(,"Inventory":{"m_MoneyTotalEarned":"lots"}})",
        // Text that reads but is not a profile: nothing of it may clear the player's content.
        "{}",
        "[]",
        R"({"Missions":{"m_Missions":[]}})",
        R"({"highscore":12,"name":"other game"})",
        "{" + sections + R"(,"Inventory":[]})",
    };
    // The changes above have already queued a delayed save, but no time passes in this test, so
    // only a write made by the import itself would be counted.
    WriteCounter writes;
    for (const std::string& text : texts)
    {
        EXPECT_FALSE(user.ImportUserData(text)) << text;
        EXPECT_EQ(user.GetUserData(), before) << text;
    }
    EXPECT_EQ(loaded.Count, 0);
    EXPECT_EQ(writes.Writes, 0) << "nothing reaches the file either";
}

TEST_F(UserTest, ConflictGoesToTheCopyWithMoreMoneyEarned)
{
    // A copy with just the inventory is enough, since the decision rests on the money total.
    auto copy = [](int earned) {
        return R"({"Inventory":{"m_Items":[],"m_MoneyTotalEarned":)" + std::to_string(earned) + "}}";
    };
    struct Case
    {
        std::string Base, Remote;
        Strategy Expected;
    };
    TestSupport::LogCapture quiet;
    // The remote copy has to be strictly ahead: a tie at 150 keeps the base. A copy that cannot be
    // read ranks below a readable one with a total of 0, so "broken" against 0 picks the readable
    // side. When neither can be read, the base stays.
    const Case cases[] = {
        {copy(100), copy(200), Strategy::UseRemote},
        {copy(200), copy(100), Strategy::UseBase},
        {copy(150), copy(150), Strategy::UseBase},
        {copy(100), "{}", Strategy::UseBase},
        {"{}", copy(1), Strategy::UseRemote},
        {"broken", copy(0), Strategy::UseRemote},
        {copy(0), "broken", Strategy::UseBase},
        {"broken", "", Strategy::UseBase},
    };
    for (const Case& c : cases)
        EXPECT_EQ(User::ResolveConflict(c.Base, c.Remote), c.Expected) << c.Base << " / " << c.Remote;
}

TEST_F(UserTest, UnreadableProfileIsKeptBeforeTheFirstSave)
{
    struct Case
    {
        const char* Name;
        std::string Bytes;
    };
    // The faults sit at different depths: text cut short, a section of the wrong type, a fault
    // after valid sections, bytes that are no stream, and a stream whose root is not text.
    // Explicit lengths keep the zero bytes inside the literals.
    const Case cases[] = {
        {"broken json", Engine::ObjectStream::WriteString(R"({"Missions":{"m_Missions":[)")},
        {"wrong type", Engine::ObjectStream::WriteString(R"({"Inventory":{"m_Items":5}})")},
        // A fill that fails part-way keeps nothing of what came before the fault.
        {"late fault",
         Engine::ObjectStream::WriteString(R"({"Missions":{"m_Missions":[{"MissionID":"Mission.B","Success":true}]},)"
                                           R"("Tutorial":{"m_IsLookTutorialCompleted":true},"Inventory":{"m_Items":5}})")},
        {"not a stream", std::string("\x00\x01garbage", 9)},
        {"number root", Engine::ObjectStream::WriteString("").substr(0, 17) + std::string("\x08\x08\x05\x00\x00\x00\x0b", 7)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty folder; otherwise copies from earlier cases would break
        // the check for exactly one.
        for (const auto& entry : std::filesystem::directory_iterator(Folder))
            std::filesystem::remove(entry.path());
        WriteBytes(ProfilePath(), c.Bytes);
        // The name of the kept copy contains the UTC time, so the clock is set to make that name
        // predictable.
        Engine::Clock::SetUtcNow(Engine::DateTime::FromUtc(2024, 3, 1, 8, 5, 3));
        TestSupport::LogCapture log;
        {
            User user;
            // One second is enough for the repair's save, which replaces the unreadable file. By
            // then the original bytes must already be in the copy.
            Run(1.0f);
        }
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(Folder))
            if (entry.path().filename().string().starts_with("user.dat.corrupt-")) copies.push_back(entry.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].filename().string(), "user.dat.corrupt-20240301T080503Z");
        EXPECT_EQ(ReadBytes(copies[0]), c.Bytes);
        EXPECT_TRUE(log.Contains("unreadable"));
        EXPECT_EQ(StoredJson(), NEW_PROFILE_JSON) << "the repair's save wrote a new profile";
        for (const auto& entry : std::filesystem::directory_iterator(Folder))
            EXPECT_FALSE(Engine::AtomicFile::IsTemporaryName(entry.path().filename().string()));
    }
}

TEST_F(UserTest, InterruptedSaveLeavesThePreviousProfile)
{
    User user;
    user.Inventory().Add("Resource.Money", 5);
    user.Save(true);
    const std::string before = ReadBytes(ProfilePath());
    // False stops the save just before the new file takes the old one's place, as if the program
    // had died there.
    Engine::AtomicFile::SetBeforeRenameHook([](const std::string&) { return false; });
    TestSupport::LogCapture log;
    user.Inventory().Add("Resource.Money", 500);
    user.Save(true);
    Engine::AtomicFile::SetBeforeRenameHook({});
    EXPECT_EQ(ReadBytes(ProfilePath()), before);
    EXPECT_TRUE(log.Contains("Saving"));
    user.Save(true);
    // The failed save loses nothing in memory: 5 + 500 = 505 is still there to be written on the
    // next call.
    EXPECT_NE(StoredJson().find(R"("Amount":505)"), std::string::npos) << "the next save goes through";
}

TEST_F(UserTest, DeleteRemovesTheFile)
{
    User user;
    Run(0.3f);
    ASSERT_TRUE(ProfileExists());
    user.Delete();
    EXPECT_FALSE(ProfileExists());
    // Deleting again with no file present must pass without an exception.
    user.Delete();
}

TEST_F(UserTest, MapPlacesUnlockByTheMissionsTheProfileWon)
{
    User user;
    Game::Settings::MapItemSettings place;
    // Mission.Bank has Mission.Docks as its condition, so its state depends entirely on what the
    // profile records for the docks.
    place.m_MissionData.push_back({"Mission.Bank", {"Mission.Docks"}, {}});
    EXPECT_FALSE(place.IsUnlocked("Mission.Bank", user));
    user.Missions().FinishMission("Mission.Docks", false);
    EXPECT_FALSE(place.IsUnlocked("Mission.Bank", user)) << "a lost mission unlocks nothing";
    user.Missions().FinishMission("Mission.Docks", true);
    EXPECT_TRUE(place.IsUnlocked("Mission.Bank", user));
}
