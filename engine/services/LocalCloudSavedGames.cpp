/*
 * Plays a cloud save service on top of a local folder, answering each request from a queue after a
 * latency. A request does its checks and file work when its callback runs, not when it is made, so
 * sign-in state, injected failures and files count as they are at that moment. Opening a game
 * settles any conflict, then records a fresh handle in m_Opened; reading, committing and deleting
 * need that handle together with the matching name. A successful commit or delete removes the
 * handle, so the game has to be opened again before further use.
 */
#include "engine/services/LocalCloudSavedGames.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/serialization/AtomicFile.h"

namespace Engine
{

namespace fs = std::filesystem;

namespace
{

/// Only a regular file is read, and never in a way that waits (a FIFO in a copy's place).
bool ReadFileBytes(const fs::path& path, std::vector<uint8_t>& out)
{
    std::string bytes;
    if (!AtomicFile::Read(path.string(), bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

std::string MetaText(const SavedGameMetadata& meta)
{
    nlohmann::ordered_json j;
    j["Description"] = meta.Description;
    j["TotalTimePlayedSeconds"] = meta.TotalTimePlayedSeconds;
    j["LastModifiedUtc"] = meta.LastModifiedUtc.ToIsoString();
    return j.dump();
}

// Fills what it can read; a damaged description file is reported and read as defaults.
void ParseMeta(const fs::path& path, const std::string& text, SavedGameMetadata& meta)
{
    // Parsing runs with exceptions off: broken text gives a discarded value, which is not an
    // object and so ends in the same warning as valid JSON of another kind.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object())
    {
        Log::Warning("Cloud saved games: " + path.string() + " is not a description object; using defaults");
        return;
    }
    // Each member is checked by itself, so a missing one or one of the wrong type keeps its
    // default while the others are still read.
    if (auto it = j.find("Description"); it != j.end() && it->is_string())
        meta.Description = it->get<std::string>();
    if (auto it = j.find("TotalTimePlayedSeconds"); it != j.end() && it->is_number())
        meta.TotalTimePlayedSeconds = it->get<double>();
    if (auto it = j.find("LastModifiedUtc"); it != j.end() && it->is_string())
        if (auto t = DateTime::Parse(it->get<std::string>())) meta.LastModifiedUtc = *t;
}

void Apply(const SavedGameMetadataUpdate& update, SavedGameMetadata& meta)
{
    // Only the fields set in the update are changed; the rest keep what `meta` already held.
    if (update.Description) meta.Description = *update.Description;
    if (update.TotalTimePlayedSeconds) meta.TotalTimePlayedSeconds = *update.TotalTimePlayedSeconds;
}

} // namespace

LocalCloudSavedGames::LocalCloudSavedGames(fs::path folder) : m_Folder(std::move(folder)) {}

void LocalCloudSavedGames::Update(float dt) { m_Queue.Update(dt); }

void LocalCloudSavedGames::SetFailure(ECloudRequest request, ECloudRequestStatus status)
{
    // Success has to erase the entry rather than be stored: Precheck returns any entry it finds,
    // so a stored Success would skip the name and sign-in checks.
    if (status == ECloudRequestStatus::Success)
        m_Failures.erase(request);
    else
        m_Failures[request] = status;
}

fs::path LocalCloudSavedGames::DataPath(const std::string& name, ECopy copy) const
{
    // For the folder "saves" and the name "a", Base is saves/a.sav and Remote is
    // saves/conflicts/a.sav. The name is joined as it stands, so callers check it with
    // IsValidSavedGameName beforehand.
    return (copy == ECopy::Base ? m_Folder : m_Folder / "conflicts") / (name + ".sav");
}

fs::path LocalCloudSavedGames::MetaPath(const std::string& name, ECopy copy) const
{
    return (copy == ECopy::Base ? m_Folder : m_Folder / "conflicts") / (name + ".meta");
}

bool LocalCloudSavedGames::Exists(const std::string& name) const
{
    std::error_code ec;
    // The name is checked before a path is built from it. With `ec` passed, a file system error
    // reads as "not there" instead of throwing.
    return IsValidSavedGameName(name) && fs::exists(DataPath(name, ECopy::Base), ec);
}

bool LocalCloudSavedGames::HasConflict(const std::string& name) const
{
    std::error_code ec;
    // The .sav in "conflicts" alone marks a conflict; its .meta is not looked at.
    return IsValidSavedGameName(name) && fs::exists(DataPath(name, ECopy::Remote), ec);
}

bool LocalCloudSavedGames::ReadCopy(const std::string& name, ECopy copy, SavedGameMetadata& meta,
                                    std::vector<uint8_t>& data) const
{
    // The results are reset first, so nothing from an earlier use of the caller's variables
    // survives, even on failure.
    meta = SavedGameMetadata{};
    meta.Filename = name;
    data.clear();
    std::error_code ec;
    const fs::path dataPath = DataPath(name, copy);
    if (!fs::exists(dataPath, ec)) return true; // a game never committed reads as empty
    if (!ReadFileBytes(dataPath, data))
    {
        Log::Error("Cloud saved games: cannot read " + dataPath.string());
        return false;
    }
    // The description is optional: when the .meta is missing or unreadable the defaults stay and
    // the read still succeeds.
    const fs::path metaPath = MetaPath(name, copy);
    std::vector<uint8_t> metaBytes;
    if (fs::exists(metaPath, ec) && ReadFileBytes(metaPath, metaBytes))
        ParseMeta(metaPath, std::string(metaBytes.begin(), metaBytes.end()), meta);
    return true;
}

bool LocalCloudSavedGames::WriteCopy(const std::string& name, ECopy copy, const SavedGameMetadata& meta,
                                     const std::vector<uint8_t>& data) const
{
    if (m_Folder.empty())
    {
        // Never a copy in the current folder.
        Log::Error("Cloud saved games: no folder is set; '" + name + "' is not written");
        return false;
    }
    std::error_code ec;
    // The result is not checked here; if the folder could not be made, the write below fails and
    // is reported. For a Remote copy this also creates "conflicts".
    fs::create_directories(DataPath(name, copy).parent_path(), ec);
    std::string error;
    const std::string metaText = MetaText(meta);
    // The bytes are written first, and the .meta is not attempted when that fails.
    if (!AtomicFile::Write(DataPath(name, copy).string(),
                           std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), &error) ||
        !AtomicFile::Write(MetaPath(name, copy).string(), metaText, &error))
    {
        Log::Error("Cloud saved games: " + error);
        return false;
    }
    return true;
}

void LocalCloudSavedGames::RemoveCopy(const std::string& name, ECopy copy) const
{
    std::error_code ec;
    // Errors are dropped, so removing a copy that does not exist does nothing.
    fs::remove(DataPath(name, copy), ec);
    fs::remove(MetaPath(name, copy), ec);
}

bool LocalCloudSavedGames::ProvokeConflict(const std::string& name, const std::vector<uint8_t>& remoteData,
                                           const SavedGameMetadataUpdate& remoteMetadata)
{
    if (!Exists(name)) return false;
    SavedGameMetadata meta;
    std::vector<uint8_t> ignored;
    // The remote copy starts from the stored description, so fields that `remoteMetadata` leaves
    // unset are equal on both sides of the conflict.
    if (!ReadCopy(name, ECopy::Base, meta, ignored)) return false;
    Apply(remoteMetadata, meta);
    meta.LastModifiedUtc = Clock::UtcNow();
    return WriteCopy(name, ECopy::Remote, meta, remoteData);
}

ECloudRequestStatus LocalCloudSavedGames::Precheck(ECloudRequest request, const std::string& name) const
{
    // The order decides which status wins. With InternalError injected for Read, a read by a
    // signed-out player ends with InternalError, not AuthenticationError.
    if (auto it = m_Failures.find(request); it != m_Failures.end()) return it->second;
    if (!IsValidSavedGameName(name)) return ECloudRequestStatus::BadInput;
    if (!m_SignedIn) return ECloudRequestStatus::AuthenticationError;
    return ECloudRequestStatus::Success;
}

const std::string* LocalCloudSavedGames::OpenedName(const SavedGameMetadata& game) const
{
    // Both the handle and the name must match: if handle 5 was given out for "a", metadata with
    // handle 5 and the name "b" is refused. The returned pointer refers into m_Opened and is valid
    // until that entry is erased.
    auto it = m_Opened.find(game.Handle);
    if (it == m_Opened.end() || it->second != game.Filename) return nullptr;
    return &it->second;
}

void LocalCloudSavedGames::SignIn(SignInCallback onDone)
{
    m_Queue.Post(m_Latency,
                 [this, onDone = std::move(onDone)]
                 {
                     // The status is read when the callback runs, so a SetSignInStatus call made
                     // during the latency still counts. A sign-in that fails also signs out a
                     // player who was signed in.
                     m_SignedIn = m_SignInStatus == ESignInStatus::Success;
                     if (onDone) onDone(m_SignInStatus);
                 });
}

void LocalCloudSavedGames::OpenWithManualConflictResolution(const std::string& name, ECloudDataSource source,
                                                            bool prefetchData, ConflictCallback onConflict,
                                                            OpenCallback onOpened)
{
    (void)source; // the folder is the only copy: cache and network read the same
    Open(name, true, prefetchData, std::move(onConflict), std::move(onOpened));
}

void LocalCloudSavedGames::OpenWithAutomaticConflictResolution(const std::string& name,
                                                               ECloudDataSource source,
                                                               ECloudConflictStrategy strategy,
                                                               OpenCallback onOpened)
{
    (void)source;
    (void)strategy; // last known good: the stored game wins, the conflicting copy is dropped
    // Without a conflict callback, and with `manual` false, Open drops the remote copy and goes on
    // with the stored one.
    Open(name, false, false, {}, std::move(onOpened));
}

void LocalCloudSavedGames::Open(const std::string& name, bool manual, bool prefetchData,
                                ConflictCallback onConflict, OpenCallback onOpened)
{
    // `name` is copied into the callback, since the caller's string may be gone by the time the
    // request completes.
    m_Queue.Post(m_Latency,
                 [=, this, onConflict = std::move(onConflict), onOpened = std::move(onOpened)]
                 {
                     SavedGameMetadata failed;
                     failed.Filename = name;
                     // The two kinds of open have separate entries in m_Failures, so one can be
                     // made to fail without the other.
                     const ECloudRequestStatus status =
                         Precheck(manual ? ECloudRequest::OpenManual : ECloudRequest::OpenAutomatic, name);
                     if (status != ECloudRequestStatus::Success)
                     {
                         if (onOpened) onOpened(status, failed);
                         return;
                     }
                     if (HasConflict(name))
                     {
                         // A manual open without a conflict callback has nobody to ask, so it is
                         // settled like an automatic one.
                         if (!manual || !onConflict)
                         {
                             RemoveCopy(name, ECopy::Remote);
                         }
                         else
                         {
                             SavedGameMetadata baseMeta, remoteMeta;
                             std::vector<uint8_t> baseData, remoteData;
                             // Both copies are read before anyone is asked; if either fails, the
                             // open ends with the conflict still in place.
                             if (!ReadCopy(name, ECopy::Base, baseMeta, baseData) ||
                                 !ReadCopy(name, ECopy::Remote, remoteMeta, remoteData))
                             {
                                 if (onOpened) onOpened(ECloudRequestStatus::InternalError, failed);
                                 return;
                             }
                             // The state is shared by the resolver and this callback, which is how
                             // the choice gets back here. The two handles identify the copies but
                             // are not entered in m_Opened, so they cannot be used to read or
                             // commit. With m_NextHandle at 7, base gets 7, remote 8 and the game
                             // opened afterwards 9.
                             auto state = std::make_shared<ConflictResolver::State>();
                             baseMeta.Handle = state->BaseHandle = m_NextHandle++;
                             remoteMeta.Handle = state->RemoteHandle = m_NextHandle++;
                             // Without prefetch the conflict callback gets both descriptions but
                             // empty data.
                             if (!prefetchData)
                             {
                                 baseData.clear();
                                 remoteData.clear();
                             }
                             onConflict(ConflictResolver(state), baseMeta, baseData, remoteMeta, remoteData);
                             // The choice is looked at as soon as the callback returns, so it must
                             // be made inside it; a resolver kept for later cannot change the
                             // outcome of this open.
                             state->Closed = true;
                             if (state->Choice == 0)
                             {
                                 // Left unresolved: the conflict stays for the next open.
                                 Log::Warning("Cloud saved games: conflict of " + name + " left unresolved");
                                 if (onOpened) onOpened(ECloudRequestStatus::InternalError, failed);
                                 return;
                             }
                             // Choice 2 makes the remote copy the stored game; any other non-zero
                             // choice leaves the base as it is. The remote is read again because
                             // its bytes were cleared when prefetch was off. A failure returns
                             // before the remote copy is removed, so the conflict can be met
                             // again.
                             if (state->Choice == 2)
                             {
                                 if (!ReadCopy(name, ECopy::Remote, remoteMeta, remoteData) ||
                                     !WriteCopy(name, ECopy::Base, remoteMeta, remoteData))
                                 {
                                     if (onOpened) onOpened(ECloudRequestStatus::InternalError, failed);
                                     return;
                                 }
                             }
                             // Removed only now that the base holds the chosen game; doing it
                             // earlier could lose the remote copy if the write failed.
                             RemoveCopy(name, ECopy::Remote);
                         }
                     }
                     CompleteOpen(name, onOpened);
                 });
}

void LocalCloudSavedGames::CompleteOpen(const std::string& name, const OpenCallback& onOpened)
{
    SavedGameMetadata meta;
    std::vector<uint8_t> ignored;
    if (!ReadCopy(name, ECopy::Base, meta, ignored))
    {
        // Handles start at 1, so 0 is never found in m_Opened.
        meta.Handle = 0;
        if (onOpened) onOpened(ECloudRequestStatus::InternalError, meta);
        return;
    }
    // Each open gets a handle of its own, so a game opened twice has two valid ones, and
    // committing through one leaves the other open. A name not stored yet also opens successfully,
    // with empty data; no file is made until a commit.
    meta.Handle = m_NextHandle++;
    m_Opened[meta.Handle] = name;
    if (onOpened) onOpened(ECloudRequestStatus::Success, meta);
}

void LocalCloudSavedGames::ReadBinaryData(const SavedGameMetadata& game, ReadCallback onRead)
{
    m_Queue.Post(m_Latency,
                 [this, game, onRead = std::move(onRead)]
                 {
                     static const std::vector<uint8_t> NONE;
                     ECloudRequestStatus status = Precheck(ECloudRequest::Read, game.Filename);
                     // Tested only after Precheck has passed, so that BadInput does not replace a
                     // more specific status.
                     if (status == ECloudRequestStatus::Success && !OpenedName(game))
                         status = ECloudRequestStatus::BadInput;
                     if (status != ECloudRequestStatus::Success)
                     {
                         if (onRead) onRead(status, NONE);
                         return;
                     }
                     SavedGameMetadata meta;
                     std::vector<uint8_t> data;
                     // The bytes come from the folder at delivery, so they include a commit that
                     // completed after this request was made.
                     if (!ReadCopy(game.Filename, ECopy::Base, meta, data))
                     {
                         if (onRead) onRead(ECloudRequestStatus::InternalError, NONE);
                         return;
                     }
                     if (onRead) onRead(ECloudRequestStatus::Success, data);
                 });
}

void LocalCloudSavedGames::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                        std::vector<uint8_t> data, CommitCallback onCommitted)
{
    m_Queue.Post(m_Latency,
                 [this, game, update, data = std::move(data), onCommitted = std::move(onCommitted)]
                 {
                     ECloudRequestStatus status = Precheck(ECloudRequest::Commit, game.Filename);
                     if (status == ECloudRequestStatus::Success && !OpenedName(game))
                         status = ECloudRequestStatus::BadInput;
                     if (status != ECloudRequestStatus::Success)
                     {
                         if (onCommitted) onCommitted(status, game);
                         return;
                     }
                     SavedGameMetadata meta;
                     std::vector<uint8_t> old;
                     // The stored description is the starting point, so an update changes just the
                     // fields it sets. If it cannot be read, the commit goes on from defaults
                     // instead of failing; the old bytes are not used, as `data` replaces them
                     // whole.
                     if (!ReadCopy(game.Filename, ECopy::Base, meta, old))
                     {
                         meta = SavedGameMetadata{};
                         meta.Filename = game.Filename;
                     }
                     Apply(update, meta);
                     meta.LastModifiedUtc = Clock::UtcNow();
                     // The metadata returned on success has no open handle, because the commit
                     // closes the game.
                     meta.Handle = 0;
                     // On failure the handle stays in m_Opened and the caller gets its own
                     // metadata back, so the commit can be tried again.
                     if (!WriteCopy(game.Filename, ECopy::Base, meta, data))
                     {
                         if (onCommitted) onCommitted(ECloudRequestStatus::InternalError, game);
                         return;
                     }
                     m_Opened.erase(game.Handle); // a commit closes the opened game
                     if (onCommitted) onCommitted(ECloudRequestStatus::Success, meta);
                 });
}

void LocalCloudSavedGames::Delete(const SavedGameMetadata& game)
{
    m_Queue.Post(m_Latency,
                 [this, game]
                 {
                     // Delete has no callback and does not go through Precheck, so a refusal shows
                     // only in the log.
                     if (!m_SignedIn || !OpenedName(game))
                     {
                         Log::Warning("Cloud saved games: delete of " + game.Filename +
                                      " ignored: not an opened game");
                         return;
                     }
                     // Both copies must go: a remote copy left behind would raise a conflict at
                     // the next open of this name, even with no stored game.
                     RemoveCopy(game.Filename, ECopy::Base);
                     RemoveCopy(game.Filename, ECopy::Remote);
                     m_Opened.erase(game.Handle);
                 });
}

} // namespace Engine
