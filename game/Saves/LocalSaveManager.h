#pragma once
// Reads and writes the profile file: a binary object stream whose only object is the profile's JSON
// text. Writes go through a temporary file and a rename, so a failed save leaves the previous file.
#include <string>

namespace Game
{

class LocalSaveManager
{
public:
    enum class ELoadResult : int
    {
        Loaded = 0,
        Missing = 1,
        /// The file exists but its stream cannot be read.
        Unreadable = 2
    };

    /// Writes the file; failures are logged.
    void SaveData(const std::string& json, const std::string& path);
    void Save(const std::string& json, const std::string& path) { SaveData(json, path); }
    /// The JSON text of the file; "" when the file is missing or cannot be read (logged).
    std::string LoadData(const std::string& path);
    std::string LoadData(const std::string& path, ELoadResult& result);
    std::string Load(const std::string& path) { return LoadData(path); }
    void Delete(const std::string& path);
};

} // namespace Game
