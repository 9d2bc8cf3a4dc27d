/*
 * Starts each device's routine through a stored handle that is checked first, so a use during a
 * run starts no second one. The plank wall releases its bodies at once and leaves the sinking and
 * the switching off to its routine. The charge and the launch console share one countdown scheme:
 * a list of clips played from last to first, each awaited for its length plus a gap. What follows
 * the countdown is null-checked at the moment it is needed, because the waits give objects time to
 * disappear.
 */
#include "game/Gameplay/InteractiveObjects/TimedDevices.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Explosion/Explosion.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"
#include "game/Gameplay/Managers/ProjectileManager.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PlankWallInteractiveObject, "Game.Gameplay.PlankWallInteractiveObject", InteractiveObject);
NJ_REGISTER_TYPE(PlaceExplosiveInteractiveObject, "Game.Gameplay.PlaceExplosiveInteractiveObject",
                 AnimatedInteractiveObject);
NJ_REGISTER_TYPE(RocketLaunchControl, "Game.Gameplay.RocketLaunchControl", AnimatedInteractiveObject);

namespace
{
/// Plays a clip flat through the mission's audio manager; gives its length, 0 without a clip.
float Play2D(const GameplayDirector* director, const Game::Settings::AudioClipRef& clip)
{
    std::shared_ptr<Engine::AudioClip> shared = clip.Shared();
    if (!shared) return 0;
    // The length is returned even if there is no audio manager to play the clip, so a countdown
    // keeps its pace in silence.
    if (AudioManager* audio = director ? director->GetAudioManager() : nullptr) audio->Play2D(shared, shared->m_Length);
    return shared->m_Length;
}
} // namespace

// ---- plank wall ----

PlankWallInteractiveObject::PlankWallInteractiveObject() { m_Planks.reserve(3); }

void PlankWallInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_Progress);
}

void PlankWallInteractiveObject::OnInitialized()
{
    m_NavMeshObstacle.Reset(GetComponent<Engine::NavMeshObstacle>());
    // Emptied first so that a second initialization does not list the same planks twice.
    m_Planks.clear();
    for (Engine::Rigidbody* plank : GetSceneObject()->GetComponentsInChildren<Engine::Rigidbody>(false))
    {
        // Kinematic and without gravity, the planks hang in place until OnInteraction reverses
        // both settings.
        plank->SetIsKinematic(true);
        plank->SetUseGravity(false);
        plank->SetCollisionDetectionMode(Engine::ECollisionDetectionMode::Discrete);
        m_Planks.emplace_back(plank);
    }
}

float PlankWallInteractiveObject::GetActivationDuration(Agent* agent)
{
    // The hold's own floor of half a second is the base's.
    const float d = InteractiveObject::GetActivationDuration(agent);
    const RPG::AttributeManager* attributes = agent ? agent->Attributes() : nullptr;
    const RPG::Attribute* speed = attributes ? attributes->BreakingSpeed() : nullptr;
    const float p = speed ? speed->ValuePercentual() : 0;
    // The attribute's share comes off after the base has applied its floor, so the result can be
    // shorter than that floor: 2 seconds with a share of 0.25 gives 1.5, and 0.5 with 0.2 gives
    // 0.4. A missing agent, manager or attribute counts as 0 and leaves the base duration.
    return p == 0 ? d : d - d * p;
}

void PlankWallInteractiveObject::OnInteraction(Agent* agent)
{
    auto* player = dynamic_cast<Player*>(agent);
    Engine::Collider* playerCollider = player ? player->Collider() : nullptr;
    for (const Engine::Ref<Engine::Rigidbody>& p : m_Planks)
    {
        Engine::Rigidbody* plank = p.Get();
        // The planks are held by reference only, so one that has been destroyed is passed over.
        if (!plank) continue;
        plank->SetIsKinematic(false);
        plank->SetUseGravity(true);
        // Stops the falling planks from blocking or pushing the player who broke them; for an
        // agent that is not a Player the collisions stay as they are.
        if (Engine::Collider* collider = plank->GetComponent<Engine::Collider>(); collider && playerCollider)
            Engine::Physics::IgnoreCollision(collider, playerCollider, true);
    }
    if (!m_CleanUp.IsRunning()) m_CleanUp = StartRoutine(CleanUpRoutine(FALL_TIME));
    // The passage opens for navigation right away, while the planks are still falling.
    if (Engine::NavMeshObstacle* obstacle = m_NavMeshObstacle.Get()) obstacle->SetEnabled(false);
}

