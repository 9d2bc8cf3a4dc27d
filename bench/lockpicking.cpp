// Lock-picking costs: one frame of running minigames (five columns, ten moving riders, the pick
// travelling through and meeting zones and riders), and a launch from LaunchGame to the minigame on
// screen. Each at the expected load (one game), 10x and 100x.
#include <benchmark/benchmark.h>

#include <any>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/LockItems/ILockpickMission.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/User/InventoryUserData.h"
#include "tests/game/Gameplay/LockItems/LockTestSupport.h"

using namespace LockTest;

namespace
{

/// Test columns whose riders sweep up and down clear of the pick's path, so the pick passes.
void AddMovingColumns(TestSupport::MemoryContent& content)
{
    // The two patterns mirror each other around 0: the upper rider goes from 0.3 to 0.5 and back,
    // the lower from -0.3 to -0.5 and back. The space between them never gets narrower than 0.6,
    // and each sweep ends where it began, so it can repeat without a jump.
    Pattern(content, "SweepHigh", LockRiderType::Upper, 0.3f, {{0.5f, 1, 0.05f}, {0.3f, 1, 0.05f}}, 0.1f);
    Pattern(content, "SweepLow", LockRiderType::Bottom, -0.3f, {{-0.5f, 1, 0.05f}, {-0.3f, 1, 0.05f}}, 0.1f);
    // The ids join group and name with a dot and must match the entries added here. Two patterns
    // in each of the five columns make the ten riders.
    content.Add<Game::Settings::ColumnSettings>("ColumnSetting", "Sweep").m_MovePatternIDs = {
        "MovePattern.SweepHigh", "MovePattern.SweepLow"};
    auto& lockpicking = content.GameAsset().Lockpicking;
    // Only key 1 is filled, which is the value StartGame and LaunchGame are given below; another
    // value would find no preset here.
    lockpicking.Presets = {{1, {Behaviour(Columns(5, "ColumnSetting.Sweep"), false, true)}}};
}

// Builds the games side by side, 10 units apart, and keeps them all busy: after each tick, waiting
// picks are sent off and finished games restarted. Both belong to the measured time.
void BM_MinigameFrame(benchmark::State& state)
{
    TestSupport::MemoryContent content;
    AddMovingColumns(content);
    Game::Messages::Initialize();
    Engine::Time::SetTimeScale(1);
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Bench");
    const int games = static_cast<int>(state.range(0));
    std::vector<Minigame> minigames;
    int lockpicks = 3;
    for (int i = 0; i < games; ++i)
    {
        Engine::SceneObject* parent = scene->CreateObject("Lock" + std::to_string(i));
        parent->GetTransform().SetPosition({0, 0, 10.0f * static_cast<float>(i)});
        Minigame m = BuildMinigame(parent);
        // The stock of picks is read through a reference to the local count, and nothing lowers
        // it, so each game always sees 3 and cannot run out during the measurement.
        m.Game->Initialize(
            nullptr, [](bool) {}, [] {}, [&lockpicks] { return lockpicks; });
        minigames.push_back(m);
    }
    // An inactive pick is taken as the sign that a game is not running. The root is switched on
    // first, then the old round is stopped and a new one begun with a fresh case state. The call
    // before the loop also makes the first start, so StopGame has to cope with a game that has not
    // been started yet.
    auto restartIdle = [&]
    {
        for (Minigame& m : minigames)
            if (!m.Pick->IsActive())
            {
                m.Root->SetActive(true);
                m.Game->StopGame();
                m.Game->StartGame(1, std::make_shared<LockCaseCurrentState>(false));
            }
    };
    restartIdle();
    for (auto _ : state)
    {
        runtime.Tick(1.0f / 60.0f);
        // A move is made only from the start position, so a pick already travelling is left alone
        // and one that is back sets off again straight away.
        for (Minigame& m : minigames)
            if (m.Pick->State() == MovingState::StayingOnStartLockingPosition) m.Game->MakeMove();
        restartIdle();
    }
    state.SetItemsProcessed(state.iterations() * games);
    Game::Messages::Deinitialize();
}
BENCHMARK(BM_MinigameFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The least a lockpick manager needs from a mission: difficulty 1, no helpers, and an inventory of
// its own. The frontend, statistics and lights are null, so code run under this mission must
// accept their absence.
class BenchMission : public Game::Gameplay::ILockpickMission
{
public:
    BenchMission() : Inventory_([](Game::User::UserData*) {})
    {
        // The id must equal the LockpickID set in the benchmark's content. Every manager gets its
        // own mission, hence its own 1,000 picks.
        Inventory_.Add("Tool.Lockpick", 1000, false);
    }
    Game::GUI::Frontend* Frontend() const override { return nullptr; }
    Game::User::InventoryUserData* Inventory() const override { return &Inventory_; }
    Game::Analytics::MissionStatistics* Statistics() const override { return nullptr; }
    Game::Gameplay::LightsController* LightController() const override { return nullptr; }
    int MissionDifficulty() const override { return 1; }
    bool IsTutorial() const override { return false; }
    bool IsPursuit() const override { return false; }
    bool HasTool(std::string_view) const override { return false; }
    float EasierLockpickFraction() const override { return 0; }
    void FreezePlayer(Engine::Transform*) override {}
    void ReleasePlayer() override {}
    // Mutable because the const Inventory() hands out a pointer through which the stock can be
    // changed.
    mutable Game::User::InventoryUserData Inventory_;
};

// Counts LockpickingStarted messages from all games together; the sender is ignored. It derives
// from Engine::Object so that it can be registered as a subscriber.
class StartCounter : public Engine::Object
{
public:
    int Started = 0;
    void OnStarted(Engine::Object*, const std::any&) { ++Started; }
};

/// The game's content folder beside this source file's folder (the benchmark runs from the build tree).
std::string ContentRoot()
{
    // Two steps up from the source file: /src/bench/lockpicking.cpp leads to /src/content.
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content")
        .lexically_normal()
        .string();
}

// Times a launch of all games at once, up to the tick in which the last one reports its start.
// Managers and their templates are set up once, outside the timing, and reused by every iteration.
void BM_LaunchToStarted(benchmark::State& state)
{
    TestSupport::MemoryContent content;
    AddMovingColumns(content);
    content.GameAsset().Tools.LockpickID = "Tool.Lockpick";
    const std::string previousRoot = Engine::Resources::ContentRoot();
    // The settings come from memory, but the minigame template is loaded from the content folder.
    // The previous root is put back at the end, because the setting is global and would carry over
    // to whatever runs next in the process.
    Engine::Resources::SetContentRoot(ContentRoot());
    Game::Messages::Initialize();
    Engine::Time::SetTimeScale(1);
    StartCounter counter;
    Game::Messages::Subscribe(Game::MessageID::Lock::LockpickingStarted, &counter, &StartCounter::OnStarted);
    {
        // The inner block destroys the runtime, and the components with it, before the bus is shut
        // down below.
        Engine::Runtime runtime;
        Engine::Scene* scene = runtime.Scenes().CreateScene("Bench");
        runtime.Scenes().SetActiveScene(scene);
        const int games = static_cast<int>(state.range(0));
        std::vector<Game::Gameplay::LockpickManager*> managers;
        for (int i = 0; i < games; ++i)
        {
            Engine::SceneObject* root = scene->CreateObject("Director" + std::to_string(i));
            auto* director = root->AddComponent<Game::Gameplay::GameplayDirector>();
            auto* manager =
                root->CreateChild("LockpickManager")->AddComponent<Game::Gameplay::LockpickManager>();
            manager->SetGameTemplate("Templates/Lockpicking/LockpickGame");
            manager->SetSpawnPosition({0, -100000, 10.0f * static_cast<float>(i)});
            manager->SetMission(std::make_shared<BenchMission>());
            manager->Initialize(director);
            // On failure the manager is not added to the list, which leaves it shorter than the
            // number of games; the loop below uses that as its sign to stop.
            if (!manager->Game())
            {
                state.SkipWithError("the minigame template did not load");
                break;
            }
            managers.push_back(manager);
        }
        for (auto _ : state)
        {
            // Without this check, the wait below would go on for games that were never launched.
            if (managers.size() != static_cast<size_t>(games)) break;
            // Reset before launching, so that a start reported from within LaunchGame itself is
            // counted too.
            counter.Started = 0;
            for (auto* manager : managers)
                manager->LaunchGame(1, nullptr, std::make_shared<LockCaseCurrentState>(false));
            // Ticks until as many starts have arrived as there are games. This is the loop's only
            // exit, so each launch has to raise the message.
            while (counter.Started < games)
                runtime.Tick(1.0f / 60.0f);
            // Stopping the games is kept out of the time, yet it has to happen so that every
            // iteration launches from a stopped state.
            state.PauseTiming();
            for (auto* manager : managers)
                manager->StopGame();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * games);
    }
    Game::Messages::Deinitialize();
    Engine::Resources::SetContentRoot(previousRoot);
}
BENCHMARK(BM_LaunchToStarted)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
