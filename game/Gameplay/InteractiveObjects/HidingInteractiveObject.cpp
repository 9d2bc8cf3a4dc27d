/*
 * Moves a player into and out of a container by toggling on m_Player: a use while it is empty
 * parents the camera and enters, and a use while it is set asks the occupant to leave. Leave does
 * the real exit work: it returns the camera, looks for a free spot, teleports the player, and then
 * clears the occupant and restores the holder. The holder's forward links the two halves, since
 * entering turns it to the player's view and the exit search probes along it. OnUpdate separately
 * shows or hides the mark from the player's distance.
 */
#include "game/Gameplay/InteractiveObjects/HidingInteractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Hiding/HidingMark.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(HidingInteractiveObject, "Game.Gameplay.HidingInteractiveObject", AnimatedInteractiveObject);

void HidingInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    AnimatedInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_CameraHolder);
    NJ_FIELD(v, m_VerticalLookMax);
    NJ_FIELD(v, m_MarkDistance);
    NJ_FIELD(v, m_EnterEffect);
    NJ_FIELD(v, m_LeaveEffect);
}

void HidingInteractiveObject::OnInitialized()
{
    AnimatedInteractiveObject::OnInitialized();
    // Entering turns the holder to the player's view, so its resting rotation is kept here for
    // Leave to put back.
    if (Engine::Transform* holder = CameraHolder()) m_OriginalRotation = holder->Rotation();
    m_Mark.Reset(GetSceneObject()->GetComponentInChildren<HidingMark>(true));
    if (HidingMark* mark = m_Mark.Get()) mark->Initialize();
    if (Gameplay::GameplayDirector* director = Director())
        if (EffectManager* effects = director->GetEffectManager())
        {
            effects->RegisterEffect(m_EnterEffect);
            effects->RegisterEffect(m_LeaveEffect);
        }
}

Engine::Transform* HidingInteractiveObject::CameraHolder() const
{
    Engine::SceneObject* holder = m_CameraHolder.Get();
    // Without a holder the object's own transform serves, so entering then turns the container
    // itself until Leave restores it.
    return holder ? &holder->GetTransform() : &GetTransform();
}

void HidingInteractiveObject::ShowEffect(const Engine::AssetRef<Engine::SceneTemplate>& effect)
{
    if (effect.IsEmpty()) return;
    Gameplay::GameplayDirector* director = Director();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    if (GameplayEffect* copy = effects ? effects->GetEffect(effect) : nullptr)
        copy->Activate(CameraHolder()->Position());
}

void HidingInteractiveObject::OnInteraction(Agent* agent)
{
    AnimatedInteractiveObject::OnInteraction(agent);
    // The occupant decides, whoever the agent is: a use while somebody is inside takes that player
    // out. m_Player is not cleared here but in Leave.
    if (Gameplay::Player* inside = m_Player.Get())
    {
        inside->LeaveHidingPlace(this);
        ShowEffect(m_LeaveEffect);
        return;
    }
    Gameplay::Player* player = dynamic_cast<Gameplay::Player*>(agent);
    // An agent that is not a player leaves this empty, and nothing is entered.
    m_Player.Reset(player);
    if (!player) return;
    Engine::Vector3 forward = player->Forward();
    forward.y = 0;
    // The flattened direction keeps the holder level. Looking straight up or down leaves a zero
    // vector with no direction to normalise, and the holder then keeps its rotation.
    if (forward.SqrMagnitude() > 0) CameraHolder()->SetForward(forward.Normalized());
    player->SetCameraParent(CameraHolder(), 0, 150);
    player->UseHidingPlace(this);
    ShowEffect(m_EnterEffect);
    m_IsPlayerInside = true;
}

void HidingInteractiveObject::Use(Gameplay::Player*)
{
    Messages::Send(MessageID::HidingPlace::PlayerEnter, this);
}

void HidingInteractiveObject::Leave(Gameplay::Player* player)
{
    // A null player stands for the current occupant. With neither, nothing is moved and no message
    // is sent.
    if (!player) player = m_Player.Get();
    if (!player) return;
    player->ReturnCamera();
    // Read while the holder is still turned. The exit search uses the same forward, so the
    // rotation may be restored only after both.
    const Engine::Vector3 exitDirection = CameraHolder()->Forward().Normalized();
    Engine::Vector3 spot;
    if (TryToFindExitLocation(spot))
        player->TeleportTo(spot, exitDirection, false, false);
    else
        player->TeleportTo(player->Position(), exitDirection, false, false);
    // The occupant and the flag are cleared before the messages, so listeners find the place
    // empty. The local pointer still names the player who left.
    m_Player.Reset(nullptr);
    CameraHolder()->SetRotation(m_OriginalRotation);
    m_IsPlayerInside = false;
    Messages::Send(MessageID::HidingPlace::PlayerLeave, this);
    Messages::Send(MessageID::InteractiveObject::Leave, this, player);
}

