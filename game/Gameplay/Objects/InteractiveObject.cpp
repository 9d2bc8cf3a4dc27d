#include "game/Gameplay/Objects/InteractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Settings/ItemSettings.h"
#include "game/Spawn/SpawnPoints.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(InteractiveObject, "Game.Gameplay.InteractiveObject", GameplayObject);
NJ_REGISTER_TYPE(LootChestInteractiveObject, "Game.Gameplay.LootChestInteractiveObject", InteractiveObject);
NJ_REGISTER_TYPE(SecurityObject, "Game.Gameplay.SecurityObject", GameplayObject);
NJ_REGISTER_TYPE(HidingBox, "Game.Gameplay.HidingBox", GameplayObject);

void InteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    GameplayObject::Reflect(v);
    NJ_FIELD(v, m_ActivationItems);
}

void InteractiveObject::UpdateInteraction(float dt)
{
    if (!IsInitialized() || !GetSceneObject()->ActiveInHierarchy()) return;
    OnUpdateInteraction(dt);
}

void LootChestInteractiveObject::Spawn(const Game::Settings::LootChestSettings* settings, int rank,
                                       ChestSpawnPoint* point)
{
    m_Settings = settings;
    m_Rank = rank;
    m_SpawnPoint.Reset(point);
    m_IsLocked = settings && settings->IsLocked();
}

void HidingBox::Reflect(Engine::FieldVisitor& v)
{
    GameplayObject::Reflect(v);
    NJ_FIELD(v, m_FOV);
}

} // namespace Game::Gameplay
