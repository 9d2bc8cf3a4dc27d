/*
 * Starts and stops the hanging bodies found below the zone. Initialisation collects them once, and
 * the trigger callbacks pass over colliders that are not the player's before calling each body
 * that still exists.
 */
#include "game/Gameplay/Zones/DungeonAnimatedZone.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/Gameplay/Objects/HangingBody.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(DungeonAnimatedZone, "Game.Gameplay.DungeonAnimatedZone", GameplayObject);

namespace
{
bool IsPlayer(Engine::Collider* other)
{
    // A null collider, or one without a scene object, counts as not the player.
    return other && other->GetSceneObject() && other->GetSceneObject()->CompareTag("Player");
}
} // namespace

void DungeonAnimatedZone::OnInitialize()
{
    // Bodies attached below the zone after this point are not picked up.
    for (HangingBody* body : GetSceneObject()->GetComponentsInChildren<HangingBody>(true))
        m_Bodies.emplace_back(body);
}

std::vector<HangingBody*> DungeonAnimatedZone::Bodies() const
{
    std::vector<HangingBody*> bodies;
    // The references may outlive their bodies, so destroyed ones are filtered out on each call.
    for (const Engine::Ref<HangingBody>& b : m_Bodies)
        if (HangingBody* body = b.Get()) bodies.push_back(body);
    return bodies;
}

void DungeonAnimatedZone::OnTriggerEnter(Engine::Collider* other)
{
    if (!IsPlayer(other)) return;
    for (HangingBody* body : Bodies())
        body->Idle();
}

void DungeonAnimatedZone::OnTriggerExit(Engine::Collider* other)
{
    if (!IsPlayer(other)) return;
    for (HangingBody* body : Bodies())
        body->Stop();
}

} // namespace Game::Gameplay
