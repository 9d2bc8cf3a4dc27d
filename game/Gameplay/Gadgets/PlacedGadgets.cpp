/*
 * Implements the gadgets that stay where they are put and affect what comes near. The decoy, fear
 * and mine kinds measure squared distances from their own position to the director's enemies, the
 * first two for a limited time and the mines until something sets them off. The hiding place and
 * the beacon serve the owner instead, and both switch off collisions between themselves and the
 * player at spawn. Gadget objects are reused, so OnSpawned resets the running state and
 * OnDespawned undoes lasting effects, while OnInitialize does the work needed once per object.
 */
#include "game/Gameplay/Gadgets/PlacedGadgets.h"

#include <algorithm>
#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serialization/SceneFile.h"
#include "engine/wiring/Operations.h"
#include "game/AI/Blackboard.h"
#include "game/AI/Config/AIConfig.h"
#include "game/AI/Facts/FactsManager.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Animations/AnimEventListener.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Damage/DamageTypes.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Gadgets/GadgetEffects.h"
#include "game/Gameplay/InteractiveObjects/HidingInteractiveObject.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(DecoyPlaceableGadget, "Game.Gameplay.DecoyPlaceableGadget", PlaceableGadget);
NJ_REGISTER_TYPE(FearPlaceableGadget, "Game.Gameplay.FearPlaceableGadget", PlaceableGadget);
NJ_REGISTER_TYPE(GadgetMine, "Game.Gameplay.GadgetMine", PlaceableGadget);
NJ_REGISTER_TYPE(GadgetStunMine, "Game.Gameplay.GadgetStunMine", GadgetMine);
NJ_REGISTER_TYPE(PortableHidingPlaceGadget, "Game.Gameplay.PortableHidingPlaceGadget", PlaceableGadget);
NJ_REGISTER_TYPE(TeleportingPlacableGadget, "Game.Gameplay.TeleportingPlacableGadget", PlaceableGadget);
// Makes both methods callable by name from wiring, so a mine can go off through a trigger as well
// as through its own scan in OnFrame.
NJ_REGISTER_OPERATION(GadgetMine, "Explode", &GadgetMine::Explode);
NJ_REGISTER_OPERATION(GadgetMine, "OnEnemyTriggerEnter", &GadgetMine::OnEnemyTriggerEnter);

// Keeps a freshly placed object from pushing or trapping the player standing on the spot. Trigger
// colliders are left out so that they still notice him. Inactive children are included, as the
// hiding place is still inactive when it is passed in.
void IgnorePlayerCollisions(Engine::SceneObject* object, const Agent* owner)
{
    const auto* player = dynamic_cast<const Player*>(owner);
    Engine::Collider* playerCollider = player ? player->Collider() : nullptr;
    if (!object || !playerCollider) return;
    for (Engine::Collider* collider : object->GetComponentsInChildren<Engine::Collider>(true))
        if (!collider->IsTrigger()) Engine::Physics::IgnoreCollision(collider, playerCollider);
}

// ---- decoy ----

Engine::Transform* DecoyPlaceableGadget::Transform() const { return &GetSceneObject()->GetTransform(); }

void DecoyPlaceableGadget::OnSpawned(Engine::Vector3)
{
    m_Targets.clear();
    // Zero makes the first update scan at once instead of after a full interval.
    m_ScanTime = 0;
    m_DurationTimer = Settings() ? Settings()->Duration() : 0;
}

void DecoyPlaceableGadget::OnUpdate(float deltaTime)
{
    m_DurationTimer -= deltaTime;
    // Tested before the scan, so an expired decoy charms nobody in its last frame.
    if (m_DurationTimer < 0)
    {
        Despawn();
        return;
    }
    m_ScanTime -= deltaTime;
    if (m_ScanTime > 0) return;
    Scan();
    m_ScanTime = SCAN_TIME;
}

// Takes the decoy as an interface and the target list from the caller, so it is not tied to one
// gadget class. The list collects the charmed enemies for ReportDecoyLost.
void CharmEnemies(const GameplayDirector* director, IDecoyObject* decoy, Engine::Vector3 at, float radius,
                  std::vector<Engine::Ref<Enemy>>& targets)
{
    if (!director) return;
    // A charm can end in an enemy's despawn: walk a snapshot.
    const std::vector<Enemy*> enemies = director->Enemies();
    for (Enemy* enemy : enemies)
    {
        Blackboard* board = Engine::IsAlive(enemy) ? enemy->Blackboard() : nullptr;
        if (!board) continue;
        // A guard is measured from its post, not from where it stands: one that has wandered close
        // to the decoy is left alone if its post lies outside the radius.
        const Engine::Vector3 reference = board->IsGuarding() ? board->GuardPosition : enemy->Position();
        // A charm with more than one scan interval left will last until the next scan, so it is
        // not drawn anew; a shorter one is renewed now, before it can lapse.
        if ((reference - at).SqrMagnitude() > radius * radius || board->CharmTime() > DecoyPlaceableGadget::SCAN_TIME)
            continue;
        board->SetCharmTime(Game::Utils::FloatRange(1, 3).GetRandomValue());
        board->Decoy.Reset(decoy);
        // Lists an enemy once however often its charm is renewed, so it gets a single report at
        // the end.
        if (std::find(targets.begin(), targets.end(), enemy) == targets.end()) targets.emplace_back(enemy);
    }
}

