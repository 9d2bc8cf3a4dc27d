#pragma once
// Knows the level's teleport zones and teleport points, inactive ones included; the teleporting
// gadgets ask it for a safe destination and for the zone the player stands in.
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Game::Gameplay
{

class TeleportPoint;
class TeleportZone;

class TeleportManager : public GameplayManager
{
public:
    TeleportManager()
    {
        m_TeleportPoints.reserve(4);
        m_TeleportZones.reserve(2);
    }

    std::vector<TeleportPoint*> TeleportPoints() const;
    /// The teleport zones.
    std::vector<TeleportZone*> SpawnZones() const;
    /// Shuffles the points, then gives the first safe one that is not of the Hell kind; none without.
    TeleportPoint* GetRandomSafeZoneDestination();
    /// The first zone, in list order, that the player is in.
    TeleportZone* GetTeleportZone() const;

protected:
    void OnInitialize(GameplayDirector* director) override;

private:
    std::vector<Engine::Ref<TeleportPoint>> m_TeleportPoints;
    std::vector<Engine::Ref<TeleportZone>> m_TeleportZones;
};

} // namespace Game::Gameplay
