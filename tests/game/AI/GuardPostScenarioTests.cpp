// A guard post built from a scene file and stepped headless: one guard sees a standing player, the
// guard 15 m away learns of it, and the player is lost behind a wall; in a second run a crouching
// player in front of the guard raises the suspicion marker until the guard is aware of him.
#include <gtest/gtest.h>

#include <any>
#include <fstream>
#include <sstream>

#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "tests/game/AI/AITestSupport.h"

using namespace Game::Gameplay;

namespace
{

class MarkerLog : public Engine::Object
{
public:
    MarkerLog()
    {
        Game::Messages::Subscribe(Game::MessageID::HUD::RadarShowItem, this, &MarkerLog::OnShow);
        Game::Messages::Subscribe(Game::MessageID::HUD::RadarHideItem, this, &MarkerLog::OnHide);
    }
    ~MarkerLog() override
    {
        // The subscriptions name this object, so they have to end before it does.
        Game::Messages::Unsubscribe(Game::MessageID::HUD::RadarShowItem, this, &MarkerLog::OnShow);
        Game::Messages::Unsubscribe(Game::MessageID::HUD::RadarHideItem, this, &MarkerLog::OnHide);
    }
    void OnShow(Engine::Object*, const std::any&) { Lines.push_back(Now + " show"); }
    void OnHide(Engine::Object*, const std::any&) { Lines.push_back(Now + " hide"); }
    // Set by the test before each tick, so every line tells the frame in which its message came.
    std::string Now;
    std::vector<std::string> Lines;
};

class GuardPost : public TestSupport::MissionTest
{
protected:
    GuardPost()
    {
        Game::Messages::Initialize();
        std::ifstream file(std::string(NIGHTJAR_SOURCE_DIR) + "/tests/game/AI/Fixtures/GuardPost.json");
        std::stringstream text;
        text << file.rdbuf();
        Level = Runtime.Scenes().CreateScene("GuardPost");
        Runtime.Scenes().SetActiveScene(Level);
        std::vector<std::string> problems;
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(text.str(), "GuardPost.json", *Level, &problems));
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        LevelDirector = Level->FindRoot("Director")->GetComponent<GameplayDirector>();
        auto* spawns = Level->FindRoot("Director")->GetComponentInChildren<SpawnManager>();
        LevelDirector->SetSpawnManager(spawns);
        // Set before any agent is initialized with a pointer to these settings.
        Settings.Health = 100;
        for (const char* name : {"GuardA", "GuardB"})
        {
            auto* guard = Level->FindRoot(name)->GetComponent<Enemy>();
            guard->Initialize(LevelDirector, &Settings);
            guard->Spawn(nullptr);
            // Shared facts go to the enemies in this list, so a guard left out would hear nothing
            // from the other.
            spawns->SpawnedEnemies().push_back(guard);
        }
        // The loop above adds GuardA first, so the indices follow its order.
        A = spawns->SpawnedEnemies()[0];
        B = spawns->SpawnedEnemies()[1];
        // The player agent of the game comes with its own parts; a stand-in carries what the senses read.
        Engine::SceneObject* o = Level->CreateObject("Player");
        o->SetTag("Player");
        o->SetLayer(Utils::Layers::Player);
        auto* box = o->AddComponent<Engine::BoxCollider>();
        box->SetSize({0.6f, 1.8f, 0.6f});
        // Half the height, so the box stands on the player's position and reaches from 0 to 1.8 m.
        box->SetCenter({0, 0.9f, 0});
        Player = o->AddComponent<TestSupport::StandInPlayer>();
        Player->Initialize(LevelDirector, &Settings);
        Player->Spawn(nullptr);
        LevelDirector->SetPlayer(Player);
    }
    // Pairs with the Initialize call in the constructor.
    ~GuardPost() override { Game::Messages::Deinitialize(); }

    // Returns the first fact of the kind that is still valid, or null. Superseded facts stay in
    // memory, so the validity check is needed to see that a sighting no longer counts.
    const Fact* FactOf(Enemy* e, EFactType type) const
    {
        for (const Fact* f : e->Facts()->Facts())
            if (f->Type == type && f->IsValid) return f;
        return nullptr;
    }

    Engine::Scene* Level = nullptr;
    GameplayDirector* LevelDirector = nullptr;
    Game::Settings::EnemyAgentSettings Settings;
    Enemy* A = nullptr;
    Enemy* B = nullptr;
    TestSupport::StandInPlayer* Player = nullptr;
};

} // namespace

TEST_F(GuardPost, AStandingPlayerIsSeenSharedAndLostBehindTheWall)
{
    Player->Place({2, 0, 10}, {-1, 0, 0});
    Run(0.5f);
    ASSERT_EQ(A->Sensors()->Eyes()->Target(), Player);
    EXPECT_EQ(B->Sensors()->Eyes()->Target(), nullptr) << "B faces away";
    const Fact* shared = FactOf(B, EFactType::TargetVisual);
    ASSERT_NE(shared, nullptr);
    // The sender shows that B learned of the player from A and did not see him itself.
    EXPECT_EQ(shared->Sender.Get(), static_cast<IAIEntity*>(A));
    EXPECT_EQ(B->Targets()->Target()->TargetAgent(), Player) << "B's target is the player A saw";

    Player->Place({-4, 0, 12}, {-1, 0, 0});
    Run(1);
    EXPECT_EQ(A->Sensors()->Eyes()->Target(), nullptr);
    const Fact* lost = FactOf(A, EFactType::TargetLost);
    ASSERT_NE(lost, nullptr);
    // The point comes from the last sighting at (2, 0, 10) facing -x: 2 - 1.5 = 0.5. The player's
    // real place behind the wall, (-4, 0, 12), must not leak into it.
    EXPECT_EQ(lost->Position, (Engine::Vector3{0.5f, 0, 10})) << "1.5 m ahead of where he was last seen";
    EXPECT_EQ(A->Targets()->Target()->Type(), ETargetType::Position);
    EXPECT_EQ(B->Targets()->Target()->Type(), ETargetType::Position) << "the loss reached B as well";
    EXPECT_EQ(FactOf(A, EFactType::TargetVisual), nullptr) << "the sighting was superseded";
}

TEST_F(GuardPost, ACrouchingPlayerRaisesTheMarkerUntilTheGuardIsAware)
{
    MarkerLog log;
    Player->Crouching = true;
    Player->Place({0, 0, 5}, {0, 0, -1});
    float aware = -1;
    // At most 64 frames of 1/32 s, or 2 s; the loop ends early once the guard is aware.
    for (int frame = 1; frame <= 64 && aware < 0; ++frame)
    {
        log.Now = std::to_string(frame);
        Runtime.Tick(1.0f / 32);
        if (A->Sensors()->Eyes()->Target() == Player) aware = frame / 32.0f;
    }
    // Also catches a guard who never became aware, as the value is then still -1. Together with
    // the next check it allows frames 25 to 31, since 24/32 is 0.75 and 32/32 is 1.
    ASSERT_GT(aware, 0.75f);
    EXPECT_LT(aware, 1.0f);
    // Exactly one show and one hide: the marker must neither flicker nor be shown anew each frame.
    ASSERT_EQ(log.Lines.size(), 2u);
    EXPECT_NE(log.Lines[0].find("show"), std::string::npos);
    EXPECT_NE(log.Lines[1].find("hide"), std::string::npos);
    EXPECT_TRUE(A->IsAlerted());
    EXPECT_NE(FactOf(B, EFactType::TargetVisual), nullptr);
}
