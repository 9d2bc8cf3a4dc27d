// A process that saves the profile in a loop, killed at random moments: every kill leaves a profile file
// that reads back whole (the last save or the one before), and the folder's next owner finds no
// temporaries.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/device/DataFolderLock.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/Json.h"
#include "tests/game/User/ProfileFixture.h"

using namespace ProfileTest;
using Game::User::User;

class CrashSafetyTest : public ProfileFixture
{
protected:
    /// The money total of the stored profile; -1 when the file is not a whole profile.
    int64_t StoredTotal() const
    {
        Game::LocalSaveManager::ELoadResult result;
        const std::string json = Game::LocalSaveManager().LoadData(ProfilePath().string(), result);
        if (result != Game::LocalSaveManager::ELoadResult::Loaded) return -1;
        User::Data data;
        if (!Engine::Json::Read(json, data)) return -1;
        return data.Inventory->MoneyTotalEarned();
    }
    int Temporaries() const
    {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Folder))
            if (Engine::AtomicFile::IsTemporaryName(entry.path().filename().string())) ++n;
        return n;
    }
};

TEST_F(CrashSafetyTest, KilledWhileSavingLeavesTheOldOrTheNewProfile)
{
    {
        User user;
        user.Save(true);
    }
    ASSERT_EQ(StoredTotal(), 0);
    TestSupport::LogCapture quiet;
    std::mt19937 random(14);
    std::uniform_int_distribution<int> delayUs(0, 12000);
    int64_t last = 0;
    int leftTemporaries = 0;
    constexpr int KILLS = 200;
    for (int kill = 0; kill < KILLS; ++kill)
    {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The saving process owns the folder like a host, and saves every change at once. It says
            // when its first save is done, so the kill lands among saves however slow the machine is.
            ::close(ready[0]);
            Engine::DataFolderLock lock;
            if (lock.Acquire(Folder.string()) != Engine::DataFolderLock::EResult::Locked) ::_exit(2);
            User user;
            for (bool first = true;; first = false)
            {
                user.Inventory().Add("Resource.Money", 1, false);
                user.Save(true);
                if (first && ::write(ready[1], "s", 1) != 1) ::_exit(3);
            }
        }
        ::close(ready[1]);
        char saved = 0;
        const ssize_t got = ::read(ready[0], &saved, 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself at kill " << kill;
        ASSERT_EQ(got, 1) << "the saver never finished its first save at kill " << kill;

        const int64_t total = StoredTotal();
        ASSERT_GE(total, last) << "kill " << kill << " left a profile that does not read back whole";
        last = total;
        leftTemporaries += Temporaries();
        // The next owner of the folder clears what the killed writer left, as the host does.
        Engine::DataFolderLock next;
        ASSERT_EQ(next.Acquire(Folder.string()), Engine::DataFolderLock::EResult::Locked)
            << "the lock died with its process";
        Engine::AtomicFile::RemoveTemporaries(Folder.string(), {User::FILE_NAME});
        ASSERT_EQ(Temporaries(), 0) << "kill " << kill;
    }
    EXPECT_GT(last, 0) << "the saver never got to save";
    RecordProperty("kills", KILLS);
    RecordProperty("kills_leaving_a_temporary", leftTemporaries);
    RecordProperty("saves", static_cast<int>(last));
}
