/*
 * Turns each request except a delete into a closure that waits in a queue until the test answers
 * it. The closure looks at the stored games, conflicts and open handles only when it runs, so a
 * request sees the state at its answer, not at its call. Opens hand out handles and record them;
 * reads and commits are checked against that record, and commits and deletes retire the handle.
 * The closures hold a plain `this`, so they are valid only for the object that queued them.
 */
#include "engine/services/FakeCloudSavedGames.h"

namespace Engine
{

// The kinds and the answers are parallel queues: both grow here and both shrink in `Answer`, so
// their fronts describe the same request. The kind is copied first because the call is then moved
// away.
void FakeCloudSavedGames::Hold(Call call, std::function<void(ECloudRequestStatus)> answer)
{
    m_PendingKinds.push_back(call.Request);
    m_Calls.push_back(std::move(call));
    m_Pending.push_back(std::move(answer));
}

std::optional<ECloudRequest> FakeCloudSavedGames::NextPending() const
{
    if (m_PendingKinds.empty()) return std::nullopt;
    return m_PendingKinds.front();
}

bool FakeCloudSavedGames::Answer(ECloudRequestStatus status)
{
    if (m_Pending.empty()) return false;
    // The request leaves both queues before it runs. Its callback may make new requests or call
    // `Answer` itself, and must then find the next request at the front, not this one.
    auto answer = std::move(m_Pending.front());
    m_Pending.pop_front();
    m_PendingKinds.pop_front();
    answer(status);
    return true;
}

void FakeCloudSavedGames::AnswerAll()
{
    // Each pass tests the queue afresh, which is how requests made by callbacks get answered too.
    // A callback that makes a new request every time keeps this loop running for good.
    while (Answer(ECloudRequestStatus::Success))
    {
    }
}

void FakeCloudSavedGames::SignIn(SignInCallback onDone)
{
    Hold({ECloudRequest::SignIn, {}, {}},
         [this, onDone = std::move(onDone)](ECloudRequestStatus)
         {
             // `SignInResult` is read now, so a test may set it after the request was made. The
             // flag changes before the callback, which therefore sees the new state; a failed
             // sign-in also ends an earlier successful one.
             m_SignedIn = SignInResult == ESignInStatus::Success;
             if (onDone) onDone(SignInResult);
         });
}

void FakeCloudSavedGames::OpenWithManualConflictResolution(const std::string& name, ECloudDataSource source,
                                                           bool prefetchData, ConflictCallback onConflict,
                                                           OpenCallback onOpened)
{
    (void)source;
    Hold({ECloudRequest::OpenManual, name, {}},
         [=, this, onConflict = std::move(onConflict),
          onOpened = std::move(onOpened)](ECloudRequestStatus status)
         {
             SavedGameMetadata meta;
             meta.Filename = name;
             // Without a conflict callback the open succeeds and the conflict stays registered for
             // a later open.
             if (status == ECloudRequestStatus::Success && onConflict)
             {
                 if (auto it = m_Conflicts.find(name); it != m_Conflicts.end())
                 {
                     auto state = std::make_shared<ConflictResolver::State>();
                     SavedGameMetadata base = meta, remote = meta;
                     // These handles only identify the two copies to the resolver. They are not
                     // entered in `m_Opened`, so a read or commit with either gets BadInput. In a
                     // fresh service the base gets 1, the remote 2 and the game opened afterwards
                     // 3.
                     base.Handle = state->BaseHandle = m_NextHandle++;
                     remote.Handle = state->RemoteHandle = m_NextHandle++;
                     const std::vector<uint8_t> none;
                     // Both contents are copied because the callback may change `Games` or the
                     // conflicts while it still holds references to the bytes. The lookup below
                     // also creates an empty base when the game is not stored yet.
                     const std::vector<uint8_t> remoteData = it->second;
                     const std::vector<uint8_t> baseData = Games[name];
                     onConflict(ConflictResolver(state), base, prefetchData ? baseData : none, remote,
                                prefetchData ? remoteData : none);
                     // A copy of the resolver kept beyond the callback shares this state, so
                     // closing it makes late choices do nothing.
                     state->Closed = true;
                     // With no choice made, the open fails with handle 0 and the conflict remains,
                     // so the next manual open meets it again.
                     if (state->Choice == 0)
                     {
                         if (onOpened) onOpened(ECloudRequestStatus::InternalError, meta);
                         return;
                     }
                     // Choosing the base needs no write, as `Games` already holds it. The conflict
                     // is erased by name because the callback may have made the iterator invalid.
                     if (state->Choice == 2) Games[name] = remoteData;
                     m_Conflicts.erase(name);
                 }
             }
             if (status == ECloudRequestStatus::Success)
             {
                 // Handles start at 1, which leaves 0 to mean not open. Nothing is stored for a
                 // new name here; its entry appears with the first commit.
                 meta.Handle = m_NextHandle++;
                 m_Opened[meta.Handle] = name;
             }
             if (onOpened) onOpened(status, meta);
         });
}

void FakeCloudSavedGames::OpenWithAutomaticConflictResolution(const std::string& name,
                                                              ECloudDataSource source,
                                                              ECloudConflictStrategy strategy,
                                                              OpenCallback onOpened)
{
    (void)source;
    (void)strategy;
    Hold({ECloudRequest::OpenAutomatic, name, {}},
         [=, this, onOpened = std::move(onOpened)](ECloudRequestStatus status)
         {
             SavedGameMetadata meta;
             meta.Filename = name;
             if (status == ECloudRequestStatus::Success)
             {
                 // The copy in `Games` wins by being left alone; dropping the conflict discards
                 // the remote bytes.
                 m_Conflicts.erase(name);
                 meta.Handle = m_NextHandle++;
                 m_Opened[meta.Handle] = name;
             }
             if (onOpened) onOpened(status, meta);
         });
}

void FakeCloudSavedGames::ReadBinaryData(const SavedGameMetadata& game, ReadCallback onRead)
{
    Hold({ECloudRequest::Read, game.Filename, {}},
         [this, game, onRead = std::move(onRead)](ECloudRequestStatus status)
         {
             // The handle is checked at answer time: if a commit of the same opened game is
             // answered first, this read ends with BadInput. A failure chosen by the test passes
             // through unchanged.
             if (status == ECloudRequestStatus::Success && !m_Opened.count(game.Handle))
                 status = ECloudRequestStatus::BadInput;
             std::vector<uint8_t> data;
             // An opened game with nothing stored reads as Success with no bytes.
             if (status == ECloudRequestStatus::Success)
                 if (auto it = Games.find(game.Filename); it != Games.end()) data = it->second;
             if (onRead) onRead(status, data);
         });
}

void FakeCloudSavedGames::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                       std::vector<uint8_t> data, CommitCallback onCommitted)
{
    Hold({ECloudRequest::Commit, game.Filename, data},
         [this, game, update, data, onCommitted = std::move(onCommitted)](ECloudRequestStatus status)
         {
             if (status == ECloudRequestStatus::Success && !m_Opened.count(game.Handle))
                 status = ECloudRequestStatus::BadInput;
             // A failed commit returns the description as it came and leaves its handle in place,
             // so an opened game can be committed again.
             SavedGameMetadata meta = game;
             if (status == ECloudRequestStatus::Success)
             {
                 Games[game.Filename] = data;
                 // Retiring the handle makes a second held commit with the same description end
                 // with BadInput.
                 m_Opened.erase(game.Handle);
                 if (update.Description) meta.Description = *update.Description;
                 if (update.TotalTimePlayedSeconds)
                     meta.TotalTimePlayedSeconds = *update.TotalTimePlayedSeconds;
                 meta.LastModifiedUtc = Clock::UtcNow();
                 meta.Handle = 0;
             }
             if (onCommitted) onCommitted(status, meta);
         });
}

void FakeCloudSavedGames::Delete(const SavedGameMetadata& game)
{
    m_Calls.push_back({ECloudRequest::Delete, game.Filename, {}});
    // The call is recorded even when the game is not open and nothing is deleted. An effective
    // delete overtakes held requests: a read still waiting with this handle will get BadInput.
    if (!m_Opened.count(game.Handle)) return;
    m_Opened.erase(game.Handle);
    Games.erase(game.Filename);
    m_Conflicts.erase(game.Filename);
}

} // namespace Engine
