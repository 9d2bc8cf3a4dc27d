/*
 * Runs the player character: binds camera, controls, weapons and sensors, and turns spawning,
 * hiding, pickups, capture and death into changes of those parts plus messages to the rest of the
 * game. Hiding and entering objects share the current hiding place, the object the player is in,
 * and a hidden flag that may be cleared while both remain. Entering disarms the player and stops
 * head bob, and leaving restores both, so code that must end disarmed has to leave first. The
 * death fall and the stand-up share one routine handle, so neither starts while the other runs.
 */
#include "game/Agents/Player.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentFootSteps.h"
#include "game/Components/ComponentInventory.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Components/ComponentStamina.h"
#include "game/Components/ComponentStealthMeter.h"
#include "game/Components/ComponentTools.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Components/InteractiveObjectSensor.h"
#include "game/Components/PeekSensor.h"
#include "game/Components/SneakAttackSensor.h"
#include "game/Extensions/VectorExtensions.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Equipment/Equipment.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Managers/MoneyManager.h"
#include "game/Gameplay/Pickups/PickupGadget.h"
#include "game/Gameplay/Teleport/TeleportPoint.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Player, "Game.Gameplay.Player", Agent);

void Player::CustomSounds::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, TeleportSound);
    NJ_FIELD(v, PickupSoundChance);
    NJ_FIELD(v, PickupSounds);
}

Player::Player() { m_RequiredItems.reserve(64); }

Player::~Player() = default;

void Player::Reflect(Engine::FieldVisitor& v)
{
    Agent::Reflect(v);
    NJ_FIELD(v, m_CustomSounds);
}

// ---- lifecycle ----

void Player::OnInitialize()
{
    Agent::OnInitialize();
    m_Collider.Reset(GetComponent<Engine::Collider>());
    m_CharacterController.Reset(GetComponent<Engine::CharacterController>());
    Gameplay::GameplayDirector* director = GameplayDirector();
    m_PlayerCamera.Reset(director ? director->GetPlayerCamera() : nullptr);
    m_Equipment = std::make_unique<Gameplay::Equipment>();
    m_PlayerController.Reset(GetAgentComponent<ComponentPlayerController>());
    m_InteractionSensor.Reset(GetAgentComponent<InteractiveObjectSensor>());
    m_SneakAttackSensor.Reset(GetAgentComponent<Gameplay::SneakAttackSensor>());
    m_Inventory.Reset(GetAgentComponent<ComponentInventory>());
    m_Tools.Reset(GetAgentComponent<ComponentTools>());
    m_Footsteps.Reset(GetAgentComponent<ComponentFootSteps>());
    m_StealthMeter.Reset(GetAgentComponent<ComponentStealthMeter>());
    m_Stamina.Reset(GetAgentComponent<ComponentStamina>());
    m_PeakSensor.Reset(GetAgentComponent<PeekSensor>());
    m_Equipment->Initialize(this, director ? director->User() : nullptr);
    if (Gameplay::PlayerCamera* camera = m_PlayerCamera.Get()) camera->Initialize(this);
    // The checklist is a copy of the director's loot, by value, because TakeItem erases entries as
    // they are collected while the director's list stays whole.
    m_RequiredItems.clear();
    if (director)
        for (const Game::Settings::LootItem* item : director->LootItems())
            if (item) m_RequiredItems.push_back(*item);
}

void Player::OnInitialized() { Messages::Send(MessageID::Player::Initialized, this); }

void Player::OnSpawn(AgentSpawnPoint* point)
{
    (void)point;
    IsParalyzed = false;
    IsInvisible = false;
    IsSilent = false;
    m_CanInteract = true;
    if (Gameplay::PlayerCamera* camera = m_PlayerCamera.Get()) camera->OnPlayerSpawn();
    Arm();
}

