// The tutorial booted from the start scene: the player comes up behind a guard, crouches and swings the
// crowbar through the sneak attack; the guard is knocked out and the mission counts it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/physics/Physics.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/LocalServices.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Components/ComponentTools.h"
#include "game/Components/ComponentWeaponsPlayer.h"
#include "game/Components/SneakAttackSensor.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/FPS/FPSHandsAnimController.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Marketing/AdsManager.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Misc/PlatformUtils.h"
#include "game/Scenes/FatalFault.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"
#include "tests/game/Player/PlayerTestSupport.h"

namespace
{

class CrowbarTutorial : public ::testing::Test
{
protected:
    CrowbarTutorial()
    {
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::Device::SetDataPath(Data.Path.string());
        ResetProcess();
        Engine::AudioClips::Clear();
        Game::UserSettings::SetIsLegalAccepted();
        Game::UserSettings::SetAnalyticsOffered();
        Game::UserSettings::SetQualityLevel(2);
    }
    ~CrowbarTutorial() override
    {
        Services.reset();
        Runtime.reset();
        ResetProcess();
        Engine::AudioClips::Clear();
        Game::GameLog::SetEnabled(true);
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }
    static void ResetProcess()
    {
        Game::StartScene::ReleaseProfile();
        Game::Marketing::AdsManager::Shutdown();
        Game::Analytics::AnalyticsManager::Shutdown();
        Game::Marketing::ServiceSettings::Reset();
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
        Game::Localization::LocalizationManager::Shutdown();
        Game::AndroidUtils::ResetCache();
        Game::FatalFault::Clear();
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 900)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (done()) return true;
            Runtime->Tick(1.0f / 60.0f);
        }
        return done();
    }
    Game::Gameplay::GameplayDirector* Boot()
    {
        Runtime = std::make_unique<Engine::Runtime>();
        Services = std::make_unique<Engine::LocalServices>(*Runtime, Data.Path, Data.Path / "cloud");
        Services->SetLatency(0.05f);
        Engine::SceneFiles::Install(Runtime->Scenes());
        Runtime->Scenes().LoadSceneAsync("Start");
        Game::Gameplay::GameplayDirector* director = nullptr;
        RunUntil(
            [&]
            {
                Engine::Scene* active = Runtime->Scenes().ActiveScene();
                Engine::SceneObject* root = active ? active->FindRoot("Tutorial") : nullptr;
                auto* mission = root ? root->GetComponent<Game::GameScene>() : nullptr;
                director = mission ? mission->GameplayDirector() : nullptr;
                return director && director->IsGameRunning();
            });
        return director;
    }

    TestSupport::DeviceFixture Device;
    TempFolder Data;
    std::unique_ptr<Engine::Runtime> Runtime;
    std::unique_ptr<Engine::LocalServices> Services;
    std::string m_PreviousRoot;
};

} // namespace

TEST_F(CrowbarTutorial, ASneakAttackFromBehindKnocksOutTheGuardAndIsCounted)
{
    using namespace Game::Gameplay;
    GameplayDirector* director = Boot();
    ASSERT_NE(director, nullptr);
    Player* player = director->GetPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(director->Enemies().empty());
    Enemy* guard = director->Enemies().front();
    ASSERT_NE(guard->WeaponComponent(), nullptr);
    EXPECT_NE(guard->WeaponComponent()->CurrentWeapon(), nullptr) << "the guard carries its baton";

    // Up behind the guard, facing the way it faces.
    Engine::Vector3 forward = guard->Forward();
    forward.y = 0;
    forward = forward.Normalized();
    player->TeleportTo(guard->Position() - forward * 1.2f, forward, false, false);
    Runtime->Tick(1.0f / 60.0f);
    player->PlayerController()->Crouch();
    const bool active = RunUntil([&] { return player->SneakAttackSensor()->IsActive(); }, 120);
    ASSERT_TRUE(active);

    // Crouched, the camera is below the guard's hips: the player looks up at its back.
    Engine::Transform& camera = player->PlayerCamera()->GetSceneObject()->GetTransform();
    auto onGuard = [&]
    {
        Engine::RaycastHit hit;
        return Engine::Physics::SphereCast(camera.Position(), 0.05f, camera.Forward(), hit, 2.0f,
                                           player->SneakAttackSensor()->Mask()) &&
               hit.GetSceneObject()->IsChildOf(guard->GetSceneObject());
    };
    // The look pad is the HUD's; its turn is set on the camera as the controller would.
    RunUntil([&] { return !player->PlayerController()->IsChangingHeight(); }, 120);
    for (float pitch = 0; pitch > -30 && !onGuard(); pitch -= 1)
        camera.SetLocalEulerAngles({pitch, 0, 0});
    ASSERT_TRUE(onGuard());
    Runtime->Tick(1.0f / 60.0f);
    ASSERT_TRUE(player->SneakAttackSensor()->IsActive());

    TestSupport::OrderLog bus({"player.crowbar.disabled.enemy"});
    bool crowbarState = false;
    FPSHandsAnimController& hands = player->PlayerController()->FPSHandsController();
    dynamic_cast<ComponentWeaponsPlayer*>(player->WeaponComponent())->SneakAttack();
    EXPECT_TRUE(RunUntil(
        [&]
        {
            crowbarState = crowbarState || hands.IsToolActive();
            return !bus.Lines.empty();
        },
        120));
    EXPECT_TRUE(crowbarState);
    EXPECT_EQ(director->MissionStatistics().SneakAttacks, 1);
    EXPECT_TRUE(guard->IsAlive());
}
