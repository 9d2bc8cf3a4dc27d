// A catcher guarding a walled room, played headless through the mission flow: the level file
// (tests/fixtures/ai/CatcherMission.json) is built by the scene loader, its mission root brings up the
// director, which spawns the game's player and a catcher from its template. The catcher walks his
// route unaware of a crouching player kept behind him, takes a standing player in front of him at
// the next look, runs him down and catches him; the mission takes a life and respawns both; then a
// noise behind the wall draws him through the door to inspect it and search about it until his alert
// ends, and he goes back to his route.
#include <gtest/gtest.h>

#include <any>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/serialization/SceneFile.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/AI/Sensors/ComponentSensors.h"
#include "game/AI/Sensors/SensorEyes.h"
#include "game/AI/Sensors/SensorWaypoints.h"
#include "game/AI/StateMachines/AIStateMachine.h"
#include "game/AI/StateMachines/EnemyAIStateMachines.h"
#include "game/AI/States/LookingForTarget.h"
#include "game/AI/States/PatrolState.h"
#include "game/AI/States/PursuitStates.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "game/Gameplay/Waypoints/Waypoint.h"
#include "game/Messages/MessageID.h"
#include "game/Scenes/GameScene.h"
#include "game/Settings/GameSettings.h"
#include "tests/game/Spawn/MissionSetup.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

constexpr float DT = 1.0f / 60;

/// A noise the test makes at its object's place; it records who came to inspect it.
class NoiseProbe : public Game::BaseBehaviour, public IAttractiveObject
{
public:
    Vector3 Position() const override { return BaseBehaviour::Position(); }
    float MaxDistance() const override { return 15; }
    void Inspect(Agent* agent) override { InspectedBy.push_back(agent); }
    void Appear() { Game::Messages::Send(Game::MessageID::Noise::Appeared, this); }
    std::vector<Agent*> InspectedBy;
};

/// What the mission announces, in order, with the frame it came in.
class Announcements : public Engine::Object
{
public:
    struct Line
    {
        std::string_view ID;
        int Frame = 0;
        Engine::Object* Sender = nullptr;
        std::any Param;
    };

    Announcements()
    {
        Game::Messages::Subscribe(Alerted, this, &Announcements::OnAlerted);
        Game::Messages::Subscribe(Marker, this, &Announcements::OnMarker);
        Game::Messages::Subscribe(Catched, this, &Announcements::OnCatched);
        Game::Messages::Subscribe(Noise, this, &Announcements::OnNoise);
    }
    ~Announcements() override
    {
        Game::Messages::Unsubscribe(Alerted, this, &Announcements::OnAlerted);
        Game::Messages::Unsubscribe(Marker, this, &Announcements::OnMarker);
        Game::Messages::Unsubscribe(Catched, this, &Announcements::OnCatched);
        Game::Messages::Unsubscribe(Noise, this, &Announcements::OnNoise);
    }
    void OnAlerted(Engine::Object* sender, const std::any& param) { Add(Alerted, sender, param); }
    void OnMarker(Engine::Object* sender, const std::any& param) { Add(Marker, sender, param); }
    void OnCatched(Engine::Object* sender, const std::any& param) { Add(Catched, sender, param); }
    void OnNoise(Engine::Object* sender, const std::any& param) { Add(Noise, sender, param); }
    std::vector<Line> Of(std::string_view id, size_t from = 0) const
    {
        std::vector<Line> found;
        for (size_t i = from; i < Lines.size(); ++i)
            if (Lines[i].ID == id) found.push_back(Lines[i]);
        return found;
    }

    int Frame = 0;
    std::vector<Line> Lines;

    static constexpr std::string_view Alerted = Game::MessageID::Enemy::Alerted;
    static constexpr std::string_view Marker = Game::MessageID::HUD::RadarShowItem;
    static constexpr std::string_view Catched = Game::MessageID::Player::Catched;
    static constexpr std::string_view Noise = Game::MessageID::Noise::Appeared;

private:
    void Add(std::string_view id, Engine::Object* sender, const std::any& param)
    {
        Lines.push_back({id, Frame, sender, param});
    }
};

