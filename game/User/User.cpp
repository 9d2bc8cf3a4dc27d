/*
 * Loads, saves, imports and repairs the player's profile. Construction reads the file and then
 * runs the mission-lock repair, which depends on the loaded results. Later, a section's change
 * arrives in OnDataChanged, which restarts a short delay; SaveRoutine then writes the whole
 * profile as JSON, and a pause or quit writes it early. Text from the file or the cloud goes
 * through a scratch Data before it touches the live sections. Once m_InMemoryOnly is set, SaveData
 * writes nothing for the rest of the run, which protects a file that could be neither read nor
 * moved.
 */
#include "game/User/User.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/Json.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/Routines.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Misc/GameLog.h"

namespace Game::User
{

namespace
{
void AddUnique(std::vector<std::string>& list, const std::string& value)
{
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}
bool Contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

User::ReportSink& Sink()
{
    static User::ReportSink sink = nullptr;
    return sink;
}

/// Whether the text is an object holding the five sections of a profile, each an object.
bool LooksLikeProfile(std::string_view json)
{
    std::optional<Engine::JsonValue> doc = Engine::Json::Parse(json);
    if (!doc || !doc->IsObject()) return false;
    for (const char* section : {"Missions", "Tutorial", "Inventory", "Equipment", "History"})
        if (!doc->Get(section).IsObject()) return false;
    return true;
}
} // namespace

void User::SetReportSink(ReportSink sink) { Sink() = sink; }

void User::Report(const std::string& message)
{
    if (ReportSink sink = Sink())
        sink(message);
    else
        GameLog::Error(message);
}

// Equipment takes the raw inventory pointer, so Inventory must stay declared before it in Data:
// members are built in declaration order and destroyed in reverse.
User::Data::Data(const UserData::ChangedCallback& changed)
    : Missions(std::make_unique<MissionsUserData>(changed)), Tutorial(std::make_unique<TutorialUserData>(changed)),
      Inventory(std::make_unique<InventoryUserData>(changed)),
      Equipment(std::make_unique<Equipment::EquipmentUserData>(changed, Inventory.get())),
      History(std::make_unique<HistoryUserData>(changed))
{
}

void User::Data::Reflect(Engine::FieldVisitor& v)
{
    v.VisitRecord("Missions", Engine::MakeRecordRef(*Missions));
    v.VisitRecord("Tutorial", Engine::MakeRecordRef(*Tutorial));
    v.VisitRecord("Inventory", Engine::MakeRecordRef(*Inventory));
    v.VisitRecord("Equipment", Engine::MakeRecordRef(*Equipment));
    v.VisitRecord("History", Engine::MakeRecordRef(*History));
}

// The callback captures this, so the object must stay at its address. An empty device path yields
// an empty m_DataPath, which LoadData turns into a run without saves.
User::User()
    : m_DataPath(Engine::Device::DataPath().empty()
                     ? std::string()
                     : (std::filesystem::path(Engine::Device::DataPath()) / FILE_NAME).string()),
      m_Data([this](UserData* section) { OnDataChanged(section); })
{
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
    {
        m_Runtime = runtime;
        m_AppListener = runtime->AddAppListener([this](Engine::EAppEvent e) { OnAppEvent(static_cast<int>(e)); });
    }
    LoadData();
    TryFixMissionLocks();
}

User::~User()
{
    // Both the waiting routine and the listener hold this object and must not outlive it. The
    // listener is removed only while the runtime it was added to is still the current one, since
    // m_Runtime may otherwise dangle.
    m_SaveRoutine.Stop();
    if (m_Runtime && m_Runtime == Engine::Runtime::Current()) m_Runtime->RemoveAppListener(m_AppListener);
}

void User::OnAppEvent(int event)
{
    const auto e = static_cast<Engine::EAppEvent>(event);
    if (e != Engine::EAppEvent::Paused && e != Engine::EAppEvent::Quitting) return;
    // The process may end while paused: a waiting save is written now.
    if (!m_SaveRoutine) return;
    m_SaveRoutine.Stop();
    m_SaveRoutine = {};
    SaveData();
}

void User::LoadData()
{
    // Without a data folder the profile is never written, least of all into the current folder.
    if (m_DataPath.empty())
    {
        KeepInMemory("no data folder is set");
        return;
    }
    LocalSaveManager::ELoadResult result = LocalSaveManager::ELoadResult::Missing;
    std::string bytes;
    const std::string json = m_LocalSaveManager.LoadData(m_DataPath, result, &bytes);
    if (result == LocalSaveManager::ELoadResult::NotRegular)
    {
        // A FIFO or a device is neither read nor moved: it is not the player's file.
        KeepInMemory("it is not a regular file and is left alone");
        return;
    }
    if (result == LocalSaveManager::ELoadResult::ReadFailed)
    {
        PreserveCorruptFile("it cannot be read", nullptr);
        return;
    }
    if (result == LocalSaveManager::ELoadResult::Unreadable)
    {
        PreserveCorruptFile("its stream cannot be read", &bytes);
        return;
    }
    if (json.empty()) return;
    {
        // A fill that fails part-way must not leave a half-read profile: read a scratch one first.
        Data scratch;
        Engine::JsonError error;
        if (!Engine::Json::Read(json, scratch, &error))
        {
            GameLog::Error("Profile: " + error.ToString());
            PreserveCorruptFile("its JSON cannot be read", &bytes);
            return;
        }
    }
    Deserialize(json, m_Data);
    if (!m_InMemoryOnly && !m_Data.Equipment->HasSlotSettings())
        KeepInMemory("there are no equipment settings to read its slots into");
}

void User::PreserveCorruptFile(const std::string& reason, const std::string* bytes)
{
    std::string kept, error;
    // After a move, a copy or an earlier identical copy, saving stays on and the next save may
    // write to the path. If keeping fails, saving is turned off, since that write would destroy
    // the only copy.
    switch (Engine::AtomicFile::KeepAside(m_DataPath, bytes, kept, &error))
    {
    case Engine::AtomicFile::EKept::Moved:
    case Engine::AtomicFile::EKept::Copied:
        Report("Profile '" + m_DataPath + "' is unreadable (" + reason + "); kept as '" + kept +
               "', a new profile starts");
        break;
    case Engine::AtomicFile::EKept::AlreadyKept:
        Report("Profile '" + m_DataPath + "' is unreadable (" + reason + "); the same file was kept before as '" +
               kept + "', a new profile starts");
        break;
    case Engine::AtomicFile::EKept::Failed:
        KeepInMemory("it is unreadable (" + reason + ") and cannot be moved aside: " + error);
        break;
    }
}

void User::KeepInMemory(const std::string& why)
{
    m_InMemoryOnly = true;
    Report((m_DataPath.empty() ? std::string("Profile: ") : "Profile '" + m_DataPath + "': ") + why +
           "; this run keeps the profile in memory and saves nothing");
}

bool User::Deserialize(std::string_view json, Data& data)
{
    Engine::JsonError error;
    const bool ok = Engine::Json::Read(json, data, &error);
    if (!ok) GameLog::Error("Profile: " + error.ToString());
    // Sanitizing also follows a failed read; the returned false is what tells the caller that the
    // sections may be half filled.
    data.Missions->Sanitize();
    data.Tutorial->Sanitize();
    data.Inventory->Sanitize();
    data.Equipment->Sanitize();
    data.History->Sanitize();
    return ok;
}

void User::Save(bool immediately)
{
    // Each call drops the waiting save and starts the delay anew: changes at 0.0, 0.1 and 0.2
    // seconds give one write at about 0.45.
    if (m_SaveRoutine)
    {
        Routines::Stop(m_SaveRoutine);
        m_SaveRoutine = {};
    }
    if (immediately)
    {
        SaveData();
        return;
    }
    m_SaveRoutine = Routines::Start(SaveRoutine());
    // Without a runtime there is no frame to wait for: the change is written at once.
    if (!Engine::Runtime::Current()) SaveData();
}

Engine::Routine User::SaveRoutine()
{
    co_await Engine::WaitRealSeconds{SAVE_DELAY};
    // The handle is cleared before writing, so that no save counts as pending and a later Save
    // does not try to stop this routine.
    m_SaveRoutine = {};
    SaveData();
}

void User::SaveData()
{
    if (m_InMemoryOnly) return;
    std::string error;
    if (m_LocalSaveManager.SaveData(GetUserData(), m_DataPath, &error))
    {
        // Forgetting the fault after a success means the same one is reported again if it returns.
        m_LastSaveError.clear();
        return;
    }
    // One line per distinct fault: a full disk does not repeat itself at every change.
    if (error != m_LastSaveError)
        Report("Profile not saved to '" + m_DataPath + "': " + error +
               "; the previous file is kept and the next change tries again");
    m_LastSaveError = error;
}

void User::Delete()
{
    if (!m_DataPath.empty()) m_LocalSaveManager.Delete(m_DataPath);
}

void User::OnDataChanged(UserData* section)
{
    Save(false);
    // The section is recognised by its address. Equipment changes get their message here, whereas
    // the inventory sends its own.
    if (section == m_Data.Equipment.get()) Messages::Send(MessageID::User::EquipChanged, this);
}

// Reflect is not const because the same method also fills the fields when reading, so writing from
// a const method needs the cast.
std::string User::GetUserData() const { return Engine::Json::Write(const_cast<Data&>(m_Data)); }

bool User::ImportUserData(const std::string& json)
{
    if (!LooksLikeProfile(json))
    {
        GameLog::Error("Profile: cloud copy not imported: it is not a profile");
        return false;
    }
    {
        // Read into a scratch profile first: a text that cannot be read changes nothing.
        Data scratch;
        if (!Deserialize(json, scratch))
        {
            GameLog::Error("Profile: cloud copy not imported");
            return false;
        }
    }
    // Copied by value, because the clearing below empties the list it comes from.
    const std::vector<std::string> localRewards = History().OneTimeRewards();
    Missions().Clear();
    Tutorial().Clear();
    Inventory().Clear();
    Equipment().Clear();
    History().Clear();
    // The history's Clear keeps claimed rewards, so they are emptied separately.
    History().SetOneTimeRewards({});
    Deserialize(json, m_Data);
    // Claimed one-time rewards are a set: the imported ones, then the local ones not among them.
    std::vector<std::string> rewards;
    // Imported a, b and local b, c become a, b, c, so importing an old copy cannot make a claimed
    // reward claimable again.
    for (const std::string& r : History().OneTimeRewards())
        AddUnique(rewards, r);
    for (const std::string& r : localRewards)
        AddUnique(rewards, r);
    History().SetOneTimeRewards(std::move(rewards));
    // The imported history brings its own list of fixes, so a copy without the marker gets the
    // repair now.
    TryFixMissionLocks();
    Save(true);
    Messages::Send(MessageID::User::DataImported, this);
    return true;
}

CloudSaveManager::SavedGameConflictResolutionStrategy User::ResolveConflict(const std::string& baseJson,
                                                                            const std::string& remoteJson)
{
    using S = CloudSaveManager::SavedGameConflictResolutionStrategy;
    Data base;
    Data remote;
    const bool baseOk = !baseJson.empty() && Deserialize(baseJson, base);
    const bool remoteOk = !remoteJson.empty() && Deserialize(remoteJson, remote);
    // With one side unreadable or empty the other wins, and with neither readable the base does.
    // Otherwise the larger total of money earned wins: 700 remote against 500 base picks remote,
    // and a tie keeps base.
    if (!baseOk || !remoteOk) return remoteOk ? S::UseRemote : S::UseBase;
    return remote.Inventory->MoneyTotalEarned() > base.Inventory->MoneyTotalEarned() ? S::UseRemote : S::UseBase;
}

void User::GetRequiredMissions(std::string_view missionID, const std::vector<Settings::MapItemSettings*>& places,
                               std::vector<std::string>& result)
{
    // Collects direct requirements only, from every given place that lists the mission, and
    // appends them to result without duplicates.
    for (const Settings::MapItemSettings* place : places)
        for (const auto& mission : place->Missions())
        {
            if (mission.MissionID != missionID) continue;
            for (const std::string& required : mission.RequiredMissions)
                AddUnique(result, required);
        }
}

void User::TryFixMissionLocks()
{
    if (Contains(History().Fixes(), MissionLockFix_03_2024)) return;
    std::vector<Settings::MapItemSettings*> places;
    Settings::SettingsManager::GetCategory<Settings::MapItemSettings>("MapItem", places);

    std::vector<std::string> pending;
    std::vector<std::string> done;
    // Seeds the work list with what finished missions require. A finished mission that is listed
    // later may still enter pending, which costs only a repeated FinishMission, as a win is kept.
    for (const Settings::MapItemSettings* place : places)
        for (const auto& mission : place->Missions())
        {
            if (!Missions().IsMissionFinished(mission.MissionID)) continue;
            for (const std::string& required : mission.RequiredMissions)
                if (!Contains(done, required)) AddUnique(pending, required);
            AddUnique(done, mission.MissionID);
        }
    // Walks the requirements backwards: if C is finished and needs B, and B needs A, pending goes
    // from B to A and all three end up finished. Checking done keeps circular requirements from
    // looping forever.
    while (!pending.empty())
    {
        const std::string id = pending.back();
        pending.pop_back();
        Missions().FinishMission(id, true);
        done.push_back(id);
        std::vector<std::string> required;
        GetRequiredMissions(id, places, required);
        for (const std::string& r : required)
            if (!Contains(done, r)) AddUnique(pending, r);
    }
    Messages::Send(MessageID::User::MissionsUnlocked, this, this);
    // The marker is stored with the profile, so later starts skip the walk. Appending to the list
    // reports nothing, hence the explicit save.
    History().Fixes().push_back(MissionLockFix_03_2024);
    Save(false);
}

} // namespace Game::User
