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
        /// The file was read but its stream is not a profile stream.
        Unreadable = 2,
        /// The file exists but cannot be read (an I/O error).
        ReadFailed = 3,
        /// Something other than a regular file or a folder stands there (a FIFO, a device): not opened.
        NotRegular = 4
    };

    /// Writes the file; false when that fails (logged, with the reason in `error`), the old file kept.
    bool SaveData(const std::string& json, const std::string& path, std::string* error = nullptr);
    void Save(const std::string& json, const std::string& path) { SaveData(json, path); }
    /// The JSON text of the file; "" when the file is missing or cannot be read (logged).
    std::string LoadData(const std::string& path);
    /// With the result, and the file's bytes whenever it could be read (for keeping a corrupt copy).
    std::string LoadData(const std::string& path, ELoadResult& result, std::string* bytes = nullptr);
    std::string Load(const std::string& path) { return LoadData(path); }
    void Delete(const std::string& path);
};

} // namespace Game
