// The host over its data folder: one process owns it, touches only its own files there, runs on over a
// read-only folder, FIFOs and damaged preferences; an unreadable profile is kept aside, and saves that fail
// are survived and said on standard error.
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
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

    /// `fileSizeLimit`: bytes any file of the process may reach (none: no limit). `inChild` runs in the
    /// new process before the host starts; a non-zero result ends it with that code instead.
    static Host Start(const std::vector<std::string>& args, const fs::path& logs, const std::string& name,
                      std::optional<rlim_t> fileSizeLimit = std::nullopt, int (*inChild)() = nullptr)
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
            if (inChild)
                if (const int code = inChild()) ::_exit(code);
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
    // A boot writes the player's profile first; it ends by itself once the first mission has started.
    {
        Host boot = Host::Start({"Start", "--input", BOOT_INPUT, "--data", Data.string(), "--utc",
                                 "2024-03-01T08:05:03Z"},
                                Root, "boot");
        const int status = boot.Wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << boot.ReadErr();
        ASSERT_TRUE(ProfileIsWhole());
    }
    // Then six hosts start at once on a scene that runs until the host is told to stop, so the one that
    // owns the folder still holds it while the others try.
    const std::vector<std::string> args{"CityMap", "--data", Data.string(), "--utc", "2024-03-01T08:05:03Z"};
    std::vector<Host> hosts;
    for (int i = 0; i < 6; ++i)
        hosts.push_back(Host::Start(args, Root, "host" + std::to_string(i)));
    // Exit statuses of the hosts reaped so far; hosts left running by a failed check are stopped with the
    // test (a reaped one is never signalled: its process id may belong to another process by then).
    std::vector<std::optional<int>> ended(hosts.size());
    struct StopAll
    {
        std::vector<Host>& Hosts;
        std::vector<std::optional<int>>& Ended;
        ~StopAll()
        {
            for (size_t i = 0; i < Hosts.size(); ++i)
                if (!Ended[i] && !Hosts[i].Poll())
                {
                    ::kill(Hosts[i].Pid, SIGKILL);
                    Hosts[i].Wait();
                }
        }
    } stopAll{hosts, ended};

    // The others are told apart by their refusal.
    auto refused = [&](size_t i) { return ended[i] && WIFEXITED(*ended[i]) && WEXITSTATUS(*ended[i]) == 1; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;)
    {
        size_t refusals = 0;
        for (size_t i = 0; i < hosts.size(); ++i)
        {
            if (!ended[i]) ended[i] = hosts[i].Poll();
            if (refused(i)) ++refusals;
        }
        if (refusals >= hosts.size() - 1 || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<size_t> owners;
    for (size_t i = 0; i < hosts.size(); ++i)
        if (!refused(i)) owners.push_back(i);
    ASSERT_EQ(owners.size(), 1u) << "exactly one host owns the folder";
    for (size_t i = 0; i < hosts.size(); ++i)
    {
        if (i == owners[0]) continue;
        EXPECT_NE(hosts[i].ReadErr().find("is in use by another process"), std::string::npos) << hosts[i].ReadErr();
        EXPECT_EQ(Host::Read(hosts[i].Out), "") << "a second host does nothing before it stops";
    }

    // The owner still runs; it is stopped as a player would stop it.
    Host& owner = hosts[owners[0]];
    EXPECT_FALSE(ended[owners[0]]) << "the owner runs until it is told to stop";
    if (!ended[owners[0]])
    {
        ::kill(owner.Pid, SIGTERM);
        ended[owners[0]] = owner.Wait();
    }
    const int status = *ended[owners[0]];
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

namespace
{
/// The folder the child below must find read-only.
std::string g_ReadOnlyFolder;
constexpr int CANNOT_PROVOKE = 125;

/// In the host's process before it starts: gives up the right to write where permission bits forbid it,
/// which the superuser otherwise keeps (CI runs as root), for this process and the program it becomes.
/// Ends with CANNOT_PROVOKE when the folder can still be written.
int WithoutOverridingPermissions()
{
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2] = {};
    if (::syscall(SYS_capget, &header, caps) == 0)
    {
        const unsigned bit = 1u << CAP_DAC_OVERRIDE;
        caps[0].effective &= ~bit;
        caps[0].permitted &= ~bit;
        caps[0].inheritable &= ~bit;
        ::syscall(SYS_capset, &header, caps);
    }
    const std::string probe = g_ReadOnlyFolder + "/.probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return 0;
    ::close(fd);
    ::unlink(probe.c_str());
    return CANNOT_PROVOKE;
}

/// How often the text holds the part.
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}
} // namespace

TEST_F(HostDataFolderTest, TheHostRemovesOnlyItsOwnLeftoversInTheDataFolderItself)
{
    // A user's files beside and below the game's, some with names like the game's temporaries.
    struct Case
    {
        const char* Name;
        bool Removed;
    };
    const Case cases[] = {
        {"user.dat.tmp-4242-0", true},
        {"preferences.json.tmp-4242-1", true},
        {"user.dat.corrupt-20240301T080503Z.tmp-4242-2", true},
        {"thesis.tex.tmp-2024-1", false},
        {"notes.tmp-1-2", false},
        {"Documents/thesis/thesis.tex.tmp-2024-1", false},
        {"Documents/thesis/draft.tmp-1-2", false},
        {"Documents/user.dat.tmp-1-2", false},
    };
    for (const Case& c : cases)
    {
        fs::create_directories((Data / c.Name).parent_path());
        std::ofstream(Data / c.Name) << "theirs";
    }
    Host host = Host::Start(BootArgs(), Root, "boot");
    const int status = host.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << host.ReadErr();
    for (const Case& c : cases)
    {
        EXPECT_EQ(fs::exists(Data / c.Name), !c.Removed) << c.Name;
        if (!c.Removed)
        {
            EXPECT_EQ(Host::Read(Data / c.Name), "theirs") << c.Name;
        }
    }
    EXPECT_TRUE(ProfileIsWhole());
}