void Player::OnRespawn(Gameplay::SpawnPoint* point)
{
    HidingBox* leftBox = nullptr;
    if (IEnterableObject* object = InObject())
    {
        // Kept before leaving, since ExitObject clears the object the player is in and the box is
        // cleaned up only after the base respawn has run.
        leftBox = dynamic_cast<HidingBox*>(object);
        object->Exit(this);
        ExitObject(object);
    }
    LeaveHidingPlace(m_CurrentHidingPlace.Get());
    Agent::OnRespawn(point);
    if (leftBox) leftBox->CleanUp();
    // A look or camera routine from the previous life would go on turning the player or camera
    // after the respawn, and a running camera routine would make SetDeathCamera return at once.
    StopRoutine(m_LookAtRoutine);
    StopRoutine(m_CameraAnimationRoutine);
    IsParalyzed = false;
    m_IsHidden = false;
    m_CanInteract = true;
    IsInvisible = false;
    IsSilent = false;
    if (Gameplay::PlayerCamera* camera = m_PlayerCamera.Get()) camera->OnPlayerRespawn();
    Arm();
}

void Player::SetPositionAndRotation(Engine::Vector3 position, Engine::Vector3 forward)
{
    ComponentPlayerController* controller = m_PlayerController.Get();
    // Movement is locked and the character controller switched off while the transform is written,
    // so neither acts on the player halfway through the move; both come back in reverse order.
    if (controller) controller->SetMoveLocked(true);
    Engine::CharacterController* cc = m_CharacterController.Get();
    if (cc) cc->SetEnabled(false);
    Agent::SetPositionAndRotation(position, forward);
    if (cc) cc->SetEnabled(true);
    if (controller) controller->SetMoveLocked(false);
}

Engine::Vector3 Player::GetTargetPosition() const
{
    // Hidden inside a box, the player is targeted at 0.8 above the position: a position at height
    // 2 gives 2.8. Once InvalidateHidingPlace has cleared the hidden flag, the agent's usual
    // target applies even if the player is still in the box.
    if (m_IsHidden && dynamic_cast<HidingBox*>(InObject())) return Position() + Engine::Vector3::Up() * 0.8f;
    return Agent::GetTargetPosition();
}

// ---- queries ----

ComponentInventory* Player::Inventory() const
{
    // Bound at initialisation; before that (a player set up in code) found among the components.
    if (ComponentInventory* inventory = m_Inventory.Get()) return inventory;
    return GetAgentComponent<ComponentInventory>();
}

bool Player::CanInteract() const
{
    // Inside an object, that object has the last word, but it is not asked when the player is dead
    // or interaction is switched off.
    if (!IsAlive() || !m_CanInteract) return false;
    IEnterableObject* object = InObject();
    return !object || object->CanInteract();
}

bool Player::IsCrouching() const
{
    ComponentPlayerController* controller = m_PlayerController.Get();
    return controller && controller->IsCrouching();
}

bool Player::IsMoving() const
{
    if (m_IsHidden)
        if (IHidingPlace* place = m_CurrentHidingPlace.Get(); place && !place->CanMove()) return false;
    Engine::CharacterController* cc = m_CharacterController.Get();
    return cc && cc->Velocity().SqrMagnitude() > 0;
}

float Player::NormalizedSpeed() const
{
    ComponentPlayerController* controller = m_PlayerController.Get();
    return controller ? controller->NormalizedSpeed() : 0.0f;
}

Engine::Vector3 Player::Velocity() const
{
    Engine::CharacterController* cc = m_CharacterController.Get();
    return cc ? cc->Velocity() : Engine::Vector3::Zero();
}

EMovementType Player::MovementType() const
{
    ComponentPlayerController* controller = m_PlayerController.Get();
    return controller ? controller->MovementType() : EMovementType::None;
}

// ---- small helpers ----

void Player::SetHeadBob(bool on)
{
    if (Gameplay::PlayerCamera* camera = m_PlayerCamera.Get()) camera->SetIsActiveHeadBob(on);
}

