#pragma once
// A fixture that plays the real tutorial in process as a player would: the boot, keys and mouse that
// walk and look, the HUD's buttons pressed through their operations, and a watchful crossing of the
// guards' hall that reads the guards' positions and facing and moves only when no guard can see the
// stretch ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/AI/Blackboard.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "game/Gameplay/Objectives/ObjectiveSequence.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Input/InputController.h"
#include "game/Localization/LocalizedText.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/MapScene.h"
#include "tests/game/TutorialBoot.h"

namespace TestSupport
{

class TutorialPlay : public TutorialBoot
{
public:
    static constexpr float DT = 1.0f / 60.0f;

    /// A point of the hall's crossing; at a covered one no guard can see the player, and he waits
    /// there until the stretch to the next covered one is out of every guard's sight.
    struct Stop
    {
        Engine::Vector3 At;
        bool Covered = false;
    };

protected:
    explicit TutorialPlay(uint64_t seed = 1)
    {
        // A seeded run, as the host seeds one: the guards' pauses do not hang on the tests run before.
        Engine::Random::InitState(seed);
    }
    ~TutorialPlay() override
    {
        Engine::Input::Reset();
        Game::InputModule::InputController::SetControlType(m_ControlType);
    }
    void Boot() { StartAtStartScene(); }
    void Frame() override { Runtime->Tick(DT); }
    Game::GameScene* Mission() const
    {
        Engine::Scene* active = Runtime->Scenes().ActiveScene();
        Engine::SceneObject* root =
            active && active->Name() == "Tutorial" ? active->FindRoot("Tutorial") : nullptr;
        return root ? root->GetComponent<Game::GameScene>() : nullptr;
    }
    Game::MapScene* CityMap() const
    {
        Engine::Scene* active = Runtime->Scenes().ActiveScene();
        Engine::SceneObject* root =
            active && active->Name() == "CityMap" ? active->FindRoot("CityMap") : nullptr;
        auto* map = root ? root->GetComponent<Game::MapScene>() : nullptr;
        return map && map->IsStarted() ? map : nullptr;
    }
    /// Boots and waits for the tutorial to run; the player takes the keys and the mouse.
    void StartTutorial()
    {
        Boot();
        ASSERT_TRUE(RunUntil(
            [&]
            {
                Game::GameScene* mission = Mission();
                Director = mission ? mission->GameplayDirector() : nullptr;
                return Director && Director->IsGameRunning();
            }));
        ThePlayer = Director->GetPlayer();
        ASSERT_NE(ThePlayer, nullptr);
        auto* manager = Director->GetGameplayManager<Game::Gameplay::ObjectivesManager>();
        ASSERT_NE(manager, nullptr);
        Sequence = manager->GetSceneObject()
                       ->GetComponentInChildren<Game::Gameplay::Objectives::ObjectiveSequence>();
        ASSERT_NE(Sequence, nullptr);
        Steps.clear();
        for (Game::Gameplay::Objectives::GameplayObjective* o : manager->Objectives())
            Steps[o->GetSceneObject()->Name()] = o;
        Game::InputModule::InputController::SetControlType(Game::InputModule::EControlType::KeyboardMouse);
        Engine::Input::SetCursorLockState(Engine::ECursorLockMode::Locked);
    }
    Game::Gameplay::Objectives::GameplayObjective* Step(const std::string& name) const
    {
        auto it = Steps.find(name);
        return it == Steps.end() ? nullptr : it->second;
    }
    /// Frames until the sequence has made the step its current one.
    bool Current(const std::string& name, int maxFrames = 120)
    {
        Game::Gameplay::Objectives::GameplayObjective* step = Step(name);
        return step && RunUntil([&] { return Sequence->CurrentObjective() == step; }, maxFrames);
    }
    /// The keys walk the player towards a point on the floor, as a player steering with them would.
    /// Stops there, or when `stop` is true, or after the time; true when the point was reached.
    bool WalkTo(float x, float z, const std::function<bool()>& stop = {}, float seconds = 30)
    {
        bool reached = false;
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i)
        {
            const Engine::Vector3 at = ThePlayer->Position();
            const float dx = x - at.x, dz = z - at.z, d = std::sqrt(dx * dx + dz * dz);
            if (d < 0.3f)
            {
                reached = true;
                break;
            }
            if (stop && stop()) break;
            const Engine::Transform& body = ThePlayer->GetSceneObject()->GetTransform();
            const Engine::Vector3 forward = body.Forward(), right = body.Right();
            Engine::Input::SetAxis("Horizontal", (dx * right.x + dz * right.z) / d);
            Engine::Input::SetAxis("Vertical", (dx * forward.x + dz * forward.z) / d);
            Frame();
        }
        Engine::Input::SetAxis("Horizontal", 0);
        Engine::Input::SetAxis("Vertical", 0);
        return reached;
    }
    /// Walks point after point; false when a point was not reached and `stop` did not end the walk.
    bool WalkRoute(const std::vector<Engine::Vector3>& route, const std::function<bool()>& stop = {})
    {
        for (const Engine::Vector3& p : route)
        {
            if (stop && stop()) return true;
            if (!WalkTo(p.x, p.z, stop) && !(stop && stop()))
            {
                ADD_FAILURE() << "walking to " << p.x << " " << p.z << ", stopped at "
                              << ThePlayer->Position().x << " " << ThePlayer->Position().z;
                return false;
            }
        }
        return true;
    }
    /// The first three lessons: the mouse turns, the keys walk, the HUD's crouch button.
    void PlayFirstLessons()
    {
        ASSERT_TRUE(Current("LookAround"));
        Game::GUI::Frontend* frontend = Mission()->Frontend();
        auto* lesson = frontend->GetView<Game::GUI::TutorialView>();
        ASSERT_TRUE(lesson && RunUntil([&] { return lesson->IsOpened(); }, 120)) << "the lessons' panel";
        EXPECT_TRUE(lesson->GetSceneObject()->FindChild("HintLook")->ActiveSelf());
        EXPECT_TRUE(ThePlayer->PlayerController()->IsMoveLocked()) << "looking comes first";
        Engine::Input::SetAxis("Mouse X", 1);
        ASSERT_TRUE(RunUntil([&] { return Step("LookAround")->IsCompleted(); }, 600));
        Engine::Input::SetAxis("Mouse X", 0);
        ASSERT_TRUE(Current("WalkAbout"));
        ASSERT_FALSE(ThePlayer->PlayerController()->IsMoveLocked());
        Frames(2);
        EXPECT_TRUE(lesson->IsOpened()) << "the panel stays up for the next lesson";
        EXPECT_TRUE(lesson->GetSceneObject()->FindChild("HintMove")->ActiveSelf());
        Game::Gameplay::Objectives::GameplayObjective* walk = Step("WalkAbout");
        const auto walked = [walk] { return walk->IsCompleted(); };
        for (int i = 0; i < 4 && !walked(); ++i)
            WalkTo(i % 2 == 0 ? 3.0f : 0.0f, 4, walked);
        ASSERT_TRUE(walked()) << "at " << ThePlayer->Position().x << " " << ThePlayer->Position().z;
        ASSERT_TRUE(Current("CrouchDown"));
        ThePlayer->PlayerController()->Crouch(); // the HUD's crouch button
        ASSERT_TRUE(RunUntil([&] { return Step("CrouchDown")->IsCompleted(); }, 120));
        ASSERT_TRUE(Current("AvoidGuards"));
        // Once the lessons' panel has gone the briefing pauses the run; its button resumes it.
        auto* briefing = frontend->GetView<Game::GUI::MissionBriefingView>();
        ASSERT_TRUE(briefing && RunUntil([&] { return briefing->IsOpened(); }, 120)) << "the briefing";
        EXPECT_FALSE(lesson->IsOpened());
        EXPECT_EQ(briefing->GetSceneObject()
                      ->FindChild("TextDescription")
                      ->GetComponent<Game::Localization::LocalizedText>()
                      ->TextID(),
                  4200);
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
        briefing->GetSceneObject()->GetComponentInChildren<Engine::UI::Button>(true)->Press();
        EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    }

