// A wrapper opened with the crowbar: only a swing that breaks what it wraps finishes it.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/Components/ComponentTools.h"
#include "game/Gameplay/InteractiveObjects/LevelDevices.h"
#include "game/Gameplay/Objects/BreakableObject.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;

namespace
{

using BreakableWrapper = TestSupport::WeaponTest;

// Runs the same wrapper through two swings, first with the crate out of reach and then within it,
// so the only thing that changes the outcome is whether the crate breaks.
TEST_F(BreakableWrapper, AMissLeavesItUnfinishedAndUsableAndABreakFinishesIt)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    // This is a reference to the camera's transform, so the second placement of the crate uses the
    // pose the camera has by then.
    const Engine::Transform& eye = Camera->GetSceneObject()->GetTransform();
    // Out of the crowbar's reach first.
    Engine::SceneObject* crate = MakeBox("Crate", eye.Position() + eye.Forward() * 1.8f, {0.4f, 0.4f, 0.4f}, "Wood",
                                         Utils::Layers::Breakable);
    auto* breakable = crate->AddComponent<BreakableObject>();
    breakable->Initialize(Director);
    Engine::SceneObject* holder = Scene->CreateObject("Wrapper");
    crate->SetParent(holder, true);
    auto* wrapper = holder->AddComponent<BreakableInteractiveObject>();
    // With this flag an ordinary activation would finish the object at once; here that has to wait
    // for the result of the swing.
    wrapper->SetFinishAfterActivation(true);
    wrapper->Initialize(Director);
    ASSERT_EQ(wrapper->Breakable(), breakable);
    EXPECT_FLOAT_EQ(wrapper->DistanceOverride(), 1.5f);

    ASSERT_TRUE(wrapper->Interact(Player));
    EXPECT_FALSE(wrapper->IsFinished()) << "finishing after activation waits for the crowbar";
    // The swing is given 1.3 seconds to strike before the result is read.
    Seconds(1.3f);
    EXPECT_FALSE(breakable->IsBroken());
    EXPECT_FALSE(wrapper->IsFinished()) << "a miss";
    EXPECT_TRUE(wrapper->CanInteract(Player));

    // The crate moves from 1.8 m to 1 m ahead, inside the 1.5 m reach.
    crate->GetTransform().SetPosition(eye.Position() + eye.Forward() * 1.0f);
    Frames(2);
    ASSERT_TRUE(wrapper->Interact(Player));
    Seconds(1.3f);
    EXPECT_TRUE(breakable->IsBroken());
    EXPECT_TRUE(wrapper->IsFinished());
    EXPECT_FALSE(wrapper->CanInteract(Player));
}

} // namespace
