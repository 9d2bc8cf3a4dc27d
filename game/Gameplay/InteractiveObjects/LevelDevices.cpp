/*
 * Turns the use of a level prop into that prop's own outcome, following one pattern.
 * OnInitialized, where a device has it, finds the parts the device needs and registers its effects
 * with the director's effect manager; OnInteraction then acts on those parts and does without one
 * that is missing. Outcomes that outlast the use are ended elsewhere: the bear, the crowbar
 * wrapper and the held teleporter rely on callbacks that hold the device weakly, the cannon and
 * the held teleporter also count on OnUpdate, and the car leaves its ride on a further use or in
 * OnDeactivated.
 */
#include "game/Gameplay/InteractiveObjects/LevelDevices.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/wiring/Operations.h"
#include "game/Agents/Player.h"
#include "game/Animations/AnimBehaviour.h"
#include "game/Components/ComponentTools.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Objects/BreakableObject.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Gameplay/Objects/JumpingPad.h"
#include "game/Gameplay/Teleport/TeleportPoint.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

// The quoted name is a plain string apart from the C++ identifier, and the last argument repeats
// the base from the class declaration, so keep it in step when a device changes its parent.
NJ_REGISTER_TYPE(BearInteractiveObject, "Game.Gameplay.BearInteractiveObject", AnimatedInteractiveObject);
NJ_REGISTER_OPERATION(BearInteractiveObject, "PlaySound", &BearInteractiveObject::PlaySound);
NJ_REGISTER_TYPE(BreakableInteractiveObject, "Game.Gameplay.BreakableInteractiveObject", InteractiveObject);
NJ_REGISTER_TYPE(CannonInteractiveObject, "Game.Gameplay.CannonInteractiveObject", AnimatedInteractiveObject);
NJ_REGISTER_TYPE(CarRideInteractiveObject, "Game.Gameplay.CarRideInteractiveObject", AnimatedInteractiveObject);
NJ_REGISTER_TYPE(DestroyInteractiveObject, "Game.Gameplay.DestroyInteractiveObject", InteractiveObject);
NJ_REGISTER_TYPE(HangingInteractiveObject, "Game.Gameplay.HangingInteractiveObject", InteractiveObject);
NJ_REGISTER_TYPE(JumpingInteractiveObject, "Game.Gameplay.JumpingInteractiveObject", InteractiveObject);
NJ_REGISTER_TYPE(PokerTableInteractiveObject, "Game.Gameplay.PokerTableInteractiveObject", InteractiveObject);
NJ_REGISTER_TYPE(TeleportInteractiveObject, "Game.Gameplay.TeleportInteractiveObject", InteractiveObject);
NJ_REGISTER_TYPE(ToiletTeleportInteractiveObject, "Game.Gameplay.ToiletTeleportInteractiveObject",
                 TeleportInteractiveObject);

namespace
{
// A device without a director gets no manager here, and the effect helpers below then do nothing
// instead of failing.
EffectManager* Effects(const GameplayDirector* director)
{
    return director ? director->GetEffectManager() : nullptr;
}

void RegisterEffect(const GameplayDirector* director, const Engine::AssetRef<Engine::SceneTemplate>& effect)
{
    if (EffectManager* effects = Effects(director); effects && !effect.IsEmpty()) effects->RegisterEffect(effect);
}

// Shows nothing when there is no manager, when the reference is empty or when GetEffect yields no
// copy. Nothing is reported back, so a device's main action goes on either way.
void ShowEffect(const GameplayDirector* director, const Engine::AssetRef<Engine::SceneTemplate>& effect,
                Engine::Vector3 position)
{
    EffectManager* effects = Effects(director);
    GameplayEffect* copy = effects && !effect.IsEmpty() ? effects->GetEffect(effect) : nullptr;
    if (copy) copy->Activate(position);
}
} // namespace

// ---- bear ----

void BearInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    // The base fields are visited first and by this explicit call; without it they would be left
    // out for this class.
    AnimatedInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_GadgetID);
    NJ_FIELD(v, m_Teleport);
}

