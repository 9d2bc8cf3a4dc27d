/*
 * Turns one use of the station into new pickups, either within the same call or when a countdown
 * run by OnUpdate ends. A use first puts the carried items on show; CraftItems then consumes the
 * activation items if set to, fills the spawn points, clears the show and tells the listeners.
 * m_Timer is the shared state: zero means idle, above zero means a crafting is under way and new
 * uses are refused. Listeners run last and may destroy the station, so a caller that goes on after
 * CraftItems must first check a Ref to it.
 */
#include "game/Gameplay/InteractiveObjects/CraftingStationInteractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/SceneFile.h"
#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Wiring.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Spawn/SpawnPoints.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(CraftingStationInteractiveObject, "Game.Gameplay.CraftingStationInteractiveObject",
                 InteractiveObject);

namespace
{
constexpr const char* CRAFTED_EVENT = "ItemCrafted";
}

void CraftingStationInteractiveObject::PlacableItem::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, ItemID);
    NJ_FIELD(v, Object);
    NJ_FIELD(v, ToDeactivate);
    NJ_FIELD(v, Sound);
    NJ_FIELD(v, KeepActive);
}

CraftingStationInteractiveObject::CraftingStationInteractiveObject()
{
    m_SpawnPoints.reserve(2);
    m_ItemCraftedHandlers.reserve(2);
}

void CraftingStationInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_CraftingTime);
    NJ_FIELD(v, m_ConsumeItemsOnUse);
    NJ_FIELD(v, m_PlacableItems);
    NJ_FIELD(v, m_DeactivateWhenCrafted);
    NJ_FIELD(v, m_CraftingSound);
    NJ_FIELD(v, m_SpawnEffect);
    NJ_FIELD(v, m_CraftingEffect);
}

void CraftingStationInteractiveObject::OnInitialized()
{
    // Cleared first so that a second initialization does not list the same points twice.
    m_SpawnPoints.clear();
    for (CraftingItemSpawnPoint* point : GetSceneObject()->GetComponentsInChildren<CraftingItemSpawnPoint>(false))
        m_SpawnPoints.emplace_back(point);
    // The effect is registered up front because CraftItems later fetches it by the same reference;
    // an empty reference means no spawn effect.
    if (Gameplay::GameplayDirector* director = Director())
        if (EffectManager* effects = director->GetEffectManager(); effects && !m_SpawnEffect.IsEmpty())
            effects->RegisterEffect(m_SpawnEffect);
    if (Engine::SceneObject* effect = m_CraftingEffect.Get()) effect->SetActive(false);
}

void CraftingStationInteractiveObject::OnDeinitialized() { m_ItemCraftedHandlers.clear(); }

bool CraftingStationInteractiveObject::OnCanInteract(Agent*) { return m_Timer <= 0; }

// Goes by the owner of the interaction: one that is no Player, or has no inventory, places
// nothing. Entries whose item the player lacks are passed over, so a half-filled inventory shows a
// half-filled bench.
void CraftingStationInteractiveObject::PlaceItems()
{
    const auto* player = dynamic_cast<const Player*>(InteractionOwner());
    const ComponentInventory* inventory = player ? player->Inventory() : nullptr;
    if (!inventory) return;
    for (const PlacableItem& item : m_PlacableItems)
    {
        if (!inventory->HasGameplayInventoryItem(item.ItemID)) continue;
        if (Engine::SceneObject* shown = item.Object.Get()) shown->SetActive(true);
        if (Engine::SceneObject* hidden = item.ToDeactivate.Get()) hidden->SetActive(false);
        PlayOneShot(item.Sound);
    }
}

// A refused use still places what the player carries, but crafts and consumes nothing.
void CraftingStationInteractiveObject::OnInteractionFailed() { PlaceItems(); }

