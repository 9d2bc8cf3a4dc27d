/*
 * Runs the loot chest from spawning to payout and gates spying on security devices. Spawn() gives
 * the chest its record, rank and lock; OnCanInteract() decides whether it opens, and
 * OnInteraction() pays the player and plays the effect. For a locked chest Lockpick() starts the
 * lock game, whose result comes back through OnLockpickFinished() and leads into the same
 * interaction.
 */
#include "game/Gameplay/Objects/InteractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/LockItems/LockTypes.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Settings/ItemSettings.h"
#include "game/Spawn/SpawnPoints.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(LootChestInteractiveObject, "Game.Gameplay.LootChestInteractiveObject",
                 AnimatedInteractiveObject);
NJ_REGISTER_TYPE(SecurityObject, "Game.Gameplay.SecurityObject", GameplayObject);

void SecurityObject::StartSpy(Player* player)
{
    if (CanSpy()) OnStartSpy(player);
}

void SecurityObject::OnDestroyed()
{
    if (::Game::Gameplay::GameplayDirector* director = Director()) director->UnregisterGameplayObject(this);
}

void SecurityObject::StopSpy(Player* player)
{
    if (CanSpy()) OnStopSpy(player);
}

void LootChestInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    AnimatedInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_EffectTemplate);
    NJ_FIELD(v, m_EffectPosition);
    NJ_FIELD(v, m_Rank);
}

void LootChestInteractiveObject::OnInitialized()
{
    AnimatedInteractiveObject::OnInitialized();
    // Made once per chest and passed to every lock game, so successive attempts share one state
    // object.
    m_LockCaseCurrentState = std::make_shared<LockItems::LockCaseCurrentState>(true);
    if (Gameplay::GameplayDirector* director = Director())
        if (EffectManager* effects = director->GetEffectManager()) effects->RegisterEffect(m_EffectTemplate);
}

void LootChestInteractiveObject::Spawn(const Game::Settings::LootChestSettings* settings, int rank,
                                       ChestSpawnPoint* point)
{
    m_Settings = settings;
    m_Rank = rank;
    m_SpawnPoint.Reset(point);
    // A missing record leaves the chest unlocked, but OnCanInteract() still refuses it.
    m_IsLocked = settings && settings->IsLocked();
}

ChestSpawnPoint* LootChestInteractiveObject::SpawnPoint() const { return m_SpawnPoint.Get(); }

void LootChestInteractiveObject::SetSpawnPoint(ChestSpawnPoint* point) { m_SpawnPoint.Reset(point); }

// Asks the record, not the current lock, so the answer stays true after the lock has been picked;
// CanLockpick() turns false then.
bool LootChestInteractiveObject::CanLockpickOnly() const { return m_Settings && m_Settings->IsLocked(); }

bool LootChestInteractiveObject::OnCanInteract(Agent* agent)
{
    // A chest that was never spawned has nothing to pay out.
    if (IsFinished() || !m_Settings) return false;
    if (const Player* player = dynamic_cast<const Player*>(agent); player && player->IsGhostMode) return true;
    // Both values count because SetSettings() swaps the record without touching m_IsLocked: a
    // record that is not locked opens even if the flag is still set.
    return !m_Settings->IsLocked() || !m_IsLocked;
}

void LootChestInteractiveObject::OnInteraction(Agent* agent)
{
    AnimatedInteractiveObject::OnInteraction(agent);
    Player* player = dynamic_cast<Player*>(agent);
    // Other agents can run the base interaction, but only a player gets loot and the effect.
    if (!player) return;
    if (ComponentInventory* inventory = player->Inventory()) inventory->CollectChest(m_Settings, m_Rank);
    Gameplay::GameplayDirector* director = Director();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    if (!effects || m_EffectTemplate.IsEmpty()) return;
    Engine::SceneObject* at = m_EffectPosition.Get();
    if (GameplayEffect* effect = effects->GetEffect(m_EffectTemplate))
        effect->Activate(at ? at->GetTransform().Position() : BaseBehaviour::Position());
}

void LootChestInteractiveObject::Lockpick()
{
    Gameplay::GameplayDirector* director = Director();
    LockpickManager* manager = director ? director->GetLockpickManager() : nullptr;
    if (!manager) return;
    // The callback holds a Ref and checks it, because the result may arrive after the chest is
    // gone.
    Engine::Ref<LootChestInteractiveObject> self(this);
    manager->LaunchGame(
        m_Rank,
        [self](bool success)
        {
            if (LootChestInteractiveObject* chest = self.Get()) chest->OnLockpickFinished(success);
        },
        m_LockCaseCurrentState);
}

void LootChestInteractiveObject::OnLockpickFinished(bool success)
{
    // A failed attempt changes nothing, so the chest stays locked and can be tried again.
    if (!success) return;
    SetActivationItemsBypassed(true);
    // Must be cleared before Interact(), since OnCanInteract() turns down a chest that is still
    // locked.
    m_IsLocked = false;
    Gameplay::GameplayDirector* director = Director();
    Interact(director ? director->GetPlayer() : nullptr);
}

} // namespace Game::Gameplay
