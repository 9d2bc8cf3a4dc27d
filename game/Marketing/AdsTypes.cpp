/*
 * Turns the advert enumerators into text through plain switches that share no state.
 */
#include "game/Marketing/AdsTypes.h"

namespace Game::Marketing
{

std::string RewardedVideoReasonName(ERewardedVideoReason value)
{
    // Without a default label, a compiler can warn when a new enumerator has no case. The texts go
    // to analytics, so renaming one splits its records.
    switch (value)
    {
    case ERewardedVideoReason::Unknown:
        return "Unknown";
    case ERewardedVideoReason::MissionBonusReward:
        return "MissionBonusReward";
    case ERewardedVideoReason::FreeMoney:
        return "FreeMoney";
    case ERewardedVideoReason::FreeGems:
        return "FreeGems";
    case ERewardedVideoReason::FreeLockpicks:
        return "FreeLockpicks";
    case ERewardedVideoReason::HintFindItems:
        return "HintFindItems";
    case ERewardedVideoReason::Revive:
        return "Revive";
    case ERewardedVideoReason::VendingMachineSpeed:
        return "VendingMachineSpeed";
    case ERewardedVideoReason::VendingMachineStealth:
        return "VendingMachineStealth";
    case ERewardedVideoReason::VendingMachineLife:
        return "VendingMachineLife";
    case ERewardedVideoReason::VendingMachineAmmo:
        return "VendingMachineAmmo";
    }
    // Reached only by a value outside the enumerators: 11 cast to the type comes back as "11".
    return std::to_string(static_cast<int>(value));
}

std::string AdResultName(EAdResult value)
{
    switch (value)
    {
    case EAdResult::Unknown:
        return "Unknown";
    case EAdResult::Failed:
        return "Failed";
    case EAdResult::Skipped:
        return "Skipped";
    case EAdResult::Finished:
        return "Finished";
    }
    // The same fallback as for reasons: a result of 4 gives "4", and no input throws for being
    // unknown.
    return std::to_string(static_cast<int>(value));
}

} // namespace Game::Marketing