/// The errors logged while it lives.
class ErrorLog
{
public:
    ErrorLog()
    {
        Engine::Log::SetSink(
            [this](Engine::ELogLevel level, std::string_view m)
            {
                if (level >= Engine::ELogLevel::Error) Lines.emplace_back(m);
            });
    }
    ~ErrorLog() { Engine::Log::SetSink({}); }
    std::vector<std::string> Lines;
};

class CatcherMission : public TestSupport::MissionSetup
{
protected:
    CatcherMission()
    {
        std::ifstream file(std::string(NIGHTJAR_FIXTURES) + "/ai/CatcherMission.json");
        std::stringstream text;
        text << file.rdbuf();
        // The level brings its own director under its mission root.
        DirectorObject->SetName("UnusedDirector");
        std::vector<std::string> problems;
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(text.str(), "CatcherMission.json", *Scene, &problems));
        EXPECT_TRUE(problems.empty()) << problems.front();
        Engine::DestroyImmediate(DirectorObject);
        DirectorObject = nullptr;
        Director = nullptr;
        MissionRoot = Scene->FindRoot("Mission")->GetComponent<Game::GameScene>();
        Noise = Scene->FindRoot("Noise")->AddComponent<NoiseProbe>();
    }

    /// Initialises and starts the mission as the loading screen does, and steps until it runs.
    bool BringUp(bool practice = false)
    {
        Root.Record.SetIsPracticeMode(practice);
        MissionRoot->Initialize(&Root.Record);
        if (!RunUntil([&] { return MissionRoot->IsReady(); }, 1)) return false;
        MissionRoot->Start();
        Director = MissionRoot->GameplayDirector();
        if (!Director || !RunUntil([&] { return Director->IsGameRunning(); }, 3)) return false;
        Catcher = Director->GetSpawnManager()->SpawnedEnemies().empty()
                      ? nullptr
                      : Director->GetSpawnManager()->SpawnedEnemies().front();
        ThePlayer = Director->GetPlayer();
        return Catcher && ThePlayer;
    }

    /// One frame, after `keep` has placed the player for it.
    void Step()
    {
        if (Keep) Keep();
        ++Log.Frame;
        Runtime.Tick(DT);
    }
    /// Steps until the condition holds; false after `seconds`.
    bool RunUntil(const std::function<bool()>& condition, float seconds)
    {
        for (int i = 0, n = static_cast<int>(seconds / DT); i < n; ++i)
        {
            if (condition()) return true;
            Step();
        }
        return condition();
    }

    template <class S> bool IsIn() const
    {
        return dynamic_cast<S*>(Catcher->StateMachine()->CurrentState()) != nullptr;
    }
    Vector3 Flat(Vector3 v) const { return {v.x, 0, v.z}; }
    /// The player placed at the offset from the catcher along his facing (negative: behind him).
    void PlaceAlongFacing(float metres)
    {
        const Vector3 forward = Flat(Catcher->Forward()).Normalized();
        Engine::Transform& t = ThePlayer->GetTransform();
        // At his own height: pressed into the floor he could not stand up.
        t.SetPosition(Flat(Catcher->Position()) + forward * metres + Vector3{0, t.Position().y, 0});
        t.SetForward(forward * (metres > 0 ? -1.0f : 1.0f));
    }
    std::string WaypointName() const
    {
        const Waypoint* w = Catcher->Sensors()->WayPoints()->CurrentWaypoint();
        return w ? w->GetSceneObject()->Name() : "";
    }

    ErrorLog Errors;
    Game::GameScene* MissionRoot = nullptr;
    NoiseProbe* Noise = nullptr;
    Enemy* Catcher = nullptr;
    Player* ThePlayer = nullptr;
    Announcements Log;
    std::function<void()> Keep;
};

