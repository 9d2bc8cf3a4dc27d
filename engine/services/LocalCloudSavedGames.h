#pragma once
// The cloud saved games kept in a local folder: each game is "<name>.sav" (its bytes) and "<name>.meta"
// (its description); a copy that conflicts with it, as another device would leave, sits in "conflicts/".
// Requests complete after a latency counted down by Update; the host and tests set the outcomes.
#include <filesystem>
#include <map>

#include "engine/services/CloudSavedGames.h"
#include "engine/services/ServiceQueue.h"

namespace Engine
{

class LocalCloudSavedGames : public ICloudSavedGames
{
public:
    explicit LocalCloudSavedGames(std::filesystem::path folder);

    void SignIn(SignInCallback onDone) override;
    bool IsSignedIn() const override { return m_SignedIn; }
    void OpenWithManualConflictResolution(const std::string& name, ECloudDataSource source, bool prefetchData,
                                          ConflictCallback onConflict, OpenCallback onOpened) override;
    void OpenWithAutomaticConflictResolution(const std::string& name, ECloudDataSource source,
                                             ECloudConflictStrategy strategy, OpenCallback onOpened) override;
    void ReadBinaryData(const SavedGameMetadata& game, ReadCallback onRead) override;
    void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                      std::vector<uint8_t> data, CommitCallback onCommitted) override;
    void Delete(const SavedGameMetadata& game) override;

    /// Counts the latency down by `dt` real seconds and delivers the results that are due.
    void Update(float dt);
    size_t PendingRequests() const { return m_Queue.Pending(); }

    // Controls for the host and tests.
    /// Seconds between a request and its result (0: the next Update).
    void SetLatency(float seconds) { m_Latency = seconds; }
    float Latency() const { return m_Latency; }
    /// The status later sign-ins end with (Success by default).
    void SetSignInStatus(ESignInStatus status) { m_SignInStatus = status; }
    /// Signs the player out at once; requests completing while signed out fail with AuthenticationError.
    void SignOut() { m_SignedIn = false; }
    /// Makes every later request of this kind end with `status` (Success clears it). Sign-in and delete
    /// have their own controls and no status.
    void SetFailure(ECloudRequest request, ECloudRequestStatus status);
    /// Leaves a copy of `name` as another device would: the next open meets a conflict between the stored
    /// game and this copy. False (nothing changes) when `name` is not stored or cannot be written.
    bool ProvokeConflict(const std::string& name, const std::vector<uint8_t>& remoteData,
                         const SavedGameMetadataUpdate& remoteMetadata = {});
    bool HasConflict(const std::string& name) const;
    /// Whether a game of that name has been committed.
    bool Exists(const std::string& name) const;
    const std::filesystem::path& Folder() const { return m_Folder; }

private:
    enum class ECopy
    {
        Base,
        Remote
    };
    std::filesystem::path DataPath(const std::string& name, ECopy copy) const;
    std::filesystem::path MetaPath(const std::string& name, ECopy copy) const;
    bool ReadCopy(const std::string& name, ECopy copy, SavedGameMetadata& meta,
                  std::vector<uint8_t>& data) const;
    bool WriteCopy(const std::string& name, ECopy copy, const SavedGameMetadata& meta,
                   const std::vector<uint8_t>& data) const;
    void RemoveCopy(const std::string& name, ECopy copy) const;
    /// The status a request ends with before it touches the folder: an injected failure, bad input, or
    /// a signed-out player. Success when it may go on.
    ECloudRequestStatus Precheck(ECloudRequest request, const std::string& name) const;
    /// Common part of both opens once the conflict, if any, is settled.
    void CompleteOpen(const std::string& name, const OpenCallback& onOpened);
    void Open(const std::string& name, bool manual, bool prefetchData, ConflictCallback onConflict,
              OpenCallback onOpened);
    /// The name of an opened game, or nothing when `game` is not open here.
    const std::string* OpenedName(const SavedGameMetadata& game) const;

    std::filesystem::path m_Folder;
    ServiceQueue m_Queue;
    float m_Latency = 0.1f;
    bool m_SignedIn = false;
    ESignInStatus m_SignInStatus = ESignInStatus::Success;
    std::map<ECloudRequest, ECloudRequestStatus> m_Failures;
    std::map<uint64_t, std::string> m_Opened;
    uint64_t m_NextHandle = 1;
};

} // namespace Engine
