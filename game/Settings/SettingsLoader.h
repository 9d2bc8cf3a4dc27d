#pragma once
// Loads settings assets from the content resources.
#include <memory>
#include <string>

#include "game/Settings/Settings.h"

namespace Game::Settings
{

/// The asset at a resource path ("Settings/Settings_Items"), or null when there is none. Faults are
/// logged with the file and position; the records read before a fault are kept.
std::shared_ptr<SettingsAsset> LoadSettingsAssetResource(const std::string& path);

} // namespace Game::Settings
