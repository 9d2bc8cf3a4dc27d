// Fuzzes the device-preferences reader: any file content opens as a store or is refused (an empty
// store then), and a store that opened is saved as a file that opens to the same store.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/device/Preferences.h"
#include "engine/serialization/AtomicFile.h"

namespace
{
/// A folder of this process, removed when the fuzzer exits. In memory where the system offers it:
/// every save is flushed to disk.
struct TempFolder
{
    static std::filesystem::path Base()
    {
        std::error_code ec;
        return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                             : std::filesystem::temp_directory_path();
    }
    explicit TempFolder(const std::string& prefix) : Path(Base() / (prefix + std::to_string(getpid())))
    {
        std::filesystem::create_directories(Path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::filesystem::path Path;
};

std::string ReadAll(const std::string& path)
{
    std::string text;
    if (!Engine::AtomicFile::Read(path, text)) std::abort();
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Engine::Preferences;
    Engine::Log::SetLevel(Engine::ELogLevel::Off);
    static const TempFolder folder("nightjar-fuzz-prefs-");
    const std::string dir = folder.Path.string();
    const std::string path = dir + "/" + Preferences::FILE_NAME;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    const bool opened = Preferences::Open(path);
    if (!opened && Preferences::HasKey("")) std::abort();
    if (opened)
    {
        if (!Preferences::Save()) std::abort();
        const std::string first = ReadAll(path);
        if (!Preferences::Open(path) || !Preferences::Save()) std::abort();
        if (ReadAll(path) != first) std::abort();
    }
    Preferences::Close();
    return 0;
}
