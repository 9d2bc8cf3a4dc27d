#pragma once
// A mission scene for gameplay tests: the game's content folder, its audio manifest, fresh device
// preferences, a data folder of its own, a runtime with one scene and a plain director object that tests
// fill themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/Json.h"
#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"

namespace TestSupport
{

/// Loads the game's audio manifest, as the host does at start-up.
inline size_t LoadAudioManifest()
{
    std::string text, error;
    EXPECT_TRUE(Engine::Resources::ReadText("Audio/manifest", text, &error)) << error;
    Engine::AudioClipManifest manifest;
    Engine::JsonError jsonError;
    EXPECT_TRUE(Engine::Json::Read(text, manifest, &jsonError, "Audio/manifest.json"));
    return Engine::AudioClips::Load(manifest, "Audio/manifest.json");
}

class MissionTest : public ::testing::Test
{
protected:
    MissionTest()
    {
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::AudioClips::Clear();
        LoadAudioManifest();
        Scene = Runtime.Scenes().CreateScene("Mission");
        Runtime.Scenes().SetActiveScene(Scene);
        DirectorObject = Scene->CreateObject("Director");
        Director = DirectorObject->AddComponent<Game::Gameplay::GameplayDirector>();
    }
    ~MissionTest() override
    {
        Engine::AudioClips::Clear();
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }

    /// Runs frames of `dt` for `seconds`.
    void Run(float seconds, float dt = 1.0f / 32)
    {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i)
            Runtime.Tick(dt);
    }
    /// A template of the game's content under the director.
    Engine::SceneObject* Instantiate(const std::string& path, Engine::SceneObject* parent = nullptr)
    {
        Engine::SceneObject* o = Engine::Templates::Instantiate(Engine::AssetRef<Engine::SceneTemplate>(path),
                                                                parent ? parent : DirectorObject, Scene);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    static std::shared_ptr<const Engine::AudioClip> Clip(const char* name)
    {
        auto clip = Engine::AudioClips::Find(name);
        EXPECT_NE(clip, nullptr) << name;
        return clip;
    }

    TestSupport::DeviceFixture Device;
    /// What the test saves (a profile) goes here, never into the current folder.
    DataFolder Data;
    Engine::Runtime Runtime;
    Engine::Scene* Scene = nullptr;
    Engine::SceneObject* DirectorObject = nullptr;
    Game::Gameplay::GameplayDirector* Director = nullptr;

private:
    std::string m_PreviousRoot;
};

} // namespace TestSupport
