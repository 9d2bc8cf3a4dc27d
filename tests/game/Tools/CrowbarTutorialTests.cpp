// The tutorial booted from the start scene: the player comes up behind a guard, crouches and swings the
// crowbar through the sneak attack; the guard is knocked out and the mission counts it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Components/ComponentTools.h"
#include "game/Components/ComponentWeaponsPlayer.h"
#include "game/Components/SneakAttackSensor.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/FPS/FPSHandsAnimController.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/StartScene.h"
#include "tests/game/Player/PlayerTestSupport.h"
#include "tests/game/TutorialBoot.h"

namespace
{

class CrowbarTutorial : public TestSupport::TutorialBoot
{
protected:
    Game::Gameplay::GameplayDirector* Boot()
    {
        StartAtStartScene();
        return RunningDirector();
    }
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