// Gives each charmed enemy that still exists a lost-target fact at the decoy's position, so the
// enemy remembers where the target was instead of simply dropping it.
void ReportDecoyLost(Engine::Vector3 at, std::vector<Engine::Ref<Enemy>>& targets)
{
    // The list is emptied before facts are handed out, so a call made in response finds nothing
    // left to report.
    const std::vector<Engine::Ref<Enemy>> charmed = targets;
    targets.clear();
    for (const Engine::Ref<Enemy>& ref : charmed)
    {
        Enemy* enemy = ref.Get();
        FactsManager* facts = enemy ? enemy->Facts() : nullptr;
        if (!facts) continue;
        const AIConfig* config = enemy->AIConfig();
        // Stands in for an enemy without an AI config, so the fact still gets a distance and a
        // lifetime.
        const AIConfig::FactsConfig defaults;
        Fact* fact = FactsManager::GetEmptyFact();
        fact->Type = EFactType::TargetLost;
        fact->Sender.Reset(enemy);
        fact->MaxDistance = config ? config->Facts.ReportTargetDistance : defaults.ReportTargetDistance;
        fact->Lifetime = config ? config->Facts.VisualTargetLifetime : defaults.VisualTargetLifetime;
        // The fact carries a position but no visible target, as the decoy is going away.
        fact->TargetVisual.Reset();
        fact->Position = at;
        facts->AddFact(fact, true);
    }
}

void DecoyPlaceableGadget::Scan()
{
    if (Settings()) CharmEnemies(GameplayDirector(), this, Position(), Settings()->Radius(), m_Targets);
}

void DecoyPlaceableGadget::OnDespawned()
{
    // Reporting here rather than in OnUpdate covers a despawn from outside as well as the timer
    // running out.
    ReportDecoyLost(Position(), m_Targets);
    m_DurationTimer = 0;
}

// ---- fear ----

void FearPlaceableGadget::Reflect(Engine::FieldVisitor& v)
{
    PlaceableGadget::Reflect(v);
    NJ_FIELD(v, m_Effect);
}

void FearPlaceableGadget::OnInitialize()
{
    m_AnimListener.Reset(GetComponentInChildren<AnimEventListener>(true));
}

void FearPlaceableGadget::OnSpawned(Engine::Vector3)
{
    // Token 0 means not subscribed; the test prevents a second handler on the same listener, which
    // would start the effect twice per event.
    if (AnimEventListener* listener = m_AnimListener.Get(); listener && m_ListenerToken == 0)
    {
        // The listener is a child of the gadget and goes with it; the handler still checks the gadget.
        const Engine::Ref<FearPlaceableGadget> self(this);
        m_ListenerToken = listener->AddSoundActived([self] {
            if (FearPlaceableGadget* fear = self.Get()) fear->OnSoundActived();
        });
    }
    // Frightens enemies in reach at the moment of placing, without waiting for the first update.
    ApplyFear();
    m_Duration = Settings() ? Settings()->Duration() : 0;
}

// Writes the full duration, not the time the gadget has left: with a duration of 5 seconds, an
// enemy that walks in after 4 still gets 5.
void FearPlaceableGadget::ApplyFear()
{
    const Gameplay::GameplayDirector* director = GameplayDirector();
    if (!director || !Settings()) return;
    const float radius = Settings()->Radius();
    const Engine::Vector3 at = Position();
    const std::vector<Enemy*> enemies = director->Enemies();
    for (Enemy* enemy : enemies)
        if (Blackboard* board = Engine::IsAlive(enemy) ? enemy->Blackboard() : nullptr;
            board && (enemy->Position() - at).SqrMagnitude() <= radius * radius)
            board->SetFearTime(Settings()->Duration());
}

void FearPlaceableGadget::OnUpdate(float deltaTime)
{
    // Zero marks a finished run, so an update after the end does nothing. The value is set to
    // exactly 0 below because the subtraction usually lands under it.
    if (m_Duration == 0) return;
    ApplyFear();
    m_Duration -= deltaTime;
    if (m_Duration <= 0)
    {
        m_Duration = 0;
        Despawn();
    }
}