void Player::Arm()
{
    if (ComponentWeapons* weapons = WeaponComponent()) weapons->Arm();
}

void Player::Disarm()
{
    if (ComponentWeapons* weapons = WeaponComponent()) weapons->Disarm();
}

Engine::Transform* Player::CameraTransform() const
{
    Gameplay::PlayerCamera* camera = m_PlayerCamera.Get();
    return camera ? &camera->GetSceneObject()->GetTransform() : nullptr;
}

// ---- pickups ----

bool Player::TakeItem(Pickup* pickup, bool force)
{
    if (!pickup) return false;
    const Game::Settings::ItemSettings* settings = pickup->Settings();
    Gameplay::GameplayDirector* director = GameplayDirector();
    // Force skips the requirements and the blocking objects, but not the pickup's own Take, which
    // can still refuse.
    if (!force)
    {
        ComponentInventory* inventory = m_Inventory.Get();
        // Each non-empty id must be held at least once; without an inventory a single such id is
        // enough to refuse the pickup. Empty ids are ignored.
        for (const std::string& id : pickup->RequiredItems())
            if (!id.empty() && (!inventory || inventory->GetGameplayInventoryItemsCount(id) <= 0))
                return false;
        if (director)
            for (InteractiveObject* object : director->InteractiveObjects())
                if (object->IsBlockingItem(settings)) return false;
    }
    // Past this line the pickup is taken, so the later paths all return true, even when the item
    // matches no loot entry.
    if (!pickup->Take(this)) return false;
    Messages::Send(MessageID::Pickup::Collected, this, pickup);

    if (settings && settings->IsHeavyObject)
    {
        if (ComponentPlayerController* controller = m_PlayerController.Get())
            controller->PlayPickukHeavyObjectAnimation();
        PlayHurtSound();
    }
    if (dynamic_cast<PickupGadget*>(pickup)) Messages::Send(MessageID::Player::GadgetCollected, this, pickup);

    if (const auto* item = dynamic_cast<const Game::Settings::InventoryItemSettings*>(settings))
        if (ComponentInventory* inventory = m_Inventory.Get(); inventory && inventory->AddGameplayItem(item))
            return true;
    if (const auto* ammo = dynamic_cast<const Game::Settings::AmmoSettings*>(settings))
    {
        if (ComponentWeapons* weapons = WeaponComponent()) weapons->LoadAmmo(ammo);
        Messages::Send(MessageID::Player::AmmoCollected, this, ammo);
        return true;
    }

    // Loot: the entry still unticked on the checklist first, so each copy is credited once.
    if (director)
        if (MoneyManager* money = director->GetMoneyManager()) money->PlaceMoneyFor(pickup);
    const std::string id = settings ? settings->ID() : std::string();
    const Game::Settings::LootItem* collected = nullptr;
    Game::Settings::LootItem held;
    // Suppose the checklist holds two entries of one id: the first two pickups erase one each, and
    // a third finds none left and takes the entry from the director's list instead.
    auto required = std::find_if(m_RequiredItems.begin(), m_RequiredItems.end(),
                                 [&](const Game::Settings::LootItem& l) { return l.ItemID == id; });
    if (required != m_RequiredItems.end())
    {
        // Copied before the erase, which leaves the iterator invalid. The variable sits outside
        // the branches because collected points to it up to the message; that pointer is good only
        // until TakeItem returns.
        held = *required;
        m_RequiredItems.erase(required);
        collected = &held;
    }
    else if (director)
    {
        const auto& loot = director->LootItems();
        auto it = std::find_if(loot.begin(), loot.end(),
                               [&](const Game::Settings::LootItem* l) { return l && l->ItemID == id; });
        if (it != loot.end())
        {
            held = **it;
            collected = &held;
        }
    }
    if (!collected)
    {
        GameLog::Error("Collected Item Is Null " + id);
        return true;
    }
    if (ComponentInventory* inventory = m_Inventory.Get()) inventory->CollectLoot(*collected);
    Messages::Send(MessageID::Loot::Collected, this, collected);
    return true;
}

