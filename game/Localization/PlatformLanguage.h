#pragma once
// What the text catalogue asks of the platform: the device language and text resources.
#include <optional>
#include <string>

namespace Game::Localization
{

/// The device's language as an ISO 639-1 code.
std::string DeviceLanguage();
/// The text of a content resource ("Texts/en"), or nothing when it does not exist.
std::optional<std::string> ReadTextResource(const std::string& path);

} // namespace Game::Localization
