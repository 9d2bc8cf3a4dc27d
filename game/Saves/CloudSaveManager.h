#pragma once
// The profile's cloud copy: a saved game "userData" whose bytes are the profile's JSON in UTF-8.
// Signs in, loads, saves and deletes it over the platform's cloud saved-games service.
#include <functional>
#include <memory>
#include <string>

#include "engine/services/CloudSavedGames.h"

namespace Game
{

class CloudSaveManager
{
public:
    enum class SavedGameConflictResolutionStrategy : int
    {
        UseBase = 0,
        UseRemote = 1
    };

    /// Over the installed cloud service unless one is given.
    explicit CloudSaveManager(Engine::ICloudSavedGames* service = nullptr);
    /// A request still under way then answers into nothing: its callbacks find the manager gone.
    ~CloudSaveManager();
    CloudSaveManager(const CloudSaveManager&) = delete;
    CloudSaveManager& operator=(const CloudSaveManager&) = delete;

    std::string CloudSaveName;
    std::function<void(const std::string&)> Log;
    std::function<void(const std::string&)> Error;
    std::function<void(const std::string&)> DataLoaded;
    std::function<void()> DataSaved;
    bool IsLoading = false;
    bool IsWriting = false;
    std::function<SavedGameConflictResolutionStrategy(const std::string& baseText, const std::string& remoteText)>
        ResolveConflict;

    bool IsBusy() const { return IsWriting || IsLoading; }

    void SignIn(std::function<void(Engine::ESignInStatus)> onDone);
    void Load();
    void Save(const std::string& json);
    void DeleteSave();
    /// Whether the status is a success; `message` receives its text, and a failure's text goes to `Error`.
    bool ValidateResult(Engine::ECloudRequestStatus status, std::string& message);

private:
    /// What the service's callbacks hold: it names the manager while the manager lives.
    struct Liveness
    {
        CloudSaveManager* Owner = nullptr;
    };
    using Guard = std::weak_ptr<Liveness>;
    /// The manager behind a guard, or null once it is gone.
    static CloudSaveManager* Alive(const Guard& guard);

    Engine::ICloudSavedGames::ConflictCallback MakeConflictCallback();
    void OnLoadOpened(Engine::ECloudRequestStatus status, const Engine::SavedGameMetadata& game);
    void OnWriteOpened(Engine::ECloudRequestStatus status, const Engine::SavedGameMetadata& game,
                       std::vector<uint8_t> bytes);
    void Report(const std::string& line) const
    {
        if (Log) Log(line);
    }

    Engine::ICloudSavedGames* m_Service = nullptr;
    std::shared_ptr<Liveness> m_Liveness;
};

} // namespace Game
