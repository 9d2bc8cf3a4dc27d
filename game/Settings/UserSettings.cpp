/*
 * Passes each choice straight to the preference store and keeps no copy in memory, so a getter
 * reads what the store holds at that moment. Getters supply the default for a key that was never
 * written. The setter and getter of a pair must use the same key text, and changing that text
 * leaves values stored under the old key unread. Values are passed on without range checks, which
 * leaves their range to the caller.
 */
#include "game/Settings/UserSettings.h"

#include "engine/device/Preferences.h"

namespace Game
{

namespace
{

using Engine::Preferences;

// Any nonzero integer counts as true, and a key never written reads as false.
bool GetFlag(const char* key) { return Preferences::GetInt(key, 0) != 0; }
// Can only turn a flag on. Of the flags here, only EnableAnalytics can store 0 again, and it
// writes the integer itself.
void SetFlag(const char* key) { Preferences::SetInt(key, 1); }

} // namespace

// Two choices give four separate keys: touch with map gives "mapTouchLookSensitivity", mouse
// without map gives "MouseLookSensitivity". A control type other than Touch shares the mouse key.
std::string UserSettings::GetLookSensitivityKey(InputModule::EControlType controlType, bool map)
{
    std::string key = map ? "map" : "";
    key += controlType == InputModule::EControlType::Touch ? "TouchLookSensitivity" : "MouseLookSensitivity";
    return key;
}

float UserSettings::GetLookSensitivity(InputModule::EControlType controlType, bool map)
{
    // A result of 0 can mean a stored zero or no stored value; callers cannot tell the two apart.
    return Preferences::GetFloat(GetLookSensitivityKey(controlType, map), 0.0f);
}

void UserSettings::SetLookSensitivity(InputModule::EControlType controlType, float value, bool map)
{
    Preferences::SetFloat(GetLookSensitivityKey(controlType, map), value);
}

void UserSettings::SetMusicVolume(float volume) { Preferences::SetFloat("Music", volume); }
// Gives 0.5 until a volume is stored. A stored 0 comes back as 0 and is not replaced by the
// default.
float UserSettings::GetMusiVolume() { return Preferences::GetFloat("Music", 0.5f); }

// Reads, adds and writes back: with 3 stored, passing 1 leaves 4 and passing 0 leaves 3. Passing a
// total would count the earlier attempts twice.
void UserSettings::SetAttempts(int attempts) { Preferences::SetInt("Attempts", GetAttempts() + attempts); }
int UserSettings::GetAttempts() { return Preferences::GetInt("Attempts", 0); }

void UserSettings::SetRateUsState(int state) { Preferences::SetInt("RateUsState", state); }
// The default 0 is the value of ERateUsState::NotSet.
int UserSettings::GetRateUsState() { return Preferences::GetInt("RateUsState", 0); }

void UserSettings::SetIsMainMenuTutorialCompleted() { SetFlag("MenuTutorialCompleted"); }
bool UserSettings::GetIsMainMenuTutorialCompleted() { return GetFlag("MenuTutorialCompleted"); }
void UserSettings::SetIsWeaponTutorialCompleted() { SetFlag("WeaponTutorialCompleted"); }
bool UserSettings::GetIsWeaponTutorialCompleted() { return GetFlag("WeaponTutorialCompleted"); }
void UserSettings::SetIsInteractionQuestItemTutorialCompleted() { SetFlag("InteractionQuestItemTutorialCompleted"); }
bool UserSettings::GetIsInteractionQuestItemTutorialCompleted()
{
    return GetFlag("InteractionQuestItemTutorialCompleted");
}
void UserSettings::SetIsInteractionToolTutorialCompleted() { SetFlag("InteractionToolTutorialCompleted"); }
bool UserSettings::GetIsInteractionToolTutorialCompleted() { return GetFlag("InteractionToolTutorialCompleted"); }
void UserSettings::SetIsInteractionBlockedTutorialCompleted() { SetFlag("InteractionBlockedTutorialCompleted"); }
bool UserSettings::GetIsInteractionBlockedTutorialCompleted()
{
    return GetFlag("InteractionBlockedTutorialCompleted");
}
// This key and some after it start with "Is", while the ones above do not. The text is the stored
// name, so making the keys uniform would reset the flags.
void UserSettings::SetIsEquipmentTutorialFinished() { SetFlag("IsEquipmentTutorialFinished"); }
bool UserSettings::GetIsEquipmentTutorialFinished() { return GetFlag("IsEquipmentTutorialFinished"); }
void UserSettings::SetIsGameMapTutorialDone() { SetFlag("IsGameMapTutorialDone"); }
bool UserSettings::GetIsGameMapTutorialDone() { return GetFlag("IsGameMapTutorialDone"); }
void UserSettings::SetIsLegalAccepted() { SetFlag("IsLegalAccepted"); }
bool UserSettings::GetIsLegelAccepted() { return GetFlag("IsLegalAccepted"); }
void UserSettings::SetAnalyticsOffered() { SetFlag(ANALYTICS_OFFERED_KEY); }
bool UserSettings::GetWasAnalyticsOffered() { return GetFlag(ANALYTICS_OFFERED_KEY); }
// Writes 0 as well as 1, so the choice can be withdrawn. A stored 0 and a missing key both read as
// disabled; whether the offer was made is a separate flag that this call leaves alone.
void UserSettings::EnableAnalytics(bool enable) { Preferences::SetInt(ENABLE_ANALYTICS_KEY, enable ? 1 : 0); }
bool UserSettings::IsAnalyticsEnabled() { return GetFlag(ENABLE_ANALYTICS_KEY); }

void UserSettings::SetQualityLevel(int level) { Preferences::SetInt("QualityLevel", level); }
int UserSettings::GetQualityLevel() { return Preferences::GetInt("QualityLevel", -1); }

void UserSettings::SetPreferredLanguag(const std::string& code) { Preferences::SetString("PreferredLanguage", code); }
std::string UserSettings::GetPreferredLanguage() { return Preferences::GetString("PreferredLanguage", ""); }

void UserSettings::SetVersionOfLastSocialMediaVisit(const std::string& version)
{
    Preferences::SetString("LastSocialMediaVisitVersion", version);
}
std::string UserSettings::GetVersionOfLastSocialMediaVisit()
{
    return Preferences::GetString("LastSocialMediaVisitVersion", "");
}

} // namespace Game
