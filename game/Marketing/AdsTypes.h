#pragma once
// Why a rewarded video is shown (sent to usage analytics by name) and how it ended.
#include <string>

namespace Game::Marketing
{

enum class ERewardedVideoReason : int
{
    Unknown = 0,
    MissionBonusReward = 1,
    FreeMoney = 2,
    FreeGems = 3,
    FreeLockpicks = 4,
    HintFindItems = 5,
    Revive = 6,
    VendingMachineSpeed = 7,
    VendingMachineStealth = 8,
    VendingMachineLife = 9,
    VendingMachineAmmo = 10
};

enum class EAdResult : int
{
    Unknown = 0,
    Failed = 1,
    Skipped = 2,
    Finished = 3
};

/// The enumerator's name; a value without a name is written as its number.
std::string RewardedVideoReasonName(ERewardedVideoReason value);
std::string AdResultName(EAdResult value);

} // namespace Game::Marketing
