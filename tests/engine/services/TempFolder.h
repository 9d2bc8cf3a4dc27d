#pragma once
// A fresh folder under the system's temporary folder, removed with its contents at the end of the test;
// and one that is the device's data folder for the length of a test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/device/Device.h"

struct TempFolder
{
    std::filesystem::path Path;

    /// `kind` tells apart two folders of one test.
    explicit TempFolder(std::string_view kind = {})
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        const std::string prefix = kind.empty() ? std::string("nightjar-") : "nightjar-" + std::string(kind) + "-";
        Path = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }

    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::filesystem::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
};

/// A fresh data folder for what a test saves (the profile); the previous one is set back at the end.
struct DataFolder : TempFolder
{
    DataFolder() : TempFolder("data"), m_Previous(Engine::Device::DataPath())
    {
        Engine::Device::SetDataPath(Path.string());
    }
    ~DataFolder() { Engine::Device::SetDataPath(m_Previous); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::string m_Previous;
};
