/*
 * Combines a per-process flag with a stored answer to decide whether the prompt may appear;
 * answering for good closes it for later runs too.
 */
#include "game/Marketing/RateUsManager.h"

#include "engine/device/Device.h"
#include "game/Settings/UserSettings.h"

namespace Game::Marketing
{

// Starts false, so no prompt shows until SetIsSafeToDisplayRateUs(true).
bool RateUsManager::m_IsSafeToDisplayRateUs = false;

bool RateUsManager::IsSafeToDisplayRateUs() { return m_IsSafeToDisplayRateUs; }

void RateUsManager::SetIsSafeToDisplayRateUs(bool safe) { m_IsSafeToDisplayRateUs = safe; }

bool RateUsManager::IsAlreadyRated()
{
    return UserSettings::GetRateUsState() == static_cast<int>(UserSettings::ERateUsState::Completed);
}

bool RateUsManager::CanShowRateUs() { return !IsAlreadyRated() && m_IsSafeToDisplayRateUs; }

std::string RateUsManager::StoreLink()
{
    return std::string(ANDROID_RATE_US_LINK) + Engine::Device::AppIdentifier();
}

void RateUsManager::RateUs()
{
    UserSettings::SetRateUsState(static_cast<int>(UserSettings::ERateUsState::Completed));
    Engine::Device::OpenUrl(StoreLink());
}

void RateUsManager::Postpone() {}

void RateUsManager::Never()
{
    // The same state as after RateUs, so IsAlreadyRated also returns true for a player who
    // refused.
    UserSettings::SetRateUsState(static_cast<int>(UserSettings::ERateUsState::Completed));
}

} // namespace Game::Marketing
