#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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
        m_Dir = fs::temp_directory_path() / ("nj-atomic-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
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
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(m_Path).parent_path()))
            names.insert(e.path().filename().string());
        return {names.begin(), names.end()};
    }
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
    EXPECT_EQ(AtomicFile::RemoveTemporaries(m_Dir.string()), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"user.dat"});
}

TEST_F(AtomicFileTest, TemporaryNamesAreRecognisedExactly)
{
    for (const char* name : {"user.dat.tmp-12-0", "preferences.json.tmp-4711-33"})
        EXPECT_TRUE(AtomicFile::IsTemporaryName(name)) << name;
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
        if (!AtomicFile::Read(m_Path, out)) continue;
        const int w = out.empty() ? -1 : out[0] - 'a';
        if (w < 0 || w > 6 || out != text(w)) ++bad;
    }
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
    Clock::SetUtcNow(DateTime::FromUtc(2024, 3, 1, 8, 5, 3));
    const std::string first = m_Path + ".corrupt-20240301T080503Z";
    ASSERT_TRUE(AtomicFile::Write(m_Path, "bad one"));
    std::string kept;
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
    EXPECT_EQ(AtomicFile::KeepAside(m_Path, &bytes, kept), AtomicFile::EKept::AlreadyKept);
    EXPECT_EQ(kept, first);
    EXPECT_TRUE(fs::exists(m_Path));

    // A rename that fails: a whole copy when the bytes are known, else nothing and a reason.
    AtomicFile::SetFaultHook([this](AtomicFile::EStep step, const std::string& path) {
        return step == AtomicFile::EStep::Rename && path == m_Path ? EBUSY : 0;
    });
    ASSERT_TRUE(AtomicFile::Write(m_Path, "bad three"));
    const std::string three = "bad three";
    EXPECT_EQ(AtomicFile::KeepAside(m_Path, &three, kept), AtomicFile::EKept::Copied);
    EXPECT_EQ(kept, first + "-2");
    ASSERT_TRUE(AtomicFile::Read(kept, out));
    EXPECT_EQ(out, "bad three");
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(m_Path, "bad four"));
    EXPECT_EQ(AtomicFile::KeepAside(m_Path, nullptr, kept, &error), AtomicFile::EKept::Failed);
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
    EXPECT_FALSE(AtomicFile::Write((m_Dir / "file" / "inside.dat").string(), "y", &error));
    EXPECT_FALSE(error.empty());
    std::string out;
    EXPECT_FALSE(AtomicFile::Read((m_Dir / "missing").string(), out, &error));
}
