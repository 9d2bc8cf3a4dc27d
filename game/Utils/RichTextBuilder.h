#pragma once
// Settings references inside texts: "[id=" identifier "]". Objectives put item and resource
// identifiers into their descriptions; the HUD's text composer takes them out again and shows an
// icon in their place.
#include <string>
#include <string_view>
#include <vector>

namespace Game::Utils::RichTextBuilder
{

inline constexpr std::string_view SettingsStartSymbols = "[id=";
inline constexpr std::string_view SettingsEndSymbols = "]";

/// Puts the identifier into the first empty reference of the text, or appends a new reference.
std::string AddSettingsReference(std::string text, std::string_view settingsID);

/// Replaces every reference, left to right, with `replaceWith` and appends its identifier to
/// `results`. A reference without a closing "]" ends the scan and stays as it is; a replacement
/// that itself holds "[id=" is not scanned again.
std::string GetSettingsReferences(std::string text, std::vector<std::string>& results, std::string_view replaceWith);

} // namespace Game::Utils::RichTextBuilder