void BearInteractiveObject::OnInitialized()
{
    AnimatedInteractiveObject::OnInitialized();
    // Drops a hook left by an earlier initialization before looking for the roar again, since only
    // one behaviour is remembered and an older one could no longer be unhooked.
    Unhook();
    if (Engine::Animator* animator = Animator())
        for (AnimBehaviour* behaviour : animator->GetBehaviours<AnimBehaviour>())
            if (behaviour->State() == ROAR_STATE)
            {
                m_RoarBehaviour = behaviour;
                m_RoarAnimator.Reset(animator);
                behaviour->StateExit = [bear = Engine::Ref<BearInteractiveObject>(this)](AnimBehaviour*)
                {
                    if (BearInteractiveObject* b = bear.Get()) b->OnRoarEnded();
                };
                // Stops at the first behaviour with the roar's state number: a second match would
                // overwrite m_RoarBehaviour and leave the first one hooked.
                break;
            }
    // Hidden until OnRoarEnded shows it, so the way out appears only after the roar.
    if (Engine::SceneObject* teleport = m_Teleport.Get()) teleport->SetActive(false);
}

void BearInteractiveObject::OnDeinitialized() { Unhook(); }

void BearInteractiveObject::Unhook()
{
    // The behaviour is the animator's: touch it only while that animator lives.
    if (m_RoarBehaviour && m_RoarAnimator) m_RoarBehaviour->StateExit = nullptr;
    m_RoarBehaviour = nullptr;
    m_RoarAnimator.Reset(nullptr);
}

// Runs from the roar behaviour's StateExit. The teleport is shown before the gadget is looked up,
// so a wrong gadget id costs the player the gadget but not the way on.
void BearInteractiveObject::OnRoarEnded()
{
    if (Engine::SceneObject* teleport = m_Teleport.Get()) teleport->SetActive(true);
    const auto* gadget = Game::Settings::SettingsManager::GetSettings<Game::Settings::GadgetSettings>(m_GadgetID);
    if (!gadget)
    {
        GameLog::Warning("BearInteractiveObject: no gadget record \"" + m_GadgetID + "\"");
        return;
    }
    // The any holds a pointer to const settings, not a copy of them, so a receiver has to cast to
    // exactly that pointer type.
    Messages::Send(MessageID::Player::GadgetCollected, this, std::any(gadget));
}

// ---- breakable wrapper ----

void BreakableInteractiveObject::OnInitialized()
{
    m_BreakableObject.Reset(GetComponentInChildren<BreakableObject>(true));
}

// A missing breakable refuses the use just as a broken one does, because there is nothing left for
// the crowbar to open.
bool BreakableInteractiveObject::OnCanInteract(Agent*)
{
    const BreakableObject* breakable = m_BreakableObject.Get();
    return breakable && !breakable->IsBroken();
}

// Needs a player with tools; another agent, or a null one, fails the cast and the use has no
// effect. The result is not known here but arrives later in the tool's callback.
void BreakableInteractiveObject::OnInteraction(Agent* agent)
{
    auto* player = dynamic_cast<Player*>(agent);
    ComponentTools* tools = player ? player->Tools() : nullptr;
    if (!tools) return;
    tools->ActivateTool(EToolType::Crowbar,
                        [self = Engine::Ref<BreakableInteractiveObject>(this)](bool)
                        {
                            BreakableInteractiveObject* o = self.Get();
                            if (!o) return;
                            const BreakableObject* breakable = o->m_BreakableObject.Get();
                            // The tool's own bool is ignored and the breakable is looked up
                            // afresh: finished means really broken. A swing that did not break it,
                            // or a breakable that has gone meanwhile, leaves the flag false.
                            o->SetIsFinished(breakable && breakable->IsBroken());
                        });
}

// The end of a use clears the flag; setting it is left to the crowbar callback above.
void BreakableInteractiveObject::OnInteractionFinished(Agent*) { SetIsFinished(false); }

// ---- cannon ----

void CannonInteractiveObject::OnInitialized()
{
    AnimatedInteractiveObject::OnInitialized();
    m_PhysicsCollider.Reset(GetComponentInChildren<Engine::Collider>(false));
}

// Any agent's use runs the animated part, but only a player with a collider, at a cannon that has
// one too, gets the free passage. OnUpdate takes it back.
void CannonInteractiveObject::OnInteraction(Agent* agent)
{
    AnimatedInteractiveObject::OnInteraction(agent);
    auto* player = dynamic_cast<Player*>(agent);
    if (!player) return;
    Engine::Collider* own = m_PhysicsCollider.Get();
    Engine::Collider* theirs = player->Collider();
    if (!own || !theirs) return;
    // Only one ignored pair is remembered. A repeated use gives the old pair its collision back
    // first, or overwriting the references would leave that pair passing through each other for
    // good.
    if (m_IsPlayerCollisionIgnored) RestoreCollision();
    m_Player.Reset(player);
    m_PlayerCollider.Reset(theirs);
    Engine::Physics::IgnoreCollision(theirs, own, true);
    m_IsPlayerCollisionIgnored = true;
}

