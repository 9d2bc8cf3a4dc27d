/*
 * Checks the cloud fake, which holds requests back until a test answers them with a status it
 * picks. Answer completes the next pending request, AnswerAll drains them, and Calls records what
 * was asked. The stored games sit in a public map, so a test can fill and inspect them without
 * making requests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/FakeCloudSavedGames.h"

using namespace Engine;

namespace
{
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }
} // namespace

TEST(FakeCloud, RequestsWaitForTheTestsAnswers)
{
    FakeCloudSavedGames cloud;
    cloud.Games["userData"] = Bytes("stored");
    std::vector<std::string> log;
    cloud.OpenWithManualConflictResolution(
        "userData", ECloudDataSource::CacheOrNetwork, true, {},
        [&](ECloudRequestStatus s, const SavedGameMetadata& g)
        {
            log.push_back(std::string("opened ") + CloudRequestStatusName(s));
            // Asked from inside the open's callback. The new request joins the pending ones and is
            // not completed by the Answer that is still running.
            cloud.ReadBinaryData(
                g, [&](ECloudRequestStatus rs, const std::vector<uint8_t>& d)
                { log.push_back(std::string("read ") + CloudRequestStatusName(rs) + " " + Text(d)); });
        });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(cloud.NextPending(), ECloudRequest::OpenManual);
    // Without an argument the answer is Success.
    EXPECT_TRUE(cloud.Answer());
    EXPECT_EQ(cloud.NextPending(), ECloudRequest::Read);
    // A failed read carries no data, so its log entry ends in the space after the status.
    EXPECT_TRUE(cloud.Answer(ECloudRequestStatus::Timeout));
    // False means that nothing was left to answer.
    EXPECT_FALSE(cloud.Answer());
    EXPECT_EQ(log, (std::vector<std::string>{"opened Success", "read Timeout "}));
    ASSERT_EQ(cloud.Calls().size(), 2u);
    // The record also keeps requests that were answered with a failure.
    EXPECT_EQ(cloud.Calls()[1].Request, ECloudRequest::Read);
    EXPECT_EQ(cloud.Calls()[1].Name, "userData");
}

TEST(FakeCloud, ConflictCommitAndDeleteChangeTheStoredGames)
{
    FakeCloudSavedGames cloud;
    cloud.Games["userData"] = Bytes("base");
    cloud.SetConflict("userData", Bytes("remote"));
    std::string offered;
    SavedGameMetadata opened;
    cloud.OpenWithManualConflictResolution(
        "userData", ECloudDataSource::CacheOrNetwork, true,
        [&](const ConflictResolver& r, const SavedGameMetadata&, const std::vector<uint8_t>& base,
            const SavedGameMetadata& remote, const std::vector<uint8_t>& remoteData)
        {
            offered = Text(base) + "|" + Text(remoteData);
            // Choosing the remote copy replaces the stored bytes and ends the conflict.
            r.ChooseMetadata(remote);
        },
        [&](ECloudRequestStatus, const SavedGameMetadata& g) { opened = g; });
    cloud.AnswerAll();
    EXPECT_EQ(offered, "base|remote");
    EXPECT_EQ(Text(cloud.Games["userData"]), "remote");
    EXPECT_FALSE(cloud.HasConflict("userData"));

    ECloudRequestStatus committed = ECloudRequestStatus::InternalError;
    cloud.CommitUpdate(opened, {}, Bytes("new"),
                       [&](ECloudRequestStatus s, const SavedGameMetadata&) { committed = s; });
    cloud.AnswerAll();
    EXPECT_EQ(committed, ECloudRequestStatus::Success);
    EXPECT_EQ(Text(cloud.Games["userData"]), "new");
    // Fatal, because the Data checked next belongs to a commit only if the last call was one.
    ASSERT_EQ(cloud.Calls().back().Request, ECloudRequest::Commit);
    EXPECT_EQ(Text(cloud.Calls().back().Data), "new");

    cloud.Delete(opened);
    EXPECT_TRUE(cloud.Games.count("userData")) << "the commit closed the game it deletes";
    cloud.OpenWithAutomaticConflictResolution(
        "userData", ECloudDataSource::CacheOrNetwork, ECloudConflictStrategy::LastKnownGood,
        [&](ECloudRequestStatus, const SavedGameMetadata& g) { cloud.Delete(g); });
    cloud.AnswerAll();
    EXPECT_FALSE(cloud.Games.count("userData"));
}
