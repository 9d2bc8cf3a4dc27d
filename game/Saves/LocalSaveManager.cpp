#include "game/Saves/LocalSaveManager.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/ObjectStream.h"
#include "game/Misc/GameLog.h"

namespace Game
{

void LocalSaveManager::SaveData(const std::string& json, const std::string& path)
{
    std::string error;
    if (!Engine::AtomicFile::Write(path, Engine::ObjectStream::WriteString(json), &error))
        GameLog::Error("Saving '" + path + "' failed: " + error);
}

std::string LocalSaveManager::LoadData(const std::string& path)
{
    ELoadResult result;
    return LoadData(path, result);
}

std::string LocalSaveManager::LoadData(const std::string& path, ELoadResult& result)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
    {
        result = ELoadResult::Missing;
        return {};
    }
    std::string bytes;
    std::string error;
    if (!Engine::AtomicFile::Read(path, bytes, &error))
    {
        result = ELoadResult::Unreadable;
        GameLog::Error("Reading '" + path + "' failed: " + error);
        return {};
    }
    std::optional<std::string> text = Engine::ObjectStream::ReadString(bytes, &error);
    if (!text)
    {
        result = ELoadResult::Unreadable;
        GameLog::Error("Reading '" + path + "' failed: " + error);
        return {};
    }
    result = ELoadResult::Loaded;
    return *text;
}

void LocalSaveManager::Delete(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
    if (ec) GameLog::Error("Deleting '" + path + "' failed: " + ec.message());
}

} // namespace Game
