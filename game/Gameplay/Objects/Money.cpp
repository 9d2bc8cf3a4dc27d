/*
 * Puts the prop where a pickup is, remembers that pickup, and can toss the prop into the air. The
 * toss needs a positive force and a rigidbody on the prop's own object.
 */
#include "game/Gameplay/Objects/Money.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Pickups/Pickup.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Money, "Game.Gameplay.Money", BaseBehaviour);

void Money::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_PriceType);
}

void Money::Place(Pickup* toReplace, float verticalOffset, float force)
{
    // Stored before the null check, so passing null clears the old replacement and leaves the prop
    // where it stands.
    m_Replacement.Reset(toReplace);
    if (!toReplace) return;
    SetPosition(toReplace->Position() + Engine::Vector3::Up() * verticalOffset);
    Engine::Rigidbody* body = GetComponent<Engine::Rigidbody>();
    if (force <= 0 || !body) return;
    const float x = Engine::Random::Range(MIN_TILT, MAX_TILT);
    const float z = Engine::Random::Range(MIN_TILT, MAX_TILT);
    // The tilt sets the pose alone: the impulse below goes along world up, whatever angles were
    // drawn.
    GetSceneObject()->GetTransform().SetRotation(Engine::Quaternion::Euler(x, 0, z));
    body->AddForce(Engine::Vector3::Up() * force, Engine::EForceMode::Impulse);
    GameplayDirector* director = toReplace->Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    // The search takes in inactive children and yields a single collider, the one that stops
    // colliding with the player.
    Engine::Collider* own = GetSceneObject()->GetComponentInChildren<Engine::Collider>(true);
    if (Engine::Collider* playerCollider = player ? player->Collider() : nullptr; playerCollider && own)
        Engine::Physics::IgnoreCollision(playerCollider, own);
}

} // namespace Game::Gameplay
