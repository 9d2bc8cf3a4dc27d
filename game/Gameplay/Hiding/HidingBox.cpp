/*
 * Lets the player wear a box as a moving hiding place. The trigger callbacks remember the player
 * while he is in the area; Use then attaches the box to him and hands over the camera, and Leave
 * puts the box down where he stands. Each frame the box updates its highlight and, after Leave,
 * waits for him to get clear before it collides with him again. A box invalidated while worn is
 * destroyed only when he leaves it, and a destroyed box can no longer be used.
 */
#include "game/Gameplay/Hiding/HidingBox.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/InteractiveObjects/DoorInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/OpenableInteractiveObject.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(HidingBox, "Game.Gameplay.HidingBox", GameplayObject);

namespace
{
// Accepts null, so a box may lack any of its state objects.
void Show(Engine::SceneObject* o, bool active)
{
    if (o) o->SetActive(active);
}
} // namespace

void HidingBox::Reflect(Engine::FieldVisitor& v)
{
    GameplayObject::Reflect(v);
    NJ_FIELD(v, m_CameraHolder);
    NJ_FIELD(v, m_UsingState);
    NJ_FIELD(v, m_PlacedState);
    NJ_FIELD(v, m_DestroyedState);
    NJ_FIELD(v, m_FOV);
    NJ_FIELD(v, m_VerticalLookMax);
    NJ_FIELD(v, m_Sound);
    NJ_FIELD(v, m_HighlightEffect);
    NJ_FIELD(v, m_EffectRange);
}

void HidingBox::OnInitialize()
{
    Engine::SceneObject* object = GetSceneObject();
    // Use moves the box under the player; Leave needs this parent to put it back.
    m_ParentOrg.Reset(object->Parent());
    m_Animator.Reset(object->GetComponent<Engine::Animator>());
    m_NavMeshObstacle.Reset(object->GetComponentInChildren<Engine::NavMeshObstacle>(true));
    m_Colliders.clear();
    // Inactive children are included, so that destroying the box also disables colliders belonging
    // to a state that is hidden now.
    for (Engine::Collider* c : object->GetComponentsInChildren<Engine::Collider>(true))
        m_Colliders.emplace_back(c);
    if (Gameplay::GameplayDirector* director = Director())
        if (EffectManager* effects = director->GetEffectManager())
            effects->RegisterEffect(m_HighlightEffect.Effect);
    // The first solid box collider on the object itself stands for the body of the box: it is the
    // one that ignores the player after Leave, and its width decides when that ends.
    m_PhysicsCollider.Reset(nullptr);
    for (Engine::BoxCollider* box : object->GetComponents<Engine::BoxCollider>())
        if (!box->IsTrigger())
        {
            m_PhysicsCollider.Reset(box);
            break;
        }
    m_SpeedParamID = Engine::Animator::StringToHash("Speed");
    m_IdleParamID = Engine::Animator::StringToHash("Idle");
    ShowPlacedState();
}

void HidingBox::CleanUp()
{
    Messages::Send(MessageID::HidingPlace::AreaLeave, this);
    m_Player.Reset();
}

bool HidingBox::CanUse() const
{
    Gameplay::Player* player = m_Player.Get();
    ComponentPlayerController* controller = player ? player->PlayerController() : nullptr;
    // Standing room is needed to put the box on; a player without a controller counts as having
    // it.
    return player && (!controller || controller->CanStand());
}

void HidingBox::Use(Gameplay::Player* player)
{
    if (m_IsInvalidated || m_IsDestroyed || !player) return;
    ComponentPlayerController* controller = player->PlayerController();
    if (controller && !controller->CanStand()) return;
    if (controller && controller->IsCrouching()) controller->StandUp();
    m_IsPlayerInside = true;
    // Ends the distance check that OnFrame may still be running if he puts the box on again before
    // stepping clear of it.
    m_IsPlayerCollisionIgnored = false;
    player->SetCameraParent(CameraHolder(), m_FOV, 150);

    Engine::SceneObject* object = GetSceneObject();
    object->SetParent(player->GetSceneObject(), true);
    Engine::Vector3 forward = player->Forward();
    // Flattened so the box stays upright whatever the pitch: (0.6, -0.8, 0) becomes (0.6, 0, 0)
    // and then (1, 0, 0). If nothing is left, the vector cannot be normalised and the box keeps
    // its facing.
    forward.y = 0;
    if (forward.SqrMagnitude() > 0) GetTransform().SetForward(forward.Normalized());
    // Must follow SetParent: only as a child of the player does a local zero mean his own
    // position.
    GetTransform().SetLocalPosition({});

    ShowUsingState();
    if (m_Sound)
        if (Gameplay::GameplayDirector* director = Director())
            if (GUI::Frontend* frontend = director->Frontend())
                if (Engine::AudioSource* audio = frontend->AudioSource())
                    audio->PlayOneShot(m_Sound.Shared());
    if (PlayerCamera* camera = player->PlayerCamera()) camera->SetIsActiveHeadBob(false);
    // Leave switches the obstacle off again, so a box lying on the ground after use does not block
    // navigation.
    if (Engine::NavMeshObstacle* obstacle = m_NavMeshObstacle.Get()) obstacle->SetEnabled(true);
    Messages::Send(MessageID::HidingPlace::PlayerEnter, this);
}