void HidingInteractiveObject::Exit(Gameplay::Player* player)
{
    if (player) player->LeaveHidingPlace(this);
    ShowEffect(m_LeaveEffect);
}

bool HidingInteractiveObject::BelongsToMe(const Engine::Collider* collider) const
{
    // Walks up the parents, so a collider on a nested child counts as the container's own. A null
    // collider belongs to nobody.
    for (const Engine::SceneObject* o = collider ? collider->GetSceneObject() : nullptr; o; o = o->Parent())
        if (o == GetSceneObject()) return true;
    return false;
}

bool HidingInteractiveObject::TryToFindExitLocation(Engine::Vector3& spot)
{
    using Utils::LayerMasks;
    Engine::Vector3 direction = CameraHolder()->Forward().Normalized();
    direction.y = 0;
    const Engine::Vector3 origin = CameraHolder()->Position();
    const int ahead = Engine::Physics::RaycastAll(origin, direction, m_Hits, 2,
                                                  LayerMasks::Breakable | LayerMasks::Default |
                                                      LayerMasks::Enemy | LayerMasks::Interaction,
                                                  Engine::EQueryTriggerInteraction::Ignore);
    if (ahead > 1) return false;
    // A single hit is accepted when it is the container's own collider, as the ray starts at the
    // holder and may meet its wall. Two or more hits refuse the exit whatever they belong to.
    if (ahead == 1 && !BelongsToMe(m_Hits[0].GetCollider())) return false;

    const Gameplay::GameplayDirector* director = Director();
    const Gameplay::Player* player = director ? director->GetPlayer() : m_Player.Get();
    const Engine::CharacterController* cc = player ? player->CharacterController() : nullptr;
    // Without a character controller the spot is tested for a body 2 m tall with a radius of 0.25
    // m.
    const float h = cc ? cc->Height() : 2.0f;
    const float r = cc ? cc->Radius() : 0.25f;
    // Six distances are tried, the farthest first: 2, 1.75, 1.5, 1.25, 1 and 0.75. The loop ends
    // at 0.5, which fails the test, and the first free spot wins.
    for (float t = 2.0f; t > 0.5f; t -= 0.25f)
    {
        const int count = Engine::Physics::SphereCastAll(
            origin + direction * t, 0.05f, Engine::Vector3::Down(), m_Hits, 3, LayerMasks::Default,
            Engine::EQueryTriggerInteraction::Ignore, Engine::EHitOrder::ByDistance);
        // A start overlap has no point: the nearest hit below the start decides.
        const Engine::RaycastHit* floor = nullptr;
        for (int i = 0; i < count && !floor; ++i)
            if (m_Hits[static_cast<size_t>(i)].Distance() > 0) floor = &m_Hits[static_cast<size_t>(i)];
        if (!floor) continue;
        // Raised 5 cm so that the capsule does not rest on the floor's surface.
        const Engine::Vector3 p = floor->Point() + Engine::Vector3::Up() * 0.05f;
        // The end points lie one radius inside the body's ends. For a height of 2 and a radius of
        // 0.25 they are 0.25 and 1.75 above p, and the capsule spans 0 to 2.
        const int blocked = Engine::Physics::OverlapCapsule(
            p + Engine::Vector3::Up() * r, p + Engine::Vector3::Up() * (h - r), r, m_Colliders,
            LayerMasks::TargetOfPlayersProjectiles, Engine::EQueryTriggerInteraction::Ignore);
        if (blocked == 0)
        {
            spot = p;
            return true;
        }
    }
    return false;
}

void HidingInteractiveObject::OnUpdate(float dt)
{
    // The base update may destroy this object, so the reference is tested before the mark is read.
    Engine::Ref<HidingInteractiveObject> self(this);
    AnimatedInteractiveObject::OnUpdate(dt);
    if (!self) return;
    HidingMark* mark = m_Mark.Get();
    if (!mark) return;
    if (m_IsPlayerInside)
    {
        mark->Hide();
        return;
    }
    // The timer stands still while a player is inside, so after an exit the mark waits out what
    // was left of the interval.
    m_VisibilityCheckTimer -= dt;
    if (m_VisibilityCheckTimer > 0) return;
    m_VisibilityCheckTimer = MARK_CHECK_TIME;
    const Gameplay::GameplayDirector* director = Director();
    const Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    // The base class's position is named outright because InteractiveObject::Position may give the
    // attractive point instead.
    if (player && Engine::Vector3::Distance(player->Position(), BaseBehaviour::Position()) <= m_MarkDistance)
        mark->Show();
    else
        mark->Hide();
}

} // namespace Game::Gameplay