void CannonInteractiveObject::OnUpdate(float dt)
{
    // The base update may end with this object destroyed, so a weak reference is taken before it
    // and tested before members are read.
    Engine::Ref<CannonInteractiveObject> self(this);
    AnimatedInteractiveObject::OnUpdate(dt);
    if (!self || !m_IsPlayerCollisionIgnored) return;
    const Player* player = m_Player.Get();
    // A missing player or collider ends the ignore as well, so the flag cannot stay set with
    // nobody to measure. The distance runs between the two object positions, not the collider
    // surfaces: at 2.9 the passage stays open, at exactly 3 it closes.
    if (!player || !m_PlayerCollider || !m_PhysicsCollider ||
        Engine::Vector3::Distance(player->Position(), BaseBehaviour::Position()) >= RESTORE_DISTANCE)
        RestoreCollision();
}

// Clears the flag and the references even when a collider has gone and there is no pair left to
// switch back, so the next use starts clean.
void CannonInteractiveObject::RestoreCollision()
{
    Engine::Collider* own = m_PhysicsCollider.Get();
    Engine::Collider* theirs = m_PlayerCollider.Get();
    if (own && theirs) Engine::Physics::IgnoreCollision(theirs, own, false);
    m_IsPlayerCollisionIgnored = false;
    m_Player.Reset(nullptr);
    m_PlayerCollider.Reset(nullptr);
}

// ---- car ride ----

void CarRideInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    AnimatedInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_CameraHolder);
    NJ_FIELD(v, m_FOV);
    NJ_FIELD(v, m_VerticalLookMax);
}

// Null when no holder is set or it has gone; OnInteraction passes that on to SetCameraParent
// unchanged.
Engine::Transform* CarRideInteractiveObject::CameraHolder() const
{
    Engine::SceneObject* holder = m_CameraHolder.Get();
    return holder ? &holder->GetTransform() : nullptr;
}

// From Inactive, three uses by a player give Active, Inside and Active again, and a fourth seats
// him once more. Another agent can start the ride but neither enter it nor end it for the rider.
void CarRideInteractiveObject::OnInteraction(Agent* agent)
{
    AnimatedInteractiveObject::OnInteraction(agent);
    auto* player = dynamic_cast<Player*>(agent);
    switch (m_State)
    {
    case EState::Inactive:
        m_State = EState::Active;
        break;
    case EState::Active:
        if (!player) break;
        // State and rider are set before the player is told, so IsPlayerInside already answers
        // true while the camera moves and EnterObject runs.
        m_State = EState::Inside;
        m_Rider.Reset(player);
        player->SetCameraParent(CameraHolder(), m_FOV, FOV_SPEED);
        player->EnterObject(this);
        break;
    case EState::Inside:
        if (player) Exit(player);
        break;
    }
}

// Also runs with a null player, when the rider has gone: the camera and player steps are skipped,
// but the state is still reset and the leave message still goes out, carrying a null pointer. The
// state changes before the message, so its listeners already see the car as empty.
void CarRideInteractiveObject::Exit(Player* player)
{
    if (player)
    {
        player->ReturnCamera();
        player->ExitObject(this);
    }
    m_Rider.Reset(nullptr);
    m_State = EState::Active;
    Messages::Send(MessageID::InteractiveObject::Leave, this, player);
}

void CarRideInteractiveObject::OnDeactivated()
{
    if (m_State == EState::Inside)
    {
        // The whole exit, so the HUD hears the player leave as well.
        Engine::Ref<CarRideInteractiveObject> self(this);
        // Exit leaves the state at Active, which the last line then turns into Inactive. Its
        // message reaches outside code that may destroy the car, hence the check in between.
        Exit(m_Rider.Get());
        if (!self) return;
    }
    m_State = EState::Inactive;
}

// ---- destroying device ----

void DestroyInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_Effect);
}

void DestroyInteractiveObject::OnInitialized() { RegisterEffect(Director(), m_Effect); }

// The effect is a copy from the manager placed at this position, not a part of this object, so
// hiding the device does not hide it.
void DestroyInteractiveObject::OnInteraction(Agent*)
{
    ShowEffect(Director(), m_Effect, BaseBehaviour::Position());
    SetActive(false);
}

// ---- hanging object ----

void HangingInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_IsStatic);
}

void HangingInteractiveObject::OnInitialized() { m_Rigidbody.Reset(GetComponent<Engine::Rigidbody>()); }