void HidingBox::Leave(Gameplay::Player* player)
{
    // Taken off once: a respawn both leaves the place and exits the object.
    if (m_IsDestroyed || !player || !m_IsPlayerInside) return;
    ComponentPlayerController* controller = player->PlayerController();
    // Without room to stand nothing changes and he stays inside; the caller gets no result to tell
    // it so.
    if (controller && !controller->CanStand()) return;
    m_IsPlayerInside = false;
    player->ReturnCamera();
    // The world pose is kept, so the box stays where he took it off instead of jumping to its old
    // place.
    GetSceneObject()->SetParent(m_ParentOrg.Get(), true);
    if (PlayerCamera* camera = player->PlayerCamera()) camera->SetIsActiveHeadBob(true);
    Messages::Send(MessageID::HidingPlace::PlayerLeave, this);
    ShowPlacedState();
    // The box now stands right on top of the player. Ignoring the collision lets him walk out of
    // it, and OnFrame turns it back on.
    IgnorePlayerCollision(true);
    if (Engine::NavMeshObstacle* obstacle = m_NavMeshObstacle.Get()) obstacle->SetEnabled(false);
    // Comes last, because the camera, the parent and the leave message must be settled first, and
    // the destroyed look has to replace the placed one shown above.
    if (m_IsInvalidated) SetDestroyedState();
}

void HidingBox::IgnorePlayerCollision(bool ignore)
{
    Gameplay::GameplayDirector* director = Director();
    Gameplay::Player* player = director ? director->GetPlayer() : m_Player.Get();
    Engine::Collider* own = player ? player->Collider() : nullptr;
    if (own && m_PhysicsCollider.Get())
        Engine::Physics::IgnoreCollision(own, m_PhysicsCollider.Get(), ignore);
    // Set even when there was no collider to change; OnFrame goes by this flag alone to decide
    // whether to check the distance.
    m_IsPlayerCollisionIgnored = ignore;
}

void HidingBox::ShowPlacedState()
{
    if (m_IsDestroyed) return;
    // The parameter is checked first, as the box may have an animator without it.
    if (Engine::Animator* animator = m_Animator.Get(); animator && animator->HasParameter(m_IdleParamID))
        animator->SetBool(m_IdleParamID, false);
    Show(m_PlacedState.Get(), true);
    Show(m_UsingState.Get(), false);
}

void HidingBox::ShowUsingState()
{
    if (m_IsDestroyed) return;
    Show(m_UsingState.Get(), true);
    Show(m_PlacedState.Get(), false);
    if (Engine::Animator* animator = m_Animator.Get(); animator && animator->HasParameter(m_IdleParamID))
        animator->SetBool(m_IdleParamID, true);
}

void HidingBox::SetDestroyedState()
{
    // Set before the colliders go off: should that raise a trigger exit, OnTriggerExit returns
    // early and the area is reported left only once.
    m_IsDestroyed = true;
    StopHighlight();
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetEnabled(false);
    Show(m_PlacedState.Get(), false);
    Show(m_UsingState.Get(), false);
    Show(m_DestroyedState.Get(), true);
    for (const Engine::Ref<Engine::Collider>& c : m_Colliders)
        if (Engine::Collider* collider = c.Get()) collider->SetEnabled(false);
    Messages::Send(MessageID::HidingPlace::AreaLeave, this);
    m_Player.Reset();
}

void HidingBox::OnFrame(float dt)
{
    if (m_IsDestroyed || !IsInitialized()) return;
    UpdateHighlight(dt);
    if (!m_IsPlayerCollisionIgnored) return;
    Gameplay::GameplayDirector* director = Director();
    Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    Engine::BoxCollider* box = m_PhysicsCollider.Get();
    if (!player || !box) return;
    const Engine::CharacterController* cc = player->CharacterController();
    const float width = box->Size().x * GetTransform().LossyScale().x;
    // Uses the full scaled width rather than half of it, which leaves room to spare. A box 1 wide
    // at scale 1.2 and a player of radius 0.4 need 1.2 + 0.4 + 0.1 = 1.7 between their positions.
    const float needed = width + (cc ? cc->Radius() : 0) + 0.1f;
    if (Engine::Vector3::Distance(player->Position(), BaseBehaviour::Position()) >= needed)
        IgnorePlayerCollision(false);
}