void FearPlaceableGadget::OnSoundActived()
{
    if (Engine::ParticleSystem* effect = m_Effect.Get())
    {
        effect->GetSceneObject()->SetActive(true);
        effect->Play();
    }
}

void FearPlaceableGadget::Unsubscribe()
{
    if (AnimEventListener* listener = m_AnimListener.Get(); listener && m_ListenerToken != 0)
        listener->RemoveSoundActived(m_ListenerToken);
    // Cleared so that the next spawn of the same object subscribes again.
    m_ListenerToken = 0;
}

void FearPlaceableGadget::OnDespawned()
{
    Unsubscribe();
    if (Engine::ParticleSystem* effect = m_Effect.Get())
    {
        effect->Stop();
        effect->GetSceneObject()->SetActive(false);
    }
}

// ---- mines ----

void GadgetMine::Reflect(Engine::FieldVisitor& v)
{
    PlaceableGadget::Reflect(v);
    NJ_FIELD(v, m_Effect);
    NJ_FIELD(v, m_PlaceSound);
    NJ_FIELD(v, m_ExplosionSound);
}

void GadgetMine::OnSpawned(Engine::Vector3 position)
{
    m_ScanTime = 0;
    if (Engine::SceneObject* effect = m_Effect.Get(); effect && Settings())
    {
        // The effect shows the trigger radius. The blast of a plain mine uses DamageRadius, which
        // is a separate value.
        const float r = Settings()->Radius();
        effect->GetTransform().SetLocalScale({r, r, r});
    }
    std::shared_ptr<Engine::AudioClip> clip = m_PlaceSound.Shared();
    const Gameplay::GameplayDirector* director = GameplayDirector();
    if (AudioManager* audio = director ? director->GetAudioManager() : nullptr; audio && clip)
        audio->Play(clip, position, 0, 1, 10);
}

void GadgetMine::OnFrame(float dt)
{
    m_ScanTime -= dt;
    if (m_ScanTime > 0) return;
    // Reset before the checks below, so a mine without director or settings also waits a full
    // interval between attempts.
    m_ScanTime = SCAN_INTERVAL;
    const Gameplay::GameplayDirector* director = GameplayDirector();
    if (!director || !Settings()) return;
    const float radius = Settings()->Radius();
    const Engine::Vector3 at = Position();
    for (Enemy* enemy : director->Enemies())
        if (enemy && enemy->IsAlive() && (enemy->Position() - at).SqrMagnitude() <= radius * radius)
        {
            // One enemy in reach is enough. The loop must end here, since the blast can despawn
            // enemies and change the list being walked.
            Explode();
            return;
        }
}

void GadgetMine::Explode()
{
    // Wiring may call it on a mine that is not out.
    if (!GetSceneObject()->ActiveInHierarchy()) return;
    // The effect comes first because it reads the position, owner and settings of a gadget that is
    // still out. Subclasses replace OnExplode alone and keep this order.
    OnExplode();
    Despawn();
}

void GadgetMine::OnEnemyTriggerEnter(Enemy* enemy)
{
    // A dead enemy's body entering the trigger does not set the mine off.
    if (Engine::IsAlive(enemy) && enemy->IsAlive()) Explode();
}

void GadgetMine::OnExplode()
{
    const auto* settings = TypedSettings();
    const Gameplay::GameplayDirector* director = GameplayDirector();
    // Leaves out the blast, sound and noise together; Explode still despawns the mine.
    if (!settings || !director) return;
    BlastEnemies(*this, settings->DamageRadius());
    PlayOneShot3D(m_ExplosionSound, 5, 30);
    // The noise draws guards to the place of the blast. It is placed after the damage, and the
    // stun mine places none.
    if (AttractiveObjectManager* noise = director->GetAttractiveObjectManager())
        noise->PlaceAttractiveObject(Position(), 30, 0);
}

void GadgetStunMine::OnExplode()
{
    if (!Settings()) return;
    StunEnemies(*this, Settings()->Radius());
    PlayOneShot3D(m_ExplosionSound, 5, 30);
}

// ---- portable hiding place ----

void PortableHidingPlaceGadget::Reflect(Engine::FieldVisitor& v)
{
    PlaceableGadget::Reflect(v);
    NJ_FIELD(v, m_HidingPlaceTemplates);
}

