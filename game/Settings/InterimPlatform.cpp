// Stand-ins for the device store, device facts and content resources until the platform layer
// provides them: preferences live in memory, the device speaks English, no resources exist.
#include <string>

#include "game/Localization/PlatformLanguage.h"
#include "game/Settings/SettingsLoader.h"
#include "game/Settings/UserSettings.h"

namespace
{
std::string g_DeviceLanguage = "en";
std::string g_PreferredLanguage;
} // namespace

namespace StubDevice
{
void Reset()
{
    g_DeviceLanguage = "en";
    g_PreferredLanguage.clear();
}
void SetLanguage(const std::string& code) { g_DeviceLanguage = code; }
} // namespace StubDevice

namespace Game::Localization
{
std::string DeviceLanguage() { return g_DeviceLanguage; }
std::optional<std::string> ReadTextResource(const std::string&) { return std::nullopt; }
} // namespace Game::Localization

namespace Game::Settings
{
std::shared_ptr<SettingsAsset> LoadSettingsAssetResource(const std::string&) { return nullptr; }
} // namespace Game::Settings

namespace Game
{
std::string UserSettings::GetPreferredLanguage() { return g_PreferredLanguage; }
void UserSettings::SetPreferredLanguag(const std::string& code) { g_PreferredLanguage = code; }
} // namespace Game
