#pragma once
// A decorative prop left where a pickup was taken; its manager pools it and takes it back at Timer.
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class Collider;
class Rigidbody;
} // namespace Engine

namespace Game::Gameplay
{

class PickupReplacement : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    /// Takes the player's collider; nothing is done with it.
    void Initialize(Engine::Collider* playerCollider) { (void)playerCollider; }
    /// Moves it there, turns it by a random 0 to 90 degrees about the vertical axis and activates it.
    void Place(Engine::Vector3 position);

    /// Level time at which the manager takes it back.
    float Timer() const { return m_Timer; }
    void SetTimer(float time) { m_Timer = time; }

private:
    float m_Timer = 0;
    Engine::ObjectRef<Engine::Rigidbody> m_Rigidbody;
    Engine::ObjectRef<Engine::Collider> m_Collider;
};

} // namespace Game::Gameplay
