// The cloud copy over a fake service that holds every request until the test answers it.
#include <gtest/gtest.h>

#include "engine/services/FakeCloudSavedGames.h"
#include "game/Saves/CloudSaveManager.h"

using Game::CloudSaveManager;
using Engine::ECloudRequest;
using Engine::ECloudRequestStatus;
using Strategy = CloudSaveManager::SavedGameConflictResolutionStrategy;

namespace
{
// Turns text into the raw bytes the service stores, without a terminating zero.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Records what the manager reports through its callbacks. Service stands before Manager because
// the manager receives its address on construction, and members are destroyed in reverse order, so
// the service outlives it.
struct CloudTest : ::testing::Test
{
    Engine::FakeCloudSavedGames Service;
    CloudSaveManager Manager{&Service};
    std::vector<std::string> Loaded, Logs, Errors;
    int Saved = 0;

    CloudTest()
    {
        Manager.DataLoaded = [this](const std::string& t) { Loaded.push_back(t); };
        Manager.DataSaved = [this] { ++Saved; };
        Manager.Log = [this](const std::string& t) { Logs.push_back(t); };
        Manager.Error = [this](const std::string& t) { Errors.push_back(t); };
    }
};
} // namespace

TEST(CloudStatusText, EveryStatusHasItsMessage)
{
    struct Case
    {
        int Status;
        const char* Message;
    };
    // The statuses are plain numbers so that 7, which has no message of its own, can be cast in to
    // reach the fallback text.
    const Case cases[] = {
        {1, "Save Game - Success"},
        {-1, "Save Game Error. Message: The request failed due to a timeout"},
        {-2, "Save Game Error. Message: An unexpected internal error."},
        {-3, "Save Game Error. Message: A error related to authentication. This is probably due to the user being "
             "signed out before the request could be issued."},
        {-4, "Save Game Error. Message: The request failed because it was given bad input (e.g. a filename with 200 "
             "characters)"},
        {7, "Save Game Error. Message: Not Defined Status '7'"},
    };
    Engine::FakeCloudSavedGames service;
    CloudSaveManager manager(&service);
    std::vector<std::string> errors;
    manager.Error = [&errors](const std::string& t) { errors.push_back(t); };
    for (const Case& c : cases)
    {
        std::string message;
        EXPECT_EQ(manager.ValidateResult(static_cast<ECloudRequestStatus>(c.Status), message), c.Status == 1);
        EXPECT_EQ(message, c.Message);
    }
    // Five of the six statuses are failures, and success must not reach the Error callback. That
    // callback gets the bare reason, while the message returned through the parameter carries the
    // prefix as well.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors.back(), "Not Defined Status '7'");
    EXPECT_EQ(manager.CloudSaveName, "userData");
}

TEST_F(CloudTest, SaveThenLoadCarriesTheText)
{
    Manager.Save("{\"a\":1}");
    EXPECT_TRUE(Manager.IsWriting);
    Manager.Load();
    // A save takes two requests, an open and then a commit. The commit is sent when the open is
    // answered, so a single call exists at this point, and a second one could only come from the
    // load.
    EXPECT_EQ(Service.Calls().size(), 1u) << "a load during a save is ignored";
    // Answering the open makes the manager send the commit, and that follow-up request is answered
    // here too.
    Service.AnswerAll();
    EXPECT_FALSE(Manager.IsBusy());
    EXPECT_EQ(Saved, 1);
    EXPECT_EQ(Service.Games["userData"], Bytes("{\"a\":1}"));
    // One line for each of the two steps, in the order of their answers.
    EXPECT_EQ(Logs, (std::vector<std::string>{"[WriteData] Save Game - Success", "[OnDataWritten] Save Game - Success"}));

    Manager.Load();
    // The flags exclude each other in both directions. The ignored text is dropped and not queued,
    // which is why Saved is still 1 after the load has been answered.
    Manager.Save("ignored");
    EXPECT_EQ(Service.PendingCount(), 1u) << "a save during a load is ignored";
    Service.AnswerAll();
    EXPECT_EQ(Loaded, std::vector<std::string>{"{\"a\":1}"});
    EXPECT_EQ(Saved, 1);
    EXPECT_FALSE(Manager.IsLoading);
}

TEST_F(CloudTest, FailuresClearTheBusyFlags)
{
    // The first save fails at its open, so no commit follows.
    Manager.Save("x");
    Service.Answer(ECloudRequestStatus::Timeout);
    EXPECT_FALSE(Manager.IsWriting);
    EXPECT_EQ(Errors, std::vector<std::string>{"The request failed due to a timeout"});
    EXPECT_EQ(Saved, 0);

    // The second save passes its open and fails at the commit. The busy flag has to be cleared on
    // this path too, or later saves and loads would be ignored.
    Manager.Save("x");
    Service.Answer();
    Service.Answer(ECloudRequestStatus::InternalError);
    EXPECT_FALSE(Manager.IsWriting);
    EXPECT_EQ(Saved, 0);
    EXPECT_EQ(Errors.size(), 2u);

    Manager.Load();
    // The count of errors stays at 2 and Loaded stays empty, so the cleared flag is the one sign
    // that a load has failed.
    Service.Answer(ECloudRequestStatus::AuthenticationError);
    EXPECT_FALSE(Manager.IsLoading);
    EXPECT_TRUE(Loaded.empty());
    EXPECT_EQ(Errors.size(), 2u) << "a failed load reports nothing";
}

