/*
 * Exercises whole-file replacement on a real file system: a write goes to a temporary name in the
 * target's folder and is then renamed over the target, so a reader finds either the old contents
 * or the new. Forked children die or compete in the middle of writes, and hooks make single steps
 * fail with a chosen errno. Other tests cover clearing leftovers, refusing anything but regular
 * files and keeping damaged files aside. The hooks are shared by the process, so the fixture
 * clears them after each test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Time.h"
#include "engine/serialization/AtomicFile.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace
{
class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_Dir = fs::temp_directory_path() / ("nj-atomic-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        // The "sub" folder is deliberately not created here; the first Write has to make it.
        m_Path = (m_Dir / "sub" / "user.dat").string();
    }
    void TearDown() override
    {
        AtomicFile::SetBeforeRenameHook({});
        AtomicFile::SetFaultHook({});
        fs::remove_all(m_Dir);
    }
    /// Names in the target's folder, sorted.
    std::vector<std::string> Names() const
    {
        // Directory order is unspecified, so the set sorts the names. "user.dat" comes before
        // "user.dat.tmp-...", which lets a test take names[1] as the temporary.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(m_Path).parent_path()))
            names.insert(e.path().filename().string());
        return {names.begin(), names.end()};
    }
    // A failed read is recorded as a test failure but does not stop the caller, which still gets a
    // string to compare.
    std::string Contents()
    {
        std::string out;
        EXPECT_TRUE(AtomicFile::Read(m_Path, out));
        return out;
    }
    fs::path m_Dir;
    std::string m_Path;
};
} // namespace

TEST_F(AtomicFileTest, WritesMakeFoldersAndReplaceTheWholeFile)
{
    ASSERT_TRUE(AtomicFile::Write(m_Path, "a much longer first version"));
    // The length is passed because the text holds a zero byte: 5 letters, the zero and "x" make 7,
    // where a plain literal would end after 5.
    ASSERT_TRUE(AtomicFile::Write(m_Path, std::string("short\0x", 7)));
    EXPECT_EQ(Contents(), std::string("short\0x", 7));
    EXPECT_EQ(fs::file_size(m_Path), 7u);
    EXPECT_EQ(Names(), std::vector<std::string>{"user.dat"}) << "no temporary stays";
}

TEST_F(AtomicFileTest, ProcessDyingBetweenWriteAndRenameLeavesThePreviousFile)
{
    ASSERT_TRUE(AtomicFile::Write(m_Path, "previous"));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The hook runs once the temporary is written and before the rename, and is set only in
        // the child's copy of the process. _exit skips destructors, so neither the temporary nor
        // the fixture's folder is cleaned up by the child. Status 7 proves the hook was reached; a
        // Write that returned would end in status 0.
        AtomicFile::SetBeforeRenameHook([](const std::string&) -> bool { ::_exit(7); });
        AtomicFile::Write(m_Path, "new contents that never land");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(Contents(), "previous");
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(AtomicFile::IsTemporaryName(names[1])) << names[1];
    // The leftover temporary file does not stop the next save, and the folder's next owner removes it.
    ASSERT_TRUE(AtomicFile::Write(m_Path, "next"));
    EXPECT_EQ(Contents(), "next");
    // The result is the number of files removed, here the one temporary the dead child left.
    EXPECT_EQ(AtomicFile::RemoveTemporaries(fs::path(m_Path).parent_path().string(), {"user.dat"}), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"user.dat"});
}

TEST_F(AtomicFileTest, OnlyTheNamedFilesTemporariesInTheFolderItselfAreRemoved)
{
    const fs::path folder = m_Dir / "data";
    struct Case
    {
        const char* Name;
        bool Removed;
    };
    // A removable name is one of the given file names, optionally followed by ".corrupt-", a full
    // UTC stamp and "-number", and then ".tmp-number-number". So "user.dat2" and "old.user.dat"
    // fail on the base name, "corrupt-2024" on the short stamp and "Z-x" on the suffix.
    const Case cases[] = {
        {"user.dat.tmp-12-0", true},
        {"preferences.json.tmp-4711-33", true},
        {"user.dat.corrupt-20240301T080503Z.tmp-12-1", true},
        {"preferences.json.corrupt-20240301T080503Z-2.tmp-12-2", true},
        // Other programs' files, and names a write of ours never makes.
        {"thesis.tex.tmp-2024-1", false},
        {"notes.tmp-1-2", false},
        {"user.dat2.tmp-1-2", false},
        {"old.user.dat.tmp-1-2", false},
        {"user.dat.corrupt-2024.tmp-1-2", false},
        {"user.dat.corrupt-20240301T080503Z-x.tmp-1-2", false},
        {"user.dat.tmp-1", false},
        // Below the folder nothing is touched, whatever its name.
        {"docs/thesis/thesis.tex.tmp-2024-1", false},
        {"docs/a.tmp-1-2", false},
        {"cloud/user.dat.tmp-1-2", false},
    };
    for (const Case& c : cases)
    {
        fs::create_directories((folder / c.Name).parent_path());
        ASSERT_TRUE(AtomicFile::Write((folder / c.Name).string(), "theirs")) << c.Name;
    }
    // A folder or a link with one of our names is not a leftover of ours.
    fs::create_directories(folder / "user.dat.tmp-5-5");
    fs::create_symlink(folder / "notes.tmp-1-2", folder / "user.dat.tmp-6-6");
    // Four is the number of rows marked true; the folder and the link also match by name but are
    // not counted.
    EXPECT_EQ(AtomicFile::RemoveTemporaries(folder.string(), {"user.dat", "preferences.json"}), 4);
    // Goes back over the table, so a file removed wrongly is reported by name even if the total
    // happens to be right.
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(folder / c.Name), !c.Removed) << c.Name;
    EXPECT_TRUE(fs::is_directory(folder / "user.dat.tmp-5-5"));
    EXPECT_TRUE(fs::is_symlink(folder / "user.dat.tmp-6-6"));
}

TEST_F(AtomicFileTest, SomethingOtherThanARegularFileIsNeitherOpenedNorWrittenOver)
{
    fs::create_directories(fs::path(m_Path).parent_path());
    ASSERT_EQ(::mkfifo(m_Path.c_str(), 0644), 0);
    // A FIFO without a writer would hold a blocking read, one without a reader a blocking write; an alarm
    // ends the test should either wait.
    ::alarm(20);
    std::string out, error;
    EXPECT_FALSE(AtomicFile::Read(m_Path, out, &error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    EXPECT_EQ(AtomicFile::KindOf(m_Path), AtomicFile::EKind::Other);
    int fd = -1;
    // Reading, appending with O_CREAT and read-write are all refused alike, and `fd` stays at -1,
    // so the caller has nothing to close.
    for (int flags : {O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, O_RDWR})
    {
        EXPECT_EQ(AtomicFile::OpenRegular(m_Path, flags, fd), AtomicFile::EOpen::NotRegular) << flags;
        EXPECT_EQ(fd, -1);
    }
    EXPECT_FALSE(AtomicFile::Write(m_Path, "bytes", &error));
    EXPECT_NE(error.find("is not a regular file; it is left alone"), std::string::npos) << error;
    ::alarm(0);
    EXPECT_TRUE(fs::is_fifo(m_Path));
    EXPECT_EQ(Names(), std::vector<std::string>{"user.dat"}) << "no temporary stays";

    // A regular file opens, and blocking again; an absent one is said as such unless it is made.
    fs::remove(m_Path);
    // Without O_CREAT an absent file is reported as Missing; with it, the next call makes the file
    // and reports Opened.
    EXPECT_EQ(AtomicFile::OpenRegular(m_Path, O_RDONLY, fd, &error), AtomicFile::EOpen::Missing);
    ASSERT_EQ(AtomicFile::OpenRegular(m_Path, O_WRONLY | O_CREAT, fd), AtomicFile::EOpen::Opened);
    // The descriptor handed out must not carry O_NONBLOCK, so its user gets ordinary blocking
    // reads and writes. FD_CLOEXEC keeps it from leaking into programs started later.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
    EXPECT_EQ(AtomicFile::KindOf(m_Path), AtomicFile::EKind::Regular);
}

TEST_F(AtomicFileTest, TemporaryNamesAreRecognisedExactly)
{
    // Only the shape of the name counts here; unlike RemoveTemporaries, this check is given no
    // list of owned files.
    for (const char* name : {"user.dat.tmp-12-0", "preferences.json.tmp-4711-33"})
        EXPECT_TRUE(AtomicFile::IsTemporaryName(name)) << name;
    // The suffix needs two complete numbers and a file name in front of it: "tmp-12-" lacks the
    // second number, "1x" is not a number and ".tmp-1-2" has no name before it.
    for (const char* name : {"user.dat", "user.dat.tmp", "user.dat.tmp-", "user.dat.tmp-12", "user.dat.tmp-12-",
                             "user.dat.tmp-1x-2", ".tmp-1-2", "user.dat.corrupt-20240301T080503Z"})
        EXPECT_FALSE(AtomicFile::IsTemporaryName(name)) << name;
}

TEST_F(AtomicFileTest, ConcurrentWritersNeverShowACutFile)
{
    // Writers in several processes replace one file with texts of different lengths; every read sees one
    // whole text, never an empty or cut one.
    auto text = [](int writer) { return std::string(static_cast<size_t>(1000 + 3000 * writer), char('a' + writer)); };
    ASSERT_TRUE(AtomicFile::Write(m_Path, text(0)));
    std::vector<pid_t> children;
    // Writer 0 is the seed text above; writers 1 to 6 run as processes. A text is one repeated
    // letter, so its first byte tells both writer and length: 'a' means 1000 bytes, 'g' means 1000
    // + 3000 * 6 = 19000.
    for (int w = 1; w <= 6; ++w)
    {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            for (int i = 0; i < 80; ++i)
                if (!AtomicFile::Write(m_Path, text(w))) ::_exit(3);
            ::_exit(0);
        }
        children.push_back(child);
    }
    int bad = 0;
    for (int i = 0; i < 2000; ++i)
    {
        std::string out;
        // A read that reports failure is skipped; the test judges just the contents of reads that
        // claim success.
        if (!AtomicFile::Read(m_Path, out)) continue;
        const int w = out.empty() ? -1 : out[0] - 'a';
        // The range check comes first because text() would compute a meaningless length for an
        // unknown letter. A cut or mixed text fails the full comparison.
        if (w < 0 || w > 6 || out != text(w)) ++bad;
    }
    // All writers must have ended before the last checks, or a temporary still in use could show
    // up in Names().
    for (pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    EXPECT_EQ(bad, 0);
    const std::string last = Contents();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last, text(last[0] - 'a'));
    EXPECT_EQ(Names(), std::vector<std::string>{"user.dat"});
}

TEST_F(AtomicFileTest, KeepAsideRenamesOrCopiesAndNeverReplaces)
{
    // A fixed clock makes the stamp in the kept name predictable: 1 March 2024, 08:05:03 gives
    // 20240301T080503Z.
    Clock::SetUtcNow(DateTime::FromUtc(2024, 3, 1, 8, 5, 3));
    const std::string first = m_Path + ".corrupt-20240301T080503Z";
    ASSERT_TRUE(AtomicFile::Write(m_Path, "bad one"));
    std::string kept;
    // With null for the bytes there is nothing to compare with earlier copies, so the file is
    // simply renamed.
    EXPECT_EQ(AtomicFile::KeepAside(m_Path, nullptr, kept), AtomicFile::EKept::Moved);
    EXPECT_EQ(kept, first);
    EXPECT_FALSE(fs::exists(m_Path));

    // The same second again: a new name, the first copy untouched.
    ASSERT_TRUE(AtomicFile::Write(m_Path, "bad two"));
    EXPECT_EQ(AtomicFile::KeepAside(m_Path, nullptr, kept), AtomicFile::EKept::Moved);
    EXPECT_EQ(kept, first + "-1");
    std::string out;
    ASSERT_TRUE(AtomicFile::Read(first, out));
    EXPECT_EQ(out, "bad one");

    // Bytes already kept: the earlier copy stands for them and the file stays for the next write.
    ASSERT_TRUE(AtomicFile::Write(m_Path, "bad one"));
    const std::string bytes = "bad one";
    // The bytes equal those in the first kept file, so its name is returned and no third copy is
    // made.
    EXPECT_EQ(AtomicFile::KeepAside(m_Path, &bytes, kept), AtomicFile::EKept::AlreadyKept);
    EXPECT_EQ(kept, first);
    EXPECT_TRUE(fs::exists(m_Path));

    // A rename that fails: a whole copy when the bytes are known, else nothing and a reason.
    AtomicFile::SetFaultHook([this](AtomicFile::EStep step, const std::string& path) {
        // Only a rename reported under m_Path itself fails, which is the step KeepAside takes. The
        // Write calls below still have to succeed, so their own rename must reach the hook under a
        // different path.
        return step == AtomicFile::EStep::Rename && path == m_Path ? EBUSY : 0;
    });
    ASSERT_TRUE(AtomicFile::Write(m_Path, "bad three"));
    const std::string three = "bad three";
    EXPECT_EQ(AtomicFile::KeepAside(m_Path, &three, kept), AtomicFile::EKept::Copied);
    // The plain name and "-1" are both taken by now, so the copy gets "-2".
    EXPECT_EQ(kept, first + "-2");
    ASSERT_TRUE(AtomicFile::Read(kept, out));
    EXPECT_EQ(out, "bad three");
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(m_Path, "bad four"));
    EXPECT_EQ(AtomicFile::KeepAside(m_Path, nullptr, kept, &error), AtomicFile::EKept::Failed);
    // `kept` still held the name from the call before; a failure has to empty it, or the caller
    // would believe a copy exists.
    EXPECT_TRUE(kept.empty());
    EXPECT_NE(error.find("busy"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(m_Path));
    for (const std::string& name : Names())
        EXPECT_FALSE(AtomicFile::IsTemporaryName(name)) << name;
}

TEST_F(AtomicFileTest, InjectedFaultsFailTheirStep)
{
    ASSERT_TRUE(AtomicFile::Write(m_Path, "previous"));
    for (AtomicFile::EStep failing : {AtomicFile::EStep::Write, AtomicFile::EStep::Rename})
    {
        // The hook returns an errno value that the step then fails with, or 0 to let it go ahead.
        // ENOSPC shows up in the error as the system's "No space left on device".
        AtomicFile::SetFaultHook([failing](AtomicFile::EStep step, const std::string&) { return step == failing ? ENOSPC : 0; });
        std::string error;
        EXPECT_FALSE(AtomicFile::Write(m_Path, "lost", &error));
        EXPECT_NE(error.find("No space"), std::string::npos) << error;
        AtomicFile::SetFaultHook({});
        EXPECT_EQ(Contents(), "previous");
        EXPECT_EQ(Names(), std::vector<std::string>{"user.dat"});
    }
    AtomicFile::SetFaultHook([](AtomicFile::EStep step, const std::string&) { return step == AtomicFile::EStep::Read ? EIO : 0; });
    std::string out, error;
    EXPECT_FALSE(AtomicFile::Read(m_Path, out, &error));
    EXPECT_NE(error.find("Input/output"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, InterruptedWriteReportsAndKeepsThePreviousFile)
{
    ASSERT_TRUE(AtomicFile::Write(m_Path, "previous"));
    // Returning false gives up just before the rename, within a living process, so Write has to
    // report the failure itself.
    AtomicFile::SetBeforeRenameHook([](const std::string&) { return false; });
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(m_Path, "lost", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Contents(), "previous");
}

TEST_F(AtomicFileTest, WriteIntoAFolderThatCannotBeMadeFails)
{
    ASSERT_TRUE(AtomicFile::Write((m_Dir / "file").string(), "x"));
    std::string error;
    // "file" is a regular file, so no folder of that name can be made for "inside.dat".
    EXPECT_FALSE(AtomicFile::Write((m_Dir / "file" / "inside.dat").string(), "y", &error));
    EXPECT_FALSE(error.empty());
    std::string out;
    EXPECT_FALSE(AtomicFile::Read((m_Dir / "missing").string(), out, &error));
}
