/*
 * Runs three props set off by the player. The falling object is a small state machine driven by
 * OnFrame. The noise item reacts to trigger contact and sends its noise through MakeNoise, which
 * decides whether one is due. The hanging item reuses that contact check and MakeNoise, but waits
 * in OnFixedStep for the ground or a time limit. All three need Initialize first, as it fetches
 * the bodies and the director.
 */
#include "game/Gameplay/Objects/NoiseProps.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/Agents/Player.h"
#include "game/Extensions/ArrayExtensions.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(FallingObject, "Game.Gameplay.FallingObject", BaseBehaviour);
NJ_REGISTER_TYPE(NoiseMakingItem, "Game.Gameplay.NoiseMakingItem", BaseBehaviour);
NJ_REGISTER_TYPE(HangingNoiseMakingItem, "Game.Gameplay.HangingNoiseMakingItem", NoiseMakingItem);

namespace
{
bool IsPlayerCollider(const Engine::Collider* collider)
{
    return collider && collider->GetSceneObject() && collider->GetSceneObject()->CompareTag("Player");
}
} // namespace

// ---- falling object ----

void FallingObject::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_FallTime);
    NJ_FIELD(v, m_DeactivationTime);
    NJ_FIELD(v, m_ActivationSounds);
}

void FallingObject::Initialize(GameplayDirector* director)
{
    m_Director.Reset(director);
    m_Collider.Reset(GetComponent<Engine::Collider>());
    m_Rigidbody.Reset(GetComponentInChildren<Engine::Rigidbody>(true));
    if (Engine::Rigidbody* body = m_Rigidbody.Get())
    {
        // Kinematic holds the body in place although gravity is already on; clearing the flag
        // later is all it takes to make it drop.
        body->SetIsKinematic(true);
        body->SetUseGravity(true);
    }
    m_State = EState::Ready;
}

void FallingObject::Activate(Agent* agent)
{
    // The state check makes later steps harmless: once out of Ready, nothing but Initialize brings
    // the object back.
    if (m_State != EState::Ready || !dynamic_cast<Player*>(agent)) return;
    m_FallingTimer = m_FallTime;
    const Engine::AssetRef<Engine::AudioClip> clip = ArrayExtensions::GetRandomElement(m_ActivationSounds);
    AudioManager* audio = m_Director ? m_Director->GetAudioManager() : nullptr;
    if (auto shared = clip.Shared(); shared && audio) audio->Play(shared, Position(), 0, 1, 10);
    // Set now but counted down only in Falling, so the two times add up: with 1 and 1 second, the
    // fall starts about 1 second after the step and Fallen follows about 1 second later.
    m_DeactivationTimer = m_DeactivationTime;
    m_State = EState::Activation;
}

void FallingObject::OnFrame(float dt)
{
    switch (m_State)
    {
    case EState::Ready:
        break;
    case EState::Activation:
        // A zero countdown counts as not running: a fall time of 0 never falls.
        if (m_FallingTimer == 0) break;
        m_FallingTimer -= dt;
        if (m_FallingTimer > 0) break;
        m_FallingTimer = 0;
        if (Engine::Rigidbody* body = m_Rigidbody.Get()) body->SetIsKinematic(false);
        // The object's own collider goes off in the same step that frees the body, so it no longer
        // blocks anything during the fall.
        if (Engine::Collider* collider = m_Collider.Get()) collider->SetEnabled(false);
        m_State = EState::Falling;
        break;
    case EState::Falling:
        m_DeactivationTimer -= dt;
        if (m_DeactivationTimer > 0) break;
        m_DeactivationTimer = 0;
        m_State = EState::Fallen;
        break;
    case EState::Fallen:
        // Deactivation comes on the frame after the state turns to Fallen.
        SetActive(false);
        break;
    }
}

// ---- noise-making item ----

void NoiseMakingItem::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Sounds);
    NJ_FIELD(v, m_ReactivationDelay);
    NJ_FIELD(v, m_Force);
}

void NoiseMakingItem::Initialize(GameplayDirector* director)
{
    m_Director.Reset(director);
    m_IsInitialized = true;
    m_Rigidbody.Reset(GetComponent<Engine::Rigidbody>());
    // The pose at initialisation is what OnReset returns to, so the item must already stand in its
    // place.
    m_PositionBackup = Position();
    m_RotationBackup = Rotation();
    OnInitialized();
}

void NoiseMakingItem::OnTriggerEnter(Engine::Collider* other)
{
    // IsFinished is virtual: the hanging item uses it to shut out further touches after its drop.
    if (!m_IsInitialized || IsFinished() || !IsPlayerCollider(other)) return;
    OnPlayerTriggerEnter(other);
}

