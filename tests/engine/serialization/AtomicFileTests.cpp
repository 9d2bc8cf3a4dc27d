#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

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
        fs::remove_all(m_Dir);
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
    EXPECT_FALSE(fs::exists(AtomicFile::TempPath(m_Path)));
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
    EXPECT_TRUE(fs::exists(AtomicFile::TempPath(m_Path)));
    // The leftover temporary file does not stop the next save.
    ASSERT_TRUE(AtomicFile::Write(m_Path, "next"));
    EXPECT_EQ(Contents(), "next");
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
