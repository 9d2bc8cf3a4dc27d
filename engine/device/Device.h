#pragma once
// What the game asks of the device: the data folder, screen, quality levels, device facts and links.
// Every value is set by the host (from its options) and by tests, so any device can be played.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

/// The graphics interface the device renders through.
enum class EGraphicsDeviceType : int
{
    /// Nothing is drawn (headless).
    Null = 0,
    OpenGLES2 = 1,
    OpenGLES3 = 2,
    Vulkan = 3
};

/// Facts the device reports about itself.
struct DeviceFacts
{
    /// ISO 639-1 code of the system language.
    std::string Language = "en";
    int SystemMemoryMB = 4096;
    /// Operating-system API level; none when the query fails.
    std::optional<int> ApiLevel = 33;
    std::string OperatingSystem = "Android OS 13 / API-33 (headless)";
    std::string GraphicsDeviceName = "Headless";
    std::string GraphicsDeviceVendor = "nightjar";
    std::string GraphicsDeviceVersion = "none";
    EGraphicsDeviceType GraphicsDeviceType = EGraphicsDeviceType::Null;
    int GraphicsMemoryMB = 1024;
    std::string AppVersion = "1.0.0";
    std::string AppIdentifier = "com.nightjar.game";
};

class Device
{
public:
    /// Every device value back to its default (facts, screen, quality, data folder, opened links).
    static void Reset();

    static const DeviceFacts& Facts();
    static void SetFacts(DeviceFacts facts);

    /// The system language as an ISO 639-1 code; "en" when the set value is not one.
    static std::string SystemLanguage();
    static int SystemMemorySize() { return Facts().SystemMemoryMB; }
    /// Asks the operating system for its API level; none when the query fails.
    static std::optional<int> QueryApiLevel() { return Facts().ApiLevel; }
    static const std::string& OperatingSystem() { return Facts().OperatingSystem; }
    static const std::string& GraphicsDeviceName() { return Facts().GraphicsDeviceName; }
    static EGraphicsDeviceType GraphicsDeviceType() { return Facts().GraphicsDeviceType; }
    static const std::string& AppVersion() { return Facts().AppVersion; }
    static const std::string& AppIdentifier() { return Facts().AppIdentifier; }

    /// The persistent data folder where the game writes its files.
    static const std::string& DataPath();
    static void SetDataPath(std::string path);

    /// Opens a link (a store page); recorded, never run through a shell.
    static void OpenUrl(std::string url);
    static const std::vector<std::string>& OpenedUrls();
};

class Screen
{
public:
    static constexpr int NEVER_SLEEP = -1;
    static constexpr int SYSTEM_SETTING = -2;

    static int Width();
    static int Height();
    static void SetResolution(int width, int height);
    /// Seconds of idle before the screen dims, or NEVER_SLEEP / SYSTEM_SETTING.
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
    /// Frames a second the app aims at; -1 for the platform default.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

class QualitySettings
{
public:
    static const std::vector<std::string>& Names();
    static void SetNames(std::vector<std::string> names);
    static int GetQualityLevel();
    /// Sets the level (clamped to the known levels); `applyExpensiveChanges` says whether changes that
    /// stall (anti-aliasing and the like) are applied now.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static bool LastChangeAppliedExpensive();
    /// How many times the level was set.
    static int ChangeCount();
};

} // namespace Engine
