#pragma once
// What the unlock dialog asks of the mission list: the locked mission, the mission that opens it when
// won, the unlock price, and the two ways on (play the required mission, or go on to the payment).
#include "game/Utils/Price.h"

namespace Game::Settings
{
class MissionSettings;
}

namespace Game::GUI
{

class IUnlockMissionContext
{
public:
    virtual ~IUnlockMissionContext() = default;
    /// The mission the player can play instead of paying: the first required one.
    virtual Settings::MissionSettings* MissionToPlay() const = 0;
    virtual Settings::MissionSettings* MissionToUnlock() const = 0;
    virtual Game::Utils::Price UnlockPrice() const = 0;
    virtual void PlayMission(Settings::MissionSettings* mission) = 0;
    virtual void BuyMissionUnlock(Settings::MissionSettings* mission) = 0;
};

} // namespace Game::GUI
