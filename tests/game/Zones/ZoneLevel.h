#pragma once
// A small level from tests/fixtures/zones/ built into the mission scene: its "Director" (with the effect
// and spawn managers and a player point) takes the place of the test's own director, is initialised with
// a mission record, and spawns the game's player. Helpers move the player and step frames.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "tests/game/Spawn/MissionSetup.h"

namespace TestSupport
{

class ZoneLevel : public MissionSetup
{
protected:
    static constexpr float DT = 1.0f / 32;

    /// Builds the fixture and initialises its director; false when the file does not build cleanly.
    bool Load(const std::string& name)
    {
        std::ifstream file(std::string(NIGHTJAR_SOURCE_DIR) + "/tests/fixtures/zones/" + name);
        std::stringstream text;
        text << file.rdbuf();
        DirectorObject->SetName("UnusedDirector");
        std::vector<std::string> problems;
        const bool built = Engine::SceneFiles::BuildFromText(text.str(), name, *Scene, &problems);
        EXPECT_TRUE(built && problems.empty()) << name << ": " << (problems.empty() ? "" : problems.front());
        Engine::SceneObject* level = Scene->FindRoot("Director");
        if (!built || !level || level == DirectorObject) return false;
        Engine::DestroyImmediate(DirectorObject);
        DirectorObject = level;
        Director = level->GetComponent<Game::Gameplay::GameplayDirector>();
        if (!Director) return false;
        InitializeDirector();
        return true;
    }
    /// Load, then spawn the player at the level's player point.
    bool LoadAndSpawn(const std::string& name)
    {
        if (!Load(name)) return false;
        Game::Gameplay::SpawnManager* spawn = Director->GetSpawnManager();
        Player = spawn ? spawn->SpawnPlayer() : nullptr;
        Director->SetIsGameRunning(true);
        return Player != nullptr;
    }
    Engine::SceneObject* Find(const std::string& path) const
    {
        Engine::SceneObject* o = Scene->FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    template <class T> T* Get(const std::string& path) const
    {
        Engine::SceneObject* o = Find(path);
        T* t = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t;
    }
    /// Puts the player there (his transform only, as a walk would) and steps `seconds`.
    void WalkTo(Engine::Vector3 position, float seconds = 0.1f)
    {
        Player->GetTransform().SetPosition(position);
        Run(seconds, DT);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Runtime.Tick(DT);
    }

    Game::Gameplay::Player* Player = nullptr;
};

} // namespace TestSupport
