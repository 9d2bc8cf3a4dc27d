/*
 * Carries one text to and from the platform's cloud in steps, each finished by a service callback.
 * Load opens the saved game, reads its bytes and passes the text to DataLoaded; Save encodes the
 * text, opens the same saved game, commits and calls DataSaved. IsLoading and IsWriting span the
 * whole chain, and while either is set a further Load or Save returns without doing anything. A
 * handler may destroy the manager, so the callbacks hold a weak guard and ask Alive before they
 * touch a member.
 */
#include "game/Saves/CloudSaveManager.h"

#include "engine/core/Log.h"
#include "engine/services/ServiceRegistry.h"
#include "game/Extensions/StringExtensions.h"
#include "game/Misc/GameLog.h"

namespace Game
{

namespace
{
// Both conversions copy byte for byte: nothing is checked or re-encoded, and empty input gives
// empty output.
std::string Decode(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::vector<uint8_t> Encode(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
} // namespace

// If neither the argument nor the registry yields a service, m_Service is null: SignIn then
// answers InternalError, and the other requests log an error and return.
CloudSaveManager::CloudSaveManager(Engine::ICloudSavedGames* service)
    : CloudSaveName("userData"), m_Service(service ? service : Engine::ServiceRegistry::CloudSavedGames()),
      m_Liveness(std::make_shared<Liveness>(Liveness{this}))
{
}

CloudSaveManager::~CloudSaveManager() { m_Liveness->Owner = nullptr; }

CloudSaveManager* CloudSaveManager::Alive(const Guard& guard)
{
    // The lock keeps only the small liveness record, not the manager, so the returned pointer must
    // be asked for again after a handler has run.
    std::shared_ptr<Liveness> live = guard.lock();
    return live ? live->Owner : nullptr;
}

void CloudSaveManager::SignIn(std::function<void(Engine::ESignInStatus)> onDone)
{
    if (!m_Service)
    {
        GameLog::Error("Cloud save: no cloud service");
        if (onDone) onDone(Engine::ESignInStatus::InternalError);
        return;
    }
    // The callback captures the caller's function and not the manager, so it needs no guard and
    // still answers after the manager is gone.
    m_Service->SignIn([onDone = std::move(onDone)](Engine::ESignInStatus status) {
        if (onDone) onDone(status);
    });
}

// Sets the message before it calls Error and touches no member afterwards, because that handler
// may destroy the manager; callers check their guard on return. For Timeout the message is "Save
// Game Error. Message: The request failed due to a timeout", while Error gets only the part after
// the prefix.
bool CloudSaveManager::ValidateResult(Engine::ECloudRequestStatus status, std::string& message)
{
    if (status == Engine::ECloudRequestStatus::Success)
    {
        message = "Save Game - Success";
        return true;
    }
    std::string text;
    switch (status)
    {
    case Engine::ECloudRequestStatus::BadInput:
        text = "The request failed because it was given bad input (e.g. a filename with 200 characters)";
        break;
    case Engine::ECloudRequestStatus::AuthenticationError:
        text = "A error related to authentication. This is probably due to the user being signed out before the "
               "request could be issued.";
        break;
    case Engine::ECloudRequestStatus::InternalError: text = "An unexpected internal error."; break;
    case Engine::ECloudRequestStatus::Timeout: text = "The request failed due to a timeout"; break;
    default:
        text = StringExtensions::FormatWith("Not Defined Status '{0}'", static_cast<int>(status));
        break;
    }
    message = "Save Game Error. Message: " + text;
    if (Error) Error(text);
    return false;
}

Engine::ICloudSavedGames::ConflictCallback CloudSaveManager::MakeConflictCallback()
{
    return [guard = Guard(m_Liveness)](const Engine::ConflictResolver& resolver, const Engine::SavedGameMetadata& base,
                                       const std::vector<uint8_t>& baseData, const Engine::SavedGameMetadata& remote,
                                       const std::vector<uint8_t>& remoteData) {
        // Without its manager the open still needs an answer: the base copy, which changes nothing.
        CloudSaveManager* self = Alive(guard);
        const std::string remoteText = Decode(remoteData);
        // The remote copy wins only if the manager lives, a ResolveConflict handler is set, the
        // remote text is not empty and the handler answers UseRemote. An empty remote copy is
        // settled as base without asking.
        if (self && self->ResolveConflict && !remoteText.empty() &&
            self->ResolveConflict(Decode(baseData), remoteText) == SavedGameConflictResolutionStrategy::UseRemote)
            resolver.ChooseMetadata(remote);
        else
            resolver.ChooseMetadata(base);
    };
}

void CloudSaveManager::Load()
{
    if (IsBusy()) return;
    if (!m_Service)
    {
        GameLog::Error("Cloud save: no cloud service");
        return;
    }
    // Raised before the request: if the service answered within the call, raising it afterwards
    // would overwrite the reset and leave the manager busy for good.
    IsLoading = true;
    m_Service->OpenWithManualConflictResolution(
        CloudSaveName, Engine::ECloudDataSource::CacheOrNetwork, true, MakeConflictCallback(),
        [guard = Guard(m_Liveness)](Engine::ECloudRequestStatus status, const Engine::SavedGameMetadata& game) {
            if (CloudSaveManager* self = Alive(guard)) self->OnLoadOpened(status, game);
        });
}

void CloudSaveManager::OnLoadOpened(Engine::ECloudRequestStatus status, const Engine::SavedGameMetadata& game)
{
    Report("[LoadSavedData] ");
    if (status != Engine::ECloudRequestStatus::Success)
    {
        IsLoading = false;
        return;
    }
    m_Service->ReadBinaryData(game, [guard = Guard(m_Liveness)](Engine::ECloudRequestStatus readStatus,
                                                                const std::vector<uint8_t>& bytes) {
        CloudSaveManager* self = Alive(guard);
        if (!self) return;
        self->Report("[OnSaveDataRead] ");
        // The manager stays busy until its handler has run, so a handler cannot start a second load.
        if (readStatus == Engine::ECloudRequestStatus::Success && self->DataLoaded) self->DataLoaded(Decode(bytes));
        // Asked again because DataLoaded may have destroyed the manager.
        if (Alive(guard)) self->IsLoading = false;
    });
}

void CloudSaveManager::Save(const std::string& json)
{
    if (IsBusy()) return;
    if (!m_Service)
    {
        GameLog::Error("Cloud save: no cloud service");
        return;
    }
    IsWriting = true;
    // Encoded now and moved into the callback, so the text committed is the one given at the call.
    std::vector<uint8_t> bytes = Encode(json);
    m_Service->OpenWithManualConflictResolution(
        CloudSaveName, Engine::ECloudDataSource::CacheOrNetwork, true, MakeConflictCallback(),
        [guard = Guard(m_Liveness), bytes = std::move(bytes)](Engine::ECloudRequestStatus status,
                                                              const Engine::SavedGameMetadata& game) {
            if (CloudSaveManager* self = Alive(guard)) self->OnWriteOpened(status, game, bytes);
        });
}

void CloudSaveManager::OnWriteOpened(Engine::ECloudRequestStatus status, const Engine::SavedGameMetadata& game,
                                     std::vector<uint8_t> bytes)
{
    const Guard guard(m_Liveness);
    std::string message;
    const bool ok = ValidateResult(status, message);
    // The error handler may have closed the view that owns this manager.
    if (!Alive(guard)) return;
    Report("[WriteData] " + message);
    if (!ok)
    {
        IsWriting = false;
        return;
    }
    m_Service->CommitUpdate(game, Engine::SavedGameMetadataUpdate{}, std::move(bytes),
                            [guard = Guard(m_Liveness)](Engine::ECloudRequestStatus commitStatus,
                                                        const Engine::SavedGameMetadata&) {
                                CloudSaveManager* self = Alive(guard);
                                if (!self) return;
                                std::string commitMessage;
                                // Error and DataSaved are both handlers, so the guard is asked
                                // again after each. IsWriting drops last, so a Save made from
                                // inside DataSaved is ignored.
                                const bool committed = self->ValidateResult(commitStatus, commitMessage);
                                if (!Alive(guard)) return;
                                self->Report("[OnDataWritten] " + commitMessage);
                                if (committed && self->DataSaved) self->DataSaved();
                                if (Alive(guard)) self->IsWriting = false;
                            });
}

void CloudSaveManager::DeleteSave()
{
    if (!m_Service)
    {
        GameLog::Error("Cloud save: no cloud service");
        return;
    }
    // The service settles conflicts itself here, so ResolveConflict is not consulted before a
    // deletion.
    m_Service->OpenWithAutomaticConflictResolution(
        CloudSaveName, Engine::ECloudDataSource::CacheOrNetwork, Engine::ECloudConflictStrategy::LastKnownGood,
        [guard = Guard(m_Liveness)](Engine::ECloudRequestStatus, const Engine::SavedGameMetadata& game) {
            if (CloudSaveManager* self = Alive(guard)) self->m_Service->Delete(game);
        });
}

} // namespace Game