Engine::Routine PlankWallInteractiveObject::CleanUpRoutine(float duration)
{
    // Waits in frames, so the fall lasts the given time plus at most the rest of the last frame.
    while (duration > 0)
    {
        co_await Engine::NextFrame{};
        duration -= Engine::Time::DeltaTime();
    }
    float sinking = SINK_TIME;
    while (sinking > 0)
    {
        const float dt = Engine::Time::DeltaTime();
        for (const Engine::Ref<Engine::Rigidbody>& p : m_Planks)
        {
            Engine::Rigidbody* plank = p.Get();
            if (!plank) continue;
            // Taken back from the physics, as a dynamic body would go on falling and colliding
            // against the positions set below.
            plank->SetIsKinematic(true);
            plank->SetUseGravity(false);
            Engine::Transform& t = plank->GetTransform();
            t.SetPosition(t.Position() - Engine::Vector3::Up() * (SINK_SPEED * dt));
            // The shrinking compounds frame by frame while the sinking is linear: over the 5
            // seconds a plank goes down about 1.25 metres and ends at roughly 0.29 of its size,
            // not at zero. Switching the object off afterwards hides what is left.
            t.SetLocalScale(t.LocalScale() * (1 - SINK_SPEED * dt));
        }
        sinking -= dt;
        co_await Engine::NextFrame{};
    }
    // Has to be the last step, since the routine runs on this object and stops with it.
    SetActive(false);
}

// ---- explosive place ----

void PlaceExplosiveInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    AnimatedInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_CountdownSounds);
    NJ_FIELD(v, m_DoneSound);
    NJ_FIELD(v, m_ExplosionID);
    NJ_FIELD(v, m_BlastRadiusIndicator);
    NJ_FIELD(v, m_ObjectsToDestroy);
}

void PlaceExplosiveInteractiveObject::OnInitialized()
{
    AnimatedInteractiveObject::OnInitialized();
    // Reset before the lookup, so that an empty or unknown identifier leaves null. The countdown
    // still runs in that case, and StartLaunchRoutine skips only the explosion.
    m_ExplosionSettings = nullptr;
    if (m_ExplosionID.empty()) return;
    m_ExplosionSettings =
        Game::Settings::SettingsManager::GetSettings<Game::Settings::ExplosionSettings>(m_ExplosionID);
    if (!m_ExplosionSettings)
    {
        GameLog::Warning("PlaceExplosiveInteractiveObject: no explosion record \"" + m_ExplosionID + "\"");
        return;
    }
    Gameplay::GameplayDirector* director = Director();
    if (ExplosionManager* pool = director ? director->GetExplosionManager() : nullptr)
        pool->Register(m_ExplosionSettings->ID(), 1);
    if (Engine::SceneObject* indicator = m_BlastRadiusIndicator.Get())
    {
        const float r = m_ExplosionSettings->Radius;
        // The radius is used directly as the scale on all three axes, so a radius of 4 gives (4,
        // 4, 4); the indicator's size at scale 1 therefore decides how well it matches the blast.
        indicator->GetTransform().SetLocalScale({r, r, r});
        indicator->SetActive(false);
    }
}

void PlaceExplosiveInteractiveObject::OnInteractionFinished(Agent*)
{
    // The indicator stays visible for the whole countdown and is hidden again by the routine after
    // the explosion.
    if (Engine::SceneObject* indicator = m_BlastRadiusIndicator.Get()) indicator->SetActive(true);
    if (!m_Launch.IsRunning()) m_Launch = StartRoutine(StartLaunchRoutine());
}