void NoiseMakingItem::OnPlayerTriggerEnter(Engine::Collider* playerCollider)
{
    MakeNoise();
    // The push does not depend on the noise: an item still within its delay is shoved all the
    // same.
    if (Engine::Rigidbody* body = m_Rigidbody.Get())
        body->AddForce(playerCollider->GetSceneObject()->GetTransform().Forward() * m_Force,
                       Engine::EForceMode::Impulse);
}

void NoiseMakingItem::MakeNoise()
{
    if (m_Sounds.Clips.empty()) return;
    const float now = Engine::Time::TimeSinceLevelLoad();
    // With a delay of 2, a noise at 10 seconds blocks one at 11.5 and allows one at exactly 12.
    if (now < m_NextActivationTime) return;
    const GameplayDirector* director = m_Director.Get();
    if (!director || !director->IsGameRunning()) return;
    const Engine::AssetRef<Engine::AudioClip> clip = ArrayExtensions::GetRandomElement(m_Sounds.Clips);
    if (Engine::AudioSource* source = GetComponent<Engine::AudioSource>())
        if (auto shared = clip.Shared()) source->PlayOneShot(shared);
    // Reached even if the source or the clip is missing, so the noise is still reported and the
    // delay still starts. An empty clip list, however, returns at the top with no report.
    m_NextActivationTime = now + m_ReactivationDelay;
    ReportNoise();
}

void NoiseMakingItem::ReportNoise() { Messages::Send(MessageID::Noise::Appeared, this); }

void NoiseMakingItem::SetNextActivationTime()
{
    m_NextActivationTime = Engine::Time::TimeSinceLevelLoad() + m_ReactivationDelay;
}

void NoiseMakingItem::OnReset()
{
    // m_NextActivationTime is left alone, so a reset doesn't shorten a running delay.
    GetSceneObject()->GetTransform().SetPositionAndRotation(m_PositionBackup, m_RotationBackup);
}

// ---- hanging noise-making item ----

void HangingNoiseMakingItem::Reflect(Engine::FieldVisitor& v)
{
    NoiseMakingItem::Reflect(v);
    NJ_FIELD(v, m_GroundHitTest);
    NJ_FIELD(v, m_HitTestDistance);
}

void HangingNoiseMakingItem::OnInitialized()
{
    m_IsFinished = false;
    // Turns the layer's index into a one-bit mask for the cast; index 3, say, would give 8.
    m_GroundLayerMask = 1 << Engine::LayerMask::NameToLayer("Default");
}

void HangingNoiseMakingItem::OnPlayerTriggerEnter(Engine::Collider* playerCollider)
{
    if (m_IsFinished) return;
    if (Engine::Rigidbody* body = Body()) body->SetIsKinematic(false);
    m_IsFalling = true;
    // Set at the touch, not at the landing, so one drop is started per reset.
    m_IsFinished = true;
    m_ReportTime = Engine::Time::TimeSinceLevelLoad() + 2;
    m_ActivatingCollider.Reset(playerCollider);
    // Without this, the released item could land on the player or shove him.
    IgnorePlayer(true);
}

void HangingNoiseMakingItem::OnFixedStep(float)
{
    if (!m_IsFalling) return;
    if (Engine::Time::TimeSinceLevelLoad() > m_ReportTime)
    {
        // Cleared before MakeNoise, so a drop makes one attempt, whether by time limit or by
        // landing, even if MakeNoise turns it down.
        m_IsFalling = false;
        MakeNoise();
        return;
    }
    const Engine::SceneObject* point = m_GroundHitTest.Get();
    const Engine::Vector3 origin = point ? point->GetTransform().Position() : Position();
    // A probe object supplies its own origin and uses the configured reach; without one, the cast
    // starts at the item and reaches 1 unit down.
    const float distance = point ? m_HitTestDistance : 1.0f;
    if (Engine::Physics::SphereCast(origin, 0.1f, Engine::Vector3::Down(), nullptr, distance, m_GroundLayerMask,
                                    Engine::EQueryTriggerInteraction::Ignore))
    {
        m_IsFalling = false;
        MakeNoise();
    }
}

void HangingNoiseMakingItem::OnReset()
{
    NoiseMakingItem::OnReset();
    if (Engine::Rigidbody* body = Body()) body->SetIsKinematic(true);
    m_IsFinished = false;
    m_IsFalling = false;
    m_ReportTime = 0;
    // The activating collider is kept after the drop so that this call can restore the pair;
    // before any touch it is null and nothing happens.
    IgnorePlayer(false);
}

void HangingNoiseMakingItem::IgnorePlayer(bool ignore)
{
    Engine::Collider* player = m_ActivatingCollider.Get();
    if (!player) return;
    // Trigger colliders are left out, so their pairing with the player stays as it was.
    for (Engine::Collider* own : GetSceneObject()->GetComponentsInChildren<Engine::Collider>(true))
        if (!own->IsTrigger()) Engine::Physics::IgnoreCollision(own, player, ignore);
}

} // namespace Game::Gameplay
