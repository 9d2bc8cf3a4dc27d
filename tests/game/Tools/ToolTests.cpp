/*
 * Exercises the player's tools, above all the crowbar: which tools a loadout gives, how a use
 * shares the hands with a weapon, and what a swing does to crates and guards. The tests start a
 * use through ActivateTool, let game time run past its timed callback, then read the crate, the
 * guard, the mission statistics and the messages. Tests that loop over cases share one scene and
 * director, so each pass destroys its player and camera, and its guard if it made one, before the
 * next begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Components/ComponentInventory.h"
#include "game/Components/ComponentTools.h"
#include "game/Components/SneakAttackSensor.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Objects/BreakableObject.h"
#include "game/Gameplay/Tools/CrowbarTool.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"
#include "tests/game/TestSupport.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;
using EState = Weapon::EWeaponState;

namespace
{

/// A guard that remembers how long it was made dizzy.
class DizzyEnemy : public TestSupport::StubEnemy
{
public:
    // The value -1 means that OnDizzy has not been called since the guard was made or the field
    // was last reset.
    float DizzySeconds = -1;

protected:
    void OnDizzy(float seconds) override
    {
        TestSupport::StubEnemy::OnDizzy(seconds);
        DizzySeconds = seconds;
    }
};

/// A source of attribute records the test sets.
class Bonus : public Game::RPG::IAttributeModifier
{
public:
    // GetModifiers hands out the address of this record, so the object has to be unregistered
    // before it is destroyed.
    Game::RPG::AttributeData Data;
    const Game::Settings::SpriteRef& Icon() const override { return m_Icon; }
    void GetModifiers(std::vector<Game::RPG::AttributeData*>& modifiers) override
    {
        modifiers.push_back(&Data);
    }

private:
    Game::Settings::SpriteRef m_Icon;
};

class Tools : public TestSupport::WeaponTest
{
protected:
    /// A guard 1.5 m ahead, facing away, its capsule over its feet.
    DizzyEnemy* MakeGuard(bool killOnSneakAttack = false, bool resistsStuns = false)
    {
        Engine::SceneObject* o = Scene->CreateObject("Guard");
        o->SetLayer(Utils::Layers::Enemy);
        o->GetTransform().SetPosition({0, Player->Position().y, 1.5f});
        o->AddComponent<Engine::CapsuleCollider>()->SetCenter({0, 1, 0});
        o->AddComponent<TestSupport::StubSensors>();
        auto* e = o->AddComponent<DizzyEnemy>();
        // The settings are kept in the fixture because the guard is initialised with a plain
        // pointer to them. Each sits in its own allocation, so adding another guard does not move
        // the earlier ones.
        EnemySettings.push_back(std::make_unique<Game::Settings::EnemyAgentSettings>());
        EnemySettings.back()->Health = 50;
        EnemySettings.back()->KillOnSneakAttack = killOnSneakAttack;
        if (resistsStuns) EnemySettings.back()->Resists = EDebuffType::Stun;
        e->Initialize(Director, EnemySettings.back().get());
        e->Spawn(nullptr);
        // The guard does not come from a spawn point, so it is entered by hand in the list of
        // enemies in play. Tests that destroy it also clear that list.
        Spawns->SpawnedEnemies().push_back(e);
        // The pose is set again after Spawn, so that it holds whatever the spawn did to the
        // transform. Facing +z turns the guard's back to a player standing at the origin.
        e->GetTransform().SetPosition({0, Player->Position().y, 1.5f});
        e->GetTransform().SetForward({0, 0, 1});
        return e;
    }
    /// Crouches behind whatever is ahead until the sneak-attack sensor has seen it.
    void Crouch()
    {
        Controller->Crouch();
        Seconds(0.5f);
    }
    BreakableObject* MakeBreakable(Engine::Vector3 at, const char* tag, int layer = Utils::Layers::Breakable)
    {
        Engine::SceneObject* o = MakeBox("Crate", at, {0.4f, 0.4f, 0.4f}, tag, layer);
        return o->AddComponent<BreakableObject>();
    }
    // Measured from the camera, not from the player's feet, so the height changes with crouching.
    // Call it after Crouch when the target has to be ahead of the crouched view.
    Engine::Vector3 Ahead(float metres) const
    {
        const Engine::Transform& t = Camera->GetSceneObject()->GetTransform();
        return t.Position() + t.Forward() * metres;
    }
    /// Copies of an effect template in use.
    size_t EffectsInUse(const char* path)
    {
        GameplayEffect* t = Effects->RegisterEffect(Engine::AssetRef<Engine::SceneTemplate>(path));
        // A template without a pool counts as no copies in use.
        EffectManager::EffectData* pool = Effects->FindPool(t);
        return pool ? pool->Used.size() : 0;
    }
    // Runs 1.3 seconds, enough for the blow to land. Effects it started may still be in use
    // afterwards, which is why some tests wait longer before the next swing.
    void Swing(ComponentTools::TimingCallback callback = nullptr)
    {
        Player->Tools()->ActivateTool(EToolType::Crowbar, std::move(callback));
        Seconds(1.3f);
    }
};

} // namespace

TEST_F(Tools, AnUpgradeDropsTheToolItReplacesAndItsAttributes)
{
    auto* lockpick =
        Game::Settings::SettingsManager::GetSettings<Game::Settings::ToolSettings>("Tool.Lockpick");
    ASSERT_NE(lockpick, nullptr);
    // The bonus of 5 is added before the profile is loaded, so a replaced lockpick that still
    // counted would show up as a breaking speed above 0.
    lockpick->m_Attributes.push_back({"Attribute.BreakingSpeed", 5, 0});
    LoadProfile("GearSetLoadout");
    SpawnPlayer();
    ComponentTools* tools = Player->Tools();
    EXPECT_FALSE(tools->HasTool("Tool.Lockpick"));
    EXPECT_TRUE(tools->HasTool("Tool.AutoLockpick"));
    EXPECT_TRUE(tools->HasTool("Tool.HackingKit"));
    EXPECT_EQ(tools->Tools().size(), 2u);
    EXPECT_FLOAT_EQ(Player->Attributes()->BreakingSpeed()->Value(), 0) << "the replaced tool's bonus is gone";
    EXPECT_FLOAT_EQ(Player->Attributes()->HackingTime()->Value(), 10);
    // The record belongs to the shared settings, so the added attribute is taken out again.
    lockpick->m_Attributes.clear();
    ASSERT_EQ(tools->PhysicalTools().size(), 1u) << "the crowbar of the game settings";
    EXPECT_EQ(tools->PhysicalTools()[0]->Type(), EToolType::Crowbar);
    EXPECT_FALSE(tools->PhysicalTools()[0]->GetSceneObject()->ActiveSelf());
}

// The expected lists give the full order: with a pistol the tool's timing falls between the end of
// disarming and the start of arming; with empty hands it stands alone.
TEST_F(Tools, AToolUsePutsTheWeaponAwayForItsStateAndArmsItAgain)
{
    struct Case
    {
        const char* name;
        bool withPistol;
        std::vector<std::string> bus;
    } cases[] = {
        {"empty hands", false, {"timing"}},
        {"pistol in hand",
         true,
         {"weapon.disarming", "weapon.disarmed", "timing", "weapon.arming", "weapon.armed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpawnPlayer();
        if (c.withPistol)
        {
            Player->Inventory()->AddGameplayItem(
                Game::Settings::SettingsManager::GetSettings<Game::Settings::InventoryItemSettings>(
                    "InventoryItem.Pistol"));
            // The pistol is given time to come into the hand before the log below is created, so
            // the messages of this first arming are not recorded.
            Seconds(0.6f);
        }
        Weapon* pistol = PlayerWeapons()->CurrentWeapon();
        Tool* crowbar = Player->Tools()->PhysicalTools()[0].Get();
        TestSupport::OrderLog bus({"weapon.disarming", "weapon.disarmed", "weapon.arming", "weapon.armed"});
        // These are filled in by the timing callback, because the crowbar is hidden and the pistol
        // back in the hand by the time the test can look for itself.
        bool shownAtTiming = false, pistolHidden = false, locked = false;
        Player->Tools()->ActivateTool(EToolType::Crowbar,
                                      [&](bool)
                                      {
                                          bus.Lines.push_back("timing");
                                          shownAtTiming = crowbar->GetSceneObject()->ActiveSelf();
                                          pistolHidden = pistol && !pistol->GetSceneObject()->ActiveSelf();
                                          locked = PlayerWeapons()->IsLocked();
                                      });
        // Read right after the call, with no frame in between: empty hands enter the tool state at
        // once, while a pistol has to be put away first.
        EXPECT_EQ(Hands().IsToolActive(), !c.withPistol) << "with a weapon, once it is away";
        Seconds(2.5f);
        EXPECT_EQ(bus.Lines, c.bus);
        EXPECT_TRUE(shownAtTiming);
        EXPECT_FALSE(crowbar->GetSceneObject()->ActiveSelf()) << "hidden at the state's exit";
        EXPECT_FALSE(Hands().IsToolActive());
        EXPECT_FALSE(PlayerWeapons()->IsLocked());
        // Without a pistol the callback's null check keeps this flag false, which is what that
        // case expects.
        EXPECT_EQ(pistolHidden, c.withPistol);
        EXPECT_EQ(locked, c.withPistol);
        if (pistol)
        {
            EXPECT_TRUE(pistol->GetSceneObject()->ActiveSelf());
            EXPECT_EQ(pistol->State(), EState::Armed);
        }
        Engine::Destroy(Player->GetSceneObject());
        Engine::Destroy(Camera->GetSceneObject());
        // The frame lets the destroyed player and camera go before the next case spawns new ones.
        Frames(1);
    }
}

TEST_F(Tools, ACallWhileAUseIsUnderWayIsRefusedAtOnceAndTheFirstUseAnswers)
{
    struct Case
    {
        const char* name;
        bool withPistol;
        // Frames between the first call and the second: with a pistol the weapon is still going away.
        int framesBetween;
        std::vector<std::string> bus;
    } cases[] = {
        {"empty hands, mid-state", false, 2, {"timing true"}},
        {"pistol in hand, while it is put away",
         true,
         1,
         {"weapon.disarming", "refused false", "refused false", "weapon.disarmed", "timing true", "weapon.arming",
          "weapon.armed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpawnPlayer();
        if (c.withPistol)
        {
            Player->Inventory()->AddGameplayItem(
                Game::Settings::SettingsManager::GetSettings<Game::Settings::InventoryItemSettings>(
                    "InventoryItem.Pistol"));
            Seconds(0.6f);
        }
        TestSupport::LogCapture capture;
        TestSupport::OrderLog bus({"weapon.disarming", "weapon.disarmed", "weapon.arming", "weapon.armed"});
        // Builds a callback that logs its label and the result, so a refused call leaves "refused
        // false". It holds the log by reference, so the log has to outlive the tool use.
        auto answer = [&bus](const char* who)
        { return [&bus, who](bool acted) { bus.Lines.push_back(std::string(who) + (acted ? " true" : " false")); }; };
        Player->Tools()->ActivateTool(EToolType::Crowbar, answer("timing"));
        Frames(c.framesBetween);
        EXPECT_TRUE(Player->Tools()->IsUseUnderWay());
        // The two cases catch the first use in different phases: with empty hands the tool state
        // is already running, with a pistol the use is under way but the state has not begun.
        EXPECT_EQ(Hands().IsToolActive(), !c.withPistol);
        Player->Tools()->ActivateTool(EToolType::Crowbar, answer("refused"));
        Player->Tools()->ActivateTool(EToolType::Rake, answer("refused"));
        // Here no weapon messages surround the refusals, so they are checked before any time
        // passes and then cleared, leaving only the first use's answer for the final comparison.
        // In the pistol case their place before "weapon.disarmed" shows they came early.
        if (!c.withPistol)
        {
            std::vector<std::string> refusedAtOnce{"refused false", "refused false"};
            EXPECT_EQ(bus.Lines, refusedAtOnce);
            bus.Lines.clear();
        }
        Seconds(2.5f);
        EXPECT_EQ(bus.Lines, c.bus);
        EXPECT_TRUE(capture.Contains("ComponentTools: the tool use is refused: another use is under way"));
        EXPECT_FALSE(Player->Tools()->IsUseUnderWay());
        EXPECT_FALSE(PlayerWeapons()->IsLocked());
        Engine::Destroy(Player->GetSceneObject());
        Engine::Destroy(Camera->GetSceneObject());
        Frames(1);
    }
}

TEST_F(Tools, AUseOfAToolThePlayerHasNoObjectForIsRefused)
{
    SpawnPlayer();
    int refused = 0;
    // The count rises only when the callback reports false, and it is read without running a
    // frame, so 1 means a single refusal given at once.
    Player->Tools()->ActivateTool(EToolType::Rake, [&refused](bool acted) { refused += acted ? 0 : 1; });
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(Hands().IsToolActive()) << "no rake object: nothing happens";
    EXPECT_FALSE(Player->Tools()->IsUseUnderWay());
}

TEST_F(Tools, TheCrowbarBreaksWhatIsAheadDownwardsAndForwards)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    BreakableObject* crate = MakeBreakable(Ahead(1), "Wood");
    Swing();
    ASSERT_TRUE(crate->IsBroken());
    // The player faces +z, so the force of the blow is 200 downwards and 40 forwards, with nothing
    // to the side.
    const Engine::Vector3 force = crate->LastForce();
    EXPECT_NEAR(force.x, 0, 1e-3f);
    EXPECT_NEAR(force.y, -200, 1e-3f);
    EXPECT_NEAR(force.z, 40, 1e-3f);
    EXPECT_EQ(EffectsInUse("Templates/Effects/WoodChips"), 1u) << "the row of its surface";

    BreakableObject* far = MakeBreakable(Ahead(1.8f), "Wood");
    // The broken crate is removed before the second swing, so that only the distant one is left
    // ahead.
    Engine::Destroy(crate->GetSceneObject());
    Frames(1);
    Swing();
    EXPECT_FALSE(far->IsBroken()) << "beyond 1.5 m";

    // A crate around the camera is a start overlap: it breaks, but the hit has no point for an effect.
    Seconds(1.5f);
    // The chips of the first swing have to be back in the pool by now; otherwise the zero expected
    // after the next swing would say nothing about it.
    ASSERT_EQ(EffectsInUse("Templates/Effects/WoodChips"), 0u);
    BreakableObject* around = MakeBreakable(Ahead(0), "Wood");
    Swing();
    EXPECT_TRUE(around->IsBroken());
    EXPECT_EQ(EffectsInUse("Templates/Effects/WoodChips"), 0u);
}

TEST_F(Tools, ASneakAttackKnocksOutForTwentySecondsLongerWithTheStunBonus)
{
    struct Case
    {
        const char* name;
        float bonus;
        // The bonus is a percentage on top of 20 seconds: 50 adds 10 and gives 30.
        float seconds;
    } cases[] = {{"no bonus", 0, 20}, {"StunDuration 50", 50, 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpawnPlayer({0, 0, 0}, {0, 0, 1});
        Bonus bonus;
        bonus.Data = {"Attribute.StunDuration", c.bonus, 0};
        Player->Attributes()->Register(&bonus);
        DizzyEnemy* guard = MakeGuard();
        Crouch();
        ASSERT_TRUE(Player->SneakAttackSensor()->IsActive());
        TestSupport::BusLog bus({"player.crowbar.disabled.enemy"});
        // The director lives on through both cases, so the statistic is compared with its value
        // before the swing and not with 1.
        const int before = Director->MissionStatistics().SneakAttacks;
        Swing();
        EXPECT_FLOAT_EQ(guard->DizzySeconds, c.seconds);
        EXPECT_EQ(Director->MissionStatistics().SneakAttacks, before + 1);
        ASSERT_EQ(bus.Params.size(), 1u);
        EXPECT_EQ(Game::Messages::ParamObject<Agent>(bus.Params[0]), guard);
        // The message has to come from the crowbar itself, with the guard as its parameter.
        EXPECT_NE(dynamic_cast<CrowbarTool*>(bus.Senders[0]), nullptr);
        EXPECT_EQ(EffectsInUse("Templates/Effects/CrowbarHit"), 1u);
        // The bonus is a local object, so it is unregistered while it and the player's attributes
        // both still exist.
        Player->Attributes()->Unregister(&bonus);
        Engine::Destroy(Player->GetSceneObject());
        Engine::Destroy(Camera->GetSceneObject());
        Engine::Destroy(guard->GetSceneObject());
        Spawns->SpawnedEnemies().clear();
        // The wait returns the hit effect to its pool, so the next case can again expect exactly
        // one in use.
        Seconds(1.5f);
    }
}

TEST_F(Tools, EnemiesSetToDieAreKilledAndStunResistantOnesAreLeftAlone)
{
    struct Case
    {
        const char* name;
        bool kill, resists;
        bool alive;
        // Neither guard is made dizzy, so -1 stands in both rows; what tells them apart is whether
        // the guard is still alive.
        float dizzy;
    } cases[] = {{"dies on sneak attacks", true, false, false, -1}, {"resists stuns", false, true, true, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpawnPlayer({0, 0, 0}, {0, 0, 1});
        DizzyEnemy* guard = MakeGuard(c.kill, c.resists);
        Crouch();
        ASSERT_TRUE(Player->SneakAttackSensor()->IsActive());
        TestSupport::OrderLog bus({"player.crowbar.disabled.enemy"});
        Swing();
        EXPECT_EQ(guard->IsAlive(), c.alive);
        EXPECT_EQ(guard->DizzySeconds, c.dizzy);
        // Neither case may add to the statistic, so a plain 0 holds for both even though they
        // share the director.
        EXPECT_EQ(Director->MissionStatistics().SneakAttacks, 0) << "no statistic";
        EXPECT_TRUE(bus.Lines.empty()) << "no message";
        Engine::Destroy(Player->GetSceneObject());
        Engine::Destroy(Camera->GetSceneObject());
        Engine::Destroy(guard->GetSceneObject());
        Spawns->SpawnedEnemies().clear();
        Seconds(1.5f);
    }
}

TEST_F(Tools, OneSwingBreaksTheCrateAheadAndKnocksOutTheGuardBehindIt)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    DizzyEnemy* guard = MakeGuard();
    Crouch();
    ASSERT_TRUE(Player->SneakAttackSensor()->IsActive());
    // Placed once the player is crouched and the sensor active, 0.7 m from the lowered camera and
    // so between it and the guard at 1.5 m.
    BreakableObject* crate = MakeBreakable(Ahead(0.7f), "Wood");
    Swing();
    EXPECT_TRUE(crate->IsBroken());
    EXPECT_FLOAT_EQ(guard->DizzySeconds, 20);
    EXPECT_EQ(Director->MissionStatistics().SneakAttacks, 1);

    // Without a sneak-attack position the swing only breaks.
    Controller->StandUp();
    Seconds(0.5f);
    // Reset, so that a value still at -1 after the next swing shows that it did not reach the
    // guard.
    guard->DizzySeconds = -1;
    Swing();
    EXPECT_EQ(guard->DizzySeconds, -1);
}

TEST_F(Tools, TheToolsOutliveNothingTheyHold)
{
    SpawnPlayer();
    Player->Tools()->ActivateTool(EToolType::Crowbar, [](bool) {});
    // Three frames bring the use under way without letting it finish.
    Frames(3);
    // The player goes mid-use; the hands' handlers and the routine must not reach it afterwards.
    Engine::Destroy(Player->GetSceneObject());
    // Time runs on longer than a whole swing takes, so a handler or routine still holding the
    // player would be called in this span.
    Seconds(1.5f);
    // Nothing is left to compare; the test passes by getting here without a crash.
    SUCCEED();
}
