#pragma once
#include <string_view>

namespace Game::Utils::RewardConstants
{
/// Under this identifier the profile records the one-time reward for finishing the tutorial.
inline constexpr std::string_view Tutorial_Reward = "TutorialReward_01";
} // namespace Game::Utils::RewardConstants