TEST_F(CloudTest, ConflictsAskTheProfileOnlyWithARemoteText)
{
    Service.Games["userData"] = Bytes("base");
    int asked = 0;
    // The answer depends on the remote text, and the base is checked on each call, so swapped
    // arguments would be noticed.
    Manager.ResolveConflict = [&asked](const std::string& base, const std::string& remote) {
        ++asked;
        EXPECT_EQ(base, "base");
        return remote == "better" ? Strategy::UseRemote : Strategy::UseBase;
    };
    Service.SetConflict("userData", Bytes("better"));
    Manager.Load();
    Service.AnswerAll();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Loaded.back(), "better");

    // The base text is put back so that the second half does not depend on what resolving the
    // first conflict left in the service.
    Service.Games["userData"] = Bytes("base");
    Service.SetConflict("userData", {});
    Manager.Load();
    Service.AnswerAll();
    // The count is still 1 from the first conflict, so the resolver was not called for the empty
    // copy.
    EXPECT_EQ(asked, 1) << "an empty remote copy keeps the base without asking";
    EXPECT_EQ(Loaded.back(), "base");
}

TEST_F(CloudTest, DeleteOpensAndDeletes)
{
    Service.Games["userData"] = Bytes("x");
    Manager.DeleteSave();
    Service.AnswerAll();
    // The game has to be opened before it can be deleted, and the second request is sent on the
    // answer to the first. The map is then queried with count because the index operator would
    // create the missing entry.
    ASSERT_EQ(Service.Calls().size(), 2u);
    EXPECT_EQ(Service.Calls()[0].Request, ECloudRequest::OpenAutomatic);
    EXPECT_EQ(Service.Calls()[1].Request, ECloudRequest::Delete);
    EXPECT_EQ(Service.Games.count("userData"), 0u);
}

TEST(CloudSaveLifetime, RequestsAnsweredAfterTheManagerIsGoneDoNothing)
{
    // The view that owns the manager may close while any request is under way.
    Engine::FakeCloudSavedGames service;
    service.Games["userData"] = Bytes("base");
    int calls = 0;
    // Begins one of the three operations with all callbacks, including the resolver, adding to the
    // same counter. Any call after the manager is gone is then visible, whichever callback it
    // comes through.
    auto start = [&](int which) {
        auto manager = std::make_unique<CloudSaveManager>(&service);
        manager->DataLoaded = [&calls](const std::string&) { ++calls; };
        manager->DataSaved = [&calls] { ++calls; };
        manager->Error = [&calls](const std::string&) { ++calls; };
        manager->Log = [&calls](const std::string&) { ++calls; };
        manager->ResolveConflict = [&calls](const std::string&, const std::string&) {
            ++calls;
            return Strategy::UseRemote;
        };
        if (which == 0) manager->Load();
        if (which == 1) manager->Save("new");
        if (which == 2) manager->DeleteSave();
        return manager;
    };
    // Three operations times two moments give six runs. With no answer the manager goes while its
    // open is pending, and with one answer it goes after it has handled the open.
    for (int which = 0; which < 3; ++which)
        for (int answered = 0; answered < 2; ++answered)
        {
            SCOPED_TRACE(testing::Message() << "request " << which << ", answers before: " << answered);
            service.Games["userData"] = Bytes("base");
            service.SetConflict("userData", Bytes("remote"));
            auto manager = start(which);
            for (int i = 0; i < answered; ++i)
                service.Answer();
            // Callbacks made while the manager was alive are legitimate, so counting starts again
            // just before it is destroyed.
            calls = 0;
            manager.reset();
            service.AnswerAll();
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(service.PendingCount(), 0u);
            // The stored bytes are compared just for the runs without an answer. After one answer
            // the manager may already have asked for a change of its own.
            if (answered == 0)
            {
                EXPECT_EQ(service.Games["userData"], Bytes("base")) << "no commit and no delete after the manager went";
            }
        }
}

TEST(CloudSaveLifetime, AnErrorHandlerMayDestroyItsManager)
{
    Engine::FakeCloudSavedGames service;
    auto manager = std::make_unique<CloudSaveManager>(&service);
    int errors = 0;
    // The handler destroys the object that is calling it, so the manager must not touch its
    // members after reporting an error. The count is raised before the reset because the manager
    // holds this lambda, and its captures may be gone afterwards.
    manager->Error = [&manager, &errors](const std::string&) {
        ++errors;
        manager.reset();
    };
    manager->Save("x");
    service.Answer(ECloudRequestStatus::Timeout);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(manager, nullptr);
}
