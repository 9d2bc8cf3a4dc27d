#pragma once
// The counters of one mission scene, filled during the mission and reported when it ends.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/Analytics.h"

namespace Game::Analytics
{

class MissionStatistics
{
public:
    MissionStatistics();

    bool IsPractice = false;
    bool IsDailyMission = false;
    std::string MissionID;
    int32_t Attempts = 0;
    int32_t HidingPlacesUsed = 0;
    int32_t LockpickSuccess = 0;
    int32_t LockpickConsumed = 0;
    int32_t LockpickFailed = 0;
    int32_t VendingMachineStealthUsed = 0;
    int32_t VendingMachineSpeedUsed = 0;
    int32_t VendingMachineLifeUsed = 0;
    int32_t VendingMachineAmmoUsed = 0;
    int32_t HintLootUsed = 0;
    int32_t TerminalsHacked = 0;
    int32_t CameraAlarmsTriggered = 0;
    int32_t SneakAttacks = 0;
    float StealthDuration = 0;
    float DashDuration = 0;
    float MissionDuration = 0;
    float Progress = 0;
    std::vector<std::string> ConsumablesUsed;
    std::vector<std::string> GadgetsUsed;
    std::vector<std::string> WeaponUsed;
    std::vector<std::string> GearEquipped;

    /// The twenty report entries, in their fixed order; durations in whole seconds, cut toward zero.
    Engine::AnalyticsFields GenerateReport() const;
};

} // namespace Game::Analytics
