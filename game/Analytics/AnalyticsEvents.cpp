/*
 * Turns event values into the text used for reporting, with one switch for each of three event
 * kinds. The functions keep no state and depend on nothing but their argument. A value that
 * matches no case leaves its switch and is returned as decimal digits, so the result is never
 * empty and an unnamed event can still be told apart.
 */
#include "game/Analytics/AnalyticsEvents.h"

namespace Game::Analytics
{

std::string MissionEventName(EMissionEvent value)
{
    // There is no default label, so compilers that check enum switches can warn when a new
    // enumerator has no case. Keep the fallback after the switch instead.
    switch (value)
    {
    case EMissionEvent::Unknown:
        return "Unknown";
    case EMissionEvent::Started:
        return "Started";
    case EMissionEvent::Failed:
        return "Failed";
    case EMissionEvent::Abandoned:
        return "Abandoned";
    case EMissionEvent::Completed:
        return "Completed";
    case EMissionEvent::Progress_25:
        return "Progress_25";
    case EMissionEvent::Progress_50:
        return "Progress_50";
    case EMissionEvent::Progress_75:
        return "Progress_75";
    case EMissionEvent::Progress_100:
        return "Progress_100";
    }
    // Reached for a number cast to the enum without an enumerator: 9 becomes "9", while 8 becomes
    // "Progress_100".
    return std::to_string(static_cast<int>(value));
}

std::string PlayerEventName(EPlayerEvent value)
{
    switch (value)
    {
    case EPlayerEvent::Unknown:
        return "Unknown";
    case EPlayerEvent::Died:
        return "Died";
    case EPlayerEvent::Revived:
        return "Revived";
    }
    // The cast is needed because a scoped enum does not convert to int by itself.
    return std::to_string(static_cast<int>(value));
}

std::string TutorialEventName(ETutorialEvent value)
{
    switch (value)
    {
    case ETutorialEvent::Unknown:
        return "Unknown";
    case ETutorialEvent::Started:
        return "Started";
    case ETutorialEvent::LookCompleted:
        return "LookCompleted";
    case ETutorialEvent::MovementCompleted:
        return "MovementCompleted";
    case ETutorialEvent::InteractionCompleted:
        return "InteractionCompleted";
    case ETutorialEvent::CrouchActivated:
        return "CrouchActivated";
    // The text repeats the enumerator letter for letter, unusual spelling included. Correcting it
    // here would change the name under which the event is reported.
    case ETutorialEvent::TunnelDigged:
        return "TunnelDigged";
    case ETutorialEvent::CrowbarCollected:
        return "CrowbarCollected";
    case ETutorialEvent::ShaftBreaked:
        return "ShaftBreaked";
    case ETutorialEvent::LockpickCompleted:
        return "LockpickCompleted";
    case ETutorialEvent::CamerasAvoided:
        return "CamerasAvoided";
    case ETutorialEvent::CameraDisabled:
        return "CameraDisabled";
    case ETutorialEvent::GuardAvoided:
        return "GuardAvoided";
    case ETutorialEvent::GuardDisabled:
        return "GuardDisabled";
    case ETutorialEvent::AvoidCamerasFailed:
        return "AvoidCamerasFailed";
    case ETutorialEvent::AvoidGuardsFailed:
        return "AvoidGuardsFailed";
    case ETutorialEvent::DisableGuardFailed:
        return "DisableGuardFailed";
    case ETutorialEvent::Completed:
        return "Completed";
    }
    // Tutorial values have gaps, so 14 comes out as "14", whereas 50 is named
    // "AvoidCamerasFailed".
    return std::to_string(static_cast<int>(value));
}

} // namespace Game::Analytics
