// The host over its data folder: one process owns it, an unreadable profile is kept aside, and saves that
// fail are survived and said on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/Json.h"
#include "engine/serialization/ObjectStream.h"

namespace fs = std::filesystem;

namespace
{
const std::string BOOT_INPUT = std::string(NIGHTJAR_SOURCE_DIR) + "/content/Input/Boot.txt";

/// A host process with its output in files.
struct Host
{
    pid_t Pid = -1;
    fs::path Out, Err;
    int ErrPipe = -1;
    std::string ErrText;

    /// `fileSizeLimit`: bytes any file of the process may reach (none: no limit).
    static Host Start(const std::vector<std::string>& args, const fs::path& logs, const std::string& name,
                      std::optional<rlim_t> fileSizeLimit = std::nullopt)
    {
        Host h;
        h.Out = logs / (name + ".out");
        h.Err = logs / (name + ".err");
        std::vector<std::string> all{NIGHTJAR_HOST};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Under a file-size limit the error output goes through a pipe, which the limit does not cut.
        int pipeFds[2] = {-1, -1};
        if (fileSizeLimit && ::pipe(pipeFds) != 0) return h;
        h.Pid = ::fork();
        if (h.Pid == 0)
        {
            const int out = ::open(h.Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = fileSizeLimit ? pipeFds[1] : ::open(h.Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(120);
            if (fileSizeLimit) ::close(pipeFds[0]);
            if (fileSizeLimit)
            {
                rlimit limit{*fileSizeLimit, *fileSizeLimit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(121);
            }
            ::execv(argv[0], argv.data());
            ::_exit(122);
        }
        if (fileSizeLimit)
        {
            ::close(pipeFds[1]);
            h.ErrPipe = pipeFds[0];
        }
        return h;
    }
    /// The wait status once the process ended, none while it runs.
    std::optional<int> Poll() const
    {
        int status = 0;
        if (::waitpid(Pid, &status, WNOHANG) == Pid) return status;
        return std::nullopt;
    }
    int Wait()
    {
        if (ErrPipe >= 0)
        {
            char buf[4096];
            for (ssize_t n; (n = ::read(ErrPipe, buf, sizeof buf)) > 0;)
                ErrText.append(buf, static_cast<size_t>(n));
            ::close(ErrPipe);
            ErrPipe = -1;
        }
        int status = 0;
        ::waitpid(Pid, &status, 0);
        return status;
    }
    std::string ReadErr() const { return Err.empty() || !ErrText.empty() ? ErrText : Read(Err); }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

class HostDataFolderTest : public ::testing::Test
{
protected:
    HostDataFolderTest()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Root = fs::temp_directory_path() / ("nightjar-host-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(Root);
        Data = Root / "data";
        fs::create_directories(Data);
    }
    ~HostDataFolderTest() override
    {
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
    /// Whether the profile file is a whole profile: the stream holds an object with the five sections.
    bool ProfileIsWhole() const
    {
        std::string bytes;
        if (!Engine::AtomicFile::Read((Data / "user.dat").string(), bytes)) return false;
        std::optional<std::string> json = Engine::ObjectStream::ReadString(bytes);
        if (!json) return false;
        std::optional<Engine::JsonValue> doc = Engine::Json::Parse(*json);
        if (!doc || !doc->IsObject()) return false;
        for (const char* section : {"Missions", "Tutorial", "Inventory", "Equipment", "History"})
            if (!doc->Get(section).IsObject()) return false;
        return true;
    }
    std::vector<std::string> Names(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> BootArgs() const
    {
        return {"--frames", "1200", "--data", Data.string(), "--utc", "2024-03-01T08:05:03Z"};
    }
    fs::path Root, Data;
};
} // namespace

TEST_F(HostDataFolderTest, OneHostRunsTheOthersStopAtOnceAndTheProfileIsWhole)
{
    // Every host plays the boot and then stays in the mission until it is told to stop.
    const std::vector<std::string> args{"Start", "--input", BOOT_INPUT, "--data", Data.string(), "--utc",
                                        "2024-03-01T08:05:03Z"};
    std::vector<Host> hosts;
    for (int i = 0; i < 6; ++i)
        hosts.push_back(Host::Start(args, Root, "host" + std::to_string(i)));
    // Hosts left running by a failed check are stopped with the test.
    struct StopAll
    {
        std::vector<Host>& Hosts;
        ~StopAll()
        {
            for (Host& h : Hosts)
                if (!h.Poll())
                {
                    ::kill(h.Pid, SIGKILL);
                    h.Wait();
                }
        }
    } stopAll{hosts};

    std::vector<int> running;
    std::vector<std::optional<int>> ended(hosts.size());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;)
    {
        running.clear();
        for (size_t i = 0; i < hosts.size(); ++i)
        {
            if (!ended[i]) ended[i] = hosts[i].Poll();
            if (!ended[i]) running.push_back(static_cast<int>(i));
        }
        if (running.size() <= 1 || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(running.size(), 1u) << "exactly one host owns the folder";
    for (size_t i = 0; i < hosts.size(); ++i)
    {
        if (static_cast<int>(i) == running[0]) continue;
        ASSERT_TRUE(ended[i] && WIFEXITED(*ended[i])) << i;
        EXPECT_EQ(WEXITSTATUS(*ended[i]), 1) << i;
        EXPECT_NE(hosts[i].ReadErr().find("is in use by another process"), std::string::npos) << hosts[i].ReadErr();
        EXPECT_EQ(Host::Read(hosts[i].Out), "") << "a second host does nothing before it stops";
    }

    // The owner boots on into the mission; once it has saved, it is stopped as a player would stop it.
    Host& owner = hosts[static_cast<size_t>(running[0])];
    const auto booted = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ProfileIsWhole() && std::chrono::steady_clock::now() < booted)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(owner.Pid, SIGTERM);
    const int status = owner.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << owner.ReadErr();
    EXPECT_TRUE(ProfileIsWhole());
    for (const std::string& name : Names(Data))
    {
        EXPECT_FALSE(Engine::AtomicFile::IsTemporaryName(name)) << name;
        EXPECT_FALSE(name.starts_with("user.dat.corrupt-")) << name;
    }
}

TEST_F(HostDataFolderTest, BootOverAnUnreadableProfileKeepsItAndSaysSo)
{
    // A directory in the profile's place, holding what the player had.
    fs::create_directory(Data / "user.dat");
    std::ofstream(Data / "user.dat" / "keep") << "player's";
    Host host = Host::Start(BootArgs(), Root, "boot");
    const int status = host.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << host.ReadErr();
    const std::string err = host.ReadErr();
    EXPECT_NE(err.find("[error] Profile '" + (Data / "user.dat").string() + "' is unreadable"), std::string::npos) << err;
    EXPECT_NE(err.find("kept as '" + (Data / "user.dat.corrupt-").string()), std::string::npos) << err;
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(Data))
        if (e.path().filename().string().starts_with("user.dat.corrupt-")) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Host::Read(kept[0] / "keep"), "player's");
    EXPECT_TRUE(ProfileIsWhole()) << "the new profile was saved";
}

TEST_F(HostDataFolderTest, SavesPastAFileSizeLimitFailAndAreSaid)
{
    // A profile from an earlier run, then a run that may not write files of more than 512 bytes.
    ASSERT_TRUE(Engine::AtomicFile::Write(
        (Data / "user.dat").string(),
        Engine::ObjectStream::WriteString(R"({"Missions":{"m_Missions":[]},"Tutorial":{},"Inventory":{"m_Items":[)"
                                          R"({"ItemID":"Resource.Money","Amount":500}],"m_MoneyTotalEarned":500},)"
                                          R"("Equipment":{},"History":{}})")));
    const std::string before = Host::Read(Data / "user.dat");
    Host host = Host::Start(BootArgs(), Root, "limited", 512);
    const int status = host.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "a save past the limit is an error, not the end of the process";
    const std::string err = host.ReadErr();
    EXPECT_NE(err.find("[error] Profile not saved to '" + (Data / "user.dat").string() + "'"), std::string::npos) << err;
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    EXPECT_EQ(Host::Read(Data / "user.dat"), before) << "the old file stays";
    for (const std::string& name : Names(Data))
        EXPECT_FALSE(Engine::AtomicFile::IsTemporaryName(name)) << name;
}
