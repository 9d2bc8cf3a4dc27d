/*
 * Runs the folder-backed saved games through sign-in, open, read, commit, conflict and delete,
 * with time moved only by the tests. A fixture helper makes one request, pumps updates until
 * nothing is pending, and returns what the callback left behind, so the asynchronous calls read
 * like plain ones. The metadata that an open hands back is the key to later reads, commits and
 * deletes. A successful commit closes it, so another write starts with another open. Most tests
 * sign in first, since a signed-out request ends in AuthenticationError.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/services/LocalCloudSavedGames.h"
#include "tests/engine/services/TempFolder.h"

using namespace Engine;

namespace
{
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

struct OpenResult
{
    // Starts as a failure, so a callback that is not called cannot pass for a success.
    ECloudRequestStatus Status = ECloudRequestStatus::InternalError;
    SavedGameMetadata Game;
};

class LocalCloud : public ::testing::Test
{
protected:
    // Declared before the cloud because members are built in this order and destroyed in reverse:
    // the cloud's path comes from this folder, and the folder is removed only after the cloud is
    // gone.
    TempFolder m_Temp;
    LocalCloudSavedGames m_Cloud{m_Temp.Path / "cloud"};

    void SetUp() override
    {
        // A standing clock lets a test compare LastModifiedUtc with Clock::UtcNow() for equality
        // although frames have passed in between.
        Clock::SetFollowsRealtime(false);
        Clock::SetUtcNow(DateTime::FromUtc(2024, 3, 1, 8, 5, 3));
        // Half a second is 30 frames of 1/60 s, so a test can tell an answer given inside the call
        // from one that came later.
        m_Cloud.SetLatency(0.5f);
    }
    // The clock is shared by the whole process, so it has to follow real time again before another
    // test runs.
    void TearDown() override { Clock::SetFollowsRealtime(true); }

    // Frames of 1/60 s until the back-end holds nothing more (at most 10 s).
    void Settle()
    {
        // The limit turns a request that does not finish into a failed expectation instead of a
        // hang. The pending count is read again on each pass, so requests made by a callback are
        // waited for too. With the usual latency one request takes about 30 passes.
        for (int i = 0; i < 600 && m_Cloud.PendingRequests() > 0; ++i)
            m_Cloud.Update(1.0f / 60.0f);
    }
    void SignIn()
    {
        // No callback is needed, because the outcome is read from IsSignedIn afterwards.
        m_Cloud.SignIn({});
        Settle();
        // A fatal assertion returns from the function it stands in, which must return void. It
        // ends this helper, not the test that called it.
        ASSERT_TRUE(m_Cloud.IsSignedIn());
    }
    // Opens by name and waits for the answer. The callback writes into a local through a
    // reference, which works because Settle runs before the function returns. A conflict callback
    // is needed only where a test expects two copies.
    OpenResult Open(const std::string& name, ICloudSavedGames::ConflictCallback onConflict = {},
                    bool prefetch = true)
    {
        OpenResult r;
        m_Cloud.OpenWithManualConflictResolution(name, ECloudDataSource::CacheOrNetwork, prefetch,
                                                 std::move(onConflict),
                                                 [&](ECloudRequestStatus s, const SavedGameMetadata& g)
                                                 {
                                                     r.Status = s;
                                                     r.Game = g;
                                                 });
        Settle();
        return r;
    }
    std::pair<ECloudRequestStatus, std::string> Read(const SavedGameMetadata& game)
    {
        // The "?" differs from the empty text that a new game or a failed read delivers, so a
        // missing answer is not taken for empty data.
        std::pair<ECloudRequestStatus, std::string> r{ECloudRequestStatus::InternalError, "?"};
        m_Cloud.ReadBinaryData(game,
                               [&](ECloudRequestStatus s, const std::vector<uint8_t>& d) {
                                   r = {s, Text(d)};
                               });
        Settle();
        return r;
    }
    // The caller's metadata is const here and looks unchanged after the commit. The closed state
    // shows in the returned metadata, or when the old one is used again.
    OpenResult Commit(const SavedGameMetadata& game, const std::string& data,
                      SavedGameMetadataUpdate update = {})
    {
        OpenResult r;
        m_Cloud.CommitUpdate(game, update, Bytes(data),
                             [&](ECloudRequestStatus s, const SavedGameMetadata& g)
                             {
                                 r.Status = s;
                                 r.Game = g;
                             });
        Settle();
        return r;
    }
    // Leaves the game stored but closed, so a test that goes on to read or delete it must open it
    // itself.
    void Store(const std::string& name, const std::string& data)
    {
        OpenResult o = Open(name);
        ASSERT_EQ(o.Status, ECloudRequestStatus::Success);
        ASSERT_EQ(Commit(o.Game, data).Status, ECloudRequestStatus::Success);
    }
};
} // namespace

TEST(CloudNames, StatusNamesAndValues)
{
    EXPECT_STREQ(SignInStatusName(ESignInStatus::Success), "Success");
    EXPECT_STREQ(SignInStatusName(ESignInStatus::Canceled), "Canceled");
    EXPECT_STREQ(SignInStatusName(ESignInStatus::NetworkError), "NetworkError");
    EXPECT_STREQ(SignInStatusName(ESignInStatus::InternalError), "InternalError");
    // 42 matches none of the enumerators, so the name lookup has to fall back instead of returning
    // null.
    EXPECT_STREQ(SignInStatusName(static_cast<ESignInStatus>(42)), "Unknown");
    // The numbers are pinned as well as the names: success is 1 and the failures run from -1 to
    // -4, so zero means none of these.
    const std::pair<ECloudRequestStatus, int> values[] = {{ECloudRequestStatus::Success, 1},
                                                          {ECloudRequestStatus::Timeout, -1},
                                                          {ECloudRequestStatus::InternalError, -2},
                                                          {ECloudRequestStatus::AuthenticationError, -3},
                                                          {ECloudRequestStatus::BadInput, -4}};
    for (auto [status, value] : values)
        EXPECT_EQ(static_cast<int>(status), value) << CloudRequestStatusName(status);
    // The two lengths bracket the limit: 200 characters are refused and 100 accepted.
    EXPECT_FALSE(IsValidSavedGameName(std::string(200, 'a')));
    EXPECT_TRUE(IsValidSavedGameName(std::string(100, 'a')));
    // A name becomes a file name such as userData.sav, so one that climbs out of the folder has to
    // be refused.
    EXPECT_FALSE(IsValidSavedGameName("../user"));
    EXPECT_FALSE(IsValidSavedGameName(""));
    EXPECT_TRUE(IsValidSavedGameName("userData"));
}

TEST_F(LocalCloud, ResultsArriveAfterTheLatencyNeverInsideTheCall)
{
    std::optional<ESignInStatus> status;
    m_Cloud.SignIn([&](ESignInStatus s) { status = s; });
    EXPECT_FALSE(status);
    // Frames 1 to 29 add up to about 0.483 s. The thirtieth, below, reaches 0.5 s and has to
    // deliver.
    for (int frame = 1; frame < 30; ++frame)
        m_Cloud.Update(1.0f / 60.0f);
    EXPECT_FALSE(status) << "29 frames are less than 0.5 s";
    m_Cloud.Update(1.0f / 60.0f);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, ESignInStatus::Success);
    EXPECT_TRUE(m_Cloud.IsSignedIn());

    m_Cloud.SetLatency(0);
    bool opened = false;
    m_Cloud.OpenWithAutomaticConflictResolution(
        "userData", ECloudDataSource::CacheOrNetwork, ECloudConflictStrategy::LastKnownGood,
        [&](ECloudRequestStatus, const SavedGameMetadata&) { opened = true; });
    EXPECT_FALSE(opened) << "no latency still answers at the next update";
    // A step of zero seconds is enough, since a job without delay is already due.
    m_Cloud.Update(0);
    EXPECT_TRUE(opened);
}

TEST_F(LocalCloud, CommitStoresTheBytesAndTheDescriptionInTheFolder)
{
    SignIn();
    OpenResult fresh = Open("userData");
    ASSERT_EQ(fresh.Status, ECloudRequestStatus::Success);
    EXPECT_TRUE(fresh.Game.IsOpen());
    EXPECT_EQ(fresh.Game.Filename, "userData");
    EXPECT_EQ(Read(fresh.Game), std::make_pair(ECloudRequestStatus::Success, std::string()))
        << "a game never committed reads as empty";

    SavedGameMetadataUpdate update;
    update.Description = "profile";
    OpenResult committed = Commit(fresh.Game, "{\"a\":1}", update);
    ASSERT_EQ(committed.Status, ECloudRequestStatus::Success);
    EXPECT_FALSE(committed.Game.IsOpen()) << "a commit closes the game";
    EXPECT_EQ(committed.Game.Description, "profile");
    EXPECT_EQ(committed.Game.LastModifiedUtc, Clock::UtcNow());
    // Reads the file directly, which shows that the bytes reached the disk and are not just held
    // in memory.
    EXPECT_EQ(TempFolder::Read(m_Cloud.Folder() / "userData.sav"), "{\"a\":1}");

    // An update that changes nothing keeps the description.
    OpenResult again = Open("userData");
    EXPECT_EQ(again.Game.Description, "profile");
    EXPECT_EQ(Read(again.Game).second, "{\"a\":1}");
    // The default update carries no description. The result is not checked here, because the next
    // open and read would show a commit that failed.
    Commit(again.Game, "{}");
    OpenResult third = Open("userData");
    EXPECT_EQ(third.Game.Description, "profile");
    EXPECT_EQ(Read(third.Game).second, "{}");

    // Looks at the folder after two commits. The search covers the whole path, so no parent folder
    // may have ".tmp" in its name either.
    for (const auto& entry : std::filesystem::directory_iterator(m_Cloud.Folder()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos)
            << "temporary file left: " << entry.path();
}

TEST_F(LocalCloud, ClosedOrUnknownGamesAndBadNamesAreBadInput)
{
    SignIn();
    EXPECT_EQ(Open(std::string(200, 'a')).Status, ECloudRequestStatus::BadInput);

    OpenResult o = Open("userData");
    ASSERT_EQ(Commit(o.Game, "one").Status, ECloudRequestStatus::Success);
    // The metadata in o still looks open to the caller, so the refusal shows that the back-end
    // keeps its own account of what is open.
    EXPECT_EQ(Read(o.Game).first, ECloudRequestStatus::BadInput) << "the commit closed it";
    EXPECT_EQ(Commit(o.Game, "two").Status, ECloudRequestStatus::BadInput);

    // The name is that of a stored game, but this metadata did not come from an open, and the name
    // alone gives no access.
    SavedGameMetadata never;
    never.Filename = "userData";
    EXPECT_EQ(Read(never).first, ECloudRequestStatus::BadInput);
    // Really opened, then pointed at another name: an open counts only for the game it was made
    // for.
    SavedGameMetadata forged = Open("userData").Game;
    forged.Filename = "other";
    EXPECT_EQ(Read(forged).first, ECloudRequestStatus::BadInput);
    // The refused commit of "two" must not have touched the file.
    EXPECT_EQ(TempFolder::Read(m_Cloud.Folder() / "userData.sav"), "one");
}

TEST_F(LocalCloud, SignInOutcomesAndSignedOutRequests)
{
    EXPECT_EQ(Open("userData").Status, ECloudRequestStatus::AuthenticationError) << "never signed in";

    m_Cloud.SetSignInStatus(ESignInStatus::Canceled);
    std::optional<ESignInStatus> status;
    m_Cloud.SignIn([&](ESignInStatus s) { status = s; });
    Settle();
    // An optional without a value equals no status, so this also checks that a canceled sign-in
    // still calls back.
    EXPECT_EQ(status, ESignInStatus::Canceled);
    EXPECT_FALSE(m_Cloud.IsSignedIn());

    m_Cloud.SetSignInStatus(ESignInStatus::Success);
    SignIn();
    OpenResult o = Open("userData");
    ASSERT_EQ(o.Status, ECloudRequestStatus::Success);
    // Signed out after the request was made, before it completes.
    std::optional<ECloudRequestStatus> commit;
    m_Cloud.CommitUpdate(o.Game, {}, Bytes("x"),
                         [&](ECloudRequestStatus s, const SavedGameMetadata&) { commit = s; });
    // The sign-out falls between request and answer. The commit must fail even so, which means the
    // sign-in state counts when the request completes, not only when it is made.
    m_Cloud.SignOut();
    Settle();
    EXPECT_EQ(commit, ECloudRequestStatus::AuthenticationError);
    // Opening a new name stores nothing by itself, and the failed commit did not either.
    EXPECT_FALSE(m_Cloud.Exists("userData"));
}

TEST_F(LocalCloud, InjectedFailuresEndEachRequestWithThatStatus)
{
    const ECloudRequestStatus failures[] = {ECloudRequestStatus::Timeout, ECloudRequestStatus::InternalError,
                                            ECloudRequestStatus::AuthenticationError,
                                            ECloudRequestStatus::BadInput};
    SignIn();
    // Stored once for all rounds: "kept" has to survive four failed commits.
    Store("userData", "kept");
    for (ECloudRequestStatus failure : failures)
    {
        SCOPED_TRACE(CloudRequestStatusName(failure));
        // Each failure is set for one kind of request and taken away by setting Success, so the
        // steps after it run normally.
        m_Cloud.SetFailure(ECloudRequest::OpenManual, failure);
        OpenResult manual = Open("userData");
        EXPECT_EQ(manual.Status, failure);
        EXPECT_FALSE(manual.Game.IsOpen());
        m_Cloud.SetFailure(ECloudRequest::OpenManual, ECloudRequestStatus::Success);

        m_Cloud.SetFailure(ECloudRequest::OpenAutomatic, failure);
        std::optional<ECloudRequestStatus> automatic;
        m_Cloud.OpenWithAutomaticConflictResolution(
            "userData", ECloudDataSource::CacheOrNetwork, ECloudConflictStrategy::LastKnownGood,
            [&](ECloudRequestStatus s, const SavedGameMetadata&) { automatic = s; });
        Settle();
        EXPECT_EQ(automatic, failure);
        m_Cloud.SetFailure(ECloudRequest::OpenAutomatic, ECloudRequestStatus::Success);

        // A clean open, because the read and the commit below need metadata that is really open.
        // From the second round on, the game is still open from the round before, and opening it
        // again is accepted.
        OpenResult o = Open("userData");
        ASSERT_EQ(o.Status, ECloudRequestStatus::Success);
        m_Cloud.SetFailure(ECloudRequest::Read, failure);
        // A failed read hands over empty data with its status, not the stored bytes.
        EXPECT_EQ(Read(o.Game), std::make_pair(failure, std::string()));
        m_Cloud.SetFailure(ECloudRequest::Read, ECloudRequestStatus::Success);

        m_Cloud.SetFailure(ECloudRequest::Commit, failure);
        EXPECT_EQ(Commit(o.Game, "lost").Status, failure);
        m_Cloud.SetFailure(ECloudRequest::Commit, ECloudRequestStatus::Success);
        EXPECT_EQ(Read(o.Game), std::make_pair(ECloudRequestStatus::Success, std::string("kept")))
            << "a failed commit changes nothing and leaves the game open";
    }
}

TEST_F(LocalCloud, ManualConflictKeepsTheChosenCopy)
{
    SignIn();
    struct Case
    {
        // Serves as the saved game's name too, so it must be a valid name and differ between the
        // cases; otherwise one case would find another's file.
        const char* Name;
        int Choose; // 0 none, 1 base, 2 remote
        bool Prefetch;
        ECloudRequestStatus Status;
        // What the .sav file holds after the open. In the unresolved case that is still "mine",
        // with the conflict left for a later open.
        const char* Kept;
        bool ConflictLeft;
    };
    const Case cases[] = {
        {"remote", 2, true, ECloudRequestStatus::Success, "theirs", false},
        {"base", 1, true, ECloudRequestStatus::Success, "mine", false},
        {"unresolved", 0, true, ECloudRequestStatus::InternalError, "mine", true},
        {"no-prefetch", 2, false, ECloudRequestStatus::Success, "theirs", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Store(c.Name, "mine");
        SavedGameMetadataUpdate remoteUpdate;
        remoteUpdate.Description = "other device";
        // The stored "mine" becomes the base copy and "theirs" the remote one. This needs a stored
        // game, hence the Store before it.
        ASSERT_TRUE(m_Cloud.ProvokeConflict(c.Name, Bytes("theirs"), remoteUpdate));
        ASSERT_TRUE(m_Cloud.HasConflict(c.Name));

        int conflicts = 0;
        std::string seenBase, seenRemote, remoteDescription;
        OpenResult o = Open(
            c.Name,
            [&](const ConflictResolver& resolver, const SavedGameMetadata& base,
                const std::vector<uint8_t>& baseData, const SavedGameMetadata& remote,
                const std::vector<uint8_t>& remoteData)
            {
                ++conflicts;
                seenBase = Text(baseData);
                seenRemote = Text(remoteData);
                remoteDescription = remote.Description;
                // With Choose at 0 neither line runs, and an open whose callback picks nothing
                // ends in InternalError.
                if (c.Choose == 1) resolver.ChooseMetadata(base);
                if (c.Choose == 2) resolver.ChooseMetadata(remote);
            },
            c.Prefetch);
        EXPECT_EQ(conflicts, 1);
        // Without prefetch both copies arrive empty, yet choosing the remote one still stores its
        // real bytes: the "no-prefetch" case ends with "theirs" in the file.
        EXPECT_EQ(seenBase, c.Prefetch ? "mine" : "");
        EXPECT_EQ(seenRemote, c.Prefetch ? "theirs" : "");
        EXPECT_EQ(remoteDescription, "other device");
        EXPECT_EQ(o.Status, c.Status);
        EXPECT_EQ(m_Cloud.HasConflict(c.Name), c.ConflictLeft);
        EXPECT_EQ(TempFolder::Read(m_Cloud.Folder() / (std::string(c.Name) + ".sav")), c.Kept);
        // An unresolved open leaves nothing open to read.
        if (o.Status == ECloudRequestStatus::Success)
        {
            EXPECT_EQ(Read(o.Game).second, c.Kept);
        }
    }
}

TEST_F(LocalCloud, AutomaticResolutionKeepsTheStoredGame)
{
    SignIn();
    EXPECT_FALSE(m_Cloud.ProvokeConflict("userData", Bytes("theirs"))) << "nothing to conflict with";
    Store("userData", "mine");
    ASSERT_TRUE(m_Cloud.ProvokeConflict("userData", Bytes("theirs")));
    OpenResult r;
    m_Cloud.OpenWithAutomaticConflictResolution("userData", ECloudDataSource::CacheOrNetwork,
                                                ECloudConflictStrategy::LastKnownGood,
                                                [&](ECloudRequestStatus s, const SavedGameMetadata& g)
                                                {
                                                    r.Status = s;
                                                    r.Game = g;
                                                });
    Settle();
    ASSERT_EQ(r.Status, ECloudRequestStatus::Success);
    // LastKnownGood settles the conflict without asking: the stored "mine" wins over "theirs", and
    // the next open finds no conflict.
    EXPECT_FALSE(m_Cloud.HasConflict("userData"));
    EXPECT_EQ(Read(r.Game).second, "mine");
}

TEST_F(LocalCloud, DeleteRemovesOnlyAnOpenedGame)
{
    SignIn();
    Store("userData", "mine");
    SavedGameMetadata notOpen;
    notOpen.Filename = "userData";
    // Delete takes no callback, so the outcome can only be seen through Exists once the queue is
    // empty.
    m_Cloud.Delete(notOpen);
    Settle();
    EXPECT_TRUE(m_Cloud.Exists("userData"));

    ASSERT_TRUE(m_Cloud.ProvokeConflict("userData", Bytes("theirs")));
    m_Cloud.Delete(
        Open("userData", [](auto&&...) {}).Game); // the conflict is left unresolved: nothing opened
    Settle();
    EXPECT_TRUE(m_Cloud.Exists("userData"));

    // The conflict is still there from the step above, so this open has to choose a copy before
    // the game counts as open. The trailing pack takes the callback arguments that are not used.
    OpenResult o = Open("userData", [](const ConflictResolver& r, const SavedGameMetadata& base, auto&&...)
                        { r.ChooseMetadata(base); });
    m_Cloud.Delete(o.Game);
    Settle();
    EXPECT_FALSE(m_Cloud.Exists("userData"));
    // The description lives in its own file beside the .sav, and it has to go as well, or a new
    // game of that name could inherit it.
    EXPECT_FALSE(std::filesystem::exists(m_Cloud.Folder() / "userData.meta"));
    EXPECT_EQ(Read(Open("userData").Game).second, "") << "reopened as a new, empty game";
}

TEST_F(LocalCloud, FilesPlacedOrDamagedByHandAreRead)
{
    SignIn();
    // No commit has run yet, so the test makes sure of the folder itself; the call does no harm if
    // it is already there.
    std::filesystem::create_directories(m_Cloud.Folder());
    TempFolder::Write(m_Cloud.Folder() / "userData.sav", "placed by the host");
    // Unreadable metadata costs only the description: the open succeeds and the bytes of the .sav
    // file are still delivered.
    TempFolder::Write(m_Cloud.Folder() / "userData.meta", "{not json");
    OpenResult o = Open("userData");
    ASSERT_EQ(o.Status, ECloudRequestStatus::Success);
    EXPECT_EQ(o.Game.Description, "");
    EXPECT_EQ(Read(o.Game).second, "placed by the host");
}
