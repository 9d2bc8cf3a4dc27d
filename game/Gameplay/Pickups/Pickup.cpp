#include "game/Gameplay/Pickups/Pickup.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Objects/IGameplayComponent.h"
#include "game/Gameplay/Pickups/PickupGadget.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Spawn/SpawnPoints.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Pickup, "Game.Gameplay.Pickup", BaseBehaviour);
NJ_REGISTER_TYPE(PickupGadget, "Game.Gameplay.PickupGadget", Pickup);

void Pickup::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Effect);
    NJ_FIELD(v, m_RequiredItems);
}

void Pickup::Initialize(const Game::Settings::ItemSettings* settings, GameplayDirector* director)
{
    m_Settings = settings;
    m_Director.Reset(director);
    if (const Game::Settings::GameSettings* game = Game::Settings::SettingsManager::GameSettings())
        m_HighlightRange = game->Pickups.EffectRange;
    if (director && !m_Effect.IsEmpty())
        if (EffectManager* effects = director->GetEffectManager()) effects->RegisterEffect(m_Effect);
    for (IGameplayComponent* component : GetSceneObject()->GetComponentsInChildren<IGameplayComponent>(true))
        component->Initialize(director);
}

void Pickup::Spawn(ItemSpawnPointBase* point)
{
    m_SpawnPoint.Reset(point);
    if (!point) return;
    m_PickupDelay = point->PickupDelay();
    if (Engine::Transform* parent = point->Parent())
        GetSceneObject()->SetParent(parent->GetSceneObject(), true);
}

bool Pickup::Take(Agent* owner)
{
    if (!CanTake()) return false;
    m_IsTaken = true;
    m_PickupOwner.Reset(owner);
    if (ItemSpawnPointBase* point = m_SpawnPoint.Get()) point->ItemCollected();
    OnTake(owner);
    if (Engine::SceneObject* o = GetSceneObject()) o->SetActive(false);
    return true;
}

bool Pickup::Interact(Agent* agent)
{
    Player* player = dynamic_cast<Player*>(agent);
    return player && player->TakeItem(this, false);
}

} // namespace Game::Gameplay
