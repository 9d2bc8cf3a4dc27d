/*
 * Carries a pickup from set-up to removal. Initialize must precede Spawn, which uses the director
 * and the colliders it caches. Take asks the kind's hook, starts the flight and tells the spawn
 * point; the flight is a routine that moves the object each frame and finally deactivates it. The
 * highlight is a single material float, shared by the proximity test, Take and the start and stop
 * calls, so the last writer wins.
 */
#include "game/Gameplay/Pickups/Pickup.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Objects/IGameplayComponent.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Spawn/SpawnPoints.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Pickup, "Game.Gameplay.Pickup", BaseBehaviour);

namespace
{
// Refilled by each Initialize, so two pickups never share materials.
std::vector<Engine::MeshRenderer*> s_Renderers;

// Drops the height, so the flight's end test compares directions on the ground plane alone.
Engine::Vector3 Flat(Engine::Vector3 v) { return {v.x, 0, v.z}; }
} // namespace

void Pickup::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_IgnorePlayerCollision);
    NJ_FIELD(v, m_FailedIcon);
    NJ_FIELD(v, m_FailedTextID);
    NJ_FIELD(v, m_EffectTemplate);
    NJ_FIELD(v, m_EffectOffset);
    NJ_FIELD(v, m_PickupSound);
    NJ_FIELD(v, m_RequiredItems);
}

void Pickup::Initialize(const Game::Settings::ItemSettings* settings, GameplayDirector* director)
{
    m_Settings = settings;
    m_Director.Reset(director);
    // Without game settings the range keeps its initial 0, and UpdateEffect then lights nothing.
    if (const Game::Settings::GameSettings* game = Game::Settings::SettingsManager::GameSettings())
        m_EffectRange = game->Pickups.EffectRange;

    Engine::SceneObject* object = GetSceneObject();
    m_Animator.Reset(object->GetComponent<Engine::Animator>());
    m_Colliders.clear();
    // The spawner initialises the pickup while its object is still switched off.
    for (Engine::Collider* c : object->GetComponentsInChildren<Engine::Collider>(true))
        m_Colliders.emplace_back(c);

    for (IGameplayComponent* component : object->GetComponentsInChildren<IGameplayComponent>(true))
        component->Initialize(director);

    if (director)
        if (EffectManager* effects = director->GetEffectManager()) effects->RegisterEffect(m_EffectTemplate);

    s_Renderers.clear();
    object->GetComponentsInChildren<Engine::MeshRenderer>(s_Renderers, true);
    m_HightlightMaterials.clear();
    for (Engine::MeshRenderer* renderer : s_Renderers)
        for (Engine::Material* material : renderer->GetMaterials())
            if (material && material->HasProperty(HintPropertyName))
                m_HightlightMaterials.push_back({Engine::Ref<Engine::Renderer>(renderer), material});
    // Emptied again so the shared list holds no renderer pointers between calls.
    s_Renderers.clear();

    // Called last, so a kind's override finds the colliders, components and materials ready.
    OnInitailized(settings);
}

void Pickup::Spawn(ItemSpawnPointBase* point)
{
    m_SpawnPoint.Reset(point);
    // Without a point the delay is 0, which makes UpdateDeactivation return at once.
    m_PickupDelay = point ? point->PickupDelay() : 0;
    m_EffectCheckTimer = EFFECT_CHECK_TIME;
    if (point)
        if (Engine::Transform* parent = point->Parent())
            GetSceneObject()->SetParent(parent->GetSceneObject(), true);

    // Works on pairs of the player's collider and each cached one, so the pickup still collides
    // with everything else.
    if (m_IgnorePlayerCollision)
    {
        GameplayDirector* director = m_Director.Get();
        Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
        if (!player)
            GameLog::Error("Player is NULL, can not ignore colliders");
        else if (Engine::Collider* own = player->Collider())
            for (const Engine::Ref<Engine::Collider>& c : m_Colliders)
                if (Engine::Collider* collider = c.Get()) Engine::Physics::IgnoreCollision(own, collider);
    }
    OnSpawned(point);
}

const std::vector<std::string>& Pickup::RequiredItems() const
{
    // A point's list wins even when it is empty; the pickup's own list counts only without a
    // point.
    if (ItemSpawnPointBase* point = m_SpawnPoint.Get()) return point->RequiredItems();
    return m_RequiredItems;
}

bool Pickup::CanTake() { return !m_IsFinished && OnCanTake(); }

bool Pickup::Take(Agent* owner)
{
    // The finished flag is tested first, so the kind's hook, which may have side effects, is not
    // asked again after a take.
    if (m_IsFinished || !OnCanTake()) return false;
    OnTake(owner);
    EnableHighlight(false);
    // Played from the taker, because the pickup itself is switched off when its flight ends.
    if (owner && m_PickupSound)
        if (Engine::AudioSource* audio = owner->Audio()) audio->PlayOneShot(m_PickupSound.Shared());
    if (ItemSpawnPointBase* point = m_SpawnPoint.Get()) point->ItemCollected();
    // Set only now, so IsTaken is still false while the kind's OnTake and the spawn point's
    // ItemCollected run.
    m_IsFinished = true;
    return true;
}

void Pickup::UpdatePickup(float deltaTime)
{
    if (!m_IsFinished) OnUpdate(deltaTime);
}

void Pickup::OnTake(Agent* owner)
{
    m_PickupOwner.Reset(owner);
    StartPickupRoutine();
}

