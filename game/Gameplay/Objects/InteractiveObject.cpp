#include "game/Gameplay/Objects/InteractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Settings/ItemSettings.h"
#include "game/Spawn/SpawnPoints.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(LootChestInteractiveObject, "Game.Gameplay.LootChestInteractiveObject", InteractiveObject);
NJ_REGISTER_TYPE(SecurityObject, "Game.Gameplay.SecurityObject", GameplayObject);

void LootChestInteractiveObject::Spawn(const Game::Settings::LootChestSettings* settings, int rank,
                                       ChestSpawnPoint* point)
{
    m_Settings = settings;
    m_Rank = rank;
    m_SpawnPoint.Reset(point);
    m_IsLocked = settings && settings->IsLocked();
}

} // namespace Game::Gameplay
