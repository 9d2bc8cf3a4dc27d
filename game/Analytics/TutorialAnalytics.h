#pragma once
// Forwards the tutorial mission's step events, sent by the scene's wiring, to usage analytics.
#include "game/Analytics/MissionAnalytics.h"

namespace Game::Gameplay
{

class TutorialAnalytics : public ::Game::MissionAnalytics
{
public:
    /// Every event goes to the analytics hub; the hub's providers honour the player's consent.
    void SendTutorialEvent(int tutorialEvent);
    /// The tutorial is not won yet and the player allowed analytics, as found at initialisation.
    bool IsAnalyticsEnabled() const { return m_IsAnalyticsEnabled; }

protected:
    void OnInitialize() override;

private:
    bool m_IsAnalyticsEnabled = false;
};

} // namespace Game::Gameplay
