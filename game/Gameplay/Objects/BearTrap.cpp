/*
 * Runs one pooled trap through its rounds: laid out with an end time, sprung by the player's
 * collider and handed back. Initialize comes first and supplies the director and the animator;
 * Spawn then starts a round, and both the timeout and Deactivate end it through Despawn. Springing
 * raises only the animation, the messages and the sound, so the end time stands and the trap stays
 * out until one of those exits.
 */
#include "game/Gameplay/Objects/BearTrap.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "engine/physics/Collider.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(BearTrap, "Game.Gameplay.BearTrap", BaseBehaviour);

void BearTrap::Sounds::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, Spawned);
    NJ_FIELD(v, Triggered);
    NJ_FIELD(v, Despawned);
}

void BearTrap::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Duration);
    NJ_FIELD(v, m_DisarmDuration);
    NJ_FIELD(v, m_Sounds);
    NJ_FIELD(v, m_TrapID);
}

void BearTrap::Initialize(GameplayDirector* director)
{
    if (m_IsInitialized) return;
    m_Drirector.Reset(director);
    m_Animator.Reset(GetSceneObject()->GetComponentInChildren<Engine::Animator>(true));
    m_IsInitialized = true;
}

void BearTrap::Spawn()
{
    // At level time 12 with a duration of 30 the end is 42, and the first frame at or after 42
    // despawns the trap. A reused trap still holds its last round's end, so each spawn must set it
    // anew.
    m_EndTime = Engine::Time::TimeSinceLevelLoad() + m_Duration;
    SetActive(true);
    Play(m_Sounds.Spawned);
}

void BearTrap::OnFrame(float)
{
    if (Engine::Time::TimeSinceLevelLoad() >= m_EndTime) Despawn();
}

void BearTrap::OnTriggerEnter(Engine::Collider* other)
{
    if (!other || !other->GetSceneObject()->CompareTag("Player")) return;
    // The collider may sit on a child of the player, hence the search upwards.
    m_Player.Reset(other->GetComponentInParent<Player>());
    const Player* victim = m_Player.Get();
    if (victim && victim->IsHidden()) return;
    if (Engine::Animator* animator = m_Animator.Get(); animator && animator->HasParameter("activate"))
        animator->SetBool("activate", true);
    // A handler of either message may destroy the trap, so its life is checked after each send
    // before a member is used.
    Engine::Ref<BearTrap> self(this);
    Messages::Send(MessageID::Trap::Triggered, this);
    if (!self) return;
    Messages::Send(MessageID::Noise::Appeared, this);
    if (!self) return;
    Play(m_Sounds.Triggered);
}

void BearTrap::Deactivate()
{
    // The trap's own source goes quiet with the object at once, so the despawn sound is the mission's
    // audio at the trap's place when there is one.
    GameplayDirector* director = m_Drirector.Get();
    AudioManager* audio = director ? director->GetAudioManager() : nullptr;
    std::shared_ptr<Engine::AudioClip> clip = m_Sounds.Despawned.IsEmpty() ? nullptr : m_Sounds.Despawned.Shared();
    if (audio && clip)
        audio->Play(clip, BaseBehaviour::Position(), clip->m_Length, 1, 10);
    else
        Play(m_Sounds.Despawned);
    Despawn();
}

void BearTrap::Despawn()
{
    m_Player.Reset();
    // The hand-back comes before the callback, which therefore finds the trap deactivated and
    // without a victim.
    ReturnToCache();
    if (m_Despawned)
    {
        // A copy: the callback may set another one.
        const DespawnedCallback callback = m_Despawned;
        callback(this);
    }
}

void BearTrap::ReturnToCache()
{
    SetActive(false);
    m_Player.Reset();
    if (m_ReturnToCache) m_ReturnToCache(this);
}

void BearTrap::Play(const Engine::AssetRef<Engine::AudioClip>& clip)
{
    // Looked up on first use and kept; while none is found, the next sound searches again.
    if (!m_AudioSource.Get()) m_AudioSource.Reset(GetComponent<Engine::AudioSource>());
    Engine::AudioSource* source = m_AudioSource.Get();
    if (source && !clip.IsEmpty())
        if (auto shared = clip.Shared()) source->PlayOneShot(shared);
}

} // namespace Game::Gameplay
