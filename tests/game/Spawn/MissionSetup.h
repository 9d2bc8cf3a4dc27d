#pragma once
// A mission for spawn and director tests: the game's content, a director under a scene root that hands
// it a mission record, helpers that place spawn points and managers under the director, and item and
// chest records pointed at the stand-in templates for the length of a test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "game/User/User.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Spawn/SpawnPoints.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"

namespace TestSupport
{

/// A scene root that only hands out its record.
class RecordScene : public Game::IScene
{
public:
    bool IsReady() const override { return true; }
    const Game::SceneData* Data() const override { return HasData ? &Record : nullptr; }
    Game::InputModule::InputController* InputController() const override { return nullptr; }
    void Initialize(const Game::SceneData*) override {}
    void Deinitialize() override {}
    void Start() override {}

    Game::SceneData Record;
    bool HasData = true;
};

class MissionSetup : public MissionTest
{
protected:
    MissionSetup()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder =
            std::filesystem::temp_directory_path() / ("nightjar-mission-" + std::to_string(::getpid()) + "-" +
                                                      info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        Engine::Device::SetDataPath(Folder.string());
        Engine::Time::SetTimeScale(1);
        Game::Settings::SettingsManager::Shutdown();
        Game::Settings::SettingsManager::Initialize();
        Game::Messages::Initialize();
        Mission.m_ID = "Test";
        Mission.BuildFullID();
        Mission.LootPrice = {0, 0};
        Root.Record.SetSettings(&Mission);
    }
    ~MissionSetup() override
    {
        Profile.reset();
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
        Engine::Time::SetTimeScale(1);
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }

    /// A fresh profile in the test's data folder, handed over in the mission record.
    Game::User::User* MakeProfile()
    {
        Profile = std::make_unique<Game::User::User>();
        Root.Record.SetUser(Profile.get());
        return Profile.get();
    }

    /// Points an item record at the stand-in pickup template.
    Game::Settings::ItemSettings* Item(const std::string& id)
    {
        auto* item = Game::Settings::SettingsManager::GetSettings<Game::Settings::ItemSettings>(id);
        EXPECT_NE(item, nullptr) << id;
        if (item) item->TemplatePath = Engine::AssetRef<Engine::SceneTemplate>("Templates/Pickup");
        return item;
    }
    Game::Settings::LootChestSettings* Chest(const std::string& id)
    {
        auto* chest = Game::Settings::SettingsManager::GetSettings<Game::Settings::LootChestSettings>(id);
        EXPECT_NE(chest, nullptr) << id;
        if (chest) chest->m_TemplatePath = Engine::AssetRef<Engine::SceneTemplate>("Templates/LootChest");
        return chest;
    }

    template <class T>
    T* Point(const std::string& name, Engine::Vector3 position = Engine::Vector3::Zero(),
             Engine::SceneObject* parent = nullptr)
    {
        Engine::SceneObject* o = (parent ? parent : DirectorObject)->CreateChild(name);
        o->GetTransform().SetPosition(position);
        return o->AddComponent<T>();
    }
    template <class T> T* Manager(const std::string& name)
    {
        return DirectorObject->CreateChild(name)->AddComponent<T>();
    }
    Game::Gameplay::SpawnManager* AddSpawnManager()
    {
        Manager<Game::Gameplay::EffectManager>("Effects");
        return Manager<Game::Gameplay::SpawnManager>("Spawn");
    }
    void SetUp() override {}
    void InitializeDirector() { Director->Initialize(&Root); }

    std::filesystem::path Folder;
    Game::Settings::MissionSettings Mission;
    RecordScene Root;
    std::unique_ptr<Game::User::User> Profile;
};

} // namespace TestSupport