// ---- caught ----

void Player::Catch(Agent* attacker)
{
    // Comes first because getting out of an object arms the player and turns head bob on, which
    // the following lines switch off again.
    PullFromObject(attacker);
    IsParalyzed = true;
    SetHeadBob(false);
    Disarm();
    if (attacker)
    {
        // An older turn is stopped first, or two routines would compete for the rotation. The
        // direction is worked out once, so the player turns to where the attacker stood at the
        // catch and does not follow later movement.
        StopRoutine(m_LookAtRoutine);
        m_LookAtRoutine = StartRoutine(ForceLookAtTowardRoutine(attacker->Position() - Position()));
    }
    LeaveHidingPlace(m_CurrentHidingPlace.Get());
    SetHealth(0);
    Messages::Send(MessageID::Player::Catched, this, attacker);
}

Engine::Routine Player::ForceLookAtTowardRoutine(Engine::Vector3 direction)
{
    const Engine::Vector3 flat = VectorExtensions::ToXZ(direction);
    // An attacker at the same spot, or directly above or below, gives no horizontal direction to
    // build a rotation from.
    if (flat.SqrMagnitude() == 0) co_return;
    const Engine::Quaternion target = Engine::Quaternion::LookRotation(flat);
    Engine::Transform& t = GetTransform();
    do
    {
        t.SetRotation(Engine::Quaternion::RotateTowards(t.Rotation(), target,
                                                        LOOK_AT_SPEED * Engine::Time::DeltaTime()));
        // Within 10 degrees counts as facing, so a player 90 degrees off turns by at least 80.
        // Testing before the wait ends the routine in the frame that gets there.
        if (Engine::Vector3::Angle(VectorExtensions::ToXZ(t.Forward()), flat) <= 10) break;
        co_await Engine::NextFrame{};
    } while (Engine::Vector3::Angle(VectorExtensions::ToXZ(t.Forward()), flat) > 10);
}

void Player::OnPullFromObject(Agent* attacker)
{
    (void)attacker;
    IEnterableObject* object = InObject();
    if (!object) return;
    // A hiding place needs LeaveHidingPlace, which also clears the hidden flag and the current
    // place; for other objects Exit and ExitObject are enough.
    if (IHidingPlace* place = dynamic_cast<IHidingPlace*>(object))
        LeaveHidingPlace(place);
    else
    {
        object->Exit(this);
        ExitObject(object);
    }
    Messages::Send(MessageID::Player::PulledFromObject, this);
}

// ---- hiding and enterable objects ----

void Player::UseHidingPlace(IHidingPlace* place)
{
    if (!place) return;
    // One place at a time: using another leaves the current one first.
    if (IHidingPlace* current = m_CurrentHidingPlace.Get(); current && current != place)
        LeaveHidingPlace(current);
    // Set before Use, so code that Use calls can already find the place as the current one; the
    // hidden flag follows only after Use returns.
    m_CurrentHidingPlace.Reset(place);
    SetHeadBob(false);
    Disarm();
    place->Use(this);
    m_IsHidden = true;
    // A box widens the character controller to 0.5 until LeaveHidingPlace sets it to 0.25, and is
    // not counted in the mission statistics; other places are, given a director.
    if (dynamic_cast<HidingBox*>(place))
    {
        if (Engine::CharacterController* cc = m_CharacterController.Get()) cc->SetRadius(0.5f);
    }
    else if (Gameplay::GameplayDirector* director = GameplayDirector())
        ++director->MissionStatistics().HidingPlacesUsed;
    if (IEnterableObject* enterable = dynamic_cast<IEnterableObject*>(place)) EnterObject(enterable);
}

