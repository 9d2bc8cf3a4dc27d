/*
 * Checks the static message bus: who is called, in which order, with which sender and parameter,
 * and what happens when receivers come, go or drop the bus during a delivery. Subscribe records a
 * receiver and method under an identifier, and Send calls the matching ones in turn; the listeners
 * here log their names in g_Calls, which the tests compare with the expected order. The bus exists
 * only between Initialize and Deinitialize, so the fixture renews it for each of its tests,
 * whereas the data container lives on without it. The last test pins identifiers to their group
 * roots and to exact spellings.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/Messages/MessageDelivery.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

using Game::MessageID;
using Game::Messages;

namespace
{

// The shared call log. A test that sends in several steps either clears it in between or expects
// the sum of all calls so far.
std::vector<std::string> g_Calls;

// Two methods of the same signature on one class let a test tell a match on the receiver from a
// match on receiver and method.
struct Listener
{
    std::string Name;
    explicit Listener(std::string name) : Name(std::move(name)) {}
    void OnMessage(Engine::Object*, const std::any&) { g_Calls.push_back(Name); }
    void OnOther(Engine::Object*, const std::any&) { g_Calls.push_back(Name + ".other"); }
};

// Runs an action from inside its own delivery.
struct ActingListener
{
    std::string Name;
    std::function<void()> Action;
    void OnMessage(Engine::Object*, const std::any&)
    {
        // The name is logged before the action runs, so calls made by a nested send appear after
        // it in the log.
        g_Calls.push_back(Name);
        // Calling an empty std::function throws, and some listeners are made without an action.
        if (Action) Action();
    }
};

// A bare engine object, used as a sender and also as a class that a parameter does not belong to.
struct Sender : Engine::Object
{
};

// Keeps the sender and a copy of the parameter so that both can be read after the delivery. A
// pointer inside the parameter still refers to the test's own object.
struct Recorder
{
    Engine::Object* LastSender = nullptr;
    std::any LastParam;
    void OnMessage(Engine::Object* sender, const std::any& param)
    {
        LastSender = sender;
        LastParam = param;
    }
};

// A real component, so that the engine can destroy it while it is still subscribed.
struct ComponentListener : Engine::Component
{
    void OnMessage(Engine::Object*, const std::any&) { g_Calls.push_back("component"); }
};

constexpr std::string_view ID = "test.message";

class MessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Initialize keeps a bus that already exists, so without this call an earlier test's
        // subscriptions would survive.
        Messages::Deinitialize();
        Messages::Initialize();
        g_Calls.clear();
    }
    void TearDown() override { Messages::Deinitialize(); }
};

} // namespace

// The order b, a, c differs from both the names and the declarations, so only the order of
// subscription can produce it.
TEST_F(MessagesTest, ReceiversAreCalledInSubscriptionOrderWithSenderAndParameter)
{
    Listener a("a"), b("b"), c("c");
    Messages::Subscribe(ID, &b, &Listener::OnMessage);
    Messages::Subscribe(ID, &a, &Listener::OnMessage);
    Messages::Subscribe(ID, &c, &Listener::OnMessage);
    Messages::Send(ID);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"b", "a", "c"}));

    Recorder r;
    Sender s;
    Messages::Subscribe(MessageID::HUD::ShowCountdown, &r, &Recorder::OnMessage);
    Messages::Send(MessageID::HUD::ShowCountdown, &s, 2.5f);
    EXPECT_EQ(r.LastSender, &s);
    // The value comes back only when asked for in its own type; asking for an int gives the
    // fallback 0 instead of a converted 2.
    EXPECT_EQ(Messages::ParamValue(r.LastParam, 0.0f), 2.5f);
    EXPECT_EQ(Messages::ParamValue(r.LastParam, 0), 0) << "a float parameter is not an int";
}

// Covers a send with no entry and each call made without a bus: all do nothing, and a subscription
// made in that time does not appear once a bus exists.
TEST_F(MessagesTest, NothingIsDeliveredWithoutABusOrWithoutAnEntry)
{
    Listener a("a");
    Messages::Send("nobody.subscribed");
    Messages::Deinitialize();
    EXPECT_FALSE(Messages::IsInitialized());
    Messages::Subscribe(ID, &a, &Listener::OnMessage); // lost: there is no bus
    Messages::Send(ID);
    Messages::Initialize();
    Messages::Send(ID);
    EXPECT_TRUE(g_Calls.empty());

    // The other direction: a subscription that did exist is lost with its bus, and unsubscribing
    // afterwards is allowed.
    Messages::Subscribe(ID, &a, &Listener::OnMessage);
    Messages::Deinitialize();
    Messages::Send(ID);
    Messages::Unsubscribe(ID, &a, &Listener::OnMessage);
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(MessagesTest, EachSceneStartsWithAnEmptyTable)
{
    Listener a("a");
    Messages::Subscribe(ID, &a, &Listener::OnMessage);
    Messages::Initialize(); // a second call keeps the bus
    Messages::Send(ID);
    EXPECT_EQ(g_Calls.size(), 1u);

    // Dropping and creating the bus is what a scene change amounts to; the count stays at 1
    // because the new table is empty.
    Messages::Deinitialize();
    Messages::Initialize();
    Messages::Send(ID);
    EXPECT_EQ(g_Calls.size(), 1u) << "the old scene's subscriptions are gone";
}

// Entries are not merged. The running count is 2 after the first send, 3 once one entry is
// removed, and still 3 when both are gone.
TEST_F(MessagesTest, DoubleSubscriptionIsCalledTwiceAndNeedsTwoUnsubscriptions)
{
    Listener a("a");
    Messages::Subscribe(ID, &a, &Listener::OnMessage);
    Messages::Subscribe(ID, &a, &Listener::OnMessage);
    Messages::Send(ID);
    EXPECT_EQ(g_Calls.size(), 2u);
    Messages::Unsubscribe(ID, &a, &Listener::OnMessage);
    Messages::Send(ID);
    EXPECT_EQ(g_Calls.size(), 3u);
    Messages::Unsubscribe(ID, &a, &Listener::OnMessage);
    Messages::Send(ID);
    EXPECT_EQ(g_Calls.size(), 3u);
}

// Each failed removal differs from the subscription in one part only: the method, the object or
// the identifier. None may touch the entry, so "a" is still called.
TEST_F(MessagesTest, UnsubscribeMatchesReceiverAndMethodExactly)
{
    Listener a("a"), b("b");
    Messages::Subscribe(ID, &a, &Listener::OnMessage);
    Messages::Unsubscribe(ID, &a, &Listener::OnOther);   // other method
    Messages::Unsubscribe(ID, &b, &Listener::OnMessage); // other object of the same class
    Messages::Unsubscribe("other.message", &a, &Listener::OnMessage);
    Messages::Send(ID);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a"}));
}

TEST_F(MessagesTest, UnsubscribingDuringADeliverySkipsOnlyTheRemovedReceiver)
{
    // Who unsubscribes whom while "b" is being called; every receiver still subscribed is called.
    struct Case
    {
        const char* Name;
        // "b" is index 1, so 1 removes itself, 0 an entry already passed and 2 one still to come.
        int Victim; // index among a, b, c
        std::vector<std::string> First;
        std::vector<std::string> Second;
    };
    // Removing "a" while "b" runs moves "c" one place forward, where a plain index would step over
    // it; the first delivery must still be a, b, c. Removing "c" before its turn leaves a, b at
    // once.
    const std::vector<Case> cases = {
        {"itself", 1, {"a", "b", "c"}, {"a", "c"}},
        {"an earlier receiver", 0, {"a", "b", "c"}, {"b", "c"}},
        {"a later receiver", 2, {"a", "b"}, {"a", "b"}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.Name);
        Messages::Deinitialize();
        Messages::Initialize();
        ActingListener l[3] = {{"a", {}}, {"b", {}}, {"c", {}}};
        // The second send must show the table after one removal, so the action works only the
        // first time.
        bool once = true;
        l[1].Action = [&] {
            if (once) Messages::Unsubscribe(ID, &l[k.Victim], &ActingListener::OnMessage);
            once = false;
        };
        // Subscribed in array order, which makes the indices used by Victim match the calling
        // order.
        for (auto& x : l) Messages::Subscribe(ID, &x, &ActingListener::OnMessage);
        g_Calls.clear();
        Messages::Send(ID);
        EXPECT_EQ(g_Calls, k.First);
        g_Calls.clear();
        Messages::Send(ID);
        EXPECT_EQ(g_Calls, k.Second);
    }
}

// The new entry lands behind the running one, and the delivery must still reach it. Only one send
// is made, since a second would subscribe "late" again.
TEST_F(MessagesTest, ReceiverSubscribedDuringADeliveryIsCalledInTheSameDelivery)
{
    Listener late("late");
    ActingListener a{"a", [&] { Messages::Subscribe(ID, &late, &Listener::OnMessage); }};
    Messages::Subscribe(ID, &a, &ActingListener::OnMessage);
    Messages::Send(ID);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a", "late"}));
}

// The send made by "a" runs to its end before "b" gets its turn. Since that inner delivery removes
// "c", the outer one goes on to "b" and finds nothing after it.
TEST_F(MessagesTest, NestedSendsAreDeliveredInFullFirst)
{
    Listener inner("inner"), c("c");
    ActingListener a{"a", [] { Messages::Send("test.inner"); }};
    ActingListener b{"b", {}};
    // The nested delivery removes "c" from the outer one, and subscribes to a new identifier,
    // which grows the entry list under the running delivery.
    ActingListener remover{"remover", [&] {
                               Messages::Unsubscribe(ID, &c, &Listener::OnMessage);
                               Messages::Subscribe("test.fresh", &inner, &Listener::OnMessage);
                           }};
    Messages::Subscribe(ID, &a, &ActingListener::OnMessage);
    Messages::Subscribe(ID, &b, &ActingListener::OnMessage);
    Messages::Subscribe(ID, &c, &Listener::OnMessage);
    Messages::Subscribe("test.inner", &inner, &Listener::OnMessage);
    Messages::Subscribe("test.inner", &remover, &ActingListener::OnMessage);
    Messages::Send(ID);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a", "inner", "remover", "b"}));
}

// Every delivery carries a number that its receivers can read through MessageDelivery::Current. A
// nested send gets its own, and the outer number has to be back when it returns, or later
// receivers would take themselves for part of another delivery.
TEST_F(MessagesTest, EachDeliveryHasItsOwnNumberAndANestedOneGivesTheOuterBack)
{
    std::vector<uint64_t> seen;
    // Notes the number at the moment of the call, so its place in the list tells which receiver
    // saw it.
    const auto note = [&] { seen.push_back(Game::MessageDelivery::Current()); };
    ActingListener first{"first", [&]
                         {
                             note();
                             Messages::Send("test.inner");
                             note();
                         }};
    ActingListener second{"second", note};
    ActingListener inner{"inner", note};
    Messages::Subscribe(ID, &first, &ActingListener::OnMessage);
    Messages::Subscribe(ID, &second, &ActingListener::OnMessage);
    Messages::Subscribe("test.inner", &inner, &ActingListener::OnMessage);
    // Zero means that no delivery is running, before the first send as well as after the last.
    EXPECT_EQ(Game::MessageDelivery::Current(), 0u);
    Messages::Send(ID);
    Messages::Send(ID);
    EXPECT_EQ(Game::MessageDelivery::Current(), 0u);
    // Each send leaves four notes, so index 4 is the first receiver's first note in the second
    // send.
    ASSERT_EQ(seen.size(), 8u);
    // first, inner, first again, second: one delivery seen by both its receivers, the nested one apart.
    EXPECT_NE(seen[0], 0u);
    EXPECT_NE(seen[1], seen[0]);
    EXPECT_EQ(seen[2], seen[0]);
    EXPECT_EQ(seen[3], seen[0]);
    EXPECT_NE(seen[4], seen[0]) << "the next send";
    // A number used by the nested delivery is not handed out again to the next send either.
    EXPECT_NE(seen[4], seen[1]);
}

// The table disappears while "a" is still being called. When "a" returns, the delivery must end
// there and not go on to "b".
TEST_F(MessagesTest, DroppingTheBusDuringADeliveryStopsIt)
{
    Listener b("b");
    ActingListener a{"a", [] { Messages::Deinitialize(); }};
    Messages::Subscribe(ID, &a, &ActingListener::OnMessage);
    Messages::Subscribe(ID, &b, &Listener::OnMessage);
    Messages::Send(ID);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(Messages::IsInitialized());
}

TEST_F(MessagesTest, DestroyedComponentThatNeverUnsubscribedIsNotCalled)
{
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Test");
    Engine::SceneObject* o = scene->CreateObject("Listener");
    auto* c = o->AddComponent<ComponentListener>();
    Listener after("after");
    Messages::Subscribe(ID, c, &ComponentListener::OnMessage);
    Messages::Subscribe(ID, &after, &Listener::OnMessage);
    Messages::Send(ID);
    // The object goes at once, with no tick in between, while its subscription is still in the
    // table. The second send must pass over it and still reach "after", which is why "after"
    // appears twice.
    Engine::DestroyImmediate(o);
    Messages::Send(ID);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"component", "after", "after"}));
}

// These identifiers begin with a dot, with no group name before it, so a receiver subscribed with
// the "lock" prefix hears nothing and only the exact text matches.
TEST_F(MessagesTest, LockPickingIdentifiersHaveNoRoot)
{
    Listener a("a");
    Messages::Subscribe("lock.lockpicking.started", &a, &Listener::OnMessage);
    Messages::Send(MessageID::Lock::LockpickingStarted);
    EXPECT_TRUE(g_Calls.empty());
    Messages::Subscribe(".lockpicking.started", &a, &Listener::OnMessage);
    Messages::Send(MessageID::Lock::LockpickingStarted);
    EXPECT_EQ(g_Calls.size(), 1u);
}

// Object pointers travel as parameters and are read back through ParamObject by class. The
// recorder holds only the last parameter, so each send is checked before the next.
TEST_F(MessagesTest, ObjectParametersCanBeReadAsAnyOfTheirClasses)
{
    struct Player : Engine::Object
    {
    };
    struct Settings
    {
        int Value = 7;
    };
    Recorder r;
    Messages::Subscribe(ID, &r, &Recorder::OnMessage);

    Player p;
    Messages::Send(ID, nullptr, &p);
    EXPECT_EQ(r.LastSender, nullptr);
    // The pointer can be read as its own class or as its base; asking for the unrelated Sender
    // gives null rather than a wrong pointer.
    EXPECT_EQ(Messages::ParamObject<Player>(r.LastParam), &p);
    EXPECT_EQ(Messages::ParamObject<Engine::Object>(r.LastParam), &p);
    EXPECT_EQ(Messages::ParamObject<Sender>(r.LastParam), nullptr);

    // Settings is no engine object and is sent as const, so it is read back under its const type.
    const Settings s;
    Messages::Send(ID, nullptr, &s);
    ASSERT_NE(Messages::ParamObject<const Settings>(r.LastParam), nullptr);
    EXPECT_EQ(Messages::ParamObject<const Settings>(r.LastParam)->Value, 7);

    // A text literal is read back as std::string, so receivers ask for that type.
    Messages::Send(ID, nullptr, "Game.GUI.HUDCrouchControl");
    EXPECT_EQ(Messages::ParamValue(r.LastParam, std::string()), "Game.GUI.HUDCrouchControl");

    Player* none = nullptr;
    // A null pointer arrives as an empty parameter, so has_value is enough to detect it.
    Messages::Send(ID, nullptr, none);
    EXPECT_FALSE(r.LastParam.has_value());
}

// Runs without the fixture because the container does not depend on the bus. Getters return the
// fallback for a missing key as well as for a value of another type.
TEST(MessagesContainer, TypedGetterFallsBackUnlessTheTypeMatchesExactly)
{
    auto& c = Messages::Container();
    // The container is one static object, so values left by other code are removed first.
    c.Clear();
    c.SetValue(Messages::DataContainer::Title, 1201);
    c.SetValue(Messages::DataContainer::Conent, 1202);
    c.SetValue(Messages::DataContainer::Param, 3.0f);
    EXPECT_EQ(c.GetValue(Messages::DataContainer::Title, 0), 1201);
    EXPECT_EQ(c.GetValue(Messages::DataContainer::Param, 0), 0) << "a float is not an int";
    EXPECT_EQ(c.GetValue("Missing", -1), -1);
    c.SetValue("Title", 5);
    EXPECT_EQ(c.GetValue("Title", 0), 5) << "replaced";
    c.SetValue("Text", "hello");
    EXPECT_EQ(c.GetValue("Text", std::string()), "hello");
    // A literal works as the fallback too, and the stored text is still found.
    EXPECT_EQ(c.GetValue("Text", "fallback"), "hello");

    // A full life of the bus passes while c stays referenced; the same address and the value 5
    // afterwards show that neither call rebuilt or emptied the container.
    Messages::Initialize();
    Messages::Deinitialize();
    EXPECT_EQ(&Messages::Container(), &c);
    EXPECT_EQ(c.GetValue("Title", 0), 5) << "the container survives the bus";
    c.Clear();
    EXPECT_TRUE(c.Data().empty());
}

TEST(MessageIDs, AreUniqueAndCarryTheirGroupRoot)
{
    struct Group
    {
        std::string_view Root;
        std::vector<std::string_view> Ids;
    };
    using M = MessageID;
    // The two lockpicking identifiers are left out of the Lock group because they carry no root
    // and would fail the prefix check; they are compared on their own below. Monetization has a
    // root but no identifiers, so it adds to the number of groups only.
    const std::vector<Group> groups = {
        {M::User::Root,
         {M::User::InventoryChanged, M::User::DataImported, M::User::CloudDataEmpty, M::User::CloudDataSaved,
          M::User::CloudDataError, M::User::EquipChanged, M::User::MissionsUnlocked}},
        {M::Player::Root,
         {M::Player::Initialized, M::Player::Spawned, M::Player::Respawned, M::Player::Paralyzed,
          M::Player::Catched, M::Player::Died, M::Player::Despawned, M::Player::InventoryItemTaken,
          M::Player::InventoryItemRemoved, M::Player::Busted, M::Player::LivesChanged,
          M::Player::SnakeCamActivated, M::Player::SnakeCamDeactivated, M::Player::DamageReceived,
          M::Player::Heal, M::Player::EquipChanged, M::Player::GadgetCollected, M::Player::GadgetActivated,
          M::Player::GadgetDeactivated, M::Player::AmmoCollected, M::Player::SneakAttackStateEnter,
          M::Player::SneakAttackStateLeave, M::Player::InvisibilityChanged, M::Player::PulledFromObject,
          M::Player::Crouch, M::Player::StandUp, M::Player::SpectatorModeChanged,
          M::Player::CrowbarDisabledEnemy, M::Player::WeaponAdded, M::Player::InteractionFailedItemRequired,
          M::Player::InteractionFailedToolRequired, M::Player::InteractionBlocked}},
        {M::Agent::Root, {M::Agent::Dead}},
        {M::HUD::Root,
         {M::HUD::PauseMenuRequest, M::HUD::DropItemRequest, M::HUD::ScreenShade, M::HUD::RadarShowItem,
          M::HUD::RadarHideItem, M::HUD::ShowVisionShade, M::HUD::HideVisionShade, M::HUD::ShowGadgets,
          M::HUD::HideGadgets, M::HUD::ShowMovementControls, M::HUD::HideMovementControls,
          M::HUD::UnlockControl, M::HUD::ShowControl, M::HUD::HideControl, M::HUD::ShowCountdown,
          M::HUD::HideCountdown}},
        {M::Input::Root, {M::Input::TouchInitialized, M::Input::DebugRequest}},
        {M::Weapon::Root,
         {M::Weapon::Obtained, M::Weapon::Arming, M::Weapon::Armed, M::Weapon::Disarming, M::Weapon::Disarmed,
          M::Weapon::AmmoLoaded, M::Weapon::Changing}},
        {M::Enemy::Root,
         {M::Enemy::Spawned, M::Enemy::Despawned, M::Enemy::Attack, M::Enemy::Killed, M::Enemy::Reanimated,
          M::Enemy::Alerted, M::Enemy::DizzinessStarted}},
        {M::Mission::Root, {M::Mission::Started, M::Mission::Finished, M::Mission::Failed, M::Mission::Message}},
        {M::HidingPlace::Root,
         {M::HidingPlace::AreaEnter, M::HidingPlace::AreaLeave, M::HidingPlace::PlayerEnter,
          M::HidingPlace::PlayerLeave}},
        {M::InteractiveObject::Root,
         {M::InteractiveObject::Enter, M::InteractiveObject::Leave, M::InteractiveObject::Activated}},
        {M::Loot::Root, {M::Loot::Collected}},
        {M::Pickup::Root, {M::Pickup::Collected}},
        {M::Quest::Root, {M::Quest::Started, M::Quest::Finished, M::Quest::Failed, M::Quest::Abandoned}},
        {M::Objective::Root,
         {M::Objective::Active, M::Objective::Deactivated, M::Objective::Failed, M::Objective::Completed}},
        {M::Tutorial::Root, {M::Tutorial::Started, M::Tutorial::Finished, M::Tutorial::ShowHint}},
        {M::Noise::Root, {M::Noise::Appeared}},
        {M::Trap::Root, {M::Trap::Triggered}},
        {M::Options::Root,
         {M::Options::LookSensitivityChanged, M::Options::MusicVolumeChanged, M::Options::QualityChanged}},
        {M::Security::Root,
         {M::Security::Alarmed, M::Security::Deactivated, M::Security::StartSpy, M::Security::StopSpy}},
        {M::Scan::Root, {M::Scan::Contact, M::Scan::ContactLost, M::Scan::Disabled}},
        {M::Ability::Root,
         {M::Ability::Generated, M::Ability::Ready, M::Ability::Unlocked, M::Ability::Activated,
          M::Ability::Deactivated}},
        {M::Booster::Root, {M::Booster::Added, M::Booster::Removed}},
        {M::Secret::Root, {M::Secret::Discovered}},
        {M::Game::Root, {M::Game::ShowMessage, M::Game::ShowSimpleMessage}},
        {M::Hacking::Root, {M::Hacking::Start}},
        {M::Chest::Root, {M::Chest::Collected}},
        {M::Lock::Root,
         {M::Lock::ButtonUnlockClicked, M::Lock::GameSuccessCompleted, M::Lock::GameOver, M::Lock::ColumnUnlocked,
          M::Lock::Break, M::Lock::Collision}},
        {M::Monetization::Root, {}},
    };
    // Together with the total of 126 identifiers below, this notices an entry dropped from the
    // table, which the loop alone could not.
    EXPECT_EQ(groups.size(), 28u);
    std::set<std::string_view> seen;
    for (const Group& g : groups)
        for (std::string_view id : g.Ids)
        {
            // Compares one character more than the root, so the dot has to follow directly: root
            // "user" accepts "user.x" but not "users.x".
            EXPECT_EQ(id.substr(0, g.Root.size() + 1), std::string(g.Root) + ".") << id;
            // One set is shared by all groups, so a duplicate is found even when the two
            // identifiers belong to different groups.
            EXPECT_TRUE(seen.insert(id).second) << "duplicate " << id;
        }
    EXPECT_EQ(seen.size(), 126u);
    EXPECT_EQ(M::Lock::LockpickingStarted, ".lockpicking.started");
    EXPECT_EQ(M::Lock::LockpickingEnded, ".lockpicking.ended");
    // Spellings that receivers and senders have always matched on.
    EXPECT_EQ(M::Enemy::Despawned, "enemy.despaned");
    // Subscriptions match on the exact text, so correcting a spelling here would silence any
    // receiver that uses the literal.
    EXPECT_EQ(M::Enemy::Killed, "enemy.koncked.down");
    EXPECT_EQ(M::Player::InvisibilityChanged, "player.invisibility.chaged");
    EXPECT_EQ(M::Player::InteractionBlocked, "player.interction.blocked");
    EXPECT_EQ(M::HUD::ScreenShade, "hud.scree.shade");
    EXPECT_EQ(M::User::CloudDataError, "user.cloud.data.log");
    // A root need not equal its group's name: the Scan identifiers start with "radar".
    EXPECT_EQ(M::Scan::Contact, "radar.contact");
    EXPECT_EQ(M::Hacking::Start, "hacking.request");
}
