/*
 * Checks the managers that serve a running mission: teleports, traps, replacement props,
 * projectile and explosion pools, and money effects. A test hangs a manager below the director
 * object or builds it with the director, fills in its templates or settings, initialises it, and
 * then runs simulated time or calls it directly. Pools are judged by what they count as free, used
 * or loaded, and by whether their objects are active. Order matters throughout: templates,
 * settings and level objects are in place before the call that reads them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Explosion/Explosion.h"
#include "game/Gameplay/Managers/MoneyManager.h"
#include "game/Gameplay/Managers/PickupReplacementManager.h"
#include "game/Gameplay/Managers/ProjectileManager.h"
#include "game/Gameplay/Managers/TeleportManager.h"
#include "game/Gameplay/Managers/TrapsManager.h"
#include "game/Gameplay/Objects/BearTrap.h"
#include "game/Gameplay/Objects/PickupReplacement.h"
#include "game/Gameplay/Objects/Projectile.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Gameplay/Teleport/TeleportPoint.h"
#include "game/Gameplay/Triggers/TeleportZone.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;

namespace
{

/// Level objects come from the fixtures' templates; the player from the game's own.
class MissionManagersTest : public TestSupport::PlayerTest
{
protected:
    // Redirects the process-wide content root, so tests that also need the player spawn him before
    // calling this.
    void UseFixtureTemplates()
    {
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_FIXTURES) + "/content");
    }
    // The component lands on a new child of the director object, which lets a manager find its
    // director by looking upwards.
    template <class T> T* Manager(const std::string& name)
    {
        return DirectorObject->CreateChild(name)->AddComponent<T>();
    }
};

} // namespace

TEST_F(MissionManagersTest, ASafeDestinationIsNeitherUnsafeNorHell)
{
    auto* teleports = Manager<TeleportManager>("Teleports");
    // None of these points qualifies: being safe and being of a type other than Hell have to hold
    // together.
    const struct
    {
        bool Safe;
        TeleportPoint::EType Type;
    } points[] = {{false, TeleportPoint::EType::NotDefined},
                  {true, TeleportPoint::EType::Hell},
                  {false, TeleportPoint::EType::Hell},
                  {true, TeleportPoint::EType::Hell}};
    for (const auto& p : points)
    {
        auto* point = DirectorObject->CreateChild("Point")->AddComponent<TeleportPoint>();
        point->SetIsSafeZone(p.Safe);
        point->SetType(p.Type);
    }
    teleports->Initialize(Director);
    EXPECT_EQ(teleports->GetRandomSafeZoneDestination(), nullptr);

    Engine::SceneObject* off = DirectorObject->CreateChild("Off");
    // This point keeps its default type and sits on an inactive object, yet it is the one valid
    // destination.
    auto* safe = off->AddComponent<TeleportPoint>();
    safe->SetIsSafeZone(true);
    off->SetActive(false);
    // Initialising again rebuilds the list: the four earlier points plus this one make 5, without
    // duplicates.
    teleports->Initialize(Director);
    ASSERT_EQ(teleports->TeleportPoints().size(), 5u) << "inactive points count too";
    std::set<std::vector<TeleportPoint*>> orders;
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(teleports->GetRandomSafeZoneDestination(), safe);
        // The list itself is reordered by the call, so callers must not rely on the order of
        // TeleportPoints(). Two different orders among the six are enough here.
        orders.insert(teleports->TeleportPoints());
    }
    EXPECT_GT(orders.size(), 1u) << "every call shuffles the points";
}

TEST_F(MissionManagersTest, ThePlayersZoneIsTheFirstHeStandsIn)
{
    SpawnPlayer();
    auto* teleports = Manager<TeleportManager>("Teleports");
    std::vector<TeleportZone*> zones;
    for (const char* name : {"A", "B", "C"})
        zones.push_back(DirectorObject->CreateChild(name)->AddComponent<TeleportZone>());
    teleports->Initialize(Director);
    EXPECT_EQ(teleports->SpawnZones(), zones);
    EXPECT_EQ(teleports->GetTeleportZone(), nullptr);
    // C is entered before B, but B comes first in the list A, B, C. List order decides, not the
    // order of entering.
    zones[2]->InvokeAgentEnter(Player);
    zones[1]->InvokeAgentEnter(Player);
    EXPECT_EQ(teleports->GetTeleportZone(), zones[1]);
}

TEST_F(MissionManagersTest, TrapsInitialiseThemselvesAndForgetDespawnedTraps)
{
    UseFixtureTemplates();
    auto* traps = Manager<TrapsManager>("Traps");
    traps->AddTrapTemplate("Templates/Mission/Trap");
    traps->AddTrapTemplate("Templates/Mission/Snare");
    EXPECT_FALSE(traps->IsInitialized());
    // Initialize is not called in this test. Templates have to be registered before this first
    // spawn, since it builds the pool.
    BearTrap* first = traps->SpawnTrap({1, 0, 2});
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(traps->IsInitialized()) << "the first use sets the pool up";
    EXPECT_EQ(traps->Director(), Director) << "with the director above it";
    EXPECT_GE(traps->Count("snare"), 1) << "every template has a trap ready";
    EXPECT_EQ(first->Position(), Engine::Vector3(1, 0, 2));
    EXPECT_TRUE(first->IsActive());
    // Traps are looked up by a lower-case name, while the template path ends in "Snare".
    EXPECT_NE(traps->GetTrap("snare"), nullptr);

    Run(2);
    BearTrap* second = traps->SpawnTrap({3, 0, 2});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(traps->SpawnedTraps(), (std::vector<BearTrap*>{first, second}));
    // The first trap is now 2 + 3.2 = 5.2 s old and past its 5 s, while the second is 3.2 s old
    // and stays.
    Run(3.2f);
    EXPECT_EQ(traps->SpawnedTraps(), std::vector<BearTrap*>{second}) << "its 5 s are over";
    EXPECT_FALSE(first->IsActive());
    // A further trap is added so that clearing has to deal with more than one.
    traps->SpawnTrap({5, 0, 2});
    traps->DespawnAll();
    EXPECT_TRUE(traps->SpawnedTraps().empty());
    EXPECT_FALSE(second->IsActive());

    auto* empty = Manager<TrapsManager>("Empty");
    // Without templates there is nothing to build, and both ways of asking give null.
    EXPECT_EQ(empty->SpawnTrap({0, 0, 0}), nullptr);
    EXPECT_EQ(empty->GetTrap("trap"), nullptr);
}

TEST_F(MissionManagersTest, PropsAreSharedAmongTheTemplatesAndClearedAfterThirtySeconds)
{
    // The player has to exist before the root changes, and Register() below needs him.
    SpawnPlayer();
    UseFixtureTemplates();
    const struct
    {
        size_t Paths;
        size_t Props;
    } cases[] = {{0, 0}, {1, 16}, {3, 15}, {16, 16}, {17, 0}};
    for (const auto& c : cases)
    {
        // The paths go into the shared settings before Register(), which builds the pool from
        // them.
        Settings->PickupReplacements.assign(
            c.Paths, Engine::AssetRef<Engine::SceneTemplate>("Templates/Mission/Prop"));
        auto* props = Manager<PickupReplacementManager>("Props");
        props->Register(Player);
        EXPECT_EQ(props->FreeCount(), c.Props) << c.Paths << " paths";
        // A manager that ends up without props switches itself off.
        EXPECT_EQ(props->IsActive(), c.Props > 0) << c.Paths << " paths";
    }

    Settings->PickupReplacements.assign(1, Engine::AssetRef<Engine::SceneTemplate>("Templates/Mission/Prop"));
    auto* props = Manager<PickupReplacementManager>("Used");
    props->Register(Player);
    auto* pickup = Scene->CreateObject("Pickup")->AddComponent<Pickup>();
    pickup->SetPosition({4, 0, 4});
    // Runs up to exactly 100 s of level time, whatever the set-up has already used, so that the
    // thirty seconds end at 130 s.
    Run(100 - Engine::Time::TimeSinceLevelLoad(), 0.25f);
    props->TryPlaceReplacement(pickup);
    ASSERT_EQ(props->UsedCount(), 1u);
    PickupReplacement* prop = props->Used().front().Get();
    EXPECT_EQ(prop->Position(), Engine::Vector3(4, 0, 4));
    const Engine::Vector3 scale = prop->GetSceneObject()->GetTransform().LocalScale();
    // Placing a prop also shrinks it, and each axis must lie between a quarter and a half of full
    // size.
    for (float axis : {scale.x, scale.y, scale.z})
    {
        EXPECT_GE(axis, 0.25f);
        EXPECT_LE(axis, 0.5f);
    }
    EXPECT_TRUE(prop->GetSceneObject()->ActiveSelf());
    // Level time is now 129.75 s, just short of the limit.
    Run(29.75f, 0.25f);
    EXPECT_EQ(props->UsedCount(), 1u);
    // This reaches 131 s, leaving room for a periodic check that does not fall exactly on 130 s.
    Run(1.25f, 0.25f);
    EXPECT_EQ(props->UsedCount(), 0u) << "taken back at the first check after 130 s";
    EXPECT_FALSE(prop->GetSceneObject()->ActiveSelf());
    // The scale has to be reset on return, or the next use would start from the shrunken size.
    EXPECT_EQ(prop->GetSceneObject()->GetTransform().LocalScale(), Engine::Vector3(1, 1, 1));
    EXPECT_EQ(props->FreeCount(), 16u);
}

TEST_F(MissionManagersTest, APoolLoadsEachTemplateOnce)
{
    UseFixtureTemplates();
    using Game::Settings::SettingsManager;
    auto* bullet = SettingsManager::GetSettings<Game::Settings::ProjectileSettings>("Projectile.Bullet");
    auto* bolt = SettingsManager::GetSettings<Game::Settings::ProjectileSettings>("Projectile.Bolt");
    auto* stun = SettingsManager::GetSettings<Game::Settings::ExplosionSettings>("Explosion.Stun");
    ASSERT_TRUE(bullet && bolt && stun);
    // Bullet and bolt deliberately share one path, so the template count tells whether loading is
    // keyed by path or by projectile.
    bullet->TemplatePath = Engine::AssetRef<Engine::SceneTemplate>("Templates/Mission/Dart");
    bolt->TemplatePath = Engine::AssetRef<Engine::SceneTemplate>("Templates/Mission/Dart");
    stun->TemplatePath = Engine::AssetRef<Engine::SceneTemplate>("Templates/Mission/Blast");

    ProjectileManager projectiles(Director);
    Projectile* shot = projectiles.GetObject("Projectile.Bullet");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(projectiles.TemplateCount(), 1u);
    EXPECT_NE(projectiles.GetObject("Projectile.Bolt"), nullptr);
    EXPECT_EQ(projectiles.TemplateCount(), 1u) << "the same path is loaded once";
    // Sharing a template does not mix up identities: the first object keeps its own identifier
    // after the bolt was fetched.
    EXPECT_EQ(shot->ID(), "Projectile.Bullet");
    EXPECT_EQ(shot->GetSceneObject()->Parent()->Name(), "_ProjectileCache");

    ExplosionManager explosions(Director);
    Explosion* blast = explosions.GetObject("Explosion.Stun");
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->GetSceneObject()->Parent()->Name(), "_ExplosionCache");
    // An explosion waits in the cache inactive until it is used.
    EXPECT_FALSE(blast->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(explosions.GetObject("Explosion.Sleep"), nullptr) << "no template path, no explosion";
    // One entry is the blast and the other the missing template, so the count rises even though
    // the second request gave null.
    EXPECT_EQ(explosions.TemplateCount(), 2u) << "the failed load is remembered";
}

TEST_F(MissionManagersTest, MoneyPlaysOneOfItsEffectsAtTheLoot)
{
    auto* pickup = Scene->CreateObject("Pickup")->AddComponent<Pickup>();
    pickup->SetPosition({2, 0, 3});
    auto* none = Manager<MoneyManager>("None");
    none->Initialize(Director);
    none->PlaceMoneyFor(pickup);
    // Counts used effects over all pools. Both money managers work with the same effect manager,
    // so this zero is the baseline for the count at the end.
    size_t pools = 0;
    for (const auto& pool : Effects->Effects())
        pools += pool->Used.size();
    EXPECT_EQ(pools, 0u) << "no templates, no effect";

    auto* money = Manager<MoneyManager>("Money");
    // The template is added before Initialize(), and the single effect must appear at the pickup's
    // position.
    money->AddEffectTemplate("Templates/Effects/MoneyBurst");
    money->Initialize(Director);
    money->PlaceMoneyFor(pickup);
    size_t used = 0;
    for (const auto& pool : Effects->Effects())
        for (const auto& effect : pool->Used)
        {
            ++used;
            EXPECT_EQ(effect->Position(), Engine::Vector3(2, 0, 3));
        }
    EXPECT_EQ(used, 1u);
}