Engine::Routine PlaceExplosiveInteractiveObject::StartLaunchRoutine()
{
    // A copy, because the iterators live across the waits and a change to the member's list in
    // between would invalidate them.
    const std::vector<Engine::AssetRef<Engine::AudioClip>> clips = m_CountdownSounds.Clips;
    // Runs backwards, so the list is stored in counting order: clips for one, two, three are heard
    // as three, two, one.
    for (auto it = clips.rbegin(); it != clips.rend(); ++it)
    {
        const float length = Play2D(Director(), *it);
        // A clip of 0.8 seconds waits 1.05 in all; a missing clip has length 0 and still takes the
        // gap of 0.25.
        co_await Engine::WaitSeconds{length + CLIP_GAP};
    }
    if (m_DoneSound)
    {
        const float length = Play2D(Director(), m_DoneSound);
        if (length > 0) co_await Engine::WaitSeconds{length};
    }
    Gameplay::GameplayDirector* director = Director();
    ExplosionManager* pool = director ? director->GetExplosionManager() : nullptr;
    if (m_ExplosionSettings && pool)
        if (Explosion* explosion = pool->GetObject(m_ExplosionSettings->ID()))
            explosion->Explode(director->GetPlayer(), BaseBehaviour::Position());
    if (Engine::SceneObject* indicator = m_BlastRadiusIndicator.Get()) indicator->SetActive(false);
    for (const Engine::ObjectRef<Engine::SceneObject>& o : m_ObjectsToDestroy)
        if (Engine::SceneObject* object = o.Get()) object->SetActive(false);
    // Comes after the explosion, the indicator and the listed objects, because nothing in this
    // routine can be relied on once its own object is off.
    SetActive(false);
}

// ---- launch console ----

void RocketLaunchControl::Reflect(Engine::FieldVisitor& v)
{
    AnimatedInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_CountdownSounds);
    NJ_FIELD(v, m_LaunchVoice);
    NJ_FIELD(v, m_Explosion);
}

Pickup* RocketLaunchControl::GetPickup() const
{
    const Gameplay::GameplayDirector* director = Director();
    // A console without a blocking item keeps nothing back; the launch then runs without a pickup
    // to animate or hand over.
    if (!director || BlockingItem().empty()) return nullptr;
    for (Pickup* pickup : director->Pickups())
        if (pickup && pickup->Settings() && pickup->Settings()->ID() == BlockingItem()) return pickup;
    return nullptr;
}

void RocketLaunchControl::OnInteractionFinished(Agent*)
{
    if (!m_Launch.IsRunning()) m_Launch = StartRoutine(StartLaunchRoutine());
}

Engine::Routine RocketLaunchControl::StartLaunchRoutine()
{
    // Looked up once, before the countdown, and held as a reference: if the pickup is destroyed
    // during the waits, Get gives null and the animation and hand-over are skipped.
    Engine::Ref<Pickup> pickup(GetPickup());
    const std::vector<Engine::AssetRef<Engine::AudioClip>> clips = m_CountdownSounds.Clips;
    for (auto it = clips.rbegin(); it != clips.rend(); ++it)
    {
        const float length = Play2D(Director(), *it);
        co_await Engine::WaitSeconds{length + PlaceExplosiveInteractiveObject::CLIP_GAP};
    }
    const float voice = Play2D(Director(), m_LaunchVoice);
    if (voice > 0) co_await Engine::WaitSeconds{voice};
    // Not awaited, unlike the voice, so HAND_OVER_DELAY counts from the start of this sound and
    // not from its end.
    Play2D(Director(), m_Explosion);
    if (Pickup* p = pickup.Get())
        if (Engine::Animator* animator = p->GetComponentInChildren<Engine::Animator>(true);
            animator && animator->HasParameter("activate"))
            animator->SetBool("activate", true);
    co_await Engine::WaitSeconds{HAND_OVER_DELAY};
    Gameplay::GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    if (Pickup* p = pickup.Get(); p && player) player->TakeItem(p, false);
}

} // namespace Game::Gameplay
