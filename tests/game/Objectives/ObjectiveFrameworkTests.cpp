/*
 * Checks the life cycle that gameplay objectives share: activation, time limits, completion,
 * failure, and the messages, objects, texts and markers that go with them. The fixture opens the
 * message bus and puts an ObjectivesManager under the director; tests add objectives as its
 * children, set them up, and only then initialise them, through the manager or directly. A
 * Recorder made after that step writes down what arrives on the bus, so its log begins with the
 * activation. Expected logs are compared as whole lists, which fixes the order of the messages and
 * also shows that nothing extra was sent.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "game/Gameplay/Objectives/ObjectiveCollectItems.h"
#include "game/Gameplay/Objectives/ObjectiveKinds.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"
#include "tests/game/TestSupport.h"

using namespace Game::Gameplay;
using namespace Game::Gameplay::Objectives;
using Game::GUI::ERadarItemType;

namespace
{

/// Every objective, radar and message-box message in arrival order, with what it carried.
class Recorder : public Engine::Object
{
public:
    // One received message. A -1 means that the message carried no such value: Radar is filled for
    // the two radar messages, Title and Content for the message box.
    struct Entry
    {
        std::string ID;
        Engine::Object* Sender;
        int Radar = -1;
        int Title = -1;
        int Content = -1;
    };

    // The handlers get the sender and the payload but not the message's ID, so each message has
    // its own handler that names its ID.
    Recorder()
    {
        Game::Messages::Subscribe(Game::MessageID::Objective::Active, this, &Recorder::OnActivated);
        Game::Messages::Subscribe(Game::MessageID::Objective::Deactivated, this, &Recorder::OnDeactivated);
        Game::Messages::Subscribe(Game::MessageID::Objective::Completed, this, &Recorder::OnFinished);
        Game::Messages::Subscribe(Game::MessageID::Objective::Failed, this, &Recorder::OnFailed);
        Game::Messages::Subscribe(Game::MessageID::HUD::RadarShowItem, this, &Recorder::OnShow);
        Game::Messages::Subscribe(Game::MessageID::HUD::RadarHideItem, this, &Recorder::OnHide);
        Game::Messages::Subscribe(Game::MessageID::Game::ShowMessage, this, &Recorder::OnMessage);
    }
    // The IDs alone, in arrival order, for comparison with a full expected list.
    std::vector<std::string> IDs() const
    {
        std::vector<std::string> ids;
        for (const Entry& e : Entries)
            ids.push_back(e.ID);
        return ids;
    }
    // Leaves out the other messages, so a test can check the texts shown without caring about the
    // radar traffic between them.
    std::vector<int> MessageContents() const
    {
        std::vector<int> contents;
        for (const Entry& e : Entries)
            if (e.ID == Game::MessageID::Game::ShowMessage) contents.push_back(e.Content);
        return contents;
    }
    std::vector<Entry> Entries;

private:
    // Fills the ID and the sender and leaves the rest at -1. Handlers with a payload call this
    // first and then write to the last entry.
    void Add(std::string_view id, Engine::Object* sender) { Entries.push_back({std::string(id), sender}); }
    void OnActivated(Engine::Object* s, const std::any&) { Add(Game::MessageID::Objective::Active, s); }
    void OnDeactivated(Engine::Object* s, const std::any&)
    {
        Add(Game::MessageID::Objective::Deactivated, s);
    }
    void OnFinished(Engine::Object* s, const std::any&) { Add(Game::MessageID::Objective::Completed, s); }
    void OnFailed(Engine::Object* s, const std::any&) { Add(Game::MessageID::Objective::Failed, s); }
    void OnShow(Engine::Object* s, const std::any& p)
    {
        Add(Game::MessageID::HUD::RadarShowItem, s);
        // The cast throws if the payload is not a radar item type, so a wrongly typed message does
        // not pass unnoticed.
        Entries.back().Radar = static_cast<int>(std::any_cast<ERadarItemType>(p));
    }
    void OnHide(Engine::Object* s, const std::any& p)
    {
        Add(Game::MessageID::HUD::RadarHideItem, s);
        Entries.back().Radar = static_cast<int>(std::any_cast<ERadarItemType>(p));
    }
    void OnMessage(Engine::Object* s, const std::any& p)
    {
        Add(Game::MessageID::Game::ShowMessage, s);
        auto* payload = Game::Messages::ParamObject<Game::Messages::DataContainer>(p);
        // ASSERT only leaves this handler. The entry is already in the list by then and keeps its
        // -1 values.
        ASSERT_NE(payload, nullptr);
        Entries.back().Title = payload->GetValue(Game::Messages::DataContainer::Title, -1);
        Entries.back().Content = payload->GetValue(Game::Messages::DataContainer::Conent, -1);
    }
};

class ObjectiveFrameworkTest : public TestSupport::MissionTest
{
protected:
    // The bus is opened before the manager exists. In the text table each line is a number
    // followed by its text; {0} and {1} in text 700 are places for parameters.
    ObjectiveFrameworkTest()
    {
        Game::Messages::Initialize();
        content.Texts["Texts/en"] = "9108 Optional:\n"
                                    "700 Reach the {0} and the {1}\n"
                                    "701 roof\n"
                                    "702 cellar\n"
                                    "703 Open the safe\n";
        ManagerObject = DirectorObject->CreateChild("Objectives");
        Manager = ManagerObject->AddComponent<ObjectivesManager>();
    }
    // Runs before the base class is torn down, so the bus closes while the director's objects
    // still exist.
    ~ObjectiveFrameworkTest() override { Game::Messages::Deinitialize(); }

    // The new objective becomes a child of the manager's object, where the manager looks for
    // objectives. It comes back uninitialised, so a test can set its properties first.
    template <class T> T* Add(const std::string& name)
    {
        return ManagerObject->CreateChild(name)->AddComponent<T>();
    }
    // To be called once the objectives are in place. Tests that add one objective per loop pass
    // initialise that one directly instead.
    void Initialize() { Manager->Initialize(Director); }

    TestSupport::MemoryContent content;
    Engine::SceneObject* ManagerObject = nullptr;
    ObjectivesManager* Manager = nullptr;
};

using ID = Game::MessageID;

} // namespace

// Whether an object is active means two things here. Before initialisation an inactive object
// keeps its objective out of the manager's list; afterwards the listed objectives are inactive
// because they wait for their turn.
TEST_F(ObjectiveFrameworkTest, TheManagerTakesTheActiveObjectivesAndInitialisesThemInactive)
{
    auto* first = Add<WaitObjective>("First");
    auto* off = Add<WaitObjective>("Off");
    off->GetSceneObject()->SetActive(false);
    auto* second = Add<WaitObjective>("Second");
    Initialize();
    EXPECT_EQ(Manager->Objectives(), (std::vector<GameplayObjective*>{first, second}));
    EXPECT_FALSE(first->GetSceneObject()->ActiveSelf()) << "an objective waits inactive";
    EXPECT_EQ(first->State(), GameplayObjective::EState::Inactive);

    // Starts with an unrelated entry so that appending can be told from replacing. Only the second
    // objective is added, because the first was never activated.
    std::vector<GameplayObjective*> active{off};
    second->Activate();
    Manager->GetActiveObjectives(active);
    EXPECT_EQ(active, (std::vector<GameplayObjective*>{off, second})) << "appended, not replaced";

    // A gameplay reset leaves a running objective running.
    Manager->ResetGameplay(); // a lost life
    EXPECT_EQ(second->State(), GameplayObjective::EState::Active);
}

// After 4 s of a 10 s limit about 6 s remain. Had the second activation restarted the timer, it
// would read 10, and had it sent its messages again, the log would hold four entries instead of
// two.
TEST_F(ObjectiveFrameworkTest, ActivatingTwiceSendsOnceAndKeepsTheTimer)
{
    auto* wait = Add<WaitObjective>("Wait");
    wait->SetTimeLimit(10);
    Initialize();
    Recorder log;
    wait->Activate();
    EXPECT_TRUE(wait->GetSceneObject()->ActiveSelf());
    Run(4);
    wait->Activate();
    EXPECT_NEAR(wait->RemainingTime(), 6, 0.1f);
    EXPECT_EQ(log.IDs(), (std::vector<std::string>{std::string(ID::Objective::Active),
                                                   std::string(ID::HUD::RadarShowItem)}));
    EXPECT_EQ(log.Entries[1].Radar, static_cast<int>(ERadarItemType::Objective));
    EXPECT_EQ(log.Entries[0].Sender, wait);
}

// Active at 9.9 s, failed at 10.1 s. The radar item is hidden twice, once after the failure and
// once after the deactivation. The state ends as Inactive and not as failed, so the event and the
// message are what tell a failure afterwards.
TEST_F(ObjectiveFrameworkTest, ATenSecondLimitFailsWithItsMessagesInOrder)
{
    auto* goal = Add<ObjectiveInteract>("Goal");
    goal->SetTimeLimit(10);
    Initialize();
    int failedEvents = 0;
    goal->Failed().AddListener([&] { ++failedEvents; });
    Recorder log;
    goal->Activate();
    Run(9.9f);
    EXPECT_EQ(goal->State(), GameplayObjective::EState::Active);
    Run(0.2f);
    EXPECT_EQ(log.IDs(), (std::vector<std::string>{
                             std::string(ID::Objective::Active), std::string(ID::HUD::RadarShowItem),
                             std::string(ID::Objective::Failed), std::string(ID::HUD::RadarHideItem),
                             std::string(ID::Objective::Deactivated), std::string(ID::HUD::RadarHideItem)}));
    EXPECT_EQ(goal->State(), GameplayObjective::EState::Inactive);
    EXPECT_FALSE(goal->IsCompleted());
    EXPECT_EQ(failedEvents, 1);
    EXPECT_FALSE(goal->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(goal->RemainingTime(), 0);
}

// For a wait the end of its time is the goal, so the same limit that fails an interact objective
// completes this one.
TEST_F(ObjectiveFrameworkTest, AWaitCompletesWhenItsTimeIsUp)
{
    auto* wait = Add<WaitObjective>("Wait");
    wait->SetTimeLimit(2);
    Initialize();
    Recorder log;
    std::vector<GameplayObjective::EState> seenOnFinish;
    // Records the state from inside the event: it is already Completed when listeners run, before
    // the deactivation message that follows.
    wait->Completed().AddListener([&] { seenOnFinish.push_back(wait->State()); });
    wait->Activate();
    Run(2.1f);
    EXPECT_TRUE(wait->IsCompleted());
    EXPECT_EQ(seenOnFinish, std::vector<GameplayObjective::EState>{GameplayObjective::EState::Completed});
    EXPECT_EQ(log.IDs(), (std::vector<std::string>{
                             std::string(ID::Objective::Active), std::string(ID::HUD::RadarShowItem),
                             std::string(ID::Objective::Completed), std::string(ID::HUD::RadarHideItem),
                             std::string(ID::Objective::Deactivated), std::string(ID::HUD::RadarHideItem)}));
    // Completion outlasts the deactivation and is cleared only by this reset.
    wait->ResetState();
    EXPECT_FALSE(wait->IsCompleted());
}

// The same message is sent three times: before the activation, where it does nothing, during it,
// where it fails the objective, and after the failure, where it adds nothing to the log.
TEST_F(ObjectiveFrameworkTest, FailOnAlertListensOnlyWhileActive)
{
    for (const char* message : {"enemy.alerted", "security.alarmed"})
    {
        auto* goal = Add<ObjectiveInteract>(message);
        goal->SetFailOnAlert(true);
        goal->Initialize(Director);
        Game::Messages::Send(message);
        EXPECT_EQ(goal->State(), GameplayObjective::EState::Inactive) << message;
        Recorder log;
        goal->Activate();
        Game::Messages::Send(message);
        // Entries 0 and 1 are the activation and the radar item, so the failure is entry 2. The
        // at() call throws if it never came, where an index would read past the end.
        EXPECT_EQ(log.IDs().at(2), std::string(ID::Objective::Failed)) << message;
        const size_t after = log.Entries.size();
        Game::Messages::Send(message);
        EXPECT_EQ(log.Entries.size(), after) << "a finished objective no longer hears alerts";
    }
}

// An event objective shows one message when it starts and one when it ends. The title 9117 stays
// the same; the content is 9118 at the start, then 9119 for a completion or 9120 for a failure.
TEST_F(ObjectiveFrameworkTest, AnEventShowsItsStateInTheMessage)
{
    const struct
    {
        const char* Name;
        // A pointer to the member function that ends the objective, so both endings run through
        // the same loop body.
        void (GameplayObjective::*End)();
        std::vector<int> Contents;
    } cases[] = {
        {"completed", &GameplayObjective::Complete, {9118, 9119}},
        {"failed", &GameplayObjective::Fail, {9118, 9120}},
    };
    for (const auto& c : cases)
    {
        auto* goal = Add<ObjectiveInteract>(c.Name);
        goal->SetIsEvent(true);
        goal->Initialize(Director);
        Recorder log;
        goal->Activate();
        (goal->*c.End)();
        EXPECT_EQ(log.MessageContents(), c.Contents) << c.Name;
        for (const auto& e : log.Entries)
            if (e.ID == ID::Game::ShowMessage)
            {
                EXPECT_EQ(e.Title, 9117) << c.Name;
                EXPECT_EQ(e.Sender, goal);
            }
    }
}

// With no items set, the objective completes in the middle of its own Activate call. What would
// normally follow must then not happen: switching objects, showing the start message, and
// listening for alerts.
TEST_F(ObjectiveFrameworkTest, AnObjectiveFinishedInsideItsActivationSkipsTheRest)
{
    // Nothing to collect: the objective completes while it activates.
    auto* done = Add<ObjectiveCollectItems>("Done");
    Engine::SceneObject* shown = DirectorObject->CreateChild("Shown");
    Engine::SceneObject* hidden = DirectorObject->CreateChild("Hidden");
    done->AddObjectToActivate(shown);
    done->AddObjectToDeactivate(hidden);
    done->SetIsEvent(true);
    done->SetFailOnAlert(true);
    Initialize();
    // Initialisation has already switched off the object that the activation is meant to show,
    // while the one to be hidden stays on until then.
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_TRUE(hidden->ActiveSelf());
    Recorder log;
    done->Activate();
    EXPECT_TRUE(done->IsCompleted());
    EXPECT_FALSE(shown->ActiveSelf()) << "no objects switched for a finished objective";
    EXPECT_TRUE(hidden->ActiveSelf());
    EXPECT_EQ(log.MessageContents(), std::vector<int>{9119}) << "no activation message after the completion";
    const size_t after = log.Entries.size();
    // The objective is set to fail on an alert, so a leftover subscription would add a failure to
    // the log here.
    Game::Messages::Send(ID::Enemy::Alerted);
    EXPECT_EQ(log.Entries.size(), after) << "not left listening to alerts";
    EXPECT_FALSE(done->IsValid());
}

TEST_F(ObjectiveFrameworkTest, ObjectsFollowTheActivation)
{
    auto* goal = Add<ObjectiveInteract>("Goal");
    Engine::SceneObject* shown = DirectorObject->CreateChild("Shown");
    Engine::SceneObject* hidden = DirectorObject->CreateChild("Hidden");
    goal->AddObjectToActivate(shown);
    goal->AddObjectToDeactivate(hidden);
    // An empty slot in the list is skipped and does not disturb the other objects.
    goal->AddObjectToActivate(nullptr);
    Initialize();
    goal->Activate();
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_FALSE(hidden->ActiveSelf());
}

// The parameters are text numbers too: 701 and 702 are looked up as "roof" and "cellar" and put
// into {0} and {1} of text 700. The space after "Optional:" is not in the text table, so it is
// added when the prefix is joined on, even before an empty text.
TEST_F(ObjectiveFrameworkTest, DescriptionsCarryTheOptionalPrefixAndTheirParameters)
{
    auto* goal = Add<ObjectiveInteract>("Goal");
    goal->SetShortDescription(700);
    goal->SetShortDescriptionParams({701, 702});
    EXPECT_EQ(goal->GetShortDescription(), "Reach the roof and the cellar");
    goal->SetIsOptional(true);
    EXPECT_EQ(goal->GetShortDescription(), "Optional: Reach the roof and the cellar");
    goal->SetShortDescriptionParams({});
    goal->SetShortDescription(703);
    EXPECT_EQ(goal->GetShortDescription(), "Optional: Open the safe");
    goal->SetShortDescription(704);
    EXPECT_EQ(goal->GetShortDescription(), "Optional: ") << "a missing text is empty";
}

// With navigation off the objective is not displayed; once on, it is displayed even when asked
// about the Enemy type. Its position is its own transform until a target is set.
TEST_F(ObjectiveFrameworkTest, TheRadarFollowsTheNavigationTarget)
{
    auto* goal = Add<ObjectiveInteract>("Goal");
    EXPECT_FALSE(goal->CanDisplay(ERadarItemType::Objective));
    EXPECT_TRUE(goal->ShowOffScreen(ERadarItemType::Objective));
    goal->SetEnableNavigation(true);
    EXPECT_TRUE(goal->CanDisplay(ERadarItemType::Enemy));
    EXPECT_EQ(goal->GetPosition(ERadarItemType::Objective), &goal->GetSceneObject()->GetTransform());
    Engine::SceneObject* target = DirectorObject->CreateChild("Target");
    goal->SetNavigationTarget(target);
    EXPECT_EQ(goal->GetPosition(ERadarItemType::Objective), &target->GetTransform());
    EXPECT_EQ(goal->OwnerObject(), goal->GetSceneObject());
}

TEST_F(ObjectiveFrameworkTest, TheMarkerFollowsTheTargetWhileActive)
{
    Engine::SceneObject* effectsObject = Instantiate("Templates/EffectManager");
    auto* effects = effectsObject->GetComponent<EffectManager>();
    // The director gets the effect manager before the objectives are activated, since that is when
    // a marker is made.
    Director->SetEffectManager(effects);
    effects->Initialize(Director);
    ASSERT_NE(effects->ObjectiveEffect(), nullptr);

    auto* goal = Add<ObjectiveInteract>("Goal");
    goal->SetEffectOffset({0, 1, 0});
    auto* hidden = Add<ObjectiveInteract>("Hidden");
    hidden->SetHideEffect(true);
    Initialize();
    goal->SetPosition({3, 0, 4});
    goal->Activate();
    hidden->Activate();
    EXPECT_EQ(hidden->Effect(), nullptr);
    // Kept in a local because the objective drops its own pointer on completion, while the marker
    // goes back to the pool and can still be examined.
    GameplayEffect* marker = goal->Effect();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Template(), effects->ObjectiveEffect());
    // Moved after the activation, so the marker has to follow and not just start in the right
    // place: (5, 0, 4) plus the offset (0, 1, 0) gives (5, 1, 4).
    goal->SetPosition({5, 0, 4});
    Run(0.1f);
    EXPECT_EQ(marker->Position(), Engine::Vector3(5, 1, 4));
    goal->Complete();
    EXPECT_EQ(goal->Effect(), nullptr);
    EXPECT_TRUE(marker->IsFinished()) << "the marker goes back to its pool";
}
