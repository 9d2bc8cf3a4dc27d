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

    /// Loads the store from a file, replacing what it held. A missing file gives an empty store; a file
    /// that is not a valid store is reported (false, with the file and fault) and gives an empty store.
    static bool Open(std::string path, std::string* error = nullptr);
    /// Forgets the file and every value (the store then lives in memory only).
    static void Close();
    static const std::string& FilePath();

    /// The stored value, or `fallback` when the key is absent or holds another type.
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string fallback = {});
    static bool HasKey(std::string_view key);

    /// Each setter stores the value and saves the store.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes the store to its file; false when that fails (reported).
    static bool Save();
};

} // namespace Engine
