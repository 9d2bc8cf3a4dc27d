#pragma once
// A cloud saved-games service for tests of its callers: games live in memory, every request is recorded
// and held until the test answers it, so a test decides the order and the outcome of each result.
#include <deque>
#include <map>

#include "engine/services/CloudSavedGames.h"

namespace Engine
{

class FakeCloudSavedGames : public ICloudSavedGames
{
public:
    struct Call
    {
        ECloudRequest Request = ECloudRequest::SignIn;
        /// The saved game's name (empty for a sign-in).
        std::string Name;
        /// The bytes of a commit.
        std::vector<uint8_t> Data;
    };

    /// The stored games, by name; tests may fill and inspect them directly.
    std::map<std::string, std::vector<uint8_t>> Games;
    /// The status sign-ins end with.
    ESignInStatus SignInResult = ESignInStatus::Success;

    void SignIn(SignInCallback onDone) override;
    bool IsSignedIn() const override { return m_SignedIn; }
    void OpenWithManualConflictResolution(const std::string& name, ECloudDataSource source, bool prefetchData,
                                          ConflictCallback onConflict, OpenCallback onOpened) override;
    void OpenWithAutomaticConflictResolution(const std::string& name, ECloudDataSource source,
                                             ECloudConflictStrategy strategy, OpenCallback onOpened) override;
    void ReadBinaryData(const SavedGameMetadata& game, ReadCallback onRead) override;
    void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                      std::vector<uint8_t> data, CommitCallback onCommitted) override;
    /// Applied at once (there is no result to hold); recorded like every request.
    void Delete(const SavedGameMetadata& game) override;

    /// The next manual open of `name` meets a conflict between `Games[name]` and `remote`.
    void SetConflict(const std::string& name, std::vector<uint8_t> remote)
    {
        m_Conflicts[name] = std::move(remote);
    }
    bool HasConflict(const std::string& name) const { return m_Conflicts.count(name) != 0; }

    /// Every request so far, in call order.
    const std::vector<Call>& Calls() const { return m_Calls; }
    size_t PendingCount() const { return m_Pending.size(); }
    /// The kind of the oldest held request; nothing when none is held.
    std::optional<ECloudRequest> NextPending() const;
    /// Answers the oldest held request with `status` (a sign-in ends with `SignInResult` instead). Callbacks
    /// run inside this call. False when nothing is held.
    bool Answer(ECloudRequestStatus status = ECloudRequestStatus::Success);
    /// Answers held requests with Success until none is left, including those the answers make.
    void AnswerAll();

private:
    void Hold(Call call, std::function<void(ECloudRequestStatus)> answer);

    std::vector<Call> m_Calls;
    std::deque<std::function<void(ECloudRequestStatus)>> m_Pending;
    std::deque<ECloudRequest> m_PendingKinds;
    std::map<std::string, std::vector<uint8_t>> m_Conflicts;
    std::map<uint64_t, std::string> m_Opened;
    uint64_t m_NextHandle = 1;
    bool m_SignedIn = false;
};

} // namespace Engine
