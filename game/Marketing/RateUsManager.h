#pragma once
// Whether the rate-us prompt may be shown, and the player's answer. The safe flag lasts for the
// process; a final answer (rated or never) is kept in the device preferences.
#include <string>

namespace Game::Marketing
{

class RateUsManager
{
public:
    /// The store's details page of an app; the app's identifier follows.
    static constexpr const char* ANDROID_RATE_US_LINK = "market://details?id=";

    static bool IsSafeToDisplayRateUs();
    static void SetIsSafeToDisplayRateUs(bool safe);
    static bool IsAlreadyRated();
    static bool GetIsRated() { return IsAlreadyRated(); }
    static bool CanShowRateUs();
    /// Stores the final answer and opens this app's store page.
    static void RateUs();
    /// Leaves everything as it is: the prompt may come after the next good mission.
    static void Postpone();
    static void Never();
    /// The store page of this app.
    static std::string StoreLink();

private:
    static bool m_IsSafeToDisplayRateUs;
};

} // namespace Game::Marketing
