// The device's preference store at 1k, 10k and 100k keys: one set (which saves the whole store) and the
// opening of the file. Both should grow linearly with the number of keys. The file lives on a memory file
// system where there is one, so the disk's flush does not hide the store's own cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Preferences.h"

namespace
{
namespace fs = std::filesystem;

/// A preference file of `keys` keys of the three kinds, a third each.
struct StoreFile
{
    fs::path Folder;
    std::string File;

    explicit StoreFile(int64_t keys)
    {
        Engine::Log::SetLevel(Engine::ELogLevel::Off);
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        Folder = base / ("nightjar-bench-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(keys));
        fs::remove_all(Folder, ec);
        fs::create_directories(Folder);
        File = (Folder / Engine::Preferences::FILE_NAME).string();
        std::string ints, floats, strings;
        for (int64_t i = 0; i < keys; ++i)
        {
            const std::string key = "\"Key" + std::to_string(i) + "\":";
            std::string& section = i % 3 == 0 ? ints : i % 3 == 1 ? floats : strings;
            if (!section.empty()) section += ",";
            section += key + (i % 3 == 0   ? std::to_string(i)
                              : i % 3 == 1 ? std::to_string(static_cast<double>(i) * 0.1)
                                           : "\"value " + std::to_string(i) + "\"");
        }
        std::ofstream(File) << "{\"ints\":{" << ints << "},\"floats\":{" << floats << "},\"strings\":{" << strings
                            << "}}";
    }
    ~StoreFile()
    {
        Engine::Preferences::Close();
        std::error_code ec;
        fs::remove_all(Folder, ec);
    }
};

void BM_PreferencesSet(benchmark::State& state)
{
    StoreFile file(state.range(0));
    if (!Engine::Preferences::Open(file.File)) state.SkipWithError("the file does not open");
    int value = 0;
    for (auto _ : state)
        Engine::Preferences::SetInt("Key0", ++value);
    state.counters["keys"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PreferencesSet)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PreferencesOpen(benchmark::State& state)
{
    StoreFile file(state.range(0));
    for (auto _ : state)
        if (!Engine::Preferences::Open(file.File)) state.SkipWithError("the file does not open");
    state.counters["keys"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PreferencesOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
