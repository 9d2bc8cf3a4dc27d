// The teleporting gadgets and the portable hiding place in the tutorial level, with the game's records:
// its two gadget teleport points (a safe one and one of the Hell kind) and its floor.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Gameplay/Gadgets/PersonalGadgets.h"
#include "game/Gameplay/Gadgets/PlacedGadgets.h"
#include "game/Gameplay/Teleport/TeleportPoint.h"
#include "tests/game/TutorialBoot.h"

namespace
{

using namespace Game::Gameplay;

// Boots the tutorial at its start scene, then fires gadgets through their common base and judges
// them by what happens to the player. Each gadget is fetched by record name from the player's own
// component. The teleports are measured against a named descendant of the director's object, the
// box by the player's hidden state.
class TutorialGadgets : public TestSupport::TutorialBoot
{
protected:
    TutorialGadgets() { StartAtStartScene(); }
    static Engine::Vector3 PointAt(GameplayDirector* director, const char* name)
    {
        Engine::SceneObject* o = director->GetSceneObject()->FindDescendant(name);
        EXPECT_NE(o, nullptr) << name;
        // A missing name fails the test without ending it, and the origin stands in so the caller
        // can still measure.
        return o ? o->GetTransform().Position() : Engine::Vector3::Zero();
    }
};

} // namespace

TEST_F(TutorialGadgets, TheTeleportsReachTheirPointsAndTheHidingBoxTakesThePlayerIn)
{
    GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    Player* player = director->GetPlayer();
    ASSERT_NE(player, nullptr);
    ComponentGadgets* gadgets = player->Gadgets();

    const struct
    {
        const char* record;
        const char* point;
    } cases[] = {{"Gadget.Teleport", "GadgetSafePoint"}, {"Gadget.TeleportHell", "GadgetHellPoint"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.record);
        GadgetBase* gadget = gadgets->GetOrCreateGadget(c.record);
        ASSERT_NE(gadget, nullptr);
        // The teleport must be done when Spawn returns: the position is read with no frame in
        // between.
        EXPECT_EQ(gadget->Spawn(player->Position(), Engine::Quaternion::Identity()), EItemActivationResult::Activated);
        EXPECT_LT((player->Position() - PointAt(director, c.point)).Magnitude(), 0.1f);
        // The condition stays false, so this is a plain wait of 30 frames between gadgets.
        RunUntil([] { return false; }, 30);
    }

    GadgetBase* box = gadgets->GetOrCreateGadget("Gadget.HidingPlace");
    // The cast also gives null for a null gadget, so one check covers both existence and kind.
    ASSERT_NE(dynamic_cast<PortableHidingPlaceGadget*>(box), nullptr);
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(box->Spawn(player->Position(), player->Rotation()), EItemActivationResult::Activated);
    // Hiding may take time after Spawn succeeds, hence up to 300 frames.
    EXPECT_TRUE(RunUntil([&] { return player->IsHidden(); }, 300));
}
