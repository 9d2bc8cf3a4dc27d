/*
 * Gathers the zones and points below the director's scene object at initialisation and answers
 * later queries from those two stored lists. Entries can go empty when their object is gone, so
 * each query checks an entry before using it. Picking a random destination reorders the stored
 * points, which also changes the order TeleportPoints returns afterwards.
 */
#include "game/Gameplay/Managers/TeleportManager.h"

#include "engine/core/TypeRegistry.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Teleport/TeleportPoint.h"
#include "game/Gameplay/Triggers/TeleportZone.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(TeleportManager, "Game.Gameplay.TeleportManager", GameplayManager);

void TeleportManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    // Emptied before the director check, so a repeated initialisation adds no duplicates and one
    // without a director leaves both lists empty.
    m_TeleportZones.clear();
    m_TeleportPoints.clear();
    if (!director) return;
    for (TeleportZone* zone : director->GetSceneObject()->GetComponentsInChildren<TeleportZone>(true))
        m_TeleportZones.emplace_back(zone);
    for (TeleportPoint* point : director->GetSceneObject()->GetComponentsInChildren<TeleportPoint>(true))
        m_TeleportPoints.emplace_back(point);
}

std::vector<TeleportPoint*> TeleportManager::TeleportPoints() const
{
    std::vector<TeleportPoint*> points;
    for (const auto& p : m_TeleportPoints)
        if (p.Get()) points.push_back(p.Get());
    return points;
}

std::vector<TeleportZone*> TeleportManager::SpawnZones() const
{
    std::vector<TeleportZone*> zones;
    for (const auto& z : m_TeleportZones)
        if (z.Get()) zones.push_back(z.Get());
    return zones;
}

TeleportPoint* TeleportManager::GetRandomSafeZoneDestination()
{
    // Shuffled in place, which is why this method is not const; the first match in the new order
    // is then the random pick.
    CollectionExtensions::Shuffle(m_TeleportPoints);
    for (const auto& p : m_TeleportPoints)
        if (TeleportPoint* point = p.Get();
            point && point->IsSafeZone() && point->Type() != TeleportPoint::EType::Hell)
            return point;
    return nullptr;
}

TeleportZone* TeleportManager::GetTeleportZone() const
{
    for (const auto& z : m_TeleportZones)
        if (TeleportZone* zone = z.Get(); zone && zone->IsPlayerIn()) return zone;
    return nullptr;
}

} // namespace Game::Gameplay
