#include "app/DataFolder.h"

#include <filesystem>
#include <system_error>

#include "app/HostLog.h"
#include "engine/device/Preferences.h"
#include "engine/serialization/AtomicFile.h"
#include "game/User/User.h"

namespace Host
{

const std::vector<std::string>& SavedFiles()
{
    static const std::vector<std::string> files{Game::User::User::FILE_NAME, Engine::Preferences::FILE_NAME};
    return files;
}

bool TakeDataFolder(const std::string& folder, Engine::DataFolderLock& lock)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
    {
        Error("nightjar: cannot make the data folder '" + folder + "': " + ec.message());
        return false;
    }
    // One process owns a data folder; a second one stops before it reads anything there.
    std::string why;
    switch (lock.Acquire(folder, &why))
    {
    case Engine::DataFolderLock::EResult::Locked: break;
    case Engine::DataFolderLock::EResult::Unlocked:
        Say(Engine::ELogLevel::Warning, "nightjar: " + why);
        return true;
    case Engine::DataFolderLock::EResult::InUse:
    case Engine::DataFolderLock::EResult::Failed: Error("nightjar: " + why); return false;
    }
    // Saves of a process that died before their rename left temporaries; only the game's own go.
    Engine::AtomicFile::RemoveTemporaries(folder, SavedFiles());
    return true;
}

} // namespace Host
