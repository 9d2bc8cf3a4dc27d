/*
 * Checks how game doors open, lock, break, close by themselves, make sounds, take a snake camera
 * and get lockpicked, by driving real door objects in a small scene. Each test builds its doors
 * through the fixture, which adds the components, applies the test's settings and only then
 * initialises the door. Time moves by calling the door's update with a chosen step, so the
 * expected frame counts and timers can be worked out by hand. A stub mission and a stub attribute
 * source stand in for the lockpicking and RPG parts that a door asks about.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/InteractiveObjects/DoorInteractiveObject.h"
#include "game/Gameplay/LockItems/ILockpickMission.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"
#include "game/RPG/IAttributeModifier.h"
#include "game/Settings/GameSettings.h"
#include "game/User/User.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;

namespace
{

/// A source of one attribute contribution.
class Contribution : public Game::RPG::IAttributeModifier
{
public:
    // The id is taken by value and moved in, so the object owns its copy of the attribute name.
    Contribution(std::string id, float value)
    {
        m_Data.AttributeID = std::move(id);
        m_Data.Value = value;
    }
    const Game::Settings::SpriteRef& Icon() const override { return m_Icon; }
    // Hands out the address of the member, not a copy, so a Contribution must outlive its
    // registration with the attribute manager.
    void GetModifiers(std::vector<Game::RPG::AttributeData*>& out) override { out.push_back(&m_Data); }

private:
    Game::RPG::AttributeData m_Data;
    Game::Settings::SpriteRef m_Icon;
};

/// A mission whose tools either open every lock at once or none.
class AutoLockMission : public ILockpickMission
{
public:
    // True by default, which makes HasTool report the automatic lockpick; set to false, HasTool
    // refuses every id.
    bool Opens = true;
    // The null frontend, inventory, statistics and light controller mean that an instant pick has
    // to get through without them.
    Game::GUI::Frontend* Frontend() const override { return nullptr; }
    Game::User::InventoryUserData* Inventory() const override { return nullptr; }
    Game::Analytics::MissionStatistics* Statistics() const override { return nullptr; }
    LightsController* LightController() const override { return nullptr; }
    int MissionDifficulty() const override { return 0; }
    bool IsTutorial() const override { return false; }
    bool IsPursuit() const override { return false; }
    // Claims one tool only, the automatic lockpick named in the game settings. With no settings
    // loaded it answers false instead of dereferencing null.
    bool HasTool(std::string_view id) const override
    {
        const auto* settings = Game::Settings::SettingsManager::GameSettings();
        return Opens && settings && id == settings->Tools.SmartAutoLockpick;
    }
    float EasierLockpickFraction() const override { return 0; }
    void FreezePlayer(Engine::Transform*) override {}
    void ReleasePlayer() override {}
};

// Fixture that adds door building and stepping to the player scene. Portal belongs to the door
// made last, so a test with several doors must not use it to look at an earlier one.
class DoorTest : public TestSupport::PlayerTest
{
protected:
    /// A door at the origin facing +z with the door animator, a portal, a link and a source.
    DoorInteractiveObject* MakeDoor(const std::function<void(DoorInteractiveObject*)>& configure = {},
                                    Engine::Vector3 at = {0, 0, 0})
    {
        Engine::SceneObject* o = Scene->CreateObject("Door");
        o->SetLayer(Game::Gameplay::Utils::Layers::Interaction);
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::Animator>()->SetControllerPath("Animators/Door");
        o->AddComponent<Engine::AudioSource>();
        o->AddComponent<Engine::OffMeshLink>();
        o->CreateChild("Leaf")->AddComponent<Engine::BoxCollider>()->SetSize({1, 2, 0.1f});
        Portal = o->CreateChild("Portal")->AddComponent<Engine::OcclusionPortal>();
        Portal->SetOpen(false);
        auto* door = o->AddComponent<DoorInteractiveObject>();
        door->SetControlOffMeshLink(true);
        // Settings go in before Initialize, so that values such as the initial state and the lock
        // are in place when the door starts up. An empty function is skipped and leaves a plain
        // unlocked door.
        if (configure) configure(door);
        door->Initialize(Director);
        return door;
    }
    // Updates just this door, without running a scene frame. With the default step, 60 calls are
    // about one second; a test can also pass one large step to jump close to a deadline.
    void Step(DoorInteractiveObject* door, int frames, float dt = DT)
    {
        for (int i = 0; i < frames; ++i)
            door->UpdateInteraction(dt);
    }
    // Reads back the integer the door gives its animator, so a test can compare it with the door's
    // own state.
    static int AnimatorState(DoorInteractiveObject* door) { return door->Animator()->GetInteger("State"); }
    Engine::OcclusionPortal* Portal = nullptr;
};

} // namespace

// The door faces +z, so an opener at z = -2 stands behind it and it swings forward, away from
// them. Inverse swaps the two directions. A one-way door ignores the side: forward, or backward
// when inverted, even if that is towards the opener.
TEST_F(DoorTest, ItOpensAwayFromTheOpener)
{
    struct Case
    {
        const char* name;
        bool inverse, oneWay;
        float openerZ;
        EDoorState opened;
    } cases[] = {
        {"from behind", false, false, -2, EDoorState::OpenForward},
        {"from in front", false, false, 2, EDoorState::OpenBackward},
        {"inverted, from behind", true, false, -2, EDoorState::OpenBackward},
        {"inverted, from in front", true, false, 2, EDoorState::OpenForward},
        {"one way, from in front", false, true, 2, EDoorState::OpenForward},
        {"one way inverted, from behind", true, true, -2, EDoorState::OpenBackward},
    };
    SpawnPlayer();
    float x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Doors of earlier cases are left standing, so each new one gets its own spot: x = 10, 20
        // and so on up to 60.
        x += 10;
        DoorInteractiveObject* door = MakeDoor(
            [&](DoorInteractiveObject* d)
            {
                d->SetIsInverse(c.inverse);
                d->SetOpenOneDirOnly(c.oneWay);
            },
            {x, 0, 0});
        // Turns the player towards the door from either side: facing +z when standing at a
        // negative z, -z otherwise.
        Player->TeleportTo(Engine::Vector3{x, 0, c.openerZ}, {0, 0, c.openerZ < 0 ? 1.0f : -1.0f}, false,
                           false);
        ASSERT_TRUE(door->Interact(Player));
        EXPECT_EQ(door->State(), c.opened);
        EXPECT_EQ(AnimatorState(door), static_cast<int>(c.opened));
        EXPECT_TRUE(door->Animator()->GetBool("interaction"));
        ASSERT_TRUE(door->Interact(Player));
        EXPECT_EQ(door->State(), EDoorState::Close) << "the next use closes it";
    }
}

// A refused use leaves the door closed, returns false, sends no activation event, and rattles: one
// Lock sound and the Locked trigger. Ghost mode is the mixed case, where the use counts and the
// event is sent, yet the door still rattles and stays closed.
TEST_F(DoorTest, LockedRefusedAndForcedUses)
{
    struct Case
    {
        const char* name;
        bool locked, canForceOpen, ghost;
        // Both the expected result of Interact and whether exactly one activation event goes out.
        bool used;
        EDoorState after;
        bool rattled;
    } cases[] = {
        {"plain", false, false, false, true, EDoorState::OpenBackward, false},
        {"locked", true, false, false, false, EDoorState::Close, true},
        {"locked, in ghost mode", true, false, true, true, EDoorState::Close, true},
        {"breakable, not yet broken", false, true, false, false, EDoorState::Close, true},
    };
    SpawnPlayer({0, 0, 2}, {0, 0, -1});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::OrderLog bus({"interactiveObject.activated"});
        DoorInteractiveObject* door = MakeDoor(
            [&](DoorInteractiveObject* d)
            {
                d->SetIsLocked(c.locked);
                d->SetCanForceOpen(c.canForceOpen);
                // The Lock sound gets a clip so that the one-shot count can tell a rattle from
                // silence.
                d->DoorSounds().Lock.SetPath("Audio/Agents/Step");
            });
        Player->IsGhostMode = c.ghost;
        EXPECT_EQ(door->Interact(Player), c.used);
        EXPECT_EQ(door->State(), c.after);
        EXPECT_EQ(bus.Count("interactiveObject.activated"), c.used ? 1 : 0);
        EXPECT_EQ(door->Audio()->OneShotCount(), c.rattled ? 1u : 0u) << "the Lock sound";
        EXPECT_EQ(door->Animator()->GetTrigger("Locked"), c.rattled);
        Player->IsGhostMode = false;
        // All cases build at the origin, so the old door is destroyed and a frame run before the
        // next one is made.
        Engine::Destroy(door->GetSceneObject());
        Frames(1);
    }
}

// With a duration of 4 s, a speed bonus of 0 percent takes 240 frames (4 s) and 50 percent takes
// 120 (2 s). At 100 percent the time does not drop to zero: it still takes 30 frames, or 0.5 s.
TEST_F(DoorTest, BreakingTakesTheBreakingSpeedIntoAccount)
{
    SpawnPlayer({0, 0, 2}, {0, 0, -1});
    Game::RPG::Attribute* speed = Player->Attributes()->BreakingSpeed();
    ASSERT_NE(speed, nullptr);
    struct Case
    {
        float percent;
        int frames; // of 1/60 s until broken
    } cases[] = {{0, 240}, {50, 120}, {100, 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.percent);
        Contribution contribution(speed->SettingsID(), c.percent);
        Player->Attributes()->Register(&contribution);
        DoorInteractiveObject* door = MakeDoor(
            [](DoorInteractiveObject* d)
            {
                d->SetCanForceOpen(true);
                d->SetForceOpenDuration(4);
            });
        // A breakable door refuses normal use until it has been broken.
        EXPECT_FALSE(door->CanInteract(Player));
        door->StartBreaking(Player);
        // Stops one frame short, for example 239 of 240, where progress must still be below 1. The
        // two frames after that reach 241, one past the due frame.
        Step(door, c.frames - 1);
        EXPECT_LT(door->Progress(), 1);
        EXPECT_FALSE(door->IsForceOpened());
        Step(door, 2); // the frame it is due, give or take float rounding
        EXPECT_EQ(door->Progress(), 1) << "exactly 1, so the HUD hides its ring";
        EXPECT_TRUE(door->IsForceOpened());
        EXPECT_TRUE(door->IsOpen()) << "the break uses it";
        EXPECT_FALSE(door->CanBreak());
        door->StopBreaking();
        EXPECT_EQ(door->Progress(), 1) << "a finished break stays";
        // The contribution is a local of this loop pass and was registered by address, so it has
        // to be taken out before the pass ends. An ASSERT in between would return early and skip
        // this.
        Player->Attributes()->Unregister(&contribution);
    }
}

// Progress is lost on release, unlike a finished break, which keeps its 1. With a duration of 1 s,
// 54 frames give 54/60 = 0.9.
TEST_F(DoorTest, ReleasingTheBreakRestartsIt)
{
    SpawnPlayer({0, 0, 2}, {0, 0, -1});
    DoorInteractiveObject* door = MakeDoor(
        [](DoorInteractiveObject* d)
        {
            d->SetCanForceOpen(true);
            d->SetForceOpenDuration(1);
        });
    door->StartBreaking(Player);
    Step(door, 54);
    EXPECT_NEAR(door->Progress(), 0.9f, 1e-4f);
    door->StopBreaking();
    EXPECT_EQ(door->Progress(), 0);
    // Had these 10 frames counted on top of the first 54, the total of 64 would have passed the 60
    // needed.
    Step(door, 10);
    EXPECT_EQ(door->Progress(), 0) << "no agent, no progress";
    door->StartBreaking(Player);
    // If the first attempt had been kept, 54 + 54 = 108 frames would have broken the door well
    // before this point.
    Step(door, 54);
    EXPECT_FALSE(door->IsForceOpened()) << "from 0 again";
}

// The door has both a blocker and a required item, and the blocker is the reason it reports.
// Breaking clears the reason altogether, though the blocker is still closed and no item was handed
// over.
TEST_F(DoorTest, ABrokenDoorNoLongerWaitsForBlockersOrItems)
{
    SpawnPlayer({0, 0, 2}, {0, 0, -1});
    DoorInteractiveObject* blocker = MakeDoor({}, {20, 0, 0});
    DoorInteractiveObject* door = MakeDoor(
        [&](DoorInteractiveObject* d)
        {
            d->SetCanForceOpen(true);
            d->SetForceOpenDuration(0);
            d->SetActivationItems({"InventoryItem.Keycard"});
            d->SetBlockers({blocker}, 0);
        });
    EXPECT_EQ(door->GetBlockingReason(), EBlockingType::OtherObjects);
    // No update is stepped here: with a duration of 0, StartBreaking itself finishes the break and
    // opens the door.
    door->StartBreaking(Player);
    EXPECT_TRUE(door->IsForceOpened()) << "a duration of 0 breaks at once";
    EXPECT_EQ(door->GetBlockingReason(), EBlockingType::None);
    EXPECT_TRUE(door->IsOpen());
    // The break has already opened the door, so this use closes it, without asking for the
    // keycard.
    EXPECT_TRUE(door->Interact(Player));
    EXPECT_FALSE(door->IsOpen());
}

// The distance test is strict: someone at 4.99 m holds the door open, while someone at exactly 5 m
// does not. Enemies count as well as the player. A door that is held restarts its full 3 s wait
// instead of closing the moment the way is clear.
TEST_F(DoorTest, AutoCloseWaitsForNobodyWithinFiveMetres)
{
    struct Case
    {
        const char* name;
        // Since 0 means no enemy, a row cannot place one in the doorway. The enemy row keeps the
        // player at 8 m, so that only the enemy can hold the door.
        float playerZ, enemyZ; // enemy 0: none
        bool closes;
    } cases[] = {
        {"player at 4 m", 4, 0, false},
        {"player at exactly 5 m", 5, 0, true},
        {"enemy at 4.99 m", 8, -4.99f, false},
    };
    SpawnPlayer({0, 0, 8});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DoorInteractiveObject* door = MakeDoor(
            [](DoorInteractiveObject* d)
            {
                d->SetAutoCloseAfter(3);
                // Starts the door open without a use, so any one-shot counted later could only
                // come from the automatic closing.
                d->SetInitState(EDoorState::OpenForward);
            });
        TestSupport::StubEnemy* enemy = c.enemyZ != 0 ? MakeEnemy({0, 0, c.enemyZ}) : nullptr;
        Player->TeleportTo(Engine::Vector3{0, 0, c.playerZ}, {0, 0, 1}, false, false);
        // Steps to 2.9 s, just before the 3 s timer runs out; the 0.1 s step below then reaches
        // it.
        Step(door, 1, 2.9f);
        EXPECT_TRUE(door->IsOpen());
        Step(door, 1, 0.1f);
        EXPECT_EQ(door->IsOpen(), !c.closes);
        if (!c.closes)
        {
            EXPECT_FLOAT_EQ(door->AutoCloseTimer(), 3) << "tries again in 3 s";
        }
        EXPECT_EQ(door->Audio()->OneShotCount(), 0u) << "closing by itself is silent";
        if (enemy)
        {
            // Empties the spawn list before the enemy is destroyed, so the next case neither finds
            // it there nor follows a pointer to it.
            Spawns->SpawnedEnemies().clear();
            Engine::Destroy(enemy->GetSceneObject());
        }
        Engine::Destroy(door->GetSceneObject());
        Frames(1);
    }
}

// Opening shows the portal at once, but closing delays it by 2 s: still open at 1.95 s, shut at
// 1.95 + 0.1 = 2.05 s. Both uses pass a null agent, which a plain door accepts.
TEST_F(DoorTest, ThePortalClosesTwoSecondsAfterTheDoor)
{
    DoorInteractiveObject* door = MakeDoor();
    EXPECT_FALSE(Portal->Open());
    door->Interact(nullptr);
    EXPECT_TRUE(Portal->Open()) << "opens at once";
    door->Interact(nullptr);
    Step(door, 1, 1.95f);
    EXPECT_TRUE(Portal->Open());
    Step(door, 1, 0.1f);
    EXPECT_FALSE(Portal->Open());
}

// Sound times count from the latest use. An entry sounds on the update after its time has been
// reached: with steps of 0.125 s, four updates make 0.5 s, so the second entry sounds on the fifth
// and the third on the ninth.
TEST_F(DoorTest, TheSoundTableRestartsOnEveryUse)
{
    DoorInteractiveObject* door = MakeDoor(
        [](DoorInteractiveObject* d)
        {
            using S = AnimatedInteractiveObject::SoundData;
            std::vector<S> table(3);
            const float times[] = {0, 0.5f, 1.0f};
            for (int i = 0; i < 3; ++i)
            {
                table[static_cast<size_t>(i)].Time = times[i];
                table[static_cast<size_t>(i)].Sound.SetPath("Audio/Ambience/Wind");
            }
            d->SetSoundTable(std::move(table));
        });
    Engine::AudioSource* audio = door->Audio();
    door->Interact(nullptr);
    std::vector<int> playedAt;
    size_t before = audio->OneShotCount();
    for (int update = 1; update <= 12; ++update)
    {
        // A step of 0.125 is exact in binary floating point, so the sums hit 0.5 and 1.0 without
        // rounding and the update numbers stay stable.
        door->UpdateInteraction(0.125f);
        // A rise in the one-shot count marks the update on which an entry sounded.
        if (audio->OneShotCount() != before) playedAt.push_back(update);
        before = audio->OneShotCount();
    }
    EXPECT_EQ(playedAt, (std::vector<int>{1, 5, 9}));

    // A table handed over during a use carries on from the use's time (1.5 s): its first entry
    // sounds on the next update, its second once 2 s have passed.
    {
        using S = AnimatedInteractiveObject::SoundData;
        std::vector<S> table(2);
        table[0].Time = 0;
        table[0].Sound.SetPath("Audio/Ambience/Wind");
        table[1].Time = 2;
        table[1].Sound.SetPath("Audio/Ambience/Wind");
        door->SetSoundTable(std::move(table));
    }
    std::vector<int> indices;
    for (int update = 1; update <= 6; ++update)
    {
        door->UpdateInteraction(0.125f);
        indices.push_back(door->ActiveSoundIndex());
    }
    // Four updates take the time from 1.5 s to 2 s, so the index moves to the second entry on the
    // fifth.
    EXPECT_EQ(indices, (std::vector<int>{0, 0, 0, 0, 1, 1}));

    // A one-entry table sounds on each use.
    door->SetSoundTable({{0, Game::Settings::AudioClipRef("Audio/Ambience/Wind")}});
    // The door is open at this point, so the first pass closes it and the second opens it; both
    // must restart the table.
    for (int use = 0; use < 2; ++use)
    {
        door->Interact(nullptr);
        // Counted after Interact, so only a sound started by the update is measured.
        before = audio->OneShotCount();
        door->UpdateInteraction(0.125f);
        EXPECT_EQ(audio->OneShotCount(), before + 1) << "use " << use;
    }
}

// ForceOpen and ForceClose move the door past its lock and leave both the lock and the navigation
// link as they were. A player's use does switch the link on, and closing the door again does not
// switch it off.
TEST_F(DoorTest, GuardsOpenAndCloseWithoutTheLockOrTheLink)
{
    SpawnPlayer({0, 0, 8});
    TestSupport::StubEnemy* guard = MakeEnemy({0, 0, -2});
    DoorInteractiveObject* door = MakeDoor([](DoorInteractiveObject* d) { d->SetIsLocked(true); });
    Engine::OffMeshLink* link = door->GetSceneObject()->GetComponent<Engine::OffMeshLink>();
    EXPECT_FALSE(link->Activated());
    // The guard stands at z = -2, behind the door, so the direction follows the same rule as for a
    // player.
    door->ForceOpen(guard);
    EXPECT_EQ(door->State(), EDoorState::OpenForward) << "away from the guard";
    EXPECT_TRUE(door->IsLocked()) << "the lock is not looked at";
    EXPECT_FALSE(link->Activated()) << "the link is not switched";
    door->ForceClose(guard);
    EXPECT_FALSE(door->IsOpen());

    door->SetIsLocked(false);
    DoorInteractiveObject* open = MakeDoor({}, {10, 0, 0});
    ASSERT_TRUE(open->Interact(Player));
    EXPECT_TRUE(open->GetSceneObject()->GetComponent<Engine::OffMeshLink>()->Activated());
    open->Interact(Player);
    EXPECT_TRUE(open->GetSceneObject()->GetComponent<Engine::OffMeshLink>()->Activated())
        << "a closed door keeps its link on";
}

// Entering the camera moves its target 0.25 along z to the side away from the player, and leaving
// puts it back at 0. From z = -2 it goes to 0.25; from z = 2 it goes to -0.25 and is turned round
// as well.
TEST_F(DoorTest, TheSnakeCameraLooksOutOnTheFarSide)
{
    SpawnPlayer({0, 0, -2});
    Game::User::User user;
    Player->Inventory()->SetUser(&user);
    const std::string tool = Game::Settings::SettingsManager::GameSettings()->Tools.SnakeCamID;
    ASSERT_FALSE(tool.empty());

    DoorInteractiveObject* door = MakeDoor(
        [](DoorInteractiveObject* d)
        {
            Engine::SceneObject* point = d->GetSceneObject()->CreateChild("SnakeCam");
            point->GetTransform().SetPosition({0, 0.1f, 0});
            point->AddComponent<SnakeCamTarget>();
        });
    SnakeCamTarget* target = door->SnakeTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(door->CanSnakeCam(Player)) << "without the tool";
    // Adding the tool to the user's inventory is the only change between the refusal and the
    // acceptance.
    user.Inventory().Add(tool, 1);
    EXPECT_TRUE(door->CanSnakeCam(Player));

    TestSupport::OrderLog bus(
        {"hud.scree.shade", "player.snake.cam.activated", "player.snake.cam.deactivated"});
    door->Activate(Player);
    ASSERT_TRUE(door->IsSnakeCamActive());
    EXPECT_NEAR(target->GetTransform().Position().z, 0.25f, 1e-5f) << "the player faces the door's way";
    EXPECT_EQ(Player->InObject(), target);
    door->Deactivate(Player);
    EXPECT_NEAR(target->GetTransform().Position().z, 0, 1e-5f);
    // The screen shade event comes before the camera event both on entering and on leaving, so
    // listeners can rely on that order.
    EXPECT_EQ(bus.Lines, (std::vector<std::string>{"hud.scree.shade", "player.snake.cam.activated",
                                                   "hud.scree.shade", "player.snake.cam.deactivated"}));

    Player->TeleportTo(Engine::Vector3{0, 0, 2}, {0, 0, -1}, false, false);
    door->Activate(Player);
    EXPECT_NEAR(target->GetTransform().Position().z, -0.25f, 1e-5f);
    EXPECT_NEAR(target->GetTransform().Forward().z, -1, 1e-5f) << "turned to face away from the player";
    TestSupport::StubEnemy* guard = MakeEnemy({0, 0, 3});
    door->ForceOpen(guard);
    EXPECT_FALSE(door->IsSnakeCamActive()) << "a guard opening the door ends the view";

    // Refusals: an open door, a part-broken one, a player inside another object.
    EXPECT_FALSE(door->CanSnakeCam(Player)) << "open";
    door->ForceClose(guard);
    door->SetCanForceOpen(true);
    door->StartBreaking(Player);
    // Ten frames leave the break begun but unfinished, and that progress is what refuses the
    // camera. Stopping resets it to 0 and the camera is allowed again, even though the door is
    // still breakable.
    Step(door, 10);
    EXPECT_FALSE(door->CanSnakeCam(Player)) << "part-broken";
    door->StopBreaking();
    EXPECT_TRUE(door->CanSnakeCam(Player));
    DoorInteractiveObject* other =
        MakeDoor([](DoorInteractiveObject* d)
                 { d->GetSceneObject()->CreateChild("Point")->AddComponent<SnakeCamTarget>(); },
                 {10, 0, 0});
    // Puts the player inside the second door's target, so the first door has to refuse although
    // nothing about it has changed.
    other->Activate(Player);
    EXPECT_FALSE(door->CanSnakeCam(Player)) << "inside another enterable object";
    other->Deactivate(Player);
}

// The stub mission owns the automatic lockpick, so Lockpick finishes within the call. It clears
// the lock and waives the required items but does not open the door; that takes a separate use.
TEST_F(DoorTest, LockPickingUnlocksAndBypassesTheItems)
{
    SpawnPlayer({0, 0, 2}, {0, 0, -1});
    auto* manager = DirectorObject->CreateChild("Lockpick")->AddComponent<LockpickManager>();
    auto mission = std::make_shared<AutoLockMission>();
    manager->SetMission(mission);
    Director->SetLockpickManager(manager);
    DoorInteractiveObject* door = MakeDoor(
        [](DoorInteractiveObject* d)
        {
            d->SetIsLocked(true);
            d->SetCanLockpick(true);
            d->SetActivationItems({"InventoryItem.Keycard"});
        });
    EXPECT_TRUE(door->CanLockpick());
    EXPECT_FALSE(door->CanInteract(Player));
    door->Lockpick();
    EXPECT_FALSE(door->IsLocked());
    EXPECT_TRUE(door->ActivationItemsBypassed());
    EXPECT_FALSE(door->CanLockpick()) << "nothing left to pick";
    EXPECT_FALSE(door->IsOpen()) << "the next use opens it";
    EXPECT_TRUE(door->Interact(Player));
    EXPECT_TRUE(door->IsOpen());

    // This door is not locked at all, only short of an item, and can still be picked. That is why
    // the first door needed its items bypassed before CanLockpick turned false.
    DoorInteractiveObject* items = MakeDoor(
        [](DoorInteractiveObject* d)
        {
            d->SetCanLockpick(true);
            d->SetActivationItems({"InventoryItem.Keycard"});
        },
        {10, 0, 0});
    EXPECT_TRUE(items->CanLockpick()) << "missing items count as a lock";
}