void Player::LeaveHidingPlace(IHidingPlace* place)
{
    // Leaving always leaves the current place, whichever is named.
    IHidingPlace* current = m_CurrentHidingPlace.Get();
    if (!place || !current) return;
    m_IsHidden = false;
    current->Leave(this);
    SetHeadBob(true);
    Arm();
    if (dynamic_cast<HidingBox*>(current))
        if (Engine::CharacterController* cc = m_CharacterController.Get()) cc->SetRadius(0.25f);
    if (IEnterableObject* enterable = dynamic_cast<IEnterableObject*>(current)) ExitObject(enterable);
    m_CurrentHidingPlace.Reset();
}

// Without forceLeave the player stays in the place, which remains the current one, but no longer
// counts as hidden. With forceLeave and no current place nothing happens.
void Player::InvalidateHidingPlace(bool forceLeave)
{
    IHidingPlace* current = m_CurrentHidingPlace.Get();
    if (current) current->Invalidate();
    if (forceLeave)
        LeaveHidingPlace(current);
    else
        m_IsHidden = false;
}

void Player::EnterObject(IEnterableObject* object)
{
    SetInObject(object);
    SetHeadBob(false);
    Disarm();
}

// Handles just the player's side of leaving: the callers here run the object's own Exit or Leave
// first.
void Player::ExitObject(IEnterableObject* object)
{
    (void)object;
    SetInObject(nullptr);
    SetHeadBob(true);
    Arm();
}

void Player::SetCameraParent(Engine::Transform* holder, float fov, float fovSpeed)
{
    Gameplay::PlayerCamera* camera = m_PlayerCamera.Get();
    if (!camera) return;
    camera->SetCameraHolder(holder);
    if (fov > 0) camera->SetCameraFOV(fov, fovSpeed);
}

void Player::ReturnCamera()
{
    Gameplay::PlayerCamera* camera = m_PlayerCamera.Get();
    if (!camera) return;
    camera->ResetCameraHolder();
    camera->SetCameraFOV(camera->DefaultFOV, 0);
}

// ---- teleport ----

void Player::TeleportTo(Engine::Vector3 position, Engine::Vector3 forward, bool fovEffect, bool sound)
{
    SetPositionAndRotation(position, forward);
    if (ComponentPlayerController* controller = m_PlayerController.Get()) controller->CrouchIfNeeded();
    if (fovEffect)
        if (Gameplay::PlayerCamera* camera = m_PlayerCamera.Get())
        {
            // The view starts from TELEPORT_FOV and then moves at TELEPORT_FOV_SPEED to the normal
            // value, or to the box's own when the player teleports while hidden in one.
            camera->SetCameraFOV(TELEPORT_FOV, 0);
            float target = camera->DefaultFOV;
            if (m_IsHidden)
                if (HidingBox* box = dynamic_cast<HidingBox*>(m_CurrentHidingPlace.Get()))
                    target = box->FOV();
            if (target > 0) camera->SetCameraFOV(target, TELEPORT_FOV_SPEED);
        }
    if (sound)
        if (Engine::AudioSource* audio = Audio(); audio && m_CustomSounds.TeleportSound)
            audio->PlayOneShot(m_CustomSounds.TeleportSound.Shared());
}

void Player::TeleportTo(TeleportPoint* point, bool fovEffect, bool sound)
{
    if (!point) return;
    TeleportTo(point->Position(), point->Forward(), fovEffect, sound);
}

// ---- damage, death and the death camera ----

void Player::OnTakeDamage(DamageData& record)
{
    Messages::Send(MessageID::Player::DamageReceived, this, &record);
}

void Player::OnHeal() { Messages::Send(MessageID::Player::Heal, this); }

void Player::OnDied()
{
    IsParalyzed = true;
    m_CanInteract = false;
    // Objects and hiding places are left before the Disarm below, since both exits arm the player;
    // SetDeathCamera then has no need to disarm again.
    if (IEnterableObject* object = InObject())
    {
        object->Exit(this);
        ExitObject(object);
    }
    LeaveHidingPlace(m_CurrentHidingPlace.Get());
    SetHeadBob(false);
    Disarm();
    SetDeathCamera(false, false);
    Messages::Send(MessageID::Player::Died, this);
}

