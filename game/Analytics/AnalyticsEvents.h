#pragma once
// The kinds of event the game reports to usage analytics. The names of the tutorial and player events
// travel as text, so the name tables are part of the wire vocabulary.
#include <string>

namespace Game::Analytics
{

enum class EMissionEvent : int
{
    Unknown = 0,
    Started = 1,
    Failed = 2,
    Abandoned = 3,
    Completed = 4,
    Progress_25 = 5,
    Progress_50 = 6,
    Progress_75 = 7,
    Progress_100 = 8
};

enum class EPlayerEvent : int
{
    Unknown = 0,
    Died = 1,
    Revived = 2
};

enum class EAdsEvent : int
{
    Unknown = 0,
    RewardedVideo = 1
};

enum class EVendorEvent : int
{
    Unknown = 0,
    ItemBought = 1
};

enum class ETutorialEvent : int
{
    Unknown = 0,
    Started = 1,
    LookCompleted = 2,
    MovementCompleted = 3,
    InteractionCompleted = 4,
    CrouchActivated = 5,
    TunnelDigged = 6,
    CrowbarCollected = 7,
    ShaftBreaked = 8,
    LockpickCompleted = 9,
    CamerasAvoided = 10,
    CameraDisabled = 11,
    GuardAvoided = 12,
    GuardDisabled = 13,
    AvoidCamerasFailed = 50,
    AvoidGuardsFailed = 51,
    DisableGuardFailed = 52,
    Completed = 99
};

/// The enumerator's name; a value without a name is written as its number.
std::string MissionEventName(EMissionEvent value);
std::string PlayerEventName(EPlayerEvent value);
std::string TutorialEventName(ETutorialEvent value);

} // namespace Game::Analytics
