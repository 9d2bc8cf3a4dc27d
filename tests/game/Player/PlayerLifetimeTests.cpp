#include <gtest/gtest.h>

#include <any>

#include "engine/core/Runtime.h"
#include "game/Messages/MessageID.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;

namespace
{
class PlayerLifetime : public TestSupport::PlayerTest
{
};
} // namespace

// The camera and the controller listen to the options on the bus; gone first, they hear nothing.
TEST_F(PlayerLifetime, OptionsAfterTheCameraAndThePlayerAreGoneReachNoOne)
{
    SpawnPlayer();
    Camera->SetCameraFOV(120, 10); // a running routine on the camera
    Controller->Crouch();          // and one on the controller
    Engine::Destroy(Camera->GetSceneObject());
    Engine::Destroy(Player->GetSceneObject());
    Frames(2);
    Game::Messages::Send(Game::MessageID::Options::QualityChanged);
    Game::Messages::Send(Game::MessageID::Options::LookSensitivityChanged, nullptr, std::any(3.0f));
    Frames(2);
    SUCCEED();
}

// A camera left without its player keeps running on its own.
TEST_F(PlayerLifetime, TheCameraOutlivesItsPlayer)
{
    SpawnPlayer();
    Engine::SceneObject* camera = Camera->GetSceneObject();
    camera->SetParent(nullptr, true);
    Engine::Destroy(Player->GetSceneObject());
    Frames(2);
    Camera->TogglePeak();
    Camera->SetCameraFOV(90, 0);
    Frames(3);
    EXPECT_EQ(Camera->FOV(), 90);
}