TEST_F(CatcherMission, TheCatcherPatrolsCatchesTheStandingPlayerAndSearchesWhereTheNoiseWas)
{
    ASSERT_TRUE(BringUp());
    ASSERT_NE(dynamic_cast<CatcherAIStateMachine*>(Catcher->StateMachine()), nullptr) << "the catcher's kind";
    EXPECT_EQ(Director->Lives(), 3);
    EXPECT_TRUE(Errors.Lines.empty()) << Errors.Lines.front() << ": an unarmed catcher is no fault";
    ComponentPlayerController* controller = ThePlayer->PlayerController();
    ASSERT_NE(controller, nullptr);

    // His route, walked in full, with the player crouching 3 m behind him all along.
    controller->Crouch();
    Keep = [&] { PlaceAlongFacing(-3); };
    std::vector<std::string> route;
    bool quiet = true;
    const bool walked = RunUntil(
        [&]
        {
            if (IsIn<PatrolState>() && (route.empty() || route.back() != WaypointName()))
                route.push_back(WaypointName());
            quiet = quiet && Catcher->Facts()->Facts().empty() && !Catcher->IsAlerted() &&
                    Catcher->Sensors()->Eyes()->Target() == nullptr;
            return route.size() == 5;
        },
        90);
    ASSERT_TRUE(walked) << route.size() << " legs";
    EXPECT_EQ(route, (std::vector<std::string>{"W1", "W2", "W3", "W1", "W2"}));
    EXPECT_GT(Log.Frame * DT, 10.0f) << "at least the 10 s asked for";
    EXPECT_TRUE(quiet) << "no fact, alert or sighting while he is crouched behind";
    EXPECT_TRUE(Log.Of(Game::MessageID::Enemy::Alerted).empty());
    EXPECT_TRUE(Log.Of(Game::MessageID::HUD::RadarShowItem).empty()) << "no suspicion marker";

    // Facing along his leg to W2, he finds the player standing 8 m ahead at his next look.
    ASSERT_TRUE(RunUntil([&] { return Flat(Catcher->Forward()).Normalized().x > 0.98f; }, 5));
    controller->StandUp();
    ASSERT_FALSE(ThePlayer->IsCrouching());
    Keep = nullptr;
    PlaceAlongFacing(8);
    const int placed = Log.Frame;
    ASSERT_TRUE(RunUntil([&] { return Catcher->Sensors()->Eyes()->Target() == ThePlayer; }, 1));
    const int seen = Log.Frame;
    EXPECT_LE((seen - placed) * DT, 0.15f + DT) << "taken at the next scan";
    const auto alerts = Log.Of(Game::MessageID::Enemy::Alerted);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].Sender, static_cast<Engine::Object*>(Catcher));
    EXPECT_EQ(Game::Messages::ParamValue(alerts[0].Param, 0.0f), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return IsIn<PursuitState>(); }, 1));
    // The machine looks every 0.2 s of summed frame times, which at 60 fps lands a frame late.
    EXPECT_LE((Log.Frame - seen) * DT, 0.2f + DT + 1e-4f) << "pursued at the machine's next look";
    const size_t beforeCatch = Log.Lines.size();
    ASSERT_TRUE(RunUntil([&] { return !Log.Of(Game::MessageID::Player::Catched).empty(); }, 10));
    const auto catches = Log.Of(Game::MessageID::Player::Catched, beforeCatch);
    ASSERT_EQ(catches.size(), 1u);
    EXPECT_EQ(catches[0].Sender, static_cast<Engine::Object*>(ThePlayer));
    EXPECT_EQ(Game::Messages::ParamObject<Enemy>(catches[0].Param), Catcher) << "the message names him";
    EXPECT_TRUE(IsIn<CatchState>());
    EXPECT_EQ(ThePlayer->Health(), 0);

    // The mission takes a life and respawns both; he is back on his route.
    ASSERT_TRUE(RunUntil([&] { return !Director->IsGameRunning(); }, 2));
    EXPECT_EQ(Director->Lives(), 2);
    ASSERT_TRUE(RunUntil([&] { return Director->IsGameRunning(); }, 5));
    EXPECT_GT(ThePlayer->Health(), 0);
    EXPECT_TRUE(Catcher->Facts()->Facts().empty()) << "his memory starts afresh";
    ASSERT_TRUE(RunUntil([&] { return IsIn<PatrolState>(); }, 1));

    // The player waits out of sight in the closed cell; a noise is made beyond the wall 12 m from him.
    Keep = [&] { ThePlayer->GetTransform().SetPosition({-10, 0, -10}); };
    ASSERT_TRUE(RunUntil(
        [&]
        { return IsIn<PatrolState>() && Vector3::Distance(Catcher->Position(), Noise->Position()) <= 12; },
        60));
    const size_t beforeNoise = Log.Lines.size();
    Noise->Appear();
    ASSERT_EQ(Log.Of(Game::MessageID::Noise::Appeared, beforeNoise).size(), 1u);
    EXPECT_EQ(Log.Of(Game::MessageID::Enemy::Alerted, beforeNoise).size(), 1u);
    EXPECT_TRUE(Catcher->IsAlerted());
    ASSERT_TRUE(RunUntil([&] { return IsIn<PursuitState>(); }, 0.5f)) << "he goes to it";
    ASSERT_TRUE(RunUntil([&] { return !Noise->InspectedBy.empty(); }, 20)) << "he reached it";
    EXPECT_EQ(Noise->InspectedBy, std::vector<Agent*>{Catcher});
    EXPECT_LT(Vector3::Distance(Flat(Catcher->Position()), Flat(Noise->Position())), 1.0f);
    EXPECT_GT(Catcher->Position().z, 5.0f) << "through the door, beyond the wall";

    // He searches about it while alerted, then goes back to his route.
    ASSERT_TRUE(RunUntil([&] { return IsIn<LookingForTarget>(); }, 1));
    float searched = 0, farthest = 0, calm = 0;
    bool continuous = true;
    const bool patrols = RunUntil(
        [&]
        {
            if (IsIn<LookingForTarget>())
            {
                searched += DT;
                if (!Catcher->IsAlerted()) calm += DT;
                farthest =
                    std::max(farthest, Vector3::Distance(Flat(Catcher->Position()), Flat(Noise->Position())));
            }
            else if (!IsIn<PatrolState>())
                continuous = false;
            return IsIn<PatrolState>();
        },
        40);
    ASSERT_TRUE(patrols);
    EXPECT_GT(searched, 1.0f);
    EXPECT_TRUE(continuous) << "one search, straight back to the route";
    EXPECT_LE(calm, 0.2f + 2 * DT + 1e-4f) << "the search ends with the alert, at the machine's next look";
    EXPECT_LT(farthest, 6.0f) << "within the seeking range of the noise";
    EXPECT_FALSE(Catcher->IsAlerted());
    EXPECT_EQ(Noise->InspectedBy.size(), 1u);
}

