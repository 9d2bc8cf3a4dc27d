#include "game/Localization/PlatformLanguage.h"

#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/device/Device.h"
#include "game/Misc/GameLog.h"

namespace Game::Localization
{

std::string DeviceLanguage() { return Engine::Device::SystemLanguage(); }

std::optional<std::string> ReadTextResource(const std::string& path)
{
    // A missing table is asked for again on every lookup; remember it so that costs no file access.
    static std::set<std::pair<std::string, std::string>> missing;
    auto key = std::make_pair(Engine::Resources::ContentRoot(), path);
    if (missing.count(key)) return std::nullopt;
    if (!Engine::Resources::Exists(path))
    {
        missing.insert(key);
        return std::nullopt;
    }
    std::string text, error;
    if (!Engine::Resources::ReadText(path, text, &error))
    {
        GameLog::Error(error);
        missing.insert(key);
        return std::nullopt;
    }
    return text;
}

} // namespace Game::Localization
