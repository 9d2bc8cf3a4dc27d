#include "game/Saves/CloudSaveManager.h"

#include "engine/core/Log.h"
#include "engine/services/ServiceRegistry.h"
#include "game/Extensions/StringExtensions.h"
#include "game/Misc/GameLog.h"

namespace Game
{

namespace
{
std::string Decode(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::vector<uint8_t> Encode(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
} // namespace

CloudSaveManager::CloudSaveManager(Engine::ICloudSavedGames* service)
    : CloudSaveName("userData"), m_Service(service ? service : Engine::ServiceRegistry::CloudSavedGames())
{
}

void CloudSaveManager::SignIn(std::function<void(Engine::ESignInStatus)> onDone)
{
    if (!m_Service)
    {
        GameLog::Error("Cloud save: no cloud service");
        if (onDone) onDone(Engine::ESignInStatus::InternalError);
        return;
    }
    m_Service->SignIn([onDone = std::move(onDone)](Engine::ESignInStatus status) {
        if (onDone) onDone(status);
    });
}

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
    return [this](const Engine::ConflictResolver& resolver, const Engine::SavedGameMetadata& base,
                  const std::vector<uint8_t>& baseData, const Engine::SavedGameMetadata& remote,
                  const std::vector<uint8_t>& remoteData) {
        const std::string remoteText = Decode(remoteData);
        if (ResolveConflict && !remoteText.empty() &&
            ResolveConflict(Decode(baseData), remoteText) == SavedGameConflictResolutionStrategy::UseRemote)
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
    IsLoading = true;
    m_Service->OpenWithManualConflictResolution(
        CloudSaveName, Engine::ECloudDataSource::CacheOrNetwork, true, MakeConflictCallback(),
        [this](Engine::ECloudRequestStatus status, const Engine::SavedGameMetadata& game) { OnLoadOpened(status, game); });
}

void CloudSaveManager::OnLoadOpened(Engine::ECloudRequestStatus status, const Engine::SavedGameMetadata& game)
{
    Report("[LoadSavedData] ");
    if (status != Engine::ECloudRequestStatus::Success)
    {
        IsLoading = false;
        return;
    }
    m_Service->ReadBinaryData(game, [this](Engine::ECloudRequestStatus readStatus, const std::vector<uint8_t>& bytes) {
        Report("[OnSaveDataRead] ");
        if (readStatus == Engine::ECloudRequestStatus::Success && DataLoaded) DataLoaded(Decode(bytes));
        IsLoading = false;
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
    std::vector<uint8_t> bytes = Encode(json);
    m_Service->OpenWithManualConflictResolution(
        CloudSaveName, Engine::ECloudDataSource::CacheOrNetwork, true, MakeConflictCallback(),
        [this, bytes = std::move(bytes)](Engine::ECloudRequestStatus status, const Engine::SavedGameMetadata& game) {
            OnWriteOpened(status, game, bytes);
        });
}

void CloudSaveManager::OnWriteOpened(Engine::ECloudRequestStatus status, const Engine::SavedGameMetadata& game,
                                     std::vector<uint8_t> bytes)
{
    std::string message;
    const bool ok = ValidateResult(status, message);
    Report("[WriteData] " + message);
    if (!ok)
    {
        IsWriting = false;
        return;
    }
    m_Service->CommitUpdate(game, Engine::SavedGameMetadataUpdate{}, std::move(bytes),
                            [this](Engine::ECloudRequestStatus commitStatus, const Engine::SavedGameMetadata&) {
                                std::string commitMessage;
                                const bool committed = ValidateResult(commitStatus, commitMessage);
                                Report("[OnDataWritten] " + commitMessage);
                                if (committed && DataSaved) DataSaved();
                                IsWriting = false;
                            });
}

void CloudSaveManager::DeleteSave()
{
    if (!m_Service)
    {
        GameLog::Error("Cloud save: no cloud service");
        return;
    }
    m_Service->OpenWithAutomaticConflictResolution(
        CloudSaveName, Engine::ECloudDataSource::CacheOrNetwork, Engine::ECloudConflictStrategy::LastKnownGood,
        [this](Engine::ECloudRequestStatus, const Engine::SavedGameMetadata& game) { m_Service->Delete(game); });
}

} // namespace Game
