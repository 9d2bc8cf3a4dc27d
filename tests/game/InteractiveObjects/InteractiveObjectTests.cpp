/*
 * Checks the shared behaviour of interactive objects through a bare test subclass that records
 * which of its hooks ran. The fixture spawns a player with an inventory and a user profile, makes
 * objects by name, and steps them by hand with a chosen frame time, so holds and highlight timers
 * advance by exact amounts. Hooks and bus messages write into one shared log through a global
 * pointer, which lets a test compare the order of uses and messages across several objects.
 * Objects whose set-up is read at initialisation are made uninitialised, configured, and then
 * initialised.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/wiring/Wiring.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Objects/HUDRadarInfo.h"
#include "game/Gameplay/Triggers/Trigger.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/ItemSettings.h"
#include "game/User/User.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::Gameplay;
using Game::MessageID;
using Game::Settings::InventoryItemSettings;
using TestSupport::StubEnemy;

namespace
{

/// Writes what happens to the shared log, as "<object>.<what>" lines.
std::vector<std::string>* g_Log = nullptr;

// Stands in for a concrete object. It counts its hook calls and logs its uses, while the rules
// under test stay those of the base class.
class Probe : public InteractiveObject
{
public:
    // The answer a derived class would give for enemies. It starts as false, so enemies are
    // refused unless a test says otherwise.
    bool UsableByAI = false;
    int Finished = 0;
    int Failed = 0;
    int Resets = 0;

protected:
    void OnInteraction(Agent*) override { Write("used"); }
    void OnInteractionFinished(Agent*) override { ++Finished; }
    void OnInteractionFailed() override { ++Failed; }
    void OnReset() override { ++Resets; }
    bool CanBeUsedByAI(Agent*) override { return UsableByAI; }

private:
    void Write(const char* what)
    {
        // The pointer is null outside a fixture's life, and a use at such a time is simply not
        // logged.
        if (g_Log) g_Log->push_back(GetSceneObject()->Name() + "." + what);
    }
};

NJ_REGISTER_TYPE(Probe, "Tests.InteractiveObjects.Probe", InteractiveObject);

/// Logs each message with its sender's object name.
class SenderLog : public Engine::Object
{
public:
    // Takes at most four ids, because the id at index i is paired with the handler at index i and
    // there are four handlers.
    explicit SenderLog(std::vector<std::string> ids) : m_Ids(std::move(ids))
    {
        for (size_t i = 0; i < m_Ids.size(); ++i) Game::Messages::Subscribe(m_Ids[i], this, Handlers()[i]);
    }
    ~SenderLog() override
    {
        // Removes the same id and handler pairs that the constructor added, so the bus keeps no
        // pointer to a log that has gone out of scope.
        for (size_t i = 0; i < m_Ids.size(); ++i) Game::Messages::Unsubscribe(m_Ids[i], this, Handlers()[i]);
    }
    // The parameters in order of arrival, mixed over all ids. Entry n belongs to the nth message
    // this log received.
    std::vector<std::any> Params;

private:
    using H = void (SenderLog::*)(Engine::Object*, const std::any&);
    // A handler is told the sender and the parameter but not the id. Each slot therefore has its
    // own member function, which passes its index on to Write.
    static const std::vector<H>& Handlers()
    {
        static const std::vector<H> h = {&SenderLog::On0, &SenderLog::On1, &SenderLog::On2, &SenderLog::On3};
        return h;
    }
    void Write(size_t i, Engine::Object* sender, const std::any& param)
    {
        // A sender that is null or not a component has no object name, so it is logged as "-".
        const auto* c = dynamic_cast<Engine::Component*>(sender);
        if (g_Log) g_Log->push_back((c ? c->GetSceneObject()->Name() : std::string("-")) + " " + m_Ids[i]);
        Params.push_back(param);
    }
    void On0(Engine::Object* s, const std::any& p) { Write(0, s, p); }
    void On1(Engine::Object* s, const std::any& p) { Write(1, s, p); }
    void On2(Engine::Object* s, const std::any& p) { Write(2, s, p); }
    void On3(Engine::Object* s, const std::any& p) { Write(3, s, p); }
    std::vector<std::string> m_Ids;
};

class InteractiveObjects : public TestSupport::PlayerTest
{
protected:
    // The player must be spawned before his inventory is given the profile. The log pointer is set
    // first, so nothing made later is missed.
    InteractiveObjects()
    {
        g_Log = &Log;
        SpawnPlayer();
        // The first attempt is the baseline for the blocking cases: a minimum of 2 blocks, a
        // minimum of 1 does not.
        Director->MissionStatistics().Attempts = 1;
        Player->Inventory()->SetUser(&Profile);
        Keycard.m_ID = "Keycard";
        Keycard.m_FullID = "InventoryItem.Keycard";
    }
    // Cleared before the members and the base are torn down, so a late write cannot reach a log
    // that is already destroyed.
    ~InteractiveObjects() override { g_Log = nullptr; }

    // Pass false for initialize when the test still has to add children, materials or a highlight
    // that Initialize picks up. The caller then calls Initialize itself.
    Probe* Make(const std::string& name, Engine::Vector3 at = {0, 0, 3}, bool initialize = true)
    {
        Engine::SceneObject* o = Scene->CreateObject(name);
        o->GetTransform().SetPosition(at);
        Probe* p = o->AddComponent<Probe>();
        if (initialize) p->Initialize(Director);
        return p;
    }
    /// Steps the objects as the director does, with the frame time given.
    void Update(std::initializer_list<InteractiveObject*> objects, float dt, int times = 1)
    {
        // Runs whole rounds: the listed objects are stepped once in list order, then the next
        // round begins.
        for (int i = 0; i < times; ++i)
            for (InteractiveObject* o : objects) o->UpdateInteraction(dt);
    }
    StubEnemy* Guard() { return MakeEnemy({5, 0, 5}); }

    std::vector<std::string> Log;
    Game::User::User Profile;
    InventoryItemSettings Keycard;
};

} // namespace

// Several rows break more than one rule at once, and the expected reason shows which rule is asked
// first. The order is remote-only, attempts, other objects, activation items, tool. The second
// row, for example, also has too few attempts, an active blocker, a missing keycard and a missing
// tool, yet reports the remote control.
TEST_F(InteractiveObjects, BlockingReasonsFollowTheRuleOrder)
{
    using B = EBlockingType;
    struct Case
    {
        const char* name;
        bool remote = false;
        int minAttempt = 0;
        int blocker = 0; // 0 none, 1 active and unfinished, 2 inactive, 3 finished
        bool needsKeycard = false;
        bool hasKeycard = false;
        bool bypassed = false;
        bool needsTool = false;
        bool ownsTool = false;
        B expected = B::None;
    } cases[] = {
        {"nothing asked", false, 0, 0, false, false, false, false, false, B::None},
        {"remote-only before all", true, 2, 1, true, false, false, true, false, B::RemotelyControlled},
        {"attempt 1 below 2", false, 2, 1, true, false, false, false, false, B::Attempts},
        {"attempt 1 reaches 1", false, 1, 0, false, false, false, false, false, B::None},
        {"an active unfinished blocker", false, 0, 1, true, false, false, false, false, B::OtherObjects},
        {"an inactive blocker", false, 0, 2, false, false, false, false, false, B::None},
        {"a finished blocker", false, 0, 3, false, false, false, false, false, B::None},
        {"a missing item before a missing tool", false, 0, 0, true, false, false, true, false, B::ActivationItems},
        {"the item carried", false, 0, 0, true, true, false, false, false, B::None},
        {"a missing item bypassed", false, 0, 0, true, false, true, false, false, B::None},
        {"a tool not owned", false, 0, 0, false, false, false, true, false, B::Tool},
        {"a tool owned", false, 0, 0, false, false, false, true, true, B::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Probe* o = Make("Door");
        Probe* blocker = Make("Lever");
        // An inactive blocker and a finished one both stop counting, so only a lever that is
        // active and unfinished holds the door.
        if (c.blocker == 2) blocker->GetSceneObject()->SetActive(false);
        if (c.blocker == 3) blocker->SetIsFinished(true);
        o->SetIsRemotelyControledItem(c.remote);
        o->SetBlockers(c.blocker ? std::vector<InteractiveObject*>{blocker} : std::vector<InteractiveObject*>{},
                       c.minAttempt);
        // The empty id asks for nothing: the row with the keycard carried expects no blocking
        // although the empty entry is in the list.
        if (c.needsKeycard) o->SetActivationItems({"", "InventoryItem.Keycard"});
        if (c.hasKeycard) Player->Inventory()->AddGameplayItem(&Keycard);
        o->SetActivationItemsBypassed(c.bypassed);
        if (c.needsTool) o->SetActivationTool("Tool.Rake");
        if (c.ownsTool) Profile.Inventory().Add("Tool.Rake", 1, false);

        EXPECT_EQ(o->GetBlockingReason(), c.expected);
        // For the player, being able to interact is exactly the absence of a blocking reason.
        EXPECT_EQ(o->CanInteract(Player), c.expected == B::None);

        // The inventory and the profile outlive a case, so the items are taken out again. Ten is
        // more than the one that a case can add, and cases that added none pass through here too.
        Player->Inventory()->RemoveGameplayItem("InventoryItem.Keycard", 10);
        Profile.Inventory().Remove("Tool.Rake", 10, false);
        Engine::Destroy(o->GetSceneObject());
        Engine::Destroy(blocker->GetSceneObject());
        // Gives the destroyed pair a frame to go before the next case makes objects with the same
        // names.
        Frames(1);
    }
}

// Two separate questions are asked here. Whether activation is still required turns false with the
// first use, while the blocking check looks at the inventory afresh and blocks again once the
// keycard is gone.
TEST_F(InteractiveObjects, TheItemsStillBlockAfterTheFirstUseOnceTheyAreGone)
{
    Probe* o = Make("Door");
    o->SetActivationItems({"InventoryItem.Keycard"});
    EXPECT_TRUE(o->IsActivationRequired());
    Player->Inventory()->AddGameplayItem(&Keycard);
    EXPECT_TRUE(o->Interact(Player));
    EXPECT_FALSE(o->IsActivationRequired());
    Player->Inventory()->RemoveGameplayItem("InventoryItem.Keycard", 1);
    EXPECT_EQ(o->GetBlockingReason(), EBlockingType::ActivationItems);
}

// The two expected columns differ for ghost mode: CanInteract still says no for a blocked,
// finished or remote-only object, but Interact goes through. Enemies pass over the missing item
// that blocks the player, yet a finished object refuses them, and so does one whose own AI answer
// is no.
TEST_F(InteractiveObjects, WhoMayUseTheObject)
{
    struct Case
    {
        const char* name;
        int agent; // 0 player, 1 player in ghost mode, 2 enemy
        bool blocked, finished, remote, usableByAI;
        bool canInteract, interacts;
    } cases[] = {
        {"player, free", 0, false, false, false, false, true, true},
        {"player, blocked", 0, true, false, false, false, false, false},
        {"player, finished", 0, false, true, false, false, false, false},
        {"player, remote-only", 0, false, false, true, false, false, false},
        {"ghost, blocked", 1, true, false, false, false, false, true},
        {"ghost, finished", 1, false, true, false, false, false, true},
        {"ghost, remote-only", 1, false, false, true, false, false, true},
        {"enemy, free, base refuses", 2, false, false, false, false, false, false},
        {"enemy, blocked for the player", 2, true, false, false, true, true, true},
        {"enemy, finished", 2, false, true, false, true, false, false},
    };
    StubEnemy* guard = Guard();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Probe* o = Make("Door");
        if (c.blocked) o->SetActivationItems({"InventoryItem.Keycard"});
        o->SetIsFinished(c.finished);
        o->SetIsRemotelyControledItem(c.remote);
        o->UsableByAI = c.usableByAI;
        Player->IsGhostMode = c.agent == 1;
        Agent* agent = c.agent == 2 ? static_cast<Agent*>(guard) : Player;
        int failedEvents = 0;
        // The listener refers to a local counter, so it must not outlive this case. The object is
        // destroyed at the end of the same pass.
        o->InteractionFailed().AddListener([&failedEvents] { ++failedEvents; });

        EXPECT_EQ(o->CanInteract(agent), c.canInteract);
        EXPECT_EQ(o->Interact(agent), c.interacts);
        // One refused Interact gives one hook call and one event. CanInteract was asked before and
        // refused too, so a count of 1 also shows that asking raises no failure.
        EXPECT_EQ(o->Failed, c.interacts ? 0 : 1);
        EXPECT_EQ(failedEvents, c.interacts ? 0 : 1);
        Engine::Destroy(o->GetSceneObject());
    }
    Player->IsGhostMode = false;
}

// Follows one use of a switch that has objects to show and hide, linked objects, a text and a
// finish, then follows what the two kinds of reset undo.
TEST_F(InteractiveObjects, OneUseRunsItsSideEffectsInOrder)
{
    SenderLog bus({std::string(MessageID::InteractiveObject::Activated), std::string(MessageID::Game::ShowSimpleMessage),
                   std::string(MessageID::Noise::Appeared)});
    Probe* lamp = Make("Lamp");
    Probe* spent = Make("Spent");
    // A finished linked object is skipped, which is why the expected log has no line for it.
    spent->SetIsFinished(true);
    Probe* wallSwitch = Make("Switch");
    Engine::SceneObject* shown = Scene->CreateObject("Shown");
    Engine::SceneObject* barrier = Scene->CreateObject("Barrier");
    // The null entries here and in the linked list must be passed over without stopping the
    // entries around them.
    wallSwitch->SetObjectsToActivate({shown, nullptr});
    wallSwitch->SetObjectsToDeactivate({barrier});
    wallSwitch->SetRemotelyControlledItems({spent, lamp, nullptr});
    wallSwitch->SetAfterActivationTextID(42);
    wallSwitch->SetFinishAfterActivation(true);
    lamp->SetAfterActivationTextID(7); // remote uses show no text
    lamp->SetIsRemotelyControledItem(true);
    // The related objects start in their state before any use.
    wallSwitch->Initialize(Director);
    // Initialising puts the objects into the opposite of what the use will do: the one to be shown
    // is hidden. Make already initialised the switch once, but its lists were still empty then, so
    // the second call is needed.
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_TRUE(barrier->ActiveSelf());
    int completed = 0;
    wallSwitch->InteractionCompleted().AddListener([&completed] { ++completed; });
    // Ties the switch's completed event to the lamp's failure method by object and type name, as a
    // scene would, so completing the switch raises a failure on the lamp.
    Engine::Wiring::Bind(*wallSwitch->GetSceneObject(), "InteractionCompleted", "Lamp", "Game.Gameplay.InteractiveObject",
                         "OnEventInteractionFailed");
    int lampFailed = 0;
    lamp->InteractionFailed().AddListener([&lampFailed] { ++lampFailed; });

    ASSERT_TRUE(wallSwitch->Interact(Player));
    // The linked lamp runs completely, with its use and its message, before the switch's own use.
    // The switch's text comes last, and the lamp's text 7 is missing because the lamp was used
    // remotely.
    const std::vector<std::string> expected = {"Lamp.used", "Lamp interactiveObject.activated", "Switch.used",
                                               "Switch interactiveObject.activated", "Switch game.show.simple.message"};
    EXPECT_EQ(Log, expected);
    // The text message was the last to arrive, so the last parameter is its text id.
    EXPECT_EQ(std::any_cast<int>(bus.Params.back()), 42);
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_FALSE(barrier->ActiveSelf());
    EXPECT_TRUE(wallSwitch->IsFinished());
    EXPECT_EQ(wallSwitch->Finished, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(lampFailed, 1); // raised through the scene binding
    EXPECT_FALSE(wallSwitch->Interact(Player)); // finished now

    // A reset after a lost life keeps the use; a forced one undoes it.
    wallSwitch->Reset();
    EXPECT_EQ(wallSwitch->Resets, 0);
    wallSwitch->SetIsResetable(true);
    wallSwitch->Reset();
    EXPECT_EQ(wallSwitch->Resets, 1);
    // The ordinary reset runs the hook but leaves the finished state alone. Only the forced one
    // below clears it and turns the shown and hidden objects back.
    EXPECT_TRUE(wallSwitch->IsFinished());
    EXPECT_TRUE(Engine::Wiring::Invoke(*wallSwitch, "ForceReset"));
    EXPECT_FALSE(wallSwitch->IsFinished());
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_TRUE(barrier->ActiveSelf());
    EXPECT_EQ(wallSwitch->Resets, 2);
    // That the object was once used is remembered even through a forced reset.
    EXPECT_TRUE(wallSwitch->WasActivated());
}

// An object uses its links before itself and skips one whose use is already under way; without
// that skip the loop would not end. From A: B is entered, B skips A and enters C, C skips B and is
// used first, then B, then A.
TEST_F(InteractiveObjects, ACycleOfLinksUsesEachObjectOnce)
{
    Probe* a = Make("A");
    Probe* b = Make("B");
    Probe* c = Make("C");
    a->SetRemotelyControlledItems({b});
    b->SetRemotelyControlledItems({a, c});
    c->SetRemotelyControlledItems({b});
    ASSERT_TRUE(a->Interact(Player));
    EXPECT_EQ(Log, (std::vector<std::string>{"C.used", "B.used", "A.used"}));
    // A remote use of a remote-only object runs with no agent given: the player's.
    Log.clear();
    c->SetIsRemotelyControledItem(true);
    EXPECT_FALSE(c->Interact(Player));
    // From C the walk goes C, B, A. A skips B and is used first, then B, which skips C, then C.
    // The direct Interact just before was refused and added no lines.
    c->RemoteInteraction(nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"A.used", "B.used", "C.used"}));
}

// Predicts the number of noises by drawing the same seeded numbers as the object will, then
// compares it with the messages sent.
TEST_F(InteractiveObjects, ANoiseFollowsTheDrawAndNeverComesFromEnemies)
{
    constexpr int USES = 400;
    struct Case
    {
        int chance;
        bool enemy;
    } cases[] = {{0, false}, {-5, false}, {1, false}, {50, false}, {98, false}, {99, false}, {100, false}, {100, true}};
    StubEnemy* guard = Guard();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chance);
        Probe* o = Make("Crate");
        o->SetAttractEnemyChance(c.chance);
        o->UsableByAI = true;
        // The expected noises from the same seeded draws, one draw per use when the chance is above 0.
        Engine::Random::InitState(1234);
        int expected = 0;
        // The draw runs from 0 to 99 and counts when it is at or below the chance. A chance of 1
        // therefore accepts 0 and 1, two in a hundred, and 99 already accepts every draw. A chance
        // of 0 or less and a use by an enemy expect none.
        for (int i = 0; i < USES && c.chance > 0 && !c.enemy; ++i)
            if (Engine::Random::Range(0, 100) <= c.chance) ++expected;
        // Seeding again makes the object's draws repeat the ones counted above. This holds only
        // while a use takes exactly one draw, so an extra draw in the use would shift the
        // sequence.
        Engine::Random::InitState(1234);
        TestSupport::OrderLog noises({std::string(MessageID::Noise::Appeared)});
        for (int i = 0; i < USES; ++i) o->Interact(c.enemy ? static_cast<Agent*>(guard) : Player);
        EXPECT_EQ(noises.Count("noise.appeared"), expected);
        if (c.chance == 1)
        {
            // 400 uses at two in a hundred give 8, so 2 to 14 are accepted.
            EXPECT_NEAR(expected, USES * 2 / 100, 6);
        }
        if (c.chance >= 99 && !c.enemy)
        {
            EXPECT_EQ(expected, USES);
        }
        Engine::Destroy(o->GetSceneObject());
    }
}

TEST_F(InteractiveObjects, TheNoiseSourceIsTheAttractivePoint)
{
    Probe* o = Make("Crate", {1, 0, 4});
    // With no attractive point set, the noise comes from the object itself.
    EXPECT_EQ(o->Position(), (Engine::Vector3{1, 0, 4}));
    Engine::SceneObject* point = Scene->CreateObject("Point");
    point->GetTransform().SetPosition({2, 0, 2});
    o->SetAttractivePoint(&point->GetTransform());
    EXPECT_EQ(o->Position(), (Engine::Vector3{2, 0, 2}));
    EXPECT_EQ(o->MaxDistance(), 0);
}

// Covers the length of a hold, a block that appears during it, ghost mode, and the times at which
// a hold stands still.
TEST_F(InteractiveObjects, AHoldLastsAtLeastHalfASecondAndChecksAgainAtItsEnd)
{
    TestSupport::OrderLog bus({std::string(MessageID::InteractiveObject::Activated)});
    Probe* o = Make("Valve");
    EXPECT_FALSE(o->IsProgressiveActivation());
    // Shorter than the half second minimum, so the hold lasts 0.5 s and not 0.2 s.
    o->SetActivationDuration(0.2f);
    EXPECT_TRUE(o->IsProgressiveActivation());
    ASSERT_TRUE(o->StartInteraction(Player));
    // Three steps of 0.125 s make 0.375 s, and 0.375 / 0.5 = 0.75. With the 0.2 s asked for, the
    // hold would have ended on the second step. The fourth step reaches 0.5 s and performs the
    // use.
    Update({o}, 0.125f, 3);
    EXPECT_FLOAT_EQ(o->ActivationProgress(), 0.75f);
    EXPECT_EQ(bus.Count("interactiveObject.activated"), 0);
    Update({o}, 0.125f);
    EXPECT_EQ(bus.Count("interactiveObject.activated"), 1);
    EXPECT_EQ(o->InteractingAgent(), nullptr);
    EXPECT_EQ(o->ActivationProgress(), 0);

    // Blocked during the hold: the use at its end fails, and the hold is over.
    ASSERT_TRUE(o->StartInteraction(Player));
    Update({o}, 0.25f);
    // The hold began while nothing blocked it. The keycard is demanded at 0.25 s, and the check at
    // 0.5 s turns the use into a failure.
    o->SetActivationItems({"InventoryItem.Keycard"});
    Update({o}, 0.25f);
    EXPECT_EQ(o->Failed, 1);
    EXPECT_EQ(bus.Count("interactiveObject.activated"), 1);
    EXPECT_EQ(o->InteractingAgent(), nullptr);

    // Ghost mode uses a blocked object at once, but never starts a hold on it.
    Player->IsGhostMode = true;
    EXPECT_FALSE(o->StartInteraction(Player));
    // A refused start counts as a failure as well, which makes 2 with the hold that failed at its
    // end.
    EXPECT_EQ(o->Failed, 2);
    EXPECT_TRUE(o->Interact(Player));
    Player->IsGhostMode = false;

    // Nothing runs before initialisation or while the object is disabled.
    Probe* later = Make("Later", {0, 0, 3}, false);
    later->SetActivationDuration(0.5f);
    ASSERT_TRUE(later->StartInteraction(Player));
    Update({later}, 1);
    // A whole second has passed, twice the hold's length, and the agent is still held because the
    // object was not initialised.
    EXPECT_EQ(later->InteractingAgent(), Player);
    later->Initialize(Director);
    later->SetEnabled(false);
    Update({later}, 1);
    EXPECT_EQ(later->InteractingAgent(), Player);
    later->SetEnabled(true);
    Update({later}, 0.5f);
    EXPECT_EQ(later->InteractingAgent(), nullptr);
    // The three uses are the first hold, the direct use in ghost mode and this last hold. The hold
    // that failed sent nothing.
    EXPECT_EQ(bus.Count("interactiveObject.activated"), 3);
}

// Shows where the highlight appears, how long it takes to notice that the player is too far away,
// and that a first use can end it for good.
TEST_F(InteractiveObjects, TheHighlightIsTestedEveryFifthOfASecond)
{
    // The player stands at the origin looking along +z.
    GameplayEffectData highlight;
    highlight.Effect.SetPath("Templates/Effects/InteractionHighlight");
    struct Case
    {
        const char* name;
        Engine::Vector3 at;
        bool shown;
    } cases[] = {
        {"at the range", {0, 0, 4}, true},
        {"0.01 m beyond", {0, 0, 4.01f}, false},
        {"beside, at the range", {4, 0, 0}, true},
        {"behind the player", {0, 0, -2}, false},
    };
    // The offsets are added to the player's own position, so the distances in the cases are exact
    // whatever his height.
    const Engine::Vector3 eye = Player->Position();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Probe* o = Make("Safe", eye + c.at, false);
        o->SetHighlightEffect(highlight);
        o->Initialize(Director);
        o->SetEffectRange(4);
        // The very first step runs a test at once, although 0.01 s is far less than the interval.
        Update({o}, 0.01f);
        EXPECT_EQ(o->RunningEffect() != nullptr, c.shown);
        Engine::Destroy(o->GetSceneObject());
        Frames(1);
    }

    Probe* o = Make("Safe", eye + Engine::Vector3{0, 0, 2}, false);
    o->SetHighlightEffect(highlight);
    o->SetHighlightUntilActivation(true);
    o->Initialize(Director);
    o->SetEffectRange(4);
    Update({o}, 0.01f);
    GameplayEffect* running = o->RunningEffect();
    ASSERT_NE(running, nullptr);
    // Out of range, the next test is 0.2 s later.
    o->GetTransform().SetPosition(eye + Engine::Vector3{0, 0, 9});
    // Half the interval has passed, so the old effect is still running although the object is out
    // of range. The second 0.1 s completes 0.2 s, and the test then stops it.
    Update({o}, 0.1f);
    EXPECT_EQ(o->RunningEffect(), running);
    Update({o}, 0.1f);
    EXPECT_EQ(o->RunningEffect(), nullptr);
    EXPECT_FALSE(running->GetSceneObject()->ActiveSelf());
    // Used once with the highlight until activation: it stays off.
    o->GetTransform().SetPosition(eye + Engine::Vector3{0, 0, 2});
    o->Interact(Player);
    // Back in range with a full interval passed, so a test is due. The absence of an effect comes
    // from the use and not from the timing.
    Update({o}, 0.2f);
    EXPECT_EQ(o->RunningEffect(), nullptr);
}

// Effect copies are pooled, so a pointer kept after a copy has ended could point at a copy that
// now belongs to another object.
TEST_F(InteractiveObjects, AHighlightThatEndsByItselfIsForgotten)
{
    // This template ends after one second of its own.
    GameplayEffectData flash;
    flash.Effect.SetPath("Templates/Effects/SpawnFlash");
    const Engine::Vector3 eye = Player->Position();
    Probe* o = Make("Safe", eye + Engine::Vector3{0, 0, 2}, false);
    o->SetHighlightEffect(flash);
    o->Initialize(Director);
    o->SetEffectRange(4);
    Update({o}, 0.2f);
    GameplayEffect* first = o->RunningEffect();
    ASSERT_NE(first, nullptr);
    // Longer than the one second the effect lasts. The object has to drop its pointer when the
    // copy ends, without being stepped itself.
    Seconds(1.1f); // the pool takes it back
    EXPECT_EQ(o->RunningEffect(), nullptr);
    // Another object gets the same copy from the pool; this object's next stop leaves it alone.
    Probe* other = Make("Other", eye + Engine::Vector3{0, 0, 2}, false);
    other->SetHighlightEffect(flash);
    other->Initialize(Director);
    other->SetEffectRange(4);
    // The other object is stepped first so that it takes the returned copy, and the first object
    // then has to get a different one.
    Update({other}, 0.2f);
    Update({o}, 0.2f); // starts its own again
    EXPECT_NE(o->RunningEffect(), nullptr);
    EXPECT_NE(o->RunningEffect(), other->RunningEffect());
    o->GetTransform().SetPosition(eye + Engine::Vector3{0, 0, 9});
    // Out of range, the first object stops its own effect. Had it kept the old pointer, this would
    // have switched off the other object's highlight.
    Update({o}, 0.2f);
    ASSERT_NE(other->RunningEffect(), nullptr);
    EXPECT_TRUE(other->RunningEffect()->GetSceneObject()->ActiveSelf());
}

TEST_F(InteractiveObjects, TheGlowIsOnUntilTheFirstUseWhenAsked)
{
    auto glow = std::make_shared<Engine::Material>();
    // Only a material that has this property can glow, so the count below is 1 although the
    // renderer carries two materials.
    glow->SetFloat(InteractiveObject::HintPropertyName, 0);
    auto plain = std::make_shared<Engine::Material>();
    Probe* o = Make("Chest", {0, 0, 3}, false);
    // The renderer sits on a child and is added before Initialize, which is when the glowing
    // materials are collected.
    Engine::MeshRenderer* renderer = o->GetSceneObject()->CreateChild("Mesh")->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterials({glow, plain});
    o->SetHighlightUntilActivation(true);
    o->Initialize(Director);
    EXPECT_EQ(o->HighlightMaterialCount(), 1u);
    // Initialising turns the glow on, from 0 to 1, and the first use sets it back to 0.
    EXPECT_EQ(renderer->GetMaterials()[0]->GetFloat(InteractiveObject::HintPropertyName), 1);
    o->Interact(Player);
    EXPECT_EQ(renderer->GetMaterials()[0]->GetFloat(InteractiveObject::HintPropertyName), 0);
}

TEST_F(InteractiveObjects, RadarAndHintAnswers)
{
    using Game::GUI::ERadarItemType;
    Probe* o = Make("Door");
    o->SetItemNameTextID(12);
    EXPECT_TRUE(o->CanDisplay(ERadarItemType::Interaction));
    EXPECT_FALSE(o->CanDisplay(ERadarItemType::Enemy));
    EXPECT_FALSE(o->ShowOffScreen(ERadarItemType::Interaction));
    // Without a radar anchor among its children the object is marked at its own transform.
    EXPECT_EQ(o->GetPosition(ERadarItemType::Interaction), &o->GetTransform());
    o->SetActivationItems({"InventoryItem.Keycard"});
    EXPECT_TRUE(o->CanDisplay(ERadarItemType::Interaction)); // blocked, but not ignored when blocked
    o->SetIgnoreWhenBlocked(true);
    EXPECT_FALSE(o->CanDisplay(ERadarItemType::Interaction));
    o->SetIgnoreWhenBlocked(false);
    o->SetIgnoreRadarNavigation(true);
    EXPECT_FALSE(o->CanDisplay(ERadarItemType::Interaction));

    Probe* marked = Make("Marked", {0, 0, 3}, false);
    Engine::SceneObject* anchor = marked->GetSceneObject()->CreateChild("Anchor");
    // Has to exist before Initialize for the marker to move to the child's transform.
    anchor->AddComponent<HUDRadarInfo>();
    marked->Initialize(Director);
    EXPECT_EQ(marked->GetPosition(ERadarItemType::Interaction), &anchor->GetTransform());
    // A finished object leaves the radar even though nothing blocks or ignores it.
    marked->SetIsFinished(true);
    EXPECT_FALSE(marked->CanDisplay(ERadarItemType::Interaction));

    EXPECT_EQ(o->LabelID(), 12);
    EXPECT_EQ(o->Label(), "");
    EXPECT_TRUE(o->CanShow());
}

// The volume is driven by hand with an enemy and the player. Four calls give two log lines, so the
// enemy's entry and exit pass unannounced.
TEST_F(InteractiveObjects, OnlyThePlayerEnteringTheVolumeIsAnnounced)
{
    SenderLog bus({std::string(MessageID::InteractiveObject::Enter), std::string(MessageID::InteractiveObject::Leave)});
    Probe* o = Make("Switch", {0, 0, 3}, false);
    Trigger* volume = o->GetSceneObject()->CreateChild("Volume")->AddComponent<Trigger>();
    volume->GetSceneObject()->SetActive(false); // found even when inactive
    o->Initialize(Director);
    EXPECT_EQ(o->GetTrigger(), volume);
    StubEnemy* guard = Guard();
    volume->InvokeAgentEnter(guard);
    volume->InvokeAgentEnter(Player);
    volume->InvokeAgentExit(guard);
    volume->InvokeAgentExit(Player);
    EXPECT_EQ(Log, (std::vector<std::string>{"Switch interactiveObject.enter", "Switch interactiveObject.leave"}));
    // The message's parameter is the player who entered, while its sender is the object.
    EXPECT_EQ(Game::Messages::ParamObject<Game::Gameplay::Player>(bus.Params[0]), Player);
    // Deinitialising lets go of the trigger, so the next entry adds no third line.
    o->Deinitialize();
    volume->InvokeAgentEnter(Player);
    EXPECT_EQ(Log.size(), 2u);
}

// The item is held back while three things hold: an id is set, the item asked about has that id,
// and the object is unfinished. Asking about no item answers false.
TEST_F(InteractiveObjects, AnUnfinishedObjectHoldsItsItemBack)
{
    InventoryItemSettings other;
    other.m_FullID = "InventoryItem.Other";
    Probe* o = Make("Case");
    EXPECT_FALSE(o->IsBlockingItem(&Keycard));
    o->SetBlockingItem("InventoryItem.Keycard");
    EXPECT_TRUE(o->IsBlockingItem(&Keycard));
    EXPECT_FALSE(o->IsBlockingItem(&other));
    EXPECT_FALSE(o->IsBlockingItem(nullptr));
    o->SetIsFinished(true);
    EXPECT_FALSE(o->IsBlockingItem(&Keycard));
}

TEST_F(InteractiveObjects, AnObjectDestroyedBeforeItsHighlightCopyEndsLeavesNothingBehind)
{
    GameplayEffectData flash;
    flash.Effect.SetPath("Templates/Effects/SpawnFlash");
    Probe* o = Make("Safe", Player->Position() + Engine::Vector3{0, 0, 2}, false);
    o->SetHighlightEffect(flash);
    o->Initialize(Director);
    o->SetEffectRange(4);
    Update({o}, 0.2f);
    ASSERT_NE(o->RunningEffect(), nullptr);
    // The copy is still running here. It ends after one second, within the 1.2 s that follow.
    Engine::Destroy(o->GetSceneObject());
    Seconds(1.2f); // the copy ends and calls back into a destroyed owner
    // There is no value left to compare: getting this far without a crash is the result.
    SUCCEED();
}
