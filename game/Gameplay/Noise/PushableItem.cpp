/*
 * Lets a character controller shove a physics object by walking into it. A valid hit sets the
 * body's velocity, may play a sound and may announce the item as a noise.
 */
#include "game/Gameplay/Noise/PushableItem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PushableItem, "Game.Gameplay.PushableItem", BaseBehaviour);

void PushableItem::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_PushForce);
    NJ_FIELD(v, m_Sound);
    NJ_FIELD(v, m_AttractEnemyChance);
}

void PushableItem::OnFirstRun() { m_AudioSource.Reset(GetComponent<Engine::AudioSource>()); }

void PushableItem::OnControllerColliderHit(const Engine::ControllerColliderHit& hit)
{
    Engine::Rigidbody* body = hit.m_Collider ? hit.m_Collider->AttachedRigidbody() : nullptr;
    // Kinematic bodies are not moved by velocity, so they are skipped along with hits that have no
    // body.
    if (!body || body->IsKinematic()) return;
    const Engine::Vector3 direction = hit.m_MoveDirection;
    if (direction.y < MIN_PUSH_HEIGHT) return;
    // Replaces the old velocity instead of adding to it, so repeated hits do not build up speed;
    // vertical motion is zeroed.
    body->SetVelocity({direction.x * m_PushForce, 0, direction.z * m_PushForce});

    Engine::AudioSource* source = m_AudioSource.Get();
    if (std::shared_ptr<Engine::AudioClip> clip = m_Sound.Shared(); clip && source && !source->IsPlaying())
        source->PlayOneShot(clip);

    // Zero is excluded separately because the roll can be exactly 0 and would pass; 0.25 succeeds
    // on about a quarter of hits.
    if (m_AttractEnemyChance != 0 && Engine::Random::Range(0.0f, 1.0f) <= m_AttractEnemyChance)
        Messages::Send(MessageID::Noise::Appeared, this);
}

} // namespace Game::Gameplay