void Player::SetDeathCamera(bool disarm, bool hidden)
{
    // While a fall or stand-up is running the call changes nothing, not even the hidden flag or
    // the locks.
    if (m_CameraAnimationRoutine.IsRunning()) return;
    m_IsHidden = hidden;
    SetInvincible(true);
    m_CanInteract = false;
    if (disarm) Disarm();
    if (ComponentPlayerController* controller = m_PlayerController.Get())
    {
        controller->SetMoveLocked(true);
        controller->SetLookLocked(true);
    }
    m_CameraAnimationRoutine = StartRoutine(CameraFallRoutine());
}

void Player::ReturnDeathCamera()
{
    // A fall that is still running makes this return without effect, so a revival has to be asked
    // for once it has ended.
    if (m_CameraAnimationRoutine.IsRunning()) return;
    m_CameraAnimationRoutine = StartRoutine(CameraStandUpRoutine());
}

Engine::Routine Player::CameraFallRoutine()
{
    SetHeadBob(false);
    // The roll usually sets the length: 90 degrees at 150 per second take 0.6 seconds, while a
    // drop of 1.5 at 8 per second takes about 0.19.
    if (Engine::Transform* t = CameraTransform())
        co_await AnimateCameraRoutine(t, Position() + Engine::Vector3::Up() * 0.2f, 90, 8, 150);
}

Engine::Routine Player::CameraStandUpRoutine()
{
    Engine::Transform* t = CameraTransform();
    Gameplay::PlayerCamera* camera = m_PlayerCamera.Get();
    Engine::Transform* holder = camera ? camera->Holder() : nullptr;
    // Turns the fall's roll back with the opposite sign. Without a camera or holder the animation
    // is left out, but the lines below still arm and unlock the player.
    if (t && holder) co_await AnimateCameraRoutine(t, holder->Position(), -90, 8, 150);
    Arm();
    // The animation moves height alone and stops within 0.01 of it, so the local position is
    // zeroed to seat the camera exactly on its parent.
    if (t) t->SetLocalPosition(Engine::Vector3::Zero());
    if (ComponentPlayerController* controller = m_PlayerController.Get())
    {
        controller->SetMoveLocked(false);
        controller->SetLookLocked(false);
    }
    SetInvincible(false);
    m_IsHidden = false;
    m_CanInteract = true;
    SetHeadBob(true);
}

// Moves height and roll side by side, each with its own end, and finishes when both are done. Of
// the target it uses the height alone; the horizontal position is read afresh and written back as
// it was.
Engine::Routine Player::AnimateCameraRoutine(Engine::Transform* transform, Engine::Vector3 target,
                                             float rollAngle, float verticalSpeed, float rollSpeed)
{
    float rolled = 0;
    const float sign = rollAngle < 0 ? -1.0f : 1.0f;
    bool heightDone = false, rollDone = false;
    while (true)
    {
        const float dt = Engine::Time::DeltaTime();
        Engine::Vector3 p = transform->Position();
        if (!heightDone)
        {
            p.y = Engine::Mathf::MoveTowards(p.y, target.y, verticalSpeed * dt);
            transform->SetPosition(p);
            heightDone = std::abs(p.y - target.y) <= 0.01f;
        }
        if (!rollDone)
        {
            const float step = rollSpeed * dt;
            transform->Rotate({0, 0, sign * step});
            rolled += step;
            // The total has to exceed the angle: at 4 degrees a frame, a roll of 90 ends on the
            // 23rd frame, at 92.
            rollDone = rolled > std::abs(rollAngle);
        }
        if (heightDone && rollDone) co_return;
        co_await Engine::NextFrame{};
    }
}

} // namespace Game::Gameplay
