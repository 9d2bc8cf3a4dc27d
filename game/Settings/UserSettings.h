/*
 * Gives static access to stored preferences, so callers need no instance and hold no state. A
 * value written by a setter reaches its getter through the store, and calls need no set order
 * because a getter without a stored value returns a default.
 */
#pragma once
// Device-level choices kept in the platform's preference store, apart from the player profile.
#include <string>

#include "game/Input/EControlType.h"

namespace Game
{

class UserSettings
{
public:
    // The numbers are fixed because the state is stored as an integer; renumbering would change
    // the meaning of values already saved.
    enum class ERateUsState : int
    {
        NotSet = 0,
        Set = 1,
        Postponed = 2,
        Completed = 3
    };

    // Public so that other code can name the same store entries without repeating the text.
    static constexpr const char* ANALYTICS_OFFERED_KEY = "AnalyticsOffered";
    static constexpr const char* ENABLE_ANALYTICS_KEY = "EnableAnalytics";

    static float GetLookSensitivity(InputModule::EControlType controlType, bool map);
    static void SetLookSensitivity(InputModule::EControlType controlType, float value, bool map);
    static std::string GetLookSensitivityKey(InputModule::EControlType controlType, bool map);

    static void SetMusicVolume(float volume);
    static float GetMusiVolume();

    /// Adds to the stored count.
    static void SetAttempts(int attempts);
    static int GetAttempts();

    // Takes a plain integer, so an ERateUsState has to be cast, and the value is not checked
    // against the enumerators.
    static void SetRateUsState(int state);
    static int GetRateUsState();

    // The setters without a parameter from here on work one way: they mark a step as done, and
    // this class has no call that clears the mark.
    static void SetIsMainMenuTutorialCompleted();
    static bool GetIsMainMenuTutorialCompleted();
    static void SetIsWeaponTutorialCompleted();
    static bool GetIsWeaponTutorialCompleted();
    static void SetIsInteractionQuestItemTutorialCompleted();
    static bool GetIsInteractionQuestItemTutorialCompleted();
    static void SetIsInteractionToolTutorialCompleted();
    static bool GetIsInteractionToolTutorialCompleted();
    static void SetIsInteractionBlockedTutorialCompleted();
    static bool GetIsInteractionBlockedTutorialCompleted();
    static void SetIsEquipmentTutorialFinished();
    static bool GetIsEquipmentTutorialFinished();
    static void SetIsGameMapTutorialDone();
    static bool GetIsGameMapTutorialDone();
    static void SetIsLegalAccepted();
    static bool GetIsLegelAccepted();
    static void SetAnalyticsOffered();
    static bool GetWasAnalyticsOffered();
    // Unlike the one-way flags, this one can be switched off again.
    static void EnableAnalytics(bool enable);
    static bool IsAnalyticsEnabled();

    /// -1 until decided.
    static void SetQualityLevel(int level);
    static int GetQualityLevel();

    static void SetPreferredLanguag(const std::string& code);
    static std::string GetPreferredLanguage();

    static void SetVersionOfLastSocialMediaVisit(const std::string& version);
    static std::string GetVersionOfLastSocialMediaVisit();
};

} // namespace Game
