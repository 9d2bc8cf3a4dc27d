/*
 * Checks the preference store, the lock on the data folder and the settable device facts against
 * real files in the temporary folder. The store is tested by setting values, opening the same file
 * again and reading back, so that the answers come from disk and not from memory. Disk faults are
 * simulated through a hook that returns an errno value for a chosen step, and log lines are caught
 * through a sink. Hook, sink, store and device state are static, so a test has to put back what it
 * changes. The lock is tried from two objects in one process and from a forked child that is
 * killed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/DataFolderLock.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/serialization/AtomicFile.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace
{
// Gives each test an empty folder of its own, with the process id in the name so that test
// programs running side by side do not share it. Logging is off because many tests provoke faults
// on purpose; those that check log lines raise the level themselves.
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("nj-prefs-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        m_File = (m_Dir / Preferences::FILE_NAME).string();
        m_OldLevel = Log::Level();
        Log::SetLevel(ELogLevel::Off);
    }
    void TearDown() override
    {
        // The hook goes first, so that no simulated fault is active while the store closes. A test
        // that stops early at an ASSERT relies on this cleanup as well, or its settings would
        // carry over into the next test.
        AtomicFile::SetFaultHook({});
        Preferences::Close();
        Log::SetSink({});
        Log::SetLevel(m_OldLevel);
        fs::remove_all(m_Dir);
    }
    void WriteFile(const std::string& text)
    {
        std::ofstream(m_File, std::ios::binary) << text;
    }
    fs::path m_Dir;
    std::string m_File;
    ELogLevel m_OldLevel = ELogLevel::Info;
};
} // namespace

TEST_F(PreferencesTest, AbsentKeysGiveDefaultsAndEverySetIsSaved)
{
    // A missing file is no error: Open succeeds, reads give defaults, and the file is not created
    // until the first set.
    ASSERT_TRUE(Preferences::Open(m_File));
    EXPECT_EQ(Preferences::GetFloat("Music", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetInt("QualityLevel", -1), -1);
    EXPECT_EQ(Preferences::GetString("PreferredLanguage"), "");
    EXPECT_FALSE(fs::exists(m_File));

    Preferences::SetInt("Attempts", 3);
    EXPECT_TRUE(fs::exists(m_File)) << "a set saves at once";
    Preferences::SetFloat("Music", 0.1f);
    Preferences::SetString("PreferredLanguage", "de");
    Preferences::SetInt("Attempts", 4);

    ASSERT_TRUE(Preferences::Open(m_File));
    EXPECT_EQ(Preferences::GetInt("Attempts"), 4);
    // The comparison is exact, so the text form of a float must carry enough digits to give back
    // the same value.
    EXPECT_EQ(Preferences::GetFloat("Music"), 0.1f);
    EXPECT_EQ(Preferences::GetString("PreferredLanguage"), "de");
    // A key holding another type reads as the default.
    EXPECT_EQ(Preferences::GetInt("Music", 7), 7);
    EXPECT_EQ(Preferences::GetString("Attempts", "none"), "none");

    // No Save call stands between the deletion and the next Open, so deleting a key has to write
    // the file by itself.
    Preferences::DeleteKey("Attempts");
    ASSERT_TRUE(Preferences::Open(m_File));
    EXPECT_FALSE(Preferences::HasKey("Attempts"));
    EXPECT_TRUE(Preferences::HasKey("Music"));
}

TEST_F(PreferencesTest, FileThatCannotBeReadIsMovedAsideBeforeTheNextWrite)
{
    // The clock is fixed because the moved file gets its name from the time: 2024-03-01 08:05:03
    // UTC becomes the suffix 20240301T080503Z checked below.
    Clock::SetUtcNow(DateTime::FromUtc(2024, 3, 1, 8, 5, 3));
    // The binary case passes its length, 3, because its first byte is zero and a plain literal
    // would end there. The last case is well-formed JSON, but its top level is a list and not an
    // object.
    const std::string cases[] = {
        "",
        "{\"ints\":{\"a\":1},",
        std::string("\x00\x01\x02", 3),
        "[1,2]",
    };
    for (const std::string& text : cases)
    {
        // The fixed clock gives the same moved-aside name in every round, so the folder is made
        // afresh to keep one case from meeting the file of the case before.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        WriteFile(text);
        std::string error;
        EXPECT_FALSE(Preferences::Open(m_File, &error)) << text;
        EXPECT_NE(error.find(m_File), std::string::npos) << text;
        // The cut-off case does contain a readable value for "a", yet nothing is taken over from a
        // file that fails as a whole.
        EXPECT_FALSE(Preferences::HasKey("a")) << text;
        // The store still works; the bad file is kept whole under its own name.
        Preferences::SetInt("a", 2);
        // Opening works now because the set above wrote a new file at the old path, after the
        // unreadable one had been moved out of the way.
        ASSERT_TRUE(Preferences::Open(m_File)) << text;
        EXPECT_EQ(Preferences::GetInt("a"), 2);
        std::ifstream kept(m_File + ".corrupt-20240301T080503Z", std::ios::binary);
        ASSERT_TRUE(kept) << text;
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text);
    }
}

TEST_F(PreferencesTest, OneBadEntryIsDroppedAndTheRestKept)
{
    // One broken entry as raw JSON text, and the section it is put into.
    struct Case
    {
        const char* Section;
        const char* Entry;
    };
    // Each bad entry sits first in its section, before the good ones: nothing after it may be lost.
    // Numbers no double holds (1e400, 400 digits) are bad entries like the others, in any section.
    std::string huge = "\"a\":";
    // The case built from this string keeps just a pointer to its characters, so the string must
    // not change or go out of scope before the loop has ended.
    huge.append(400, '9');
    // The numbers sit at the edges of their types. 1.5 is not whole, and 4294967296 is 2^32, past
    // a 32-bit int. 1e300 fits a double but not a float. 18446744073709551615 is the largest
    // unsigned 64-bit value, and the entry ending in 616 is one more.
    const Case cases[] = {
        {"ints", "\"a\":1.5"},       {"ints", "\"a\":4294967296"}, {"strings", "\"a\":3"},
        {"floats", "\"a\":1e300"},   {"floats", "\"a\":\"x\""},    {"bools", "\"a\":true"},
        {"extra", "7"},              {"floats", "\"a\":1e400"},    {"floats", "\"a\":-1E+400"},
        {"ints", "\"a\":1e400"},     {"ints", "\"a\":18446744073709551616"},
        {"ints", "\"a\":18446744073709551615"}, {"strings", "\"a\":1e400"}, {"floats", huge.c_str()},
        {"bools", "\"a\":[1e400, {\"b\":-2e999}]"},
    };
    for (const Case& c : cases)
    {
        // Builds one section and puts the bad entry before the good one if the section is the one
        // under test. For the first case "ints" becomes "ints":{"a":1.5,"IsLegalAccepted":1},
        // while the other two sections hold just their good entry.
        auto section = [&c](const char* name, const char* good) {
            const std::string bad = std::string(c.Section) == name ? std::string(c.Entry) + "," : "";
            return "\"" + std::string(name) + "\":{" + bad + good + "}";
        };
        std::string text = "{";
        text += section("ints", "\"IsLegalAccepted\":1");
        text += ",";
        text += section("floats", "\"Music\":0.25");
        text += ",";
        text += section("strings", "\"PreferredLanguage\":\"de\"");
        // These two cases fit none of the three sections above, so they are added at the end: a
        // further section, and a top-level member whose value is a bare number instead of an
        // object.
        if (std::string(c.Section) == "bools") text += ",\"bools\":{" + std::string(c.Entry) + "}";
        if (std::string(c.Section) == "extra") text += ",\"floats2\":" + std::string(c.Entry);
        text += "}";
        WriteFile(text);
        // A bad entry does not make the file unreadable. Open still reports success, unlike for
        // the broken files of the test before.
        EXPECT_TRUE(Preferences::Open(m_File)) << text;
        EXPECT_FALSE(Preferences::HasKey("a")) << text;
        EXPECT_EQ(Preferences::GetInt("IsLegalAccepted"), 1) << text;
        EXPECT_EQ(Preferences::GetFloat("Music"), 0.25f) << text;
        EXPECT_EQ(Preferences::GetString("PreferredLanguage"), "de") << text;
    }
    // A text that merely reads like such a number is a text; a number that is not well formed still
    // makes the file unreadable.
    WriteFile("{\"strings\":{\"a\":\"1e400 \\\" 1e400\"},\"floats\":{\"b\":1e-400}}");
    ASSERT_TRUE(Preferences::Open(m_File));
    EXPECT_EQ(Preferences::GetString("a"), "1e400 \" 1e400");
    // 1e-400 is too small for a double and becomes zero, but the entry is kept. Had it been
    // dropped, the default 1.0 would come back.
    EXPECT_EQ(Preferences::GetFloat("b", 1.0f), 0.0f);
    WriteFile("{\"floats\":{\"a\":1e400e1}}");
    // A second exponent is not JSON at all, so here the whole file is refused and not just the
    // entry.
    EXPECT_FALSE(Preferences::Open(m_File));
}

TEST_F(PreferencesTest, KeysAndTextsOfAnyKindRoundTrip)
{
    ASSERT_TRUE(Preferences::Open(m_File));
    // These texts serve both as values and as parts of keys, so escaping has to work on both sides
    // of the colon.
    const std::string awkward[] = {"", "quote\" back\\slash", "line\nbreak\ttab", "\x01control", "Zürich ✓"};
    for (const std::string& text : awkward)
    {
        Preferences::SetString("s" + text, text);
        // The smallest int is written as a subtraction because 2147483648 does not fit an int, and
        // a literal with a minus sign before it would have a wider type.
        Preferences::SetInt("i" + text, -2147483647 - 1);
        Preferences::SetFloat("f" + text, -0.1f);
    }
    ASSERT_TRUE(Preferences::Open(m_File));
    for (const std::string& text : awkward)
    {
        EXPECT_EQ(Preferences::GetString("s" + text, "none"), text) << text;
        EXPECT_EQ(Preferences::GetInt("i" + text), -2147483647 - 1) << text;
        EXPECT_EQ(Preferences::GetFloat("f" + text), -0.1f) << text;
    }
}

TEST_F(PreferencesTest, AFailingSaveIsSaidOncePerDistinctFault)
{
    std::vector<std::string> lines;
    Log::SetLevel(ELogLevel::Warning);
    Log::SetSink([&lines](ELogLevel, std::string_view m) { lines.emplace_back(m); });
    ASSERT_TRUE(Preferences::Open(m_File));
    // The hook holds this variable by reference, so assigning to it changes the fault of the
    // following saves without installing the hook again. Zero lets the step go ahead.
    int fault = ENOSPC;
    AtomicFile::SetFaultHook([&fault](AtomicFile::EStep step, const std::string&) {
        return step == AtomicFile::EStep::Write ? fault : 0;
    });
    for (int i = 0; i < 7; ++i)
        Preferences::SetInt("Attempts", i);
    fault = EIO;
    Preferences::SetInt("Attempts", 7);
    Preferences::SetInt("Attempts", 8);
    fault = 0;
    Preferences::SetInt("Attempts", 9);
    fault = EIO;
    Preferences::SetInt("Attempts", 10);
    AtomicFile::SetFaultHook({});
    Log::SetSink({});
    // Matches on the fixed start of the message and on the system's own words for the errno value,
    // "No space left" for ENOSPC and "Input/output" for EIO.
    auto count = [&lines](const std::string& part) {
        return std::count_if(lines.begin(), lines.end(), [&part](const std::string& l) {
            return l.starts_with("Preferences not saved") && l.find(part) != std::string::npos;
        });
    };
    EXPECT_EQ(count("No space left"), 1) << "seven saves on a full disk say so once";
    EXPECT_EQ(count("Input/output"), 2) << "a fault after a save that worked is said again";
    // Traced through: seven ENOSPC saves give one line, two EIO saves give one, the save of 9
    // works and clears the memory of the fault, and the EIO on 10 gives the third.
    EXPECT_EQ(lines.size(), 3u);
    ASSERT_TRUE(Preferences::Open(m_File));
    // The 10 reached memory but not the disk, so opening the file again brings back 9, the last
    // value whose save worked.
    EXPECT_EQ(Preferences::GetInt("Attempts"), 9);
}

TEST_F(PreferencesTest, WithoutAFileTheStoreWritesNothingAndSaysWhyOnce)
{
    std::vector<std::string> lines;
    Log::SetLevel(ELogLevel::Warning);
    Log::SetSink([&lines](ELogLevel, std::string_view m) { lines.emplace_back(m); });
    const fs::path before = fs::current_path();
    // The test folder becomes the current one, so that a file written to a relative path would
    // turn up in it and fail the emptiness check below. The old folder is restored before TearDown
    // deletes this one.
    fs::current_path(m_Dir);
    Preferences::Close();
    Preferences::SetInt("IsLegalAccepted", 1);
    Preferences::SetString("PreferredLanguage", "de");
    EXPECT_FALSE(Preferences::Save());
    fs::current_path(before);
    Log::SetSink({});
    EXPECT_EQ(Preferences::GetInt("IsLegalAccepted"), 1) << "the store works in memory";
    EXPECT_TRUE(fs::is_empty(m_Dir)) << "nothing in the current folder";
    // Two sets and one explicit Save each fail for want of a file, yet the reason is logged once.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Preferences not saved: no data folder is set"), std::string::npos) << lines[0];
}

TEST_F(PreferencesTest, AFileThatIsNotARegularFileIsLeftAlone)
{
    // Opening a FIFO for reading normally blocks until a writer appears, so the store has to look
    // at the file type first; otherwise this test would hang rather than fail.
    ASSERT_EQ(::mkfifo(m_File.c_str(), 0644), 0);
    std::string error;
    EXPECT_FALSE(Preferences::Open(m_File, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    Preferences::SetInt("QualityLevel", 2);
    EXPECT_EQ(Preferences::GetInt("QualityLevel"), 2) << "the run goes on in memory";
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(fs::is_fifo(m_File));
    int others = 0;
    for (const auto& e : fs::directory_iterator(m_Dir))
        others += e.path().string() != m_File;
    EXPECT_EQ(others, 0) << "nothing moved aside, no temporary";
}

TEST_F(PreferencesTest, EveryFloatTheWriterWritesReadsBack)
{
    // These are the ends of the float range, the smallest normal and the smallest denormal value,
    // and fractions with no exact decimal form. One third has to stay last, because the refusal
    // check further down expects it as the value still stored.
    const float values[] = {std::numeric_limits<float>::max(),   -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),   std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::lowest(), 0.1f, -0.0f, 1.0f / 3.0f};
    ASSERT_TRUE(Preferences::Open(m_File));
    Preferences::SetString("PreferredLanguage", "fr");
    for (float v : values)
    {
        Preferences::SetFloat("f", v);
        ASSERT_TRUE(Preferences::Open(m_File)) << v;
        // The default 7 is not among the values, so an entry lost on reading cannot pass for a
        // correct one.
        EXPECT_EQ(Preferences::GetFloat("f", 7.0f), v) << v;
        EXPECT_EQ(Preferences::GetString("PreferredLanguage"), "fr") << v;
    }
    // What the writer cannot store is refused at the setter, never written.
    for (float v : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        Preferences::SetFloat("f", v);
        EXPECT_EQ(Preferences::GetFloat("f"), 1.0f / 3.0f);
    }
    // A reader's number past the float range is refused; one just above the largest float rounds to it.
    WriteFile("{\"floats\":{\"big\":3.4028235677973366e+38,\"near\":3.40282356e+38}}");
    ASSERT_TRUE(Preferences::Open(m_File));
    // The largest float is about 3.40282347e+38. The value of "big" lies half a step above it,
    // where rounding to the nearest float already gives infinity; "near" lies below that half step
    // and rounds down.
    EXPECT_FALSE(Preferences::HasKey("big"));
    EXPECT_EQ(Preferences::GetFloat("near"), std::numeric_limits<float>::max());
}

TEST_F(PreferencesTest, UnreadableFileThatCannotBeMovedIsNeverWrittenOver)
{
    const std::string stored = "{\"ints\":{\"IsLegalAccepted\":1}}";
    WriteFile(stored);
    // With the read failing, Open wants to move the file aside, and the failing rename prevents
    // that too.
    AtomicFile::SetFaultHook([](AtomicFile::EStep step, const std::string&) {
        return step == AtomicFile::EStep::Read ? EIO : step == AtomicFile::EStep::Rename ? EBUSY : 0;
    });
    EXPECT_FALSE(Preferences::Open(m_File));
    // The disk works again from here on. The set below must still not write, so the store has to
    // remember from Open that the old file is in place and was not read.
    AtomicFile::SetFaultHook({});
    Preferences::SetInt("QualityLevel", 2);
    EXPECT_EQ(Preferences::GetInt("QualityLevel"), 2) << "the run goes on in memory";
    std::ifstream in(m_File, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored);

    // With only the read failing, the file is moved aside and the store writes a new one.
    AtomicFile::SetFaultHook([](AtomicFile::EStep step, const std::string&) { return step == AtomicFile::EStep::Read ? EIO : 0; });
    EXPECT_FALSE(Preferences::Open(m_File));
    AtomicFile::SetFaultHook({});
    Preferences::SetInt("QualityLevel", 1);
    ASSERT_TRUE(Preferences::Open(m_File));
    EXPECT_EQ(Preferences::GetInt("QualityLevel"), 1);
    int kept = 0;
    // The clock is not fixed in this test, so the moved file is recognised by the start of its
    // name, without the time.
    for (const auto& e : fs::directory_iterator(m_Dir))
        if (e.path().filename().string().starts_with("preferences.json.corrupt-")) ++kept;
    EXPECT_EQ(kept, 1);
}

TEST(DataFolderLock, OneOwnerAtATimeAndTheLockDiesWithItsProcess)
{
    using R = DataFolderLock::EResult;
    const fs::path dir = fs::temp_directory_path() / ("nj-lock-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "notes");
    // Taking the lock touches no other file, whatever its name.
    const char* others[] = {"user.dat.tmp-999999-0", "user.dat", "notes/thesis.tex.tmp-2024-1"};
    for (const char* name : others)
        std::ofstream(dir / name) << "kept";
    {
        // Both locks live in this one process, so ownership has to belong to the object. Record
        // locks taken with fcntl belong to the process and would be granted twice here.
        DataFolderLock first;
        ASSERT_EQ(first.Acquire(dir.string()), R::Locked);
        EXPECT_FALSE(first.IsReadOnly());
        for (const char* name : others)
            EXPECT_TRUE(fs::exists(dir / name)) << name;
        DataFolderLock second;
        std::string why;
        EXPECT_EQ(second.Acquire(dir.string(), &why), R::InUse);
        EXPECT_NE(why.find("in use by another process (process " + std::to_string(::getpid()) + ")"),
                  std::string::npos)
            << why;
        first.Release();
        // The second lock is still held when the block ends. The child below can get the folder
        // because the destructor lets go of it.
        EXPECT_EQ(second.Acquire(dir.string()), R::Locked);
    }
    // A holder killed outright frees the folder.
    int ready[2];
    // The child reports through this pipe once it has tried the lock, so the parent does not test
    // the folder too early.
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // This object's destructor does not run, because SIGKILL ends the child while it pauses.
        // What frees the folder is the system closing the dead process's files.
        DataFolderLock held;
        const char ok = held.Acquire(dir.string()) == R::Locked ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    // The same object is used for the refused attempt and for the one that succeeds, so a refusal
    // must leave it ready for another try.
    DataFolderLock mine;
    EXPECT_EQ(mine.Acquire(dir.string()), R::InUse);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The waitpid before this matters: kill just sends the signal, and the lock is not sure to be
    // free until the child has really ended.
    EXPECT_EQ(mine.Acquire(dir.string()), R::Locked);
    ::close(ready[0]);
    ::close(ready[1]);
    mine.Release();
    fs::remove_all(dir);
}

TEST(DataFolderLock, AReadOnlyFolderLocksThroughItsLockFileOrGoesOnWithout)
{
    using R = DataFolderLock::EResult;
    const fs::path dir = fs::temp_directory_path() / ("nj-lock-ro-" + std::to_string(::getpid()));
    const std::string lockFile = (dir / DataFolderLock::FILE_NAME).string();
    // Cleans up when an ASSERT leaves the test early as well. It is declared before the locks and
    // so destroyed after them, which means that the folder is removed once they have let go. The
    // error code overload keeps the destructor from throwing.
    struct Reset
    {
        fs::path Dir;
        ~Reset()
        {
            DataFolderLock::SetWriteOpenFault(0);
            std::error_code ec;
            fs::remove_all(Dir, ec);
        }
    } reset{dir};
    // A read-only file system and a lack of permission are the two faults that count as a
    // read-only folder.
    for (int fault : {EROFS, EACCES})
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // An earlier run left its lock file: opened for reading, it locks all the same.
        std::ofstream(lockFile) << "999999999\n";
        DataFolderLock::SetWriteOpenFault(fault);
        DataFolderLock first, second;
        ASSERT_EQ(first.Acquire(dir.string()), R::Locked) << fault;
        EXPECT_TRUE(first.IsReadOnly());
        std::string why;
        EXPECT_EQ(second.Acquire(dir.string(), &why), R::InUse) << fault;
        // The holder opened the file for reading and so could not write its own process number.
        // The file still shows the old one, and the message ends without the process part seen in
        // the test above.
        EXPECT_EQ(why, "the data folder '" + dir.string() + "' is in use by another process") << "a process long gone is not named";
        first.Release();
        EXPECT_EQ(second.Acquire(dir.string()), R::Locked);
        second.Release();

        // No lock file and none can be made: the run goes on without a lock, and says why.
        fs::remove(lockFile);
        // The fault is still set, so the missing lock file cannot be created either. The result is
        // Unlocked and not Failed, which lets the run go on.
        EXPECT_EQ(first.Acquire(dir.string(), &why), R::Unlocked) << fault;
        EXPECT_FALSE(first.IsHeld());
        EXPECT_NE(why.find("goes on without a lock"), std::string::npos) << why;
        EXPECT_NE(why.find(std::strerror(fault)), std::string::npos) << why;
        DataFolderLock::SetWriteOpenFault(0);
    }
    // Any other fault of the lock file stops the run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    DataFolderLock::SetWriteOpenFault(ENOSPC);
    DataFolderLock failing;
    std::string why;
    EXPECT_EQ(failing.Acquire(dir.string(), &why), R::Failed);
    EXPECT_NE(why.find("No space left"), std::string::npos) << why;
    DataFolderLock::SetWriteOpenFault(0);
}

TEST(DataFolderLock, SomethingElseInTheLockFilesPlaceIsLeftAlone)
{
    using R = DataFolderLock::EResult;
    const fs::path dir = fs::temp_directory_path() / ("nj-lock-odd-" + std::to_string(::getpid()));
    const fs::path lockFile = dir / DataFolderLock::FILE_NAME;
    for (int kind = 0; kind < 3; ++kind)
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (kind == 0)
        {
            ASSERT_EQ(::mkfifo(lockFile.c_str(), 0644), 0);
        }
        if (kind == 1) fs::create_directory(lockFile);
        // The link points to nothing. Creating a file through such a link would create its target,
        // which is why "elsewhere" is checked below.
        if (kind == 2) fs::create_symlink(dir / "elsewhere", lockFile);
        DataFolderLock lock;
        std::string why;
        EXPECT_EQ(lock.Acquire(dir.string(), &why), R::Unlocked) << kind;
        EXPECT_NE(why.find("is not a regular file; it is left alone"), std::string::npos) << why;
        // symlink_status looks at the link itself; status would follow it and report a missing
        // file.
        const auto status = fs::symlink_status(lockFile);
        EXPECT_EQ(status.type(), kind == 0   ? fs::file_type::fifo
                                 : kind == 1 ? fs::file_type::directory
                                             : fs::file_type::symlink);
        EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    }
    fs::remove_all(dir);
}

TEST(Device, FactsScreenQualityAndLinksAreSettable)
{
    Device::Reset();
    EXPECT_EQ(Device::SystemLanguage(), "en");
    ASSERT_TRUE(Device::QueryApiLevel().has_value());

    DeviceFacts facts;
    facts.Language = "pl";
    facts.SystemMemoryMB = 1999;
    facts.ApiLevel.reset();
    facts.OperatingSystem = "Android OS 9 / API-28";
    Device::SetFacts(facts);
    EXPECT_EQ(Device::SystemLanguage(), "pl");
    EXPECT_EQ(Device::SystemMemorySize(), 1999);
    EXPECT_FALSE(Device::QueryApiLevel().has_value());
    EXPECT_EQ(Device::OperatingSystem(), "Android OS 9 / API-28");
    EXPECT_EQ(Device::GraphicsDeviceType(), EGraphicsDeviceType::Null) << "headless draws nothing";
    facts.GraphicsDeviceType = EGraphicsDeviceType::OpenGLES2;
    facts.GraphicsDeviceName = "Adreno (TM) 306";
    Device::SetFacts(facts);
    EXPECT_EQ(Device::GraphicsDeviceType(), EGraphicsDeviceType::OpenGLES2);
    EXPECT_EQ(Device::GraphicsDeviceName(), "Adreno (TM) 306");
    // The language before this loop was "pl", so "en" is a fixed fallback and not the last good
    // value. The refused forms include a word that is too long, upper case, and a digit.
    for (const char* bad : {"", "english", "EN", "e1"})
    {
        facts.Language = bad;
        Device::SetFacts(facts);
        EXPECT_EQ(Device::SystemLanguage(), "en") << bad;
    }

    Screen::SetResolution(720, 1280);
    Screen::SetSleepTimeout(Screen::NEVER_SLEEP);
    Screen::SetTargetFrameRate(60);
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::Height(), 1280);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::NEVER_SLEEP);
    EXPECT_EQ(Screen::TargetFrameRate(), 60);

    QualitySettings::SetQualityLevel(0, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(QualitySettings::LastChangeAppliedExpensive());
    // Level 9 is above the highest level and is clamped to 3. The second argument is left out, and
    // its default applies the expensive changes.
    QualitySettings::SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_TRUE(QualitySettings::LastChangeAppliedExpensive());
    EXPECT_EQ(QualitySettings::ChangeCount(), 2);

    Device::OpenUrl("market://details?id=com.nightjar.game");
    ASSERT_EQ(Device::OpenedUrls().size(), 1u);
    EXPECT_EQ(Device::OpenedUrls()[0], "market://details?id=com.nightjar.game");
    // Reset drops the recorded links and the facts set above, so the graphics type falls back from
    // OpenGLES2 to Null.
    Device::Reset();
    EXPECT_TRUE(Device::OpenedUrls().empty());
    EXPECT_EQ(Device::GraphicsDeviceType(), EGraphicsDeviceType::Null);
}
