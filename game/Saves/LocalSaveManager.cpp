/*
 * Converts between the profile's JSON text and the file's bytes, leaving file access to AtomicFile
 * and the format to ObjectStream. The loading overloads meet in the one with a result, where
 * ELoadResult tells apart the cases that return an empty text; a missing file is not logged, the
 * other failures are.
 */
#include "game/Saves/LocalSaveManager.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/ObjectStream.h"
#include "game/Misc/GameLog.h"

namespace Game
{

bool LocalSaveManager::SaveData(const std::string& json, const std::string& path, std::string* error)
{
    std::string why;
    if (Engine::AtomicFile::Write(path, Engine::ObjectStream::WriteString(json), &why)) return true;
    GameLog::Error("Saving '" + path + "' failed: " + why);
    if (error) *error = why;
    return false;
}

std::string LocalSaveManager::LoadData(const std::string& path)
{
    ELoadResult result;
    return LoadData(path, result);
}

std::string LocalSaveManager::LoadData(const std::string& path, ELoadResult& result, std::string* read)
{
    switch (Engine::AtomicFile::KindOf(path))
    {
    case Engine::AtomicFile::EKind::Missing: result = ELoadResult::Missing; return {};
    case Engine::AtomicFile::EKind::Other:
        result = ELoadResult::NotRegular;
        GameLog::Error("Reading '" + path + "' refused: not a regular file");
        return {};
    // A folder goes on to the read as well, so if that fails it is reported as ReadFailed, not
    // NotRegular.
    case Engine::AtomicFile::EKind::Regular:
    case Engine::AtomicFile::EKind::Folder: break;
    }
    std::string bytes;
    std::string error;
    if (!Engine::AtomicFile::Read(path, bytes, &error))
    {
        result = ELoadResult::ReadFailed;
        GameLog::Error("Reading '" + path + "' failed: " + error);
        return {};
    }
    // Handed over before the stream is parsed, so the caller has the bytes even when the result is
    // Unreadable.
    if (read) *read = bytes;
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
    // A file that is already gone leaves the error code clear, so nothing is logged.
    if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
    if (ec) GameLog::Error("Deleting '" + path + "' failed: " + ec.message());
}

} // namespace Game
