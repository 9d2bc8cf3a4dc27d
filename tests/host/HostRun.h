#pragma once
// Running the host as a player's device would, for the host tests that boot the city map: a returning
// player's data folder written beforehand, the host run to its end with its output in files, and the
// logs read back.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/User.h"

namespace HostRun
{

inline std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs the host to its end with its standard output in `out` and its errors in `err` (in `out` too
/// when no `err` is given); the wait status.
inline int Run(std::vector<std::string> args, const std::filesystem::path& out,
               const std::filesystem::path& err = {})
{
    args.insert(args.begin(), NIGHTJAR_HOST);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = err.empty() ? o : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(120);
        ::execv(argv[0], argv.data());
        ::_exit(122);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

inline size_t Find(const std::string& log, const std::string& text, size_t from = 0)
{
    return log.find(text, std::min(from, log.size()));
}

/// Where the last of `steps` stands when they all stand in the log in this order, each found after the
/// one before; otherwise npos with the first step not found put in `missing`.
inline size_t FindInOrder(const std::string& log, const std::vector<std::string>& steps, std::string& missing)
{
    size_t at = 0;
    for (const std::string& step : steps)
    {
        const size_t found = Find(log, step, at);
        if (found == std::string::npos)
        {
            missing = step;
            return std::string::npos;
        }
        at = found;
    }
    return at;
}

/// The first of `faults` the log holds, or an empty text.
inline std::string FirstFault(const std::string& log,
                              const std::vector<std::string>& faults = {"[warning]", "[error]", "no widget"})
{
    for (const std::string& fault : faults)
        if (log.find(fault) != std::string::npos) return fault;
    return {};
}

/// Every analytics log in the data folder, read together.
inline std::string AnalyticsLogs(const std::filesystem::path& data)
{
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        if (entry.path().filename() == "analytics.log") all += ReadAll(entry.path());
    return all;
}

/// Writes a returning player's data folder: the terms accepted, analytics offered and given or refused,
/// quality 1, and the profile as `fill` makes it. False when the preferences could not be opened.
inline bool WriteReturningPlayer(const std::filesystem::path& data, bool analytics,
                                 const std::function<void(Game::User::User&)>& fill)
{
    Engine::Device::SetDataPath(data.string());
    Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    if (!Engine::Preferences::Open((data / Engine::Preferences::FILE_NAME).string())) return false;
    Game::UserSettings::SetIsLegalAccepted();
    Game::UserSettings::SetAnalyticsOffered();
    Game::UserSettings::EnableAnalytics(analytics);
    Game::UserSettings::SetQualityLevel(1);
    Engine::Runtime writer;
    Game::User::User profile;
    fill(profile);
    profile.Save(true);
    Engine::Preferences::Close();
    Game::Settings::SettingsManager::Shutdown();
    Engine::Device::Reset();
    return true;
}

} // namespace HostRun
