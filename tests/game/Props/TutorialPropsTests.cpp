// The props hall north of the tutorial's yard, booted as a player starts the tutorial: the pad's switch
// throws the player over the hurdle to the pad's end, the billboard stays blocked in the ad-free game and
// its use is the advert's click-through once the local placement service serves it, the plank of the side
// passage falls under the player's steps, and the drone wanders.
#include <gtest/gtest.h>

#include "engine/services/AdPlacement.h"
#include "engine/services/LocalAdPlacementService.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/InteractiveObjects/AdPlacementInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/LevelDevices.h"
#include "game/Gameplay/Objects/MovingProps.h"
#include "game/Gameplay/Objects/NoiseProps.h"
#include "game/Marketing/AdsManager.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::Gameplay;

namespace
{

class TutorialProps : public TestSupport::TutorialBoot
{
protected:
    void SetUp() override
    {
        StartAtStartScene();
        Director = RunningDirector();
        ASSERT_NE(Director, nullptr);
        Hero = Director->GetPlayer();
        ASSERT_NE(Hero, nullptr);
    }
    template <class T> T* Prop(const char* path) const
    {
        Engine::SceneObject* o = Director->GetSceneObject()->FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }

    GameplayDirector* Director = nullptr;
    Player* Hero = nullptr;
};

} // namespace

TEST_F(TutorialProps, ThePadsSwitchThrowsThePlayerOverTheHurdleToThePadsEnd)
{
    auto* jump = Prop<JumpingInteractiveObject>("Props/JumpSwitch");
    ASSERT_NE(jump, nullptr);
    ASSERT_NE(jump->Pad(), nullptr);
    const Engine::Vector3 end = Director->GetSceneObject()->FindChild("Props/JumpSwitch/Pad/End")->GetTransform().Position();
    Hero->TeleportTo(Engine::Vector3{2, 0, 26.5f}, {0, 0, 1}, false, false);
    Frames(2);
    ASSERT_TRUE(jump->Interact(Hero));
    EXPECT_TRUE(Hero->IsParalyzed);
    Frames(10);
    EXPECT_FALSE(Hero->IsParalyzed);
    EXPECT_LT(Engine::Vector3::Distance(Hero->Position(), end), 0.6f) << "beyond the hurdle at z 30";
}

TEST_F(TutorialProps, TheBillboardIsBlockedInTheAdFreeGameAndItsUseIsTheAdvertsClickThroughOnceServed)
{
    auto* billboard = Prop<AdPlacementInteractiveObject>("Props/Billboard");
    ASSERT_NE(billboard, nullptr);
    ASSERT_NE(billboard->Placement(), nullptr);
    Hero->TeleportTo(Engine::Vector3{-2.9f, 0, 31.5f}, {-1, 0, 0}, false, false);
    Frames(30);
    ASSERT_TRUE(Game::Marketing::AdsManager::GetIsAdsRemoved()) << "the start scene starts the game ad-free";
    EXPECT_EQ(billboard->GetBlockingReason(), EBlockingType::Script) << "no placement service, no content";
    EXPECT_FALSE(billboard->CanInteract(Hero));

    // The service as the mission's ads manager starts it in a game that shows adverts.
    Services->AdPlacements().Initialize();
    ASSERT_TRUE(RunUntil([&] { return billboard->IsAdLoaded(); }, 600)) << "served by the local placement service";
    ASSERT_TRUE(billboard->CanInteract(Hero));
    const int before = Services->AdPlacements().ClickThroughs();
    EXPECT_TRUE(billboard->Interact(Hero));
    EXPECT_EQ(Services->AdPlacements().ClickThroughs() - before, 1);
}

TEST_F(TutorialProps, ThePassagesPlankFallsUnderThePlayerAndTheDroneWanders)
{
    auto* plank = Prop<FallingObject>("Props/Plank");
    auto* drone = Prop<SimplePatroller>("Props/Drone");
    ASSERT_NE(plank, nullptr);
    ASSERT_NE(drone, nullptr);
    EXPECT_EQ(drone->Waypoints().size(), 4u);
    const Engine::Vector3 droneStart = drone->Position();
    Hero->TeleportTo(Engine::Vector3{9.5f, 0.2f, 28}, {1, 0, 0}, false, false);
    for (int i = 0; i < 60; ++i) // a walk along the passage, as the level's footsteps see it
    {
        Hero->GetTransform().SetPosition({9.5f + i * 0.05f, 0.2f, 28});
        Frames(1);
    }
    EXPECT_TRUE(RunUntil([&] { return plank->State() == FallingObject::EState::Fallen; }, 300))
        << "the footsteps find the plank under the player";
    EXPECT_GT(Engine::Vector3::Distance(drone->Position(), droneStart), 1.0f);
    EXPECT_NEAR(drone->Position().y, droneStart.y, 1e-4f) << "the drone keeps its height";
}