TEST_F(HostDataFolderTest, AReadOnlyFolderRunsWithOrWithoutALockFileAndSavesFailVisibly)
{
    for (const bool lockFile : {true, false})
    {
        SCOPED_TRACE(lockFile ? "with a lock file" : "without a lock file");
        fs::permissions(Data, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(Data);
        fs::create_directories(Data);
        // A profile from an earlier run, which is read; the lock file of that run, if any.
        ASSERT_TRUE(Engine::AtomicFile::Write(
            (Data / "user.dat").string(),
            Engine::ObjectStream::WriteString(R"({"Missions":{"m_Missions":[]},"Tutorial":{},"Inventory":{"m_Items":[)"
                                              R"({"ItemID":"Resource.Money","Amount":500}],"m_MoneyTotalEarned":500},)"
                                              R"("Equipment":{},"History":{}})")));
        if (lockFile) std::ofstream(Data / ".lock") << "999999999\n";
        const std::string before = Host::Read(Data / "user.dat");
        const std::vector<std::string> names = Names(Data);
        fs::permissions(Data, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        g_ReadOnlyFolder = Data.string();
        std::vector<std::string> args = BootArgs();
        args.insert(args.begin(), {"Start", "--input", BOOT_INPUT});
        Host host = Host::Start(args, Root, lockFile ? "locked" : "unlocked", std::nullopt, WithoutOverridingPermissions);
        const int status = host.Wait();
        fs::permissions(Data, fs::perms::owner_all, fs::perm_options::add);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == CANNOT_PROVOKE) GTEST_SKIP() << "this process cannot make a folder read-only";
        const std::string err = host.ReadErr();
        EXPECT_EQ(WEXITSTATUS(status), 0) << err;
        EXPECT_EQ(Count(err, "goes on without a lock"), lockFile ? 0 : 1) << err;
        EXPECT_EQ(Count(err, "[error] Profile not saved to '" + (Data / "user.dat").string() + "'"), 1) << err;
        EXPECT_EQ(Count(err, "Preferences not saved"), 1) << "answering both dialogs fails one way: " << err;
        EXPECT_EQ(Host::Read(Data / "user.dat"), before);
        EXPECT_EQ(Names(Data), names) << "nothing was made in the folder";
    }
}

TEST_F(HostDataFolderTest, FifosInTheGamesFilesPlacesAreLeftAloneAndTheRunGoesOn)
{
    // A FIFO nobody writes or reads: opened as the game's files were, it would hold the host for ever.
    for (const char* name : {"analytics.log", "user.dat", "preferences.json"})
        ASSERT_EQ(::mkfifo((Data / name).c_str(), 0644), 0) << name;
    std::vector<std::string> args = BootArgs();
    args.insert(args.begin(), {"Start", "--input", BOOT_INPUT});
    Host host = Host::Start(args, Root, "fifos");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::optional<int> status;
    while (!(status = host.Poll()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!status)
    {
        ::kill(host.Pid, SIGKILL);
        host.Wait();
        FAIL() << "the host hung over the FIFOs: " << host.ReadErr();
    }
    ASSERT_TRUE(WIFEXITED(*status));
    const std::string err = host.ReadErr();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << err;
    EXPECT_EQ(Count(err, "analytics.log' is not a regular file; it is left alone"), 1) << err;
    EXPECT_EQ(Count(err, "user.dat': it is not a regular file and is left alone"), 1) << err;
    EXPECT_EQ(Count(err, "preferences.json: not a regular file; it is left alone"), 1) << err;
    for (const char* name : {"analytics.log", "user.dat", "preferences.json"})
        EXPECT_TRUE(fs::is_fifo(Data / name)) << name;
    for (const std::string& name : Names(Data))
        EXPECT_TRUE(name == ".lock" || name == "analytics.log" || name == "user.dat" || name == "preferences.json")
            << name;
}

TEST_F(HostDataFolderTest, AnOutOfRangeNumberInThePreferencesLosesOnlyItsEntry)
{
    // The player accepted the terms, declined analytics, chose German and a quality; one stored number
    // is beyond any float.
    std::ofstream(Data / "preferences.json")
        << R"({"ints":{"IsLegalAccepted":1,"AnalyticsOffered":1,"EnableAnalytics":0,"QualityLevel":1},)"
           R"("floats":{"Music":1e400},"strings":{"PreferredLanguage":"de"}})";
    std::vector<std::string> args = BootArgs();
    args.insert(args.begin(), {"Start", "--input", BOOT_INPUT});
    Host host = Host::Start(args, Root, "boot");
    const int status = host.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    const std::string err = host.ReadErr();
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_NE(err.find("\"Music\" is not a float; dropped"), std::string::npos) << err;
    EXPECT_EQ(err.find("starting empty"), std::string::npos) << err;
    const std::optional<Engine::JsonValue> stored = Engine::Json::Parse(Host::Read(Data / "preferences.json"));
    ASSERT_TRUE(stored && stored->IsObject());
    EXPECT_EQ(stored->Get("ints").Get("IsLegalAccepted").AsInt(), 1);
    EXPECT_EQ(stored->Get("ints").Get("EnableAnalytics").AsInt(), 0) << "the consent dialog was not shown again";
    EXPECT_EQ(stored->Get("ints").Get("QualityLevel").AsInt(), 1);
    EXPECT_EQ(stored->Get("strings").Get("PreferredLanguage").AsString(), "de");
    for (const std::string& name : Names(Data))
        EXPECT_FALSE(name.starts_with("preferences.json.corrupt-")) << name;
}