void CraftingStationInteractiveObject::OnInteraction(Agent*)
{
    PlaceItems();
    if (m_CraftingTime <= 0)
    {
        // Listeners called by CraftItems may destroy the station, and the code after this branch
        // touches members again.
        Engine::Ref<CraftingStationInteractiveObject> self(this);
        CraftItems();
        if (!self) return;
    }
    else
    {
        // With a crafting time of 3 and steps of 0.5, the sixth update brings the timer to 0 and
        // crafts.
        m_Timer = m_CraftingTime;
        Gameplay::GameplayDirector* director = Director();
        if (AudioManager* audio = director ? director->GetAudioManager() : nullptr; audio && m_CraftingSound)
            audio->Play(m_CraftingSound.Shared(), BaseBehaviour::Position(), m_CraftingTime, 1, 10);
        if (Engine::SceneObject* effect = m_CraftingEffect.Get()) effect->SetActive(true);
    }
    if (m_DeactivateWhenCrafted) SetActive(false);
}

void CraftingStationInteractiveObject::OnUpdate(float dt)
{
    if (m_Timer == 0) return;
    m_Timer -= dt;
    if (m_Timer > 0) return;
    // Zeroed before crafting, so a step that overshoots leaves no negative rest to craft again on
    // the next update, and listeners already find the station idle.
    m_Timer = 0;
    CraftItems();
}

void CraftingStationInteractiveObject::CraftItems()
{
    auto* player = dynamic_cast<Player*>(InteractionOwner());
    // Takes one of each non-empty activation item. Without a player nothing is consumed, yet the
    // pickups are still made.
    if (m_ConsumeItemsOnUse && player)
        if (ComponentInventory* inventory = player->Inventory())
            for (const std::string& item : ActivationItems())
                if (!item.empty()) inventory->RemoveGameplayItem(item, 1);

    Gameplay::GameplayDirector* director = Director();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    Engine::SceneObject* holder = director ? director->GetSceneObject() : GetSceneObject()->Parent();
    // A snapshot: a made pickup's own set-up must not change what is walked.
    const std::vector<Engine::Ref<CraftingItemSpawnPoint>> points = m_SpawnPoints;
    for (const Engine::Ref<CraftingItemSpawnPoint>& p : points)
    {
        CraftingItemSpawnPoint* point = p.Get();
        if (!point) continue;
        const auto* settings =
            Game::Settings::SettingsManager::GetSettings<Game::Settings::InventoryItemSettings>(point->ItemID());
        // An unknown item or one without a template leaves the source null, which ends in the
        // warning below; the remaining points are still served.
        Engine::SceneTemplate* source = settings && !settings->TemplatePath.IsEmpty() ? settings->TemplatePath.Get()
                                                                                      : nullptr;
        Engine::SceneObject* copy = source ? Engine::Templates::Instantiate(*source, holder) : nullptr;
        Pickup* pickup = copy ? copy->GetComponent<Pickup>() : nullptr;
        if (!pickup)
        {
            if (copy) Engine::Destroy(copy);
            GameLog::Warning("CraftingStationInteractiveObject: no pickup for \"" + point->ItemID() + "\"");
            continue;
        }
        // Kept inactive while it receives its settings and position, so it becomes active already
        // set up and in place.
        copy->SetActive(false);
        pickup->Initialize(settings, director);
        const Engine::Transform& at = point->GetTransform();
        copy->GetTransform().SetPositionAndRotation(at.Position(), at.Rotation());
        copy->SetActive(true);
        pickup->Spawn(point);
        if (GameplayEffect* effect = effects && !m_SpawnEffect.IsEmpty() ? effects->GetEffect(m_SpawnEffect) : nullptr)
            effect->Activate(at.Position());
    }

    if (Engine::SceneObject* effect = m_CraftingEffect.Get()) effect->SetActive(false);
    for (const PlacableItem& item : m_PlacableItems)
        if (Engine::SceneObject* shown = item.Object.Get(); shown && !item.KeepActive) shown->SetActive(false);

    Engine::Ref<CraftingStationInteractiveObject> self(this);
    // Walked as a copy because a handler may subscribe or unsubscribe while it runs. If a handler
    // destroys the station, the Ref turns empty and the loop must leave without touching members
    // or raising the scene event.
    const std::vector<Handler> handlers = m_ItemCraftedHandlers;
    for (const Handler& h : handlers)
    {
        if (!h.Receiver) continue;
        h.Call();
        if (!self) return;
    }
    Engine::Wiring::Raise(GetSceneObject(), CRAFTED_EVENT);
}

} // namespace Game::Gameplay
