#pragma once
// What the game asks of the device: its operating-system API level, whether it is short of memory,
// and the version text shown in the options.
#include <string>

namespace Game
{

class AndroidUtils
{
public:
    /// The operating-system API level, asked once and cached (0 when it cannot be found out).
    static int GetAPILevel();
    /// Forgets the cached level (a new process, for tests).
    static void ResetCache() { APILevel = -1; }
    /// The level read from an operating-system description: the three characters after its first "-";
    /// none (-1) when they are not a number.
    static int ParseAPILevel(const std::string& description);

    static int APILevel;
};

class SystemUtils
{
public:
    static constexpr int LOW_MEMORY_MB = 2000;
    /// The device reports less than 2000 MB of system memory.
    static bool IsLowMemoryDevice();
};

class VersionInfo
{
public:
    static constexpr const char* BUILD_INFO_FILE_NAME = "BuildInfo";
    /// The app's version, then ":" and the "BuildInfo" text resource when there is one; built once.
    static const std::string& GetVersionInfo();
    static void ResetCache() { m_VersionInfo.clear(); }

private:
    static std::string m_VersionInfo;
};

} // namespace Game
