/*
 * Recycles a fixed set of props between a free list and a used list. Register must run first: it
 * builds the props, switched off, and makes the manager active. TryPlaceReplacement moves one prop
 * from free to used with an expiry time, and OnFrame moves expired ones back.
 */
#include "game/Gameplay/Managers/PickupReplacementManager.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/wiring/Operations.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Objects/PickupReplacement.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PickupReplacementManager, "Game.Gameplay.PickupReplacementManager", GameplayManager);
NJ_REGISTER_OPERATION(PickupReplacementManager, "Register", &PickupReplacementManager::Register);
NJ_REGISTER_OPERATION(PickupReplacementManager, "TryPlaceReplacement",
                      &PickupReplacementManager::TryPlaceReplacement);

void PickupReplacementManager::Register(Player* player)
{
    const auto* settings =
        player ? dynamic_cast<const Game::Settings::PlayerAgentSettings*>(player->Settings()) : nullptr;
    if (!settings || settings->PickupReplacements.empty()) return;
    // Integer division shares the capacity evenly and drops the rest: 3 templates give 5 copies
    // each, 15 in all. More than 16 templates give 0 copies, and the manager stays inactive.
    const int copies = CAPACITY / static_cast<int>(settings->PickupReplacements.size());
    for (const auto& path : settings->PickupReplacements)
    {
        std::shared_ptr<Engine::SceneTemplate> source = path.Shared();
        if (!source) continue;
        for (int i = 0; i < copies; ++i)
        {
            Engine::SceneObject* object = Engine::Templates::Instantiate(*source, GetSceneObject());
            auto* prop = object ? object->GetComponent<PickupReplacement>() : nullptr;
            if (!prop)
            {
                // A template without the prop component is of no use here, so its copy is
                // destroyed at once.
                if (object) Engine::Destroy(object);
                continue;
            }
            prop->Initialize(player->Collider());
            object->SetActive(false);
            m_Cache.emplace_back(prop);
        }
    }
    m_IsActive = !m_Cache.empty();
}

void PickupReplacementManager::TryPlaceReplacement(Pickup* pickup)
{
    if (!m_IsActive || !pickup || m_Cache.empty()) return;
    // The entry leaves the list before the null check, so a reference to a destroyed prop is
    // dropped; that call then places nothing.
    PickupReplacement* prop = m_Cache.back().Get();
    m_Cache.pop_back();
    if (!prop) return;
    prop->Place(pickup->Position());
    // Each axis draws its own factor, so copies of one template differ in shape as well as size.
    prop->GetSceneObject()->GetTransform().SetLocalScale(Engine::Vector3(Engine::Random::Range(0.25f, 0.5f),
                                                                         Engine::Random::Range(0.25f, 0.5f),
                                                                         Engine::Random::Range(0.25f, 0.5f)));
    // An absolute time: a prop placed at 12.4 expires at 42.4 and is cleared by the first check
    // after that, up to about a second later.
    prop->SetTimer(Engine::Time::TimeSinceLevelLoad() + LIFETIME);
    m_Used.emplace_back(prop);
}

void PickupReplacementManager::OnFrame(float dt)
{
    if (!m_IsActive) return;
    m_CheckTimer -= dt;
    if (m_CheckTimer > 0) return;
    m_CheckTimer = CHECK_INTERVAL;
    const float now = Engine::Time::TimeSinceLevelLoad();
    // Runs backwards because erasing shifts the later entries down; a forward loop would skip the
    // one after each erased prop.
    for (int i = static_cast<int>(m_Used.size()) - 1; i >= 0; --i)
    {
        PickupReplacement* prop = m_Used[i].Get();
        if (prop && prop->Timer() >= now) continue;
        m_Used.erase(m_Used.begin() + i);
        // A prop destroyed while in use is only forgotten; it must not return to the free list.
        if (!prop) continue;
        prop->SetActive(false);
        // Undoes the random scale, so the prop waits in the free list at full size.
        prop->GetSceneObject()->GetTransform().SetLocalScale(Engine::Vector3(1, 1, 1));
        prop->SetTimer(0);
        m_Cache.emplace_back(prop);
    }
}

} // namespace Game::Gameplay