void Pickup::StartPickupRoutine()
{
    // A second request during a flight is ignored, so two routines never move the same object.
    if (m_Routine.IsRunning()) return;
    if (!GetSceneObject()->ActiveInHierarchy())
    {
        // An inactive object runs no routine: it has nowhere to fly from.
        return;
    }
    m_Routine = StartRoutine(PickupRoutine());
}

Engine::Routine Pickup::PickupRoutine()
{
    SetColliders(false);
    // Any positive start value lets the loop run its first pass; the real value comes from the end
    // test below.
    float step = 1;
    while (step > 0)
    {
        Agent* owner = m_PickupOwner.Get();
        // A vanished taker ends the flight, and the object is still deactivated below.
        if (!owner) break;
        Engine::Vector3 forward = owner->GetTransform().Forward().Normalized();
        // Recomputed each frame because the taker moves and turns. With a target position of (0,
        // 1.5, 0) and a facing of +z, the goal is (0, 1, -1).
        Engine::Vector3 goal = owner->TargetPosition() - forward - Engine::Vector3::Up() * 0.5f;
        Engine::Vector3 position = Position();
        Engine::Vector3 d = (goal - position).Normalized();
        SetPosition(position + d * (PICKUP_SPEED * Engine::Time::DeltaTime()));
        // Positive while the pickup still flies against the taker's facing. If the taker faces +z,
        // a pickup ahead flies towards -z and gives 1; once past the goal it heads towards +z,
        // gives -1 and the loop ends.
        step = -Engine::Vector3::Dot(Flat(forward), Flat(d));
        co_await Engine::NextFrame{};
    }
    // Cleared before the object goes inactive, so IsFlying is already false by then.
    m_Routine = {};
    GetSceneObject()->SetActive(false);
}

void Pickup::ActivateEffect(Engine::Vector3 position)
{
    if (m_EffectTemplate.IsEmpty()) return;
    GameplayDirector* director = m_Director.Get();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    if (!effects) return;
    if (GameplayEffect* effect = effects->GetEffect(m_EffectTemplate))
        effect->Activate(position + m_EffectOffset);
}

void Pickup::EnableHighlight(bool enabled)
{
    // The renderer reference tells whether the raw material pointer beside it may still be used.
    for (const HighlightMaterial& h : m_HightlightMaterials)
        if (h.Renderer.Get()) h.Material->SetFloat(HintPropertyName, enabled ? 1.0f : 0.0f);
}

std::vector<Engine::Material*> Pickup::HighlightMaterials() const
{
    std::vector<Engine::Material*> out;
    for (const HighlightMaterial& h : m_HightlightMaterials)
        if (h.Renderer.Get()) out.push_back(h.Material);
    return out;
}

void Pickup::SetColliders(bool isActive)
{
    for (const Engine::Ref<Engine::Collider>& c : m_Colliders)
        if (Engine::Collider* collider = c.Get()) collider->SetEnabled(isActive);
}

void Pickup::UpdateEffect(float deltaTime)
{
    m_EffectCheckTimer -= deltaTime;
    if (m_EffectCheckTimer > 0) return;
    // Restarts in full and drops any overshoot: at 0.06 s a frame the timer reaches -0.04 on the
    // fourth frame, the test runs, and it counts from 0.2 again.
    m_EffectCheckTimer = EFFECT_CHECK_TIME;
    ItemSpawnPointBase* point = m_SpawnPoint.Get();
    // Leaving here, or for want of a player below, keeps the highlight as it was.
    if (m_EffectRange <= 0 || !point || point->EffectData().Effect.IsEmpty()) return;
    GameplayDirector* director = m_Director.Get();
    Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    if (!player) return;
    Engine::Vector3 toPickup = Position() - player->Position();
    // A product of 0 or more accepts 90 degrees to either side of the player's facing, whatever
    // the camera's field of view.
    bool near = toPickup.Magnitude() <= m_EffectRange &&
                Engine::Vector3::Dot(player->Forward().Normalized(), toPickup.Normalized()) >= 0;
    EnableHighlight(near);
}

void Pickup::UpdateDeactivation(float deltaTime)
{
    if (m_PickupDelay <= 0 || m_DeactivationTime == 0) return;
    m_DeactivationTime -= deltaTime;
    if (m_DeactivationTime >= 0) return;
    // Zero means no countdown is running, so the next call returns early instead of starting the
    // flight again.
    m_DeactivationTime = 0;
    // If no owner has been set, the routine leaves its loop on the first pass and simply switches
    // the object off.
    StartPickupRoutine();
    EnableHighlight(false);
}

void Pickup::ActivateAnimation()
{
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetBool("activate", true);
}

GUI::ECompassType Pickup::ItemType() const
{
    if (!m_Settings) return GUI::ECompassType::None;
    // The record's class decides: any record that is not an inventory item counts as loot.
    if (dynamic_cast<const Game::Settings::InventoryItemSettings*>(m_Settings))
        return GUI::ECompassType::InventoryItem;
    return GUI::ECompassType::Loot;
}

bool Pickup::IsActive() const
{
    Engine::SceneObject* o = GetSceneObject();
    // Looks at the object's own switch only, so a pickup under an inactive parent can still report
    // true.
    return o && o->ActiveSelf();
}

bool Pickup::Interact(Agent* agent)
{
    // An agent that is not a player, or a null one, fails the cast and takes nothing.
    Player* player = dynamic_cast<Player*>(agent);
    return player && player->TakeItem(this, false);
}

void Pickup::SetPickupOwner(Agent* owner) { m_PickupOwner.Reset(owner); }

} // namespace Game::Gameplay
