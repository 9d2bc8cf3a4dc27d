/*
 * Drives the initialise, run, reset and de-initialise calls of managers and gameplay objects and
 * checks what their hooks see and in which order they fire. The recording classes override the
 * protected hooks, write one "verb name" entry per hook into a log owned by the test, and copy the
 * director and the flag as they stand inside the initialising hook. A test must therefore set Log
 * before it calls anything else on them. Further tests check that the director shares the spawn
 * manager's enemy list and that components can be added by their registered names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/BaseBehaviour/GameplayObject.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Managers/GameplayManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"

using namespace Game::Gameplay;

namespace
{

/// Records each hook with what it sees of its own state.
class RecordingManager : public GameplayManager
{
public:
    std::vector<std::string>* Log = nullptr;
    GameplayDirector* SeenDirector = nullptr;
    // Starts as true so that a later false proves the hook ran and read the flag; a hook that
    // never fired would leave it true and fail the test.
    bool InitializedInHook = true;

protected:
    void OnInitialize(GameplayDirector* director) override
    {
        GameplayManager::OnInitialize(director);
        SeenDirector = Director();
        InitializedInHook = IsInitialized();
        Log->push_back("init " + Name());
    }
    void OnRun() override { Log->push_back("run " + Name()); }
    void OnResetGameplay() override { Log->push_back("reset " + Name()); }
    void OnDeinitialize() override { Log->push_back("deinit " + Name()); }
};

class RecordingObject : public GameplayObject
{
public:
    std::vector<std::string>* Log = nullptr;
    GameplayDirector* SeenDirector = nullptr;
    bool InitializedInHook = true;

protected:
    // Doesn't call the base hook, yet the test still expects the director to be seen, so storing
    // the director can't depend on an override passing the call on.
    void OnInitialize() override
    {
        SeenDirector = Director();
        InitializedInHook = IsInitialized();
        Log->push_back("init " + Name());
    }
    void OnReset() override { Log->push_back("reset " + Name()); }
    void OnDeinitialize() override { Log->push_back("deinit " + Name()); }
};

// Overrides nothing, so the base class's own hooks are what runs.
class PlainObject : public GameplayObject
{
};

} // namespace

class GameplayLifecycle : public TestSupport::MissionTest
{
};

TEST_F(GameplayLifecycle, HooksSeeTheDirectorStoredAndTheObjectNotYetInitialised)
{
    std::vector<std::string> log;
    auto* manager = DirectorObject->CreateChild("Spawning")->AddComponent<RecordingManager>();
    auto* object = DirectorObject->CreateChild("Door")->AddComponent<RecordingObject>();
    // Both write to the same log, so the order between manager and object is checked too, not just
    // the order within each.
    manager->Log = object->Log = &log;
    EXPECT_FALSE(manager->IsInitialized());
    EXPECT_FALSE(object->IsInitialized());

    manager->Initialize(Director);
    object->Initialize(Director);
    EXPECT_EQ(manager->SeenDirector, Director);
    EXPECT_EQ(object->SeenDirector, Director);
    // The flag rises only after the hook has returned: false as recorded inside it, true when read
    // from outside just afterwards.
    EXPECT_FALSE(manager->InitializedInHook);
    EXPECT_FALSE(object->InitializedInHook);
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_TRUE(object->IsInitialized());

    manager->Run();
    object->Reset();
    manager->ResetGameplay();
    object->Deinitialize();
    manager->Deinitialize();
    EXPECT_TRUE(manager->IsInitialized()) << "de-initialising never clears the flag";
    EXPECT_TRUE(object->IsInitialized());
    EXPECT_EQ(manager->Director(), Director) << "nor the director";
    EXPECT_EQ(object->Director(), Director);
    // Seven public calls give exactly seven entries; a hook fired twice, or not at all, would
    // break the comparison.
    const std::vector<std::string> expected = {"init Spawning",  "init Door",      "run Spawning",
                                               "reset Door",     "reset Spawning", "deinit Door",
                                               "deinit Spawning"};
    EXPECT_EQ(log, expected);
}

TEST_F(GameplayLifecycle, AManagerNeverInitialisedStillRunsResetsAndDeinitialises)
{
    std::vector<std::string> log;
    auto* manager = DirectorObject->CreateChild("Traps")->AddComponent<RecordingManager>();
    manager->Log = &log;
    // None of these calls depends on Initialize having come first, so an override can run with a
    // null director and has to allow for it.
    manager->Run();
    manager->ResetGameplay();
    manager->Deinitialize();
    EXPECT_EQ(log, (std::vector<std::string>{"run Traps", "reset Traps", "deinit Traps"}));
    EXPECT_FALSE(manager->IsInitialized());
    EXPECT_EQ(manager->Director(), nullptr);
}

TEST_F(GameplayLifecycle, BaseHooksOnlyKeepTheTwoFields)
{
    auto* object = DirectorObject->CreateChild("Prop")->AddComponent<PlainObject>();
    object->Initialize(Director);
    object->Reset();
    object->Deinitialize();
    EXPECT_TRUE(object->IsInitialized());
    EXPECT_EQ(object->Director(), Director);

    // The city map brings its audio manager up without a director.
    auto* audio = Scene->CreateObject("MenuAudio")->AddComponent<AudioManager>();
    // A null director still raises the flag, so IsInitialized() being true doesn't mean that
    // Director() can be dereferenced.
    audio->Initialize(nullptr);
    EXPECT_TRUE(audio->IsInitialized());
    EXPECT_EQ(audio->Director(), nullptr);
}

TEST_F(GameplayLifecycle, TheDirectorHandsOutTheSpawnManagersOwnEnemyList)
{
    EXPECT_TRUE(Director->Enemies().empty()) << "no spawn manager, no enemies";
    auto* spawn = DirectorObject->CreateChild("Spawn")->AddComponent<SpawnManager>();
    Director->SetSpawnManager(spawn);
    // Compares addresses, not contents: two empty lists would be equal even if the director kept
    // its own.
    EXPECT_EQ(&Director->Enemies(), &spawn->SpawnedEnemies()) << "the very list, not a copy";
    auto* enemy = Scene->CreateObject("Guard")->AddComponent<Enemy>();
    // Pushing into the manager's list is enough for the director to report the enemy; no separate
    // registration takes place.
    spawn->SpawnedEnemies().push_back(enemy);
    ASSERT_EQ(Director->Enemies().size(), 1u);
    EXPECT_EQ(Director->Enemies()[0], enemy);
}

TEST_F(GameplayLifecycle, ScenesNameTheClassesByTheirRegisteredNames)
{
    const char* names[] = {"Game.Gameplay.GameplayDirector",
                           "Game.Gameplay.SpawnManager",
                           "Game.Gameplay.EffectManager",
                           "Game.Gameplay.AudioManager",
                           "Game.Gameplay.Player",
                           "Game.Gameplay.Enemy",
                           "Game.Gameplay.HUDRadarInfo",
                           "Game.Gameplay.GameplayEffect",
                           "Game.Gameplay.MaterialAlphaEffect",
                           "Game.Gameplay.AudioPlayer",
                           "Game.Gameplay.AudioRestorableObject",
                           "Game.Gameplay.LightsController",
                           "Game.Gameplay.NavMeshObjectHelper",
                           "Game.Gameplay.OutOfPlayerTurningObject",
                           "Game.Gameplay.RandomObjectActivator",
                           "Game.Gameplay.DestroyObjects"};
    // All sixteen go on the one director object, which already carries a GameplayDirector, so a
    // second component of that type is accepted as well. The name is printed on failure to show
    // which lookup broke.
    for (const char* name : names)
        EXPECT_NE(DirectorObject->AddComponent(name), nullptr) << name;
    const Engine::TypeInfo* player = Engine::TypeRegistry::Instance().Find("Game.Gameplay.Player");
    // Stops the test here, since the checks below dereference the pointer.
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsA("Game.Gameplay.Agent"));
    EXPECT_TRUE(player->IsA("Game.BaseBehaviour"));
    EXPECT_TRUE(Engine::TypeRegistry::Instance()
                    .Find("Game.Gameplay.SpawnManager")
                    ->IsA("Game.Gameplay.GameplayManager"));
    EXPECT_TRUE(Engine::TypeRegistry::Instance()
                    .Find("Game.Gameplay.AudioPlayer")
                    ->IsA("Game.Gameplay.GameplayObject"));
}