void PortableHidingPlaceGadget::OnInitialize()
{
    // Chosen once per gadget object, so a reused one keeps the same hiding place. An empty list
    // gives a negative index and the gadget has no place to offer.
    const int index = Game::CollectionExtensions::GetRandomElementIndex(m_HidingPlaceTemplates);
    if (index < 0) return;
    Engine::SceneObject* copy = Engine::Templates::Instantiate(m_HidingPlaceTemplates[static_cast<size_t>(index)],
                                                               GetSceneObject(), GetSceneObject()->GetScene());
    auto* place = copy ? copy->GetComponent<HidingInteractiveObject>() : nullptr;
    if (!place)
    {
        // A template without the hiding component is of no use, and the copy would otherwise stay
        // attached to the gadget.
        if (copy) Engine::Destroy(copy);
        return;
    }
    copy->GetTransform().SetLocalPosition(Engine::Vector3::Zero());
    copy->GetTransform().SetLocalRotation(Engine::Quaternion::Identity());
    // Switched off so that the place does not block enemy navigation.
    if (auto* obstacle = copy->GetComponentInChildren<Engine::NavMeshObstacle>(true)) obstacle->SetEnabled(false);
    m_HidingPlaceColliders.clear();
    for (Engine::Collider* collider : copy->GetComponentsInChildren<Engine::Collider>(true))
    {
        m_HidingPlaceColliders.emplace_back(collider);
        // Box sizes are full lengths and the overlap test takes halves: a box of (1, 2, 1) gives
        // (0.5, 1, 0.5). With several solid boxes the last one found counts.
        if (auto* box = dynamic_cast<Engine::BoxCollider*>(collider); box && !box->IsTrigger())
            m_BoundsExtents = box->Size() * 0.5f;
    }
    m_HidingPlace.Reset(place);
    if (Gameplay::GameplayDirector* director = GameplayDirector()) director->RegisterGameplayObject(place);
    copy->SetActive(false);
}

bool PortableHidingPlaceGadget::OnCanSpawn(Engine::Vector3 position, Engine::Quaternion rotation)
{
    if (!PlaceableGadget::OnCanSpawn(position, rotation)) return false;
    const auto* player = dynamic_cast<const Player*>(Owner());
    // Raised by half the height so that the box stands on the ground instead of being half sunk
    // into it: at y = 0 with a half height of 1, the centre is at y = 1.
    m_BoundsCenter = position + Engine::Vector3(0, m_BoundsExtents.y, 0);
    using Game::Gameplay::Utils::LayerMasks;
    constexpr int mask = LayerMasks::Default | LayerMasks::Enemy | LayerMasks::Interaction | LayerMasks::Pickup;
    std::array<Engine::Collider*, 8> hits{};
    const int count = Engine::Physics::OverlapBox(m_BoundsCenter, m_BoundsExtents, hits, rotation, mask,
                                                  Engine::EQueryTriggerInteraction::Ignore);
    // The place's own colliders (inactive until now) and the player never block.
    for (int i = 0; i < count; ++i)
    {
        const Engine::Collider* hit = hits[static_cast<size_t>(i)];
        const bool own = std::any_of(m_HidingPlaceColliders.begin(), m_HidingPlaceColliders.end(),
                                     [hit](const Engine::Ref<Engine::Collider>& c) { return c.Get() == hit; });
        if (!own && !(player && hit == player->Collider())) return false;
    }
    return true;
}

void PortableHidingPlaceGadget::OnSpawned(Engine::Vector3)
{
    HidingInteractiveObject* place = m_HidingPlace.Get();
    if (!place) return;
    // Must precede the activation, or the colliders would appear around the player and push him
    // out.
    IgnorePlayerCollisions(place->GetSceneObject(), Owner());
    place->GetSceneObject()->SetActive(true);
    Agent* owner = Owner();
    // Puts the owner inside right away; activation comes first because the place has to be live to
    // be used.
    place->Interact(owner);
    Messages::Send(MessageID::InteractiveObject::Enter, place, owner);
}

void PortableHidingPlaceGadget::OnDespawned()
{
    if (HidingInteractiveObject* place = m_HidingPlace.Get()) place->GetSceneObject()->SetActive(false);
}

// ---- teleport beacon ----

void TeleportingPlacableGadget::OnSpawned(Engine::Vector3) { IgnorePlayerCollisions(GetSceneObject(), Owner()); }

EItemActivationResult TeleportingPlacableGadget::OnToggleOff()
{
    // Position, owner and direction are read while the beacon is still out, as Despawn hands it
    // back to the pool.
    const Engine::Vector3 at = Position();
    Agent* owner = Owner();
    Engine::Vector3 forward = owner ? owner->Forward() : Forward();
    // Keeps the player upright on arrival: a forward of (0.6, -0.8, 0) flattens to (0.6, 0, 0) and
    // normalises to (1, 0, 0). Looking straight up or down leaves almost no length to normalise,
    // so the z axis is used.
    forward.y = 0;
    forward = forward.SqrMagnitude() > 1e-10f ? forward.Normalized() : Engine::Vector3(0, 0, 1);
    Despawn();
    if (auto* player = dynamic_cast<Player*>(owner)) player->TeleportTo(at, forward, true, true);
    return EItemActivationResult::ToggleOff;
}

} // namespace Game::Gameplay
