/*
 * Checks how openable objects, loot chests and lockpicking objects react to use, locks, picks,
 * breaking and resets. The fixture hands the director a lockpick manager with a stub mission, so
 * the outcome of a pick can be checked right after the call that starts it. Each test builds its
 * objects with Make, which configures a component before initializing it, and then calls the
 * object's methods directly. Results are read from the object's own state, animator flags,
 * physics, the player's inventory and events logged from the message bus.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/InteractiveObjects/LockpickingInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/OpenableInteractiveObject.h"
#include "game/Gameplay/LockItems/ILockpickMission.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;

namespace
{

/// A mission whose smart lockpick opens every lock at once, or none.
class AutoLock : public ILockpickMission
{
public:
    // HasTool reads this on every call, so a test can change it through Mission after the manager
    // already holds the mission.
    bool Opens = true;
    Game::GUI::Frontend* Frontend() const override { return nullptr; }
    Game::User::InventoryUserData* Inventory() const override { return nullptr; }
    Game::Analytics::MissionStatistics* Statistics() const override { return nullptr; }
    LightsController* LightController() const override { return nullptr; }
    int MissionDifficulty() const override { return 0; }
    bool IsTutorial() const override { return false; }
    bool IsPursuit() const override { return false; }
    // Answers true for one tool id only, the smart auto lockpick named in the game settings. The
    // null check comes before the comparison, so without loaded settings the answer is false
    // instead of a null dereference.
    bool HasTool(std::string_view id) const override
    {
        const auto* settings = Game::Settings::SettingsManager::GameSettings();
        return Opens && settings && id == settings->Tools.SmartAutoLockpick;
    }
    float EasierLockpickFraction() const override { return 0; }
    void FreezePlayer(Engine::Transform*) override {}
    void ReleasePlayer() override {}
};

class OpenableTest : public TestSupport::PlayerTest
{
protected:
    OpenableTest()
    {
        // The manager gets its mission and the director gets the manager here, before a test can
        // call Make, because Make passes the director to Initialize.
        Manager = DirectorObject->CreateChild("Lockpick")->AddComponent<LockpickManager>();
        Mission = std::make_shared<AutoLock>();
        Manager->SetMission(Mission);
        Director->SetLockpickManager(Manager);
        SpawnPlayer({0, 0, -2});
    }
    // Builds an object at the given position with an audio source, a one-unit box collider on a
    // child and the component under test. The configure callback runs between AddComponent and
    // Initialize, so locks, items and links are already set when the object initializes. Setters
    // called on the returned pointer come after that point.
    template <class T>
    T* Make(const char* animator, const std::function<void(T*)>& configure = {},
            Engine::Vector3 at = {0, 0, 0})
    {
        Engine::SceneObject* o = Scene->CreateObject(animator);
        o->GetTransform().SetPosition(at);
        // An empty animator name skips the Animator component, which the plain and lockpicking
        // objects in the last test rely on.
        if (*animator)
            o->AddComponent<Engine::Animator>()->SetControllerPath(std::string("Animators/") + animator);
        o->AddComponent<Engine::AudioSource>();
        // The collider sits on a child named "Body", and the pass-through test looks it up by that
        // name.
        o->CreateChild("Body")->AddComponent<Engine::BoxCollider>()->SetSize({1, 1, 1});
        T* object = o->AddComponent<T>();
        if (configure) configure(object);
        object->Initialize(Director);
        return object;
    }
    LockpickManager* Manager = nullptr;
    std::shared_ptr<AutoLock> Mission;
};

} // namespace

TEST_F(OpenableTest, ALockedOpenableRattlesOnEveryUseAndEachUseCounts)
{
    TestSupport::OrderLog bus({"interactiveObject.activated"});
    auto* cupboard = Make<OpenableInteractiveObject>("Openable",
                                                     [](OpenableInteractiveObject* o)
                                                     {
                                                         o->SetIsLocked(true);
                                                         o->SetLockedSound("Audio/Agents/Step");
                                                     });
    // Interact returns true although the object stays shut, so the return value means the use was
    // accepted, not that anything opened. Two uses must give two one-shot sounds and two events.
    for (int use = 0; use < 2; ++use)
        EXPECT_TRUE(cupboard->Interact(Player)) << "the lock refuses nothing";
    EXPECT_FALSE(cupboard->IsOpen());
    EXPECT_EQ(cupboard->Audio()->OneShotCount(), 2u);
    EXPECT_EQ(bus.Count("interactiveObject.activated"), 2);
}

TEST_F(OpenableTest, UsesToggleTheFlagAndPassThroughForASecond)
{
    auto* gate = Make<OpenableInteractiveObject>("Openable",
                                                 [](OpenableInteractiveObject* o)
                                                 {
                                                     o->SetIsBackward(true);
                                                     o->SetDisableCollider(true);
                                                 });
    Engine::Collider* body = gate->GetSceneObject()->FindChild("Body")->GetComponent<Engine::Collider>();
    ASSERT_TRUE(gate->Interact(Player));
    // A backward object raises "openBackward" and leaves "open" false, while IsOpen reports true.
    // Code that needs the logical state should ask IsOpen rather than read one animator flag.
    EXPECT_TRUE(gate->Animator()->GetBool("openBackward"));
    EXPECT_FALSE(gate->Animator()->GetBool("open"));
    EXPECT_TRUE(gate->IsOpen());
    EXPECT_TRUE(Engine::Physics::GetIgnoreCollision(body, Player->Collider()));
    // The two waits bracket the one-second pass-through: at 0.9 s the collision is still ignored,
    // and at 0.9 + 0.2 = 1.1 s it is back. UpdateInteraction is called after each wait so that the
    // object handles the elapsed time before the check.
    Seconds(0.9f);
    gate->UpdateInteraction(DT);
    EXPECT_TRUE(Engine::Physics::GetIgnoreCollision(body, Player->Collider()));
    Seconds(0.2f);
    gate->UpdateInteraction(DT);
    EXPECT_FALSE(Engine::Physics::GetIgnoreCollision(body, Player->Collider()));
    EXPECT_EQ(gate->ReactivationTime(), 0);
    ASSERT_TRUE(gate->Interact(Player));
    EXPECT_FALSE(gate->IsOpen());
}

TEST_F(OpenableTest, GuardsOpenOnlyAClosedOneAndIgnoreTheLock)
{
    TestSupport::StubEnemy* guard = MakeEnemy({0, 0, 2});
    auto* cupboard = Make<OpenableInteractiveObject>("Openable",
                                                     [](OpenableInteractiveObject* o)
                                                     {
                                                         // The object is both locked and usable by AI, so a
                                                         // true CanInteract for the guard shows that the lock
                                                         // does not stop guards.
                                                         o->SetIsLocked(true);
                                                         o->SetIsUsableByAI(true);
                                                     });
    EXPECT_TRUE(cupboard->CanInteract(guard));
    cupboard->ForceOpen(guard);
    EXPECT_TRUE(cupboard->IsOpen());
    EXPECT_FALSE(cupboard->CanInteract(guard)) << "an open one is not for guards";
    // ForceClose works for the guard even though CanInteract has just refused it, so the forced
    // calls do not depend on that check.
    cupboard->ForceClose(guard);
    EXPECT_FALSE(cupboard->IsOpen());
}

TEST_F(OpenableTest, LockPickingBypassesMissingItemsAndAResetRelocksOnlyAnOpenOne)
{
    // Makes two identical objects 5 units apart, so the different results after Reset can only
    // come from one having been opened.
    auto make = [&](float x)
    {
        return Make<OpenableInteractiveObject>("Openable",
                                               [](OpenableInteractiveObject* o)
                                               {
                                                   o->SetIsLocked(true);
                                                   o->SetCanLockpick(true);
                                                   o->SetIsResetable(true);
                                                   o->SetActivationItems({"InventoryItem.Keycard"});
                                               },
                                               {x, 0, 0});
    };
    OpenableInteractiveObject* opened = make(0);
    OpenableInteractiveObject* closed = make(5);
    EXPECT_FALSE(opened->CanInteract(Player)) << "the item is missing";
    for (OpenableInteractiveObject* o : {opened, closed})
    {
        ASSERT_TRUE(o->CanLockpick());
        // Picking clears the lock and also lifts the need for the keycard: the Interact after this
        // loop succeeds although the player was never given the item. CanLockpick turns false
        // because there is no lock left to pick.
        o->Lockpick();
        EXPECT_FALSE(o->IsLocked());
        EXPECT_FALSE(o->CanLockpick());
    }
    ASSERT_TRUE(opened->Interact(Player));
    EXPECT_TRUE(opened->IsOpen());
    opened->Reset();
    closed->Reset();
    EXPECT_FALSE(opened->IsOpen());
    EXPECT_TRUE(opened->IsLocked()) << "an open one closes and locks again";
    EXPECT_FALSE(closed->IsLocked()) << "a closed, picked one stays unlocked";
}

TEST_F(OpenableTest, AnUnsetBreakingTimeBreaksAtOnce)
{
    auto* hatch = Make<OpenableInteractiveObject>("Openable",
                                                  [](OpenableInteractiveObject* o)
                                                  {
                                                      o->SetIsLocked(true);
                                                      o->SetCanForceOpen(true);
                                                  });
    // No breaking time is configured and no frame runs after this call, so the object must be
    // unlocked, forced and open by the time StartBreaking returns.
    hatch->StartBreaking(Player);
    EXPECT_TRUE(hatch->IsForceOpened());
    EXPECT_FALSE(hatch->IsLocked());
    EXPECT_TRUE(hatch->IsOpen());
    EXPECT_EQ(hatch->Progress(), 0) << "no hold ran";
}

TEST_F(OpenableTest, ChestsOpenByLockPickingWithoutASecondPress)
{
    // Two chest records: a locked one worth 450 and one worth 20 that keeps the default lock
    // setting. The distinct amounts show in the loot total which chests have paid.
    Game::Settings::LootChestSettings safe;
    safe.m_FullID = "LootChest.Safe";
    safe.m_IsLocked = true;
    safe.m_Reward.Amount = 450;
    Game::Settings::LootChestSettings open;
    open.m_Reward.Amount = 20;
    TestSupport::BusLog collected({"chest.collected"});

    auto* never = Make<LootChestInteractiveObject>("Chest");
    EXPECT_FALSE(never->Interact(Player)) << "never spawned: no settings, no use";

    auto* chest = Make<LootChestInteractiveObject>("Chest", {}, {3, 0, 0});
    chest->Spawn(&safe, 1, nullptr);
    EXPECT_TRUE(chest->CanLockpick());
    EXPECT_TRUE(chest->CanLockpickOnly());
    EXPECT_FALSE(chest->Interact(Player)) << "locked";
    // Unlike an openable object, which needs a further Interact after the pick, a chest pays out
    // inside Lockpick itself.
    chest->Lockpick();
    ASSERT_EQ(collected.Params.size(), 1u) << "picked and paid at once";
    // The first event parameter must be stored as an int, since any_cast throws when the held type
    // differs.
    EXPECT_EQ(std::any_cast<int>(collected.Params[0]), 450);
    EXPECT_EQ(Player->Inventory()->LootValue(), 450);
    EXPECT_TRUE(chest->Animator()->GetBool("interaction"));

    auto* ghostly = Make<LootChestInteractiveObject>("Chest", {}, {6, 0, 0});
    ghostly->Spawn(&safe, 1, nullptr);
    // Ghost mode is on only for this one query, and the chest is never actually used. It therefore
    // adds nothing to the loot, and the last total stays 450 + 20 = 470.
    Player->IsGhostMode = true;
    EXPECT_TRUE(ghostly->CanInteract(Player)) << "ghost mode opens a locked chest";
    Player->IsGhostMode = false;

    auto* plain = Make<LootChestInteractiveObject>("Chest", {}, {9, 0, 0});
    plain->Spawn(&open, 1, nullptr);
    EXPECT_FALSE(plain->CanLockpick());
    EXPECT_TRUE(plain->Interact(Player));
    EXPECT_EQ(Player->Inventory()->LootValue(), 470);
}

// Runs one lockpicking object with one linked object through three outcomes. The link is used once
// in every case, and a second time only where the lock is cracked and the object deactivates on
// completion.
TEST_F(OpenableTest, ALockPickingObjectReleasesItsLinksAtTheStartAndOnSuccess)
{
    struct Case
    {
        const char* name;
        bool opens, deactivate;
        // Uses of the linked object alone. The safe adds one event of its own, so the rows expect
        // 3, 2 and 2 events on the bus.
        int linkedUses;
        bool finished, active;
    } cases[] = {
        {"cracked, deactivating", true, true, 2, true, false},
        {"cracked, staying", true, false, 1, true, true},
        {"not opened", false, true, 1, false, true},
    };
    float x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Must be set before Interact, because the mission is shared by all the cases and would
        // otherwise keep the previous row's value.
        Mission->Opens = c.opens;
        // Moves each case to a new spot, x = 5, 10 and 15, so its objects do not overlap those
        // left from earlier cases.
        x += 5;
        TestSupport::OrderLog bus({"interactiveObject.activated"});
        // Created before the safe because the safe's configure callback needs the pointer for its
        // list of links.
        auto* linked = Make<InteractiveObject>("", {}, {x, 0, 3});
        auto* safe = Make<LockpickingInteractiveObject>("",
                                                        [&](LockpickingInteractiveObject* o)
                                                        {
                                                            o->SetDeactivateOnCompleted(c.deactivate);
                                                            o->SetRemotelyControlledItems({linked});
                                                        },
                                                        {x, 0, 0});
        EXPECT_TRUE(safe->CanLockpickOnly());
        // Interact returns true in the failing case too, so success has to be read from
        // IsFinished.
        ASSERT_TRUE(safe->Interact(Player));
        EXPECT_EQ(bus.Count("interactiveObject.activated"), c.linkedUses + 1)
            << "the safe's own and its link's";
        EXPECT_EQ(safe->IsFinished(), c.finished);
        EXPECT_EQ(safe->CanLockpick(), !c.finished) << "a failure leaves it usable";
        EXPECT_EQ(safe->GetSceneObject()->ActiveSelf(), c.active);
    }
}