void HidingBox::OnLateFrame(float)
{
    if (m_IsDestroyed || !m_IsPlayerInside) return;
    Gameplay::Player* player = m_Player.Get();
    Engine::Animator* animator = m_Animator.Get();
    // Passes on the wearer's speed, so the box can be animated to match his movement.
    if (player && animator && animator->HasParameter(m_SpeedParamID))
        animator->SetFloat(m_SpeedParamID, player->Velocity().Magnitude());
}

void HidingBox::UpdateHighlight(float dt)
{
    if (!Director() || m_HighlightEffect.Effect.IsEmpty()) return;
    // Tested before the timer, so the highlight goes out in the first frame after he puts the box
    // on.
    if (m_IsPlayerInside)
    {
        StopHighlight();
        return;
    }
    m_EffectCheckTimer -= dt;
    if (m_EffectCheckTimer > 0) return;
    // Range and direction are tested only once per interval, so the highlight may follow the
    // player slightly late.
    m_EffectCheckTimer = EFFECT_CHECK_TIME;
    if (m_EffectRange <= 0) return;
    Gameplay::Player* player = Director()->GetPlayer();
    bool near = false;
    if (player)
    {
        const Engine::Vector3 to = BaseBehaviour::Position() - player->Position();
        // The box must lie in the half space ahead of him. Facing +z, a box at (3, 0, 1) from him
        // gives about 0.32 and lights up; at (3, 0, -1) it gives -0.32 and does not.
        near =
            to.Magnitude() <= m_EffectRange && Engine::Vector3::Dot(player->Forward(), to.Normalized()) >= 0;
    }
    if (near)
        StartHighlight();
    else
        StopHighlight();
}

void HidingBox::StartHighlight()
{
    // Called on every successful check, but an effect still held here is not started again.
    if (m_RunningEffect) return;
    Gameplay::GameplayDirector* director = Director();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    GameplayEffect* effect = effects ? effects->GetEffect(m_HighlightEffect.Effect) : nullptr;
    if (!effect) return;
    m_RunningEffect.Reset(effect);
    // Without a marker object the effect appears at the box itself.
    const Engine::SceneObject* at = m_HighlightEffect.Position.Get();
    effect->Activate(at ? at->GetTransform().Position() : BaseBehaviour::Position());
}

void HidingBox::StopHighlight()
{
    GameplayEffect* effect = m_RunningEffect.Get();
    m_RunningEffect.Reset(nullptr);
    // An effect that has run out by itself is only forgotten, not deactivated.
    if (effect && !effect->IsFinished()) effect->Deactivate();
}

void HidingBox::OnTriggerEnter(Engine::Collider* other)
{
    if (m_IsDestroyed || !other || !other->GetSceneObject()->CompareTag("Player")) return;
    Gameplay::GameplayDirector* director = Director();
    // The director's player is preferred; the search up from the collider serves scenes without a
    // director.
    m_Player.Reset(director ? director->GetPlayer() : other->GetComponentInParent<Gameplay::Player>());
    Messages::Send(MessageID::HidingPlace::AreaEnter, this);
}

void HidingBox::OnTriggerExit(Engine::Collider* other)
{
    if (m_IsDestroyed || !other || !other->GetSceneObject()->CompareTag("Player")) return;
    // Sent while the player is still remembered, so a handler that runs at once can still find him
    // through the box.
    Messages::Send(MessageID::HidingPlace::AreaLeave, this);
    m_Player.Reset();
}

Engine::Transform* HidingBox::Transform() const
{
    Engine::SceneObject* o = GetSceneObject();
    return o ? &o->GetTransform() : nullptr;
}

Engine::Transform* HidingBox::CameraHolder() const
{
    Engine::SceneObject* o = m_CameraHolder.Get();
    // Without a holder of its own the camera is attached to the box.
    return o ? &o->GetTransform() : Transform();
}

bool HidingBox::CanInteractWith(IInteractiveObject* object) const
{
    // Doors and openable objects are the only kinds accepted; null matches neither and gives
    // false.
    return dynamic_cast<DoorInteractiveObject*>(object) || dynamic_cast<OpenableInteractiveObject*>(object);
}

// Sets the player without the trigger volume, and without the message that entering it sends;
// CanUse and the speed animation then work with him.
void HidingBox::SetPlayer(Gameplay::Player* player) { m_Player.Reset(player); }

} // namespace Game::Gameplay