void HangingInteractiveObject::OnInteraction(Agent*)
{
    if (m_IsStatic) return;
    if (Engine::Rigidbody* body = m_Rigidbody.Get())
    {
        // Both switches are needed: a kinematic body is not moved by gravity, and a free one
        // without gravity would just hang there.
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
}

// ---- jumping switch ----

void JumpingInteractiveObject::OnInitialized() { m_JumpingPad.Reset(GetComponentInChildren<JumpingPad>(true)); }

// Passes on whatever agent used it, not only a player, and leaves any choice among them to the
// pad.
void JumpingInteractiveObject::OnInteraction(Agent* agent)
{
    if (JumpingPad* pad = m_JumpingPad.Get()) pad->Activate(agent);
}

// ---- poker table ----

void PokerTableInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_Effect);
    NJ_FIELD(v, m_EffectPosition);
}

void PokerTableInteractiveObject::OnInitialized()
{
    RegisterEffect(Director(), m_Effect);
    // Removing the handler first means a repeated initialization leaves one subscription instead
    // of adding another.
    Messages::Unsubscribe(MessageID::Player::Spawned, this, &PokerTableInteractiveObject::OnPlayerSpawned);
    Messages::Subscribe(MessageID::Player::Spawned, this, &PokerTableInteractiveObject::OnPlayerSpawned);
}

void PokerTableInteractiveObject::OnDeinitialized()
{
    Messages::Unsubscribe(MessageID::Player::Spawned, this, &PokerTableInteractiveObject::OnPlayerSpawned);
}

// The chest is looked up at the spawn and not in OnInitialized, so a use before the first spawn
// shows the effect alone.
void PokerTableInteractiveObject::OnPlayerSpawned(Engine::Object*, const std::any&)
{
    m_Chest.Reset(GetComponentInChildren<LootChestInteractiveObject>(false));
    if (LootChestInteractiveObject* chest = m_Chest.Get()) chest->GetSceneObject()->SetActive(false);
}

void PokerTableInteractiveObject::OnInteraction(Agent*)
{
    const Engine::SceneObject* at = m_EffectPosition.Get();
    ShowEffect(Director(), m_Effect, at ? at->GetTransform().Position() : BaseBehaviour::Position());
    if (LootChestInteractiveObject* chest = m_Chest.Get()) chest->GetSceneObject()->SetActive(true);
}

// ---- teleporters ----

void TeleportInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_IgnoreChildren);
    NJ_FIELD(v, m_Destinations);
    NJ_FIELD(v, m_TeleportEffect);
    NJ_FIELD(v, m_EffectPosition);
}

void TeleportInteractiveObject::OnInitialized()
{
    RegisterEffect(Director(), m_TeleportEffect);
    // Emptied first so that a repeated initialization does not collect the same points again.
    m_TeleportPoints.clear();
    if (!m_IgnoreChildren)
        for (TeleportPoint* point : GetSceneObject()->GetComponentsInChildren<TeleportPoint>(false))
            m_TeleportPoints.emplace_back(point);
    for (const Engine::ObjectRef<TeleportPoint>& d : m_Destinations)
    {
        TeleportPoint* point = d.Get();
        if (!point) continue;
        // The check runs against the growing list, so it catches repeats within m_Destinations as
        // well as points already taken from the children. Children A and B with destinations B, C,
        // C give A, B, C, and no point is drawn more often for being listed twice.
        const bool listed = std::any_of(m_TeleportPoints.begin(), m_TeleportPoints.end(),
                                        [point](const Engine::Ref<TeleportPoint>& p) { return p.Get() == point; });
        if (!listed) m_TeleportPoints.emplace_back(point);
    }
}

void TeleportInteractiveObject::OnInteraction(Agent* agent)
{
    auto* player = dynamic_cast<Player*>(agent);
    if (!player) return;
    std::vector<TeleportPoint*> points;
    points.reserve(m_TeleportPoints.size());
    // Points may have been destroyed since initialization, so only live ones enter the draw, and
    // an empty result means there is nowhere to go.
    for (const Engine::Ref<TeleportPoint>& p : m_TeleportPoints)
        if (TeleportPoint* point = p.Get()) points.push_back(point);
    if (points.empty())
    {
        // Warns on the first failed use only; the flag is never cleared, so later uses stay
        // silent.
        if (!m_LoggedNoDestination)
            GameLog::Warning("TeleportInteractiveObject " + GetSceneObject()->Name() + ": no destination");
        m_LoggedNoDestination = true;
        return;
    }
    Engine::Ref<TeleportInteractiveObject> self(this);
    Messages::Send(MessageID::HUD::ScreenShade, this);
    if (!self) return;
    // Relies on the upper bound being exclusive: with three points the valid indices are 0, 1 and
    // 2.
    TeleportPoint* point = points[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(points.size())))];
    player->TeleportTo(point, false, false);
    if (m_TeleportEffect.IsEmpty()) return;
    const Engine::SceneObject* at = m_EffectPosition.Get();
    // Shown at the marker, or at the teleporter itself without one, not at the point that was
    // drawn.
    ShowEffect(Director(), m_TeleportEffect, at ? at->GetTransform().Position() : BaseBehaviour::Position());
}

void ToiletTeleportInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    TeleportInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_EffectTemplate);
    NJ_FIELD(v, m_ParticlePosition);
}

void ToiletTeleportInteractiveObject::OnInitialized()
{
    TeleportInteractiveObject::OnInitialized();
    RegisterEffect(Director(), m_EffectTemplate);
}

// A hold that starts while the last copy is still fading takes that copy up again; only without
// one is a new copy fetched. If none can be had, the hold goes on without particles.
void ToiletTeleportInteractiveObject::OnActivationProgressStarted()
{
    if (!m_ParticleEffect)
    {
        EffectManager* effects = Effects(Director());
        GameplayEffect* copy = effects && !m_EffectTemplate.IsEmpty() ? effects->GetEffect(m_EffectTemplate) : nullptr;
        if (!copy) return;
        m_ParticleEffect.Reset(copy);
        m_Particles.Reset(copy->GetComponentInChildren<Engine::ParticleSystem>(true));
    }
    const Engine::SceneObject* at = m_ParticlePosition.Get();
    // A copy that ends by its own lifetime goes back to its pool: forget it then.
    m_ParticleEffect->Activate(at ? at->GetTransform().Position() : BaseBehaviour::Position(), nullptr, 0,
                               [self = Engine::Ref<ToiletTeleportInteractiveObject>(this)](GameplayEffect* ended)
                               {
                                   ToiletTeleportInteractiveObject* o = self.Get();
                                   // An earlier copy may end after a newer one has taken its
                                   // place, so the references are dropped only if they still point
                                   // at the one that ended.
                                   if (o && o->m_ParticleEffect.Get() == ended)
                                   {
                                       o->m_ParticleEffect.Reset(nullptr);
                                       o->m_Particles.Reset(nullptr);
                                   }
                               });
    // A reused copy had its looping switched off when the previous hold ended, so it is switched
    // on at each start.
    if (Engine::ParticleSystem* particles = m_Particles.Get()) particles->SetLoop(true);
    // A negative timer means no countdown. Setting it here cancels a pending despawn that would
    // otherwise stop the effect in the middle of the new hold.
    m_DespawnEffectTimer = -1;
}

// Does not remove the effect: it stops looping and gets DESPAWN_DELAY seconds to play out, counted
// down in OnUpdate.
void ToiletTeleportInteractiveObject::OnActivationProgressEnded()
{
    if (!m_ParticleEffect) return;
    if (Engine::ParticleSystem* particles = m_Particles.Get()) particles->SetLoop(false);
    m_DespawnEffectTimer = DESPAWN_DELAY;
}

void ToiletTeleportInteractiveObject::OnUpdate(float dt)
{
    TeleportInteractiveObject::OnUpdate(dt);
    // The copy ended by itself and its callback cleared the reference, so a countdown still
    // running has nothing to stop.
    if (!m_ParticleEffect)
    {
        m_DespawnEffectTimer = -1;
        return;
    }
    if (m_DespawnEffectTimer < 0) return;
    // With the delay of 2 and steps of 0.5 the timer goes 1.5, 1, 0.5, 0, and the fourth update
    // despawns. A step that overshoots, such as 0.3 less 0.5, is held at 0 and ends in the same
    // update.
    m_DespawnEffectTimer = std::max(m_DespawnEffectTimer - dt, 0.0f);
    if (m_DespawnEffectTimer > 0) return;
    GameplayEffect* effect = m_ParticleEffect.Get();
    // The references are cleared before Deactivate, so if that call runs the ended callback, it
    // finds no match and changes nothing.
    m_ParticleEffect.Reset(nullptr);
    m_Particles.Reset(nullptr);
    m_DespawnEffectTimer = -1;
    effect->Deactivate();
}

} // namespace Game::Gameplay
