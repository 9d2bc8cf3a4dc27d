#pragma once
// The cloud saved-games service: sign-in, named saved games opened with manual or automatic conflict
// resolution, read, commit with a metadata update, delete. Every result arrives later, on the main loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"

namespace Engine
{

enum class ESignInStatus : int
{
    Success = 0,
    Canceled = 1,
    NetworkError = 2,
    InternalError = 3
};
/// "Success", "Canceled", "NetworkError", "InternalError"; "Unknown" for any other value.
const char* SignInStatusName(ESignInStatus status);

enum class ECloudRequestStatus : int
{
    Success = 1,
    Timeout = -1,
    InternalError = -2,
    AuthenticationError = -3,
    BadInput = -4
};
/// "Success", "Timeout", "InternalError", "AuthenticationError", "BadInput"; "Unknown" otherwise.
const char* CloudRequestStatusName(ECloudRequestStatus status);

enum class ECloudDataSource : int
{
    CacheOrNetwork = 0,
    NetworkOnly = 1
};

enum class ECloudConflictStrategy : int
{
    /// Keeps the copy this device last knew to be good and drops the other.
    LastKnownGood = 0
};

/// The requests of the service, for back-end controls and call records.
enum class ECloudRequest : int
{
    SignIn = 0,
    OpenManual = 1,
    OpenAutomatic = 2,
    Read = 3,
    Commit = 4,
    Delete = 5
};
const char* CloudRequestName(ECloudRequest request);

/// The description of a saved game. A description handed out by a successful open (or offered to a
/// conflict resolver) carries a non-zero `Handle`; reads, commits and deletes need an open one.
struct SavedGameMetadata
{
    std::string Filename;
    std::string Description;
    double TotalTimePlayedSeconds = 0;
    DateTime LastModifiedUtc;
    uint64_t Handle = 0;

    bool IsOpen() const { return Handle != 0; }
};

/// Changes a commit makes to the description; a default update changes nothing.
struct SavedGameMetadataUpdate
{
    std::optional<std::string> Description;
    std::optional<double> TotalTimePlayedSeconds;
};

/// Handed to the conflict callback of a manual open: the callback must choose, before it returns, the
/// description of the copy to keep (the base's or the remote's). Later choices are ignored.
class ConflictResolver
{
public:
    struct State
    {
        uint64_t BaseHandle = 0;
        uint64_t RemoteHandle = 0;
        /// 0 none yet, 1 base, 2 remote.
        int Choice = 0;
        bool Closed = false;
    };

    explicit ConflictResolver(std::shared_ptr<State> state) : m_State(std::move(state)) {}
    /// Keeps the copy `chosen` describes; a description of neither copy is ignored.
    void ChooseMetadata(const SavedGameMetadata& chosen) const;

private:
    std::shared_ptr<State> m_State;
};

class ICloudSavedGames
{
public:
    using SignInCallback = std::function<void(ESignInStatus)>;
    using OpenCallback = std::function<void(ECloudRequestStatus, const SavedGameMetadata&)>;
    /// (resolver, base description, base bytes, remote description, remote bytes).
    using ConflictCallback =
        std::function<void(const ConflictResolver&, const SavedGameMetadata&, const std::vector<uint8_t>&,
                           const SavedGameMetadata&, const std::vector<uint8_t>&)>;
    using ReadCallback = std::function<void(ECloudRequestStatus, const std::vector<uint8_t>&)>;
    using CommitCallback = std::function<void(ECloudRequestStatus, const SavedGameMetadata&)>;

    virtual ~ICloudSavedGames() = default;

    virtual void SignIn(SignInCallback onDone) = 0;
    virtual bool IsSignedIn() const = 0;
    /// Opens (creating when missing) a saved game; on a conflict `onConflict` runs before `onOpened`.
    /// With `prefetchData` off the conflict callback gets no bytes.
    virtual void OpenWithManualConflictResolution(const std::string& name, ECloudDataSource source,
                                                  bool prefetchData, ConflictCallback onConflict,
                                                  OpenCallback onOpened) = 0;
    virtual void OpenWithAutomaticConflictResolution(const std::string& name, ECloudDataSource source,
                                                     ECloudConflictStrategy strategy,
                                                     OpenCallback onOpened) = 0;
    virtual void ReadBinaryData(const SavedGameMetadata& game, ReadCallback onRead) = 0;
    /// Stores `data` as the game's contents and closes the opened game; the callback gets the new
    /// description.
    virtual void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                              std::vector<uint8_t> data, CommitCallback onCommitted) = 0;
    /// Deletes an opened game; there is no result.
    virtual void Delete(const SavedGameMetadata& game) = 0;
};

/// Saved-game names the service accepts: 1 to 100 characters of letters, digits, '-', '.', '_' and '~'.
bool IsValidSavedGameName(const std::string& name);

} // namespace Engine