/// The same level as an ordinary mission (false) and as a practice mission (true).
class CatcherPractice : public CatcherMission, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CatcherPractice, InPracticeTheCatcherIsAHologramThatNeverShowsItsDissolve)
{
    const bool practice = GetParam();
    ASSERT_TRUE(BringUp(practice));
    EXPECT_EQ(Director->IsPraticeMode(), practice);
    std::vector<Engine::Renderer*> renderers =
        Catcher->GetSceneObject()->GetComponentsInChildren<Engine::Renderer>(false);
    ASSERT_FALSE(renderers.empty());
    const Engine::Material* asset =
        Game::Settings::SettingsManager::GameSettings()->Materials.EnemyHologramMaterial.Get();
    ASSERT_NE(asset, nullptr);
    const Engine::Material* first = renderers.front()->MaterialAt(0);
    for (Engine::Renderer* r : renderers)
        for (size_t slot = 0; slot < r->MaterialCount(); ++slot)
        {
            const Engine::Material* m = r->MaterialAt(slot);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->Name() == "Hologram", practice) << m->Name();
            if (!practice) continue;
            EXPECT_EQ(m, first) << "one copy in every slot";
            EXPECT_NE(m, asset) << "a copy, not the shared asset";
        }
    EXPECT_EQ(Catcher->DissolveMaterials().empty(), practice);

    // Dead, the body dissolves over 3 s after 2 s; a hologram keeps its look.
    Catcher->Kill();
    RunUntil([] { return false; }, 5.5f);
    EXPECT_FALSE(Catcher->IsDissolving());
    int dissolved = 0;
    for (Engine::Renderer* r : renderers)
        for (size_t slot = 0; slot < r->MaterialCount(); ++slot)
        {
            const Engine::Material* m = r->MaterialAt(slot);
            if (practice)
            {
                EXPECT_EQ(m, first);
                EXPECT_FALSE(m->HasFloat("_Progress"));
            }
            else if (m->HasFloat("_Progress"))
            {
                EXPECT_EQ(m->GetFloat("_Progress"), 1);
                ++dissolved;
            }
        }
    EXPECT_EQ(dissolved > 0, !practice);
}

INSTANTIATE_TEST_SUITE_P(OrdinaryAndPractice, CatcherPractice, ::testing::Bool());

} // namespace
