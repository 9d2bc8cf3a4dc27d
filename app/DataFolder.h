#pragma once
// The host's data folder: made when missing, owned by this process for the run, and cleared of what
// interrupted saves of the game's own files left in it.
#include <string>
#include <vector>

#include "engine/device/DataFolderLock.h"

namespace Host
{

/// The files the game saves in the data folder itself.
const std::vector<std::string>& SavedFiles();

/// Makes and takes the folder; false when the run must stop (said on standard error). A folder that can
/// hold no lock (read-only, without a lock file) is used without one, and said once.
bool TakeDataFolder(const std::string& folder, Engine::DataFolderLock& lock);

} // namespace Host