    // ---- the watchful crossing ----

    /// The row of rooms from the start room to the guards' hall, door gap by door gap, ending in the
    /// covered pocket beside the hall's door.
    static std::vector<Engine::Vector3> RowToTheHall()
    {
        return {{4, 0, 4}, {10, 0, 4}, {18, 0, 4.5f}, {29, 0, 4.5f}, {30.5f, 0, 4.5f}};
    }
    /// The way across the hall: from the pocket by the door across the west aisle and along the screened
    /// way to the niche between the aisles, then across the east aisle and round the last shelf to the
    /// loot room's door and the go-to's point.
    static std::vector<Stop> HallCrossing()
    {
        return {{{30.5f, 0, 4.5f}, true},  {{30.6f, 0, 6}, false}, {{36.8f, 0, 6}, false},
                {{36.8f, 0, 4.6f}, true},  {{36.8f, 0, 6}, false}, {{42, 0, 6}, false},
                {{43.2f, 0, 5.5f}, false}, {{43.2f, 0, 4}, false}, {{46, 0, 4}, false}};
    }

    /// The guards on their feet and in their wits: a dizzy or dead one sees nothing.
    std::vector<Game::Gameplay::Enemy*> WatchingGuards() const
    {
        std::vector<Game::Gameplay::Enemy*> guards;
        for (Game::Gameplay::Enemy* guard : Director->GetSpawnManager()->SpawnedEnemies())
            if (guard && guard->IsAlive() && !(guard->Blackboard() && guard->Blackboard()->IsDizzy()))
                guards.push_back(guard);
        return guards;
    }
    /// Whether a guard standing at `at` has a clear line from his eyes to a crouched player's head at
    /// the point.
    static bool InLineOfSight(Engine::Vector3 at, Engine::Vector3 point)
    {
        const Engine::Vector3 eyes = at + Engine::Vector3(0, 1.75f, 0);
        const Engine::Vector3 head = point + Engine::Vector3(0, 0.8f, 0);
        return !Engine::Physics::Linecast(eyes, head, nullptr, Game::Gameplay::Utils::LayerMasks::Default,
                                          Engine::EQueryTriggerInteraction::Ignore);
    }
    /// Whether a guard at `at`, walking with the velocity, leaves the point well behind his back.
    static bool WalkingAwayFrom(Engine::Vector3 at, Engine::Vector3 velocity, Engine::Vector3 point)
    {
        velocity.y = 0;
        Engine::Vector3 to = point - at;
        to.y = 0;
        if (velocity.Magnitude() < 0.5f || to.Magnitude() < 1) return false;
        return Engine::Vector3::Angle(velocity, to) >= BackAngle;
    }
    /// Whether the way from one point to the next is out of the sight of every guard, where each stands
    /// and where his walk takes him in the next seconds, or behind the backs of those who could see it.
    /// A guard who stands, or whose walk meets a wall within those seconds, may turn: his back does not
    /// help.
    bool WayClear(Engine::Vector3 from, Engine::Vector3 to) const
    {
        const float length = Engine::Vector3::Distance(from, to);
        const int samples = std::max(2, static_cast<int>(length / 0.25f) + 1);
        const auto seenFrom = [&](Engine::Vector3 at, const Engine::Vector3* away)
        {
            for (int i = 0; i <= samples; ++i)
            {
                const Engine::Vector3 p = Engine::Vector3::Lerp(from, to, static_cast<float>(i) / samples);
                if (InLineOfSight(at, p) && !(away && WalkingAwayFrom(at, *away, p))) return true;
            }
            return false;
        };
        for (Game::Gameplay::Enemy* guard : WatchingGuards())
        {
            Engine::Vector3 velocity = guard->Velocity();
            velocity.y = 0;
            const float speed = velocity.Magnitude();
            if (speed < 0.5f)
            {
                if (seenFrom(guard->Position(), nullptr)) return false;
                continue;
            }
            const Engine::Vector3 direction = velocity * (1 / speed);
            Engine::RaycastHit wall;
            // From knee height just ahead of him, clear of his own body.
            const Engine::Vector3 origin = guard->Position() + Engine::Vector3(0, 0.5f, 0) + direction * 0.5f;
            const bool turns = Engine::Physics::Raycast(
                origin, direction, &wall, speed * LookAhead + WallStop - 0.5f,
                Game::Gameplay::Utils::LayerMasks::Default, Engine::EQueryTriggerInteraction::Ignore);
            if (turns)
            {
                Engine::Vector3 stop = wall.Point() - direction * WallStop;
                stop.y = guard->Position().y;
                if (seenFrom(guard->Position(), nullptr) || seenFrom(stop, nullptr)) return false;
                continue;
            }
            for (float ahead = 0; ahead <= LookAhead; ahead += 0.5f)
                if (seenFrom(guard->Position() + velocity * ahead, &velocity)) return false;
        }
        return true;
    }
    /// Crosses stop by stop: from a covered stop on only when the whole way to the next covered one is
    /// clear. True once the go-to is won; false when the phase restarts (seen), or the time runs out.
    bool CrossWatchfully(const std::vector<Stop>& stops, float seconds = 240)
    {
        Game::Gameplay::Objectives::GameplayObjective* avoid = Step("AvoidGuards");
        const auto seen = [&] { return Director->IsRestartingTutorialPhase(); };
        const auto over = [&] { return avoid->IsCompleted() || seen(); };
        const int frames = static_cast<int>(seconds / DT);
        int frame = 0;
        for (size_t i = 0; i < stops.size() && !over(); ++i)
        {
            if (stops[i].Covered && i + 1 < stops.size())
            {
                size_t next = i + 1;
                while (next + 1 < stops.size() && !stops[next].Covered)
                    ++next;
                const auto clear = [&]
                {
                    Engine::Vector3 from = ThePlayer->Position();
                    for (size_t k = i + 1; k <= next; ++k)
                    {
                        if (!WayClear(from, stops[k].At)) return false;
                        from = stops[k].At;
                    }
                    return true;
                };
                while (!over() && !clear() && frame < frames)
                {
                    Frame();
                    ++frame;
                }
                if (frame >= frames) return false;
            }
            if (i + 1 < stops.size() && !WalkTo(stops[i + 1].At.x, stops[i + 1].At.z, over) && !over())
                return false;
        }
        RunUntil(over, 60);
        return avoid->IsCompleted() && !seen();
    }

    /// Degrees off a guard's facing beyond which the player counts as behind him.
    static constexpr float BackAngle = 110;
    /// Seconds of a walking guard's way that the player reckons with.
    static constexpr float LookAhead = 1;
    /// How far short of a wall a walking guard stops and turns.
    static constexpr float WallStop = 1.9f;

    Game::Gameplay::GameplayDirector* Director = nullptr;
    Game::Gameplay::Player* ThePlayer = nullptr;
    Game::Gameplay::Objectives::ObjectiveSequence* Sequence = nullptr;
    std::map<std::string, Game::Gameplay::Objectives::GameplayObjective*> Steps;
    Game::InputModule::EControlType m_ControlType = Game::InputModule::InputController::ControlType();
};

} // namespace TestSupport
