#pragma once
// The device's key-value store: integers, floats and texts under text keys, kept in a file in the data
// folder and saved atomically on every set.
#include <string>
#include <string_view>

namespace Engine
{

class Preferences
{
public:
    static constexpr const char* FILE_NAME = "preferences.json";

    /// Loads the store from a file, replacing what it held. A missing file gives an empty store; an entry
    /// that breaks the layout (a number beyond any double, 1e400, among them) is dropped with a logged
    /// line and the rest is kept. A file that cannot be read at all is reported (false, with the file and
    /// fault), gives an empty store and is moved aside as "<file>.corrupt-<UTC time>"; where even that
    /// fails, nothing is written over it during the run. A FIFO or a device in the file's place is neither
    /// opened nor moved: reported (false), the store lives in memory for the run.
    static bool Open(std::string path, std::string* error = nullptr);
    /// Forgets the file and every value (the store then lives in memory only, and says so once when a
    /// change is not saved).
    static void Close();
    static const std::string& FilePath();

    /// The stored value, or `fallback` when the key is absent or holds another type.
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string fallback = {});
    static bool HasKey(std::string_view key);

    /// Each setter stores the value and saves the store. A float must be finite (else it is refused and
    /// logged): the file's reader takes back every finite float the writer writes.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes the store to its file; false when that fails (reported once per distinct fault), the file
    /// must be kept, or there is no file (never one in the current folder).
    static bool Save();
};

} // namespace Engine
