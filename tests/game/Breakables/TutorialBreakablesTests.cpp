// The tutorial's breakables as the level sets them: the crates across the guard hall's south passage,
// which the navigation mesh routes around until they break, and the storeroom's vase.
#include <gtest/gtest.h>

#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "game/Agents/Enemy.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Managers/FragmentableObjectManager.h"
#include "game/Gameplay/Objects/BreakableGroup.h"
#include "game/Gameplay/Objects/BreakableObject.h"
#include "game/Gameplay/Objects/FragmentableObject.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::Gameplay;

namespace
{

/// The passage the crates stand across: the line x = 38.5 between the hall's south wall and the shelf.
constexpr float PASSAGE_X = 38.5f;
constexpr float PASSAGE_SOUTH = 0.1f;
constexpr float PASSAGE_NORTH = 1.5f;

/// Whether a route's corners cross the passage.
bool CrossesPassage(const std::vector<Engine::Vector3>& corners)
{
    for (size_t i = 1; i < corners.size(); ++i)
    {
        const Engine::Vector3 a = corners[i - 1], b = corners[i];
        if ((a.x - PASSAGE_X) * (b.x - PASSAGE_X) > 0 || a.x == b.x) continue;
        const float z = a.z + (b.z - a.z) * (PASSAGE_X - a.x) / (b.x - a.x);
        if (z > PASSAGE_SOUTH && z < PASSAGE_NORTH) return true;
    }
    return false;
}

class TutorialBreakables : public TestSupport::TutorialBoot
{
protected:
    BreakableObject* Breakable(const char* path) const
    {
        Engine::SceneObject* o = m_Director->GetSceneObject()->FindChild(path);
        return o ? o->GetComponent<BreakableObject>() : nullptr;
    }
    static void Hit(BreakableObject* b)
    {
        DamageData shot;
        ASSERT_NE(b->GetHitZone(), nullptr);
        EXPECT_TRUE(b->GetHitZone()->RegisterHit(shot));
    }
    /// The guard of the east aisle, the one beside the passage's east end.
    Enemy* AisleGuard() const
    {
        for (Enemy* e : m_Director->Enemies())
            if (e && e->Position().x > PASSAGE_X) return e;
        return nullptr;
    }

    GameplayDirector* m_Director = nullptr;
};

} // namespace

TEST_F(TutorialBreakables, TheCratesCutTheSouthPassageAndOnceAShotBreaksThemTheAisleGuardsNextRouteCrossesIt)
{
    StartAtStartScene();
    m_Director = RunningDirector();
    ASSERT_NE(m_Director, nullptr);
    BreakableObject* crates[] = {Breakable("Interactive/CrateGroup/Crate1"),
                                 Breakable("Interactive/CrateGroup/Crate2"),
                                 Breakable("Interactive/CrateGroup/Crate3")};
    for (BreakableObject* crate : crates)
        ASSERT_NE(crate, nullptr);
    auto* obstacle = m_Director->GetSceneObject()
                         ->FindChild("Interactive/CrateGroup")
                         ->GetComponent<Engine::NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_TRUE(obstacle->Enabled());

    Enemy* guard = AisleGuard();
    ASSERT_NE(guard, nullptr);
    Engine::NavMeshAgent* agent = guard->NavMeshAgent();
    ASSERT_NE(agent, nullptr);
    // A point in the passage west of the crates, between the storeroom's door and the shelves' niche.
    const Engine::Vector3 beyond{36.8f, 0, 0.8f};
    ASSERT_TRUE(agent->SetDestination(beyond));
    const std::vector<Engine::Vector3> around = agent->Path().Corners();
    const float aroundLength = agent->RemainingDistance();
    EXPECT_FALSE(CrossesPassage(around)) << "the crates close the passage";

    Hit(crates[1]);
    for (BreakableObject* crate : crates)
        EXPECT_TRUE(crate->IsBroken());
    EXPECT_FALSE(obstacle->Enabled());
    Frames(1);
    ASSERT_TRUE(agent->SetDestination(beyond));
    EXPECT_TRUE(CrossesPassage(agent->Path().Corners())) << "the guard's next route goes through";
    EXPECT_LT(agent->RemainingDistance(), aroundLength);
}

TEST_F(TutorialBreakables, TheStoreroomVaseFallsApartInTenPieces)
{
    StartAtStartScene();
    m_Director = RunningDirector();
    ASSERT_NE(m_Director, nullptr);
    BreakableObject* vase = Breakable("Interactive/StoreRoomVase");
    ASSERT_NE(vase, nullptr);
    ASSERT_NE(vase->FragmentableTemplate(), nullptr);
    Hit(vase);
    ASSERT_NE(vase->Fragments(), nullptr);
    EXPECT_EQ(vase->Fragments()->Fragments().size(), 10u);
    EXPECT_FALSE(vase->GetSceneObject()->ActiveSelf());
}
