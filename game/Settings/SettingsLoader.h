#pragma once
// Loads settings assets from the content resources.
#include <memory>
#include <string>
#include <string_view>

#include "game/Settings/Settings.h"

namespace Game::Settings
{

/// The asset at a resource path ("Settings/Settings_Items"), or null when there is none. Faults are
/// logged with the file and position; the records read before a fault are kept.
std::shared_ptr<SettingsAsset> LoadSettingsAssetResource(const std::string& path);
/// Reads an asset from its text: null with the fault in `error` when the text does not parse; records of
/// unknown classes, unknown fields and wrongly typed values are logged with the file and line and the
/// rest is kept. Faults name `fileName`, or the path when it is empty.
std::shared_ptr<SettingsAsset> LoadSettingsAssetFromText(const std::string& path, std::string_view text,
                                                         std::string& error, const std::string& fileName = {});

} // namespace Game::Settings
