/*
 * Flattens the mission's counters into the key and value pairs that UsageAnalyticsProvider
 * attaches when a mission fails, is abandoned or completes. GenerateReport only reads the fields,
 * so calling it again changes nothing. The four item lists get their capacity in the constructor
 * and are not among the reported entries.
 */
#include "game/Analytics/MissionStatistics.h"

namespace Game::Analytics
{

MissionStatistics::MissionStatistics()
{
    ConsumablesUsed.reserve(16);
    GadgetsUsed.reserve(16);
    WeaponUsed.reserve(8);
    GearEquipped.reserve(8);
}

Engine::AnalyticsFields MissionStatistics::GenerateReport() const
{
    Engine::AnalyticsFields report;
    // Room for more than the entries added below, so push_back never has to reallocate.
    report.reserve(64);
    auto add = [&report](const char* key, Engine::AnalyticsValue value) {
        report.push_back({key, std::move(value)});
    };
    add("MissionID", MissionID);
    // Flags go out as the numbers 1 and 0.
    add("IsPractice", IsPractice ? 1 : 0);
    add("IsDailyMission", IsDailyMission ? 1 : 0);
    add("Progress", Progress);
    add("Attempts", Attempts);
    add("HidingPlacesUsed", HidingPlacesUsed);
    add("LockpickSuccess", LockpickSuccess);
    add("LockpickConsumed", LockpickConsumed);
    add("LockpickFailed", LockpickFailed);
    add("VendingMachineStealthUsed", VendingMachineStealthUsed);
    add("VendingMachineSpeedUsed", VendingMachineSpeedUsed);
    add("VendingMachineLifeUsed", VendingMachineLifeUsed);
    add("VendingMachineAmmoUsed", VendingMachineAmmoUsed);
    add("HintLootUsed", HintLootUsed);
    add("TerminalsHacked", TerminalsHacked);
    add("CameraAlarmsTriggered", CameraAlarmsTriggered);
    // The cast drops the fraction: 59.9 seconds is reported as 59.
    add("StealthDuration", static_cast<int>(StealthDuration));
    add("DashDuration", static_cast<int>(DashDuration));
    add("MissionDuration", static_cast<int>(MissionDuration));
    add("SneakAttacks", SneakAttacks);
    return report;
}

} // namespace Game::Analytics
