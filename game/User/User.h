#pragma once
// The one player profile of the process: five sections, read from "user.dat" when it is made, written
// a quarter of a second (real time) after the last change, and exchanged whole with the cloud copy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Saves/CloudSaveManager.h"
#include "game/Saves/LocalSaveManager.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/User/HistoryUserData.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/TutorialUserData.h"

namespace Game::Settings
{
class MapItemSettings;
}

namespace Engine
{
class Runtime;
}

namespace Game::User
{

class User : public Engine::Object
{
public:
    /// The five sections; the root of the profile's JSON.
    class Data
    {
    public:
        /// Builds the sections, each with the callback, and generates the equipment slots.
        explicit Data(const UserData::ChangedCallback& changed = {});

        std::unique_ptr<MissionsUserData> Missions;
        std::unique_ptr<TutorialUserData> Tutorial;
        std::unique_ptr<InventoryUserData> Inventory;
        std::unique_ptr<Equipment::EquipmentUserData> Equipment;
        std::unique_ptr<HistoryUserData> History;

        void Reflect(Engine::FieldVisitor& v);
    };

    static constexpr const char* FILE_NAME = "user.dat";
    /// Seconds of real time between the last change and the write.
    static constexpr float SAVE_DELAY = 0.25f;

    const std::string MissionLockFix_03_2024 = "MissionLockFix_03_2024";

    /// Builds the sections, reads the profile file and runs the one-time mission-lock repair.
    User();
    ~User() override;
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    const std::string& DataPath() const { return m_DataPath; }
    MissionsUserData& Missions() const { return *m_Data.Missions; }
    TutorialUserData& Tutorial() const { return *m_Data.Tutorial; }
    InventoryUserData& Inventory() const { return *m_Data.Inventory; }
    Equipment::EquipmentUserData& Equipment() const { return *m_Data.Equipment; }
    HistoryUserData& History() const { return *m_Data.History; }

    /// Reads the file into a scratch profile first: only a whole read fills the sections; a file that
    /// cannot be read is kept aside and the profile starts new.
    void LoadData();
    /// Fills the tree from the text in place; false (logged) when the text does not parse or fill.
    static bool Deserialize(std::string_view json, Data& data);
    void Save(bool immediately);
    /// Writes the file now; a failure keeps the old file, is reported, and the next change tries again.
    void SaveData();
    void Delete();
    void OnDataChanged(UserData* section);
    std::string GetUserData() const;
    /// Replaces the content with the text; false, changing nothing, when the text cannot be read or is
    /// not an object with the five sections of a profile.
    bool ImportUserData(const std::string& json);
    static CloudSaveManager::SavedGameConflictResolutionStrategy ResolveConflict(const std::string& baseJson,
                                                                                 const std::string& remoteJson);
    void TryFixMissionLocks();
    static void GetRequiredMissions(std::string_view missionID, const std::vector<Settings::MapItemSettings*>& places,
                                    std::vector<std::string>& result);

    /// Whether a delayed save is waiting.
    bool IsSavePending() const { return static_cast<bool>(m_SaveRoutine); }
    /// The run keeps the profile in memory and writes no file: the file could be neither read nor moved
    /// aside, or there are no equipment settings to read the stored slots into.
    bool IsInMemoryOnly() const { return m_InMemoryOnly; }
    /// Why the last save failed; empty after a save that worked.
    const std::string& LastSaveError() const { return m_LastSaveError; }

    /// Receives what the player must hear about their profile: a save that failed, a file kept aside, a
    /// run without saves. A plain function, so it holds nothing that can go away; unset, the lines go
    /// to the game's log. The host points it at its own output.
    using ReportSink = void (*)(std::string_view message);
    static void SetReportSink(ReportSink sink);

private:
    Engine::Routine SaveRoutine();
    /// Keeps a profile file that could not be read out of the way of the next save (`bytes`: what was
    /// read of it, if anything); where that fails the run keeps the profile in memory.
    void PreserveCorruptFile(const std::string& reason, const std::string* bytes);
    void KeepInMemory(const std::string& why);
    static void Report(const std::string& message);
    void OnAppEvent(int event);

    std::string m_DataPath;
    Data m_Data;
    LocalSaveManager m_LocalSaveManager;
    Engine::RoutineHandle m_SaveRoutine;
    Engine::Runtime* m_Runtime = nullptr;
    int m_AppListener = 0;
    bool m_InMemoryOnly = false;
    std::string m_LastSaveError;
};

} // namespace Game::User
