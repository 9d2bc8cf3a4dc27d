// The frame-rate meter's frame with its running monitors, and the set-up of today's daily mission over a
// catalogue of daily missions whose history holds all but one of them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "game/Managers/DailyMissionManager.h"
#include "game/Performance/PerformanceMonitor.h"
#include "game/Scenes/SceneData.h"
#include "game/Settings/MissionSettings.h"
#include "game/User/HistoryUserData.h"
#include "game/User/User.h"
#include "tests/game/TestSupport.h"

namespace
{

// Built by appending: g++ 12 warns falsely on a literal plus a temporary string.
std::string Name(const char* prefix, int i)
{
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

using Game::Performance::MinFPSMonitor;
using Game::Performance::PerformanceMonitor;

// One meter frame that closes a window, so that every running monitor is updated (the frame that costs
// the most); range(0) monitors running.
void BM_MeterFrame(benchmark::State& state)
{
    Engine::Log::SetLevel(Engine::ELogLevel::Off);
    Engine::Runtime runtime;
    runtime.Scenes().SetActiveScene(runtime.Scenes().CreateScene("Level"));
    std::vector<std::shared_ptr<MinFPSMonitor>> monitors;
    for (int i = 0; i < state.range(0); ++i)
    {
        auto monitor = PerformanceMonitor::GetMonitor<MinFPSMonitor>();
        monitor->MinFPSThreshold = 15;
        monitor->Start(0);
        monitors.push_back(monitor);
    }
    PerformanceMonitor* meter = PerformanceMonitor::Instance();
    for (auto _ : state)
    {
        meter->Measure(1.0f);
        benchmark::DoNotOptimize(meter->FPS());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MeterFrame)->Arg(4)->Arg(40)->Arg(400);

struct DailyCatalogue
{
    TestSupport::MemoryContent Content;
    Engine::Runtime Runtime;
    std::filesystem::path Folder;
    std::unique_ptr<Game::User::User> User;
    std::vector<Game::User::HistoryUserData::DailyMissionRecord> History;

    explicit DailyCatalogue(int count)
    {
        Engine::Log::SetLevel(Engine::ELogLevel::Off);
        Folder = std::filesystem::temp_directory_path() /
                 Name("nightjar-bench-daily-", static_cast<int>(::getpid()));
        std::filesystem::create_directories(Folder);
        Engine::Device::SetDataPath(Folder.string());
        for (int scene = 0; scene < 3; ++scene)
            Content.Add<Game::Settings::MissionSettings>("Mission", Name("M", scene)).Scene =
                Name("S", scene);
        const Engine::DateTime start = Engine::DateTime::FromUtc(2020, 1, 1);
        for (int i = 0; i < count; ++i)
        {
            const std::string id = Name("D", i);
            Content.Add<Game::Settings::DailyMissionSettings>("DailyMission", id).m_MissionID =
                Name("Mission.M", i % 3);
            // Every daily mission but the last was offered on an earlier day.
            if (i + 1 < count) History.push_back({Name("DailyMission.D", i), start.AddDays(i), false});
        }
        Engine::Clock::SetUtcNow(start.AddDays(count + 1));
        User = std::make_unique<Game::User::User>();
    }
    ~DailyCatalogue()
    {
        User.reset();
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
};

// Entering the map on a new day: the claim check and the pick of the one daily mission not yet offered.
void BM_DailySetUp(benchmark::State& state)
{
    DailyCatalogue catalogue(static_cast<int>(state.range(0)));
    Game::SceneData entry;
    for (auto _ : state)
    {
        state.PauseTiming();
        catalogue.User->History().SetDailyMissions(catalogue.History);
        Game::Gameplay::DailyMissionManager manager;
        state.ResumeTiming();
        manager.Initialize(catalogue.User.get(), &entry);
        benchmark::DoNotOptimize(manager.DailyMission());
        state.PauseTiming();
        manager.Deinitialize();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DailySetUp)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
