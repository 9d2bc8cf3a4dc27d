/*
 * Gathers platform facts from the engine's device layer and keeps the ones that are costly to
 * build. The API level is queried directly first, with the operating-system description parsed as
 * a fallback, and both it and the version text are cached in statics.
 */
#include "game/Misc/PlatformUtils.h"

#include <cctype>

#include "engine/core/Resources.h"
#include "engine/device/Device.h"

namespace Game
{

int AndroidUtils::APILevel = -1;
std::string VersionInfo::m_VersionInfo;

int AndroidUtils::ParseAPILevel(const std::string& description)
{
    const size_t dash = description.find('-');
    if (dash == std::string::npos) return -1;
    // Three characters at most are taken: "x-33 (b)" gives "33 ", which trims to 33, while
    // "x-1234" gives 123. A dash at the very end gives an empty string, which ends in -1.
    std::string digits = description.substr(dash + 1, 3);
    // Blanks around the number are allowed; anything else makes it unreadable.
    size_t begin = 0, end = digits.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(digits[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(digits[end - 1])))
        --end;
    if (begin == end) return -1;
    size_t i = begin;
    if (digits[i] == '+' || digits[i] == '-') ++i;
    if (i == end) return -1;
    for (size_t k = i; k < end; ++k)
        if (!std::isdigit(static_cast<unsigned char>(digits[k]))) return -1;
    // Three characters cannot overflow an int, and the checks above leave only an optional sign
    // and digits, so stoi does not throw.
    return std::stoi(digits.substr(begin, end - begin));
}

int AndroidUtils::GetAPILevel()
{
    // The initial -1 means "not asked yet"; 0 already counts as an answer.
    if (APILevel >= 0) return APILevel;
    int level = 0;
    if (std::optional<int> queried = Engine::Device::QueryApiLevel())
        level = *queried;
    else
    {
        const int parsed = ParseAPILevel(Engine::Device::OperatingSystem());
        level = parsed < 0 ? 0 : parsed;
    }
    // Stored even when it is 0, so a failure is not asked again.
    APILevel = level < 0 ? 0 : level;
    return APILevel;
}

bool SystemUtils::IsLowMemoryDevice() { return Engine::Device::SystemMemorySize() < LOW_MEMORY_MB; }

const std::string& VersionInfo::GetVersionInfo()
{
    // Empty text doubles as the "not built" mark, which is why ResetCache only has to clear it.
    if (m_VersionInfo.empty())
    {
        std::string text = Engine::Device::AppVersion();
        std::string buildInfo;
        if (Engine::Resources::Exists(BUILD_INFO_FILE_NAME) &&
            Engine::Resources::ReadText(BUILD_INFO_FILE_NAME, buildInfo))
            text += ":" + buildInfo;
        m_VersionInfo = text;
    }
    return m_VersionInfo;
}

} // namespace Game
