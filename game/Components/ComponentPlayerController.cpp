/*
 * Turns input into the player's walking, looking, crouching and debug flying. OnInitialize caches
 * the collaborators and the standing measurements, from which later height changes are derived.
 * Each OnUpdate feeds the hands, moves the body, turns the view and then clears the one-update
 * requests. Crouching changes the capsule, the head and the registered stealth modifier together,
 * while the speed follows in UpdateMovement. Locks, paralysis and an entered object can each
 * suspend parts of this.
 */
#include "game/Components/ComponentPlayerController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Extensions/VectorExtensions.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/Interfaces/IEnterableObject.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Gameplay/Utils/RaycastUtils.h"
#include "game/Input/InputController.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentPlayerController, "Game.Gameplay.ComponentPlayerController", AgentComponent);

using Utils::LayerMasks;

ComponentPlayerController::ComponentPlayerController() = default;

ComponentPlayerController::~ComponentPlayerController()
{
    // Covers destruction without a prior OnDeinitialize; otherwise the message system would keep a
    // pointer to a dead object.
    if (m_IsSubscribed)
        Messages::Unsubscribe(MessageID::Options::LookSensitivityChanged, this,
                              &ComponentPlayerController::OnLookSensitivityChanged);
}

void ComponentPlayerController::Reflect(Engine::FieldVisitor& v)
{
    AgentComponent::Reflect(v);
    NJ_FIELD(v, m_Head);
    NJ_FIELD(v, m_FPSArmsAnimator);
    NJ_FIELD(v, m_StealthAttributeData);
    NJ_FIELD(v, m_LookClampAngle);
}

namespace
{
InputModule::InputController* FindInputController(const Engine::SceneObject* near)
{
    Engine::Scene* scene = near ? near->GetScene() : nullptr;
    if (!scene) return nullptr;
    // Takes the first controller found in root order. A null result is tolerated later and reads
    // as no input.
    for (Engine::SceneObject* root : scene->Roots())
        if (auto* input = root->GetComponentInChildren<InputModule::InputController>(true)) return input;
    return nullptr;
}
} // namespace

Engine::Transform* ComponentPlayerController::Head() const
{
    Engine::SceneObject* head = m_Head.Get();
    return head ? &head->GetTransform() : nullptr;
}

Engine::Transform* ComponentPlayerController::FPSHands() const
{
    Engine::Animator* arms = m_FPSArmsAnimator.Get();
    return arms ? &arms->GetSceneObject()->GetTransform() : nullptr;
}

// ---- lifecycle ----

void ComponentPlayerController::OnInitialize(Agent* agent)
{
    m_PlayerOwner.Reset(dynamic_cast<Player*>(agent));
    m_CharacterController.Reset(GetComponent<Engine::CharacterController>());
    m_ControlType = InputModule::InputController::GetControlType();
    m_InputController.Reset(FindInputController(GetSceneObject()));

    Engine::CharacterController* cc = m_CharacterController.Get();
    // Must be read while the capsule and head are at full height: crouching halves these values,
    // and standing up restores them.
    m_StandingHeight = cc ? cc->Height() : 0;
    m_StandingCenterY = cc ? cc->Center().y : 0;
    if (Engine::Transform* head = Head()) m_StandingHeadHeight = head->LocalPosition().y;
    const Game::Settings::AgentSettings* settings = agent ? agent->Settings() : nullptr;
    m_NormalSpeed = settings ? settings->Speed : 0;
    m_CrouchSpeed = settings ? settings->CrouchSpeed : 0;
    Player* player = m_PlayerOwner.Get();
    PlayerCamera* camera = player ? player->PlayerCamera() : nullptr;
    m_Camera.Reset(camera ? camera->Camera() : nullptr);
    m_Animator.Reset(agent ? agent->Animator() : nullptr);
    m_StandLayer = LayerMasks::Default | LayerMasks::Interaction;
    m_FPSHandController.Initialize(m_FPSArmsAnimator.Get());

    float sensitivity = Game::UserSettings::GetLookSensitivity(m_ControlType, false);
    // A stored sensitivity of 0 counts as not set, so the default for this control type is used.
    // The control type must therefore be known before this point.
    if (sensitivity == 0)
        if (const Game::Settings::GameSettings* game = Game::Settings::SettingsManager::GameSettings())
            sensitivity = game->GetLookSensitivity(m_ControlType).Default;
    SetLookSensitivity(sensitivity);

    // The flag keeps a repeated initialisation from subscribing twice.
    if (!m_IsSubscribed)
    {
        Messages::Subscribe(MessageID::Options::LookSensitivityChanged, this,
                            &ComponentPlayerController::OnLookSensitivityChanged);
        m_IsSubscribed = true;
    }
}

void ComponentPlayerController::OnDeinitialize(Agent*)
{
    if (m_IsSubscribed)
        Messages::Unsubscribe(MessageID::Options::LookSensitivityChanged, this,
                              &ComponentPlayerController::OnLookSensitivityChanged);
    // Cleared so the destructor does not unsubscribe again and a later initialisation can
    // subscribe anew.
    m_IsSubscribed = false;
}

void ComponentPlayerController::OnLookSensitivityChanged(Engine::Object*, const std::any& param)
{
    // The pointer form of any_cast gives null for a value of another type, so such a message is
    // ignored instead of throwing.
    if (const float* value = std::any_cast<float>(&param)) SetLookSensitivity(*value);
}

void ComponentPlayerController::ResetAgent()
{
    SetMovementSpeed(m_NormalSpeed);
    m_IsMoveLocked = false;
    m_IsLookLocked = false;
    // Clears just the stored angle; UpdateLook writes it to the camera at the next look input.
    m_VerticalLook = 0;
}

void ComponentPlayerController::OnSpawn(Agent*)
{
    ResetAgent();
    m_FPSHandController.Spawn();
}

void ComponentPlayerController::OnRespawned(Agent*) { ResetAgent(); }

void ComponentPlayerController::OnDespawn(Agent*) { m_FPSHandController.Despawn(); }

// ---- settings ----

void ComponentPlayerController::SetMovementSpeed(float speed)
{
    Agent* owner = Owner();
    RPG::AttributeManager* attributes = owner ? owner->Attributes() : nullptr;
    const RPG::Attribute* attribute = attributes ? attributes->MovementSpeed() : nullptr;
    // The bonus is applied to the base speed passed in, so repeated calls do not compound it: 4
    // with a bonus of 0.1 gives 4.4 each time. Pass a base speed, not m_CurrentSpeed. A changed
    // attribute takes effect at the next call.
    m_CurrentSpeed = speed * (1 + (attribute ? attribute->ValuePercentual() : 0.0f));
}

void ComponentPlayerController::SetLookSensitivity(float value)
{
    // An unchanged value returns early, which avoids writing the user setting again.
    if (value == m_LookSensitivity) return;
    m_LookSensitivity = value;
    Game::UserSettings::SetLookSensitivity(m_ControlType, value, false);
}

void ComponentPlayerController::SetParentFPSHands(Engine::Transform* parent)
{
    Engine::Transform* hands = FPSHands();
    if (!hands) return;
    Engine::SceneObject* target = parent ? parent->GetSceneObject() : nullptr;
    // Null means back to the default place, under the parent of this component's own object.
    if (!target)
        if (Engine::Transform* own = GetSceneObject()->GetTransform().Parent())
            target = own->GetSceneObject();
    hands->GetSceneObject()->SetParent(target, false);
    hands->SetLocalPosition(Engine::Vector3::Zero());
    hands->SetLocalRotation(Engine::Quaternion::Identity());
}

void ComponentPlayerController::PlayPickukHeavyObjectAnimation()
{
    m_PickupParam = Engine::Random::Range(1, 4);
}

void ComponentPlayerController::ResetAnimParams()
{
    m_PickupParam = 0;
    m_AttackMeleeParam = false;
}

void ComponentPlayerController::GetModifiers(std::vector<RPG::AttributeData*>& modifiers)
{
    // Hands out the address of the member, so it must stay alive while the modifier is registered.
    modifiers.push_back(&m_StealthAttributeData);
}

void ComponentPlayerController::RegisterModifier(bool on)
{
    Agent* owner = Owner();
    RPG::AttributeManager* attributes = owner ? owner->Attributes() : nullptr;
    // Without attributes the flag stays as it was, so a later call can still register. Matching
    // states return early, which keeps registrations and removals paired.
    if (!attributes || on == m_IsRegistered) return;
    if (on)
        attributes->Register(this);
    else
        attributes->Unregister(this);
    m_IsRegistered = on;
}

// ---- queries ----

float ComponentPlayerController::NormalizedSpeed() const
{
    const float divisor = m_IsCrouching ? m_CrouchSpeed : m_NormalSpeed;
    if (divisor <= 0) return 0;
    // The divisor lacks the attribute bonus, so the result can exceed 1: crouch speed 2 with a
    // bonus of 0.1 and full forward input gives 2.2 / 2 = 1.1.
    return m_MoveVector.Magnitude() / divisor;
}

bool ComponentPlayerController::GetIsMoving() const
{
    if (m_IsSpectator) return false;
    Engine::CharacterController* cc = m_CharacterController.Get();
    // Uses the whole velocity, so falling counts as moving too.
    return cc && cc->Velocity().SqrMagnitude() > 0;
}

bool ComponentPlayerController::IsGrounded() const
{
    auto& buffer = Utils::RaycastUtils::RaycastHits();
    return Engine::Physics::SphereCastAll(GetSceneObject()->GetTransform().Position(), 0.1f,
                                          Engine::Vector3::Down(), buffer, 0.2f, LayerMasks::Default,
                                          Engine::EQueryTriggerInteraction::Ignore) > 0;
}

bool ComponentPlayerController::CanStand() const
{
    // The 0.05 sphere starts with its underside 0.005 above the object's position, so it does not
    // begin in contact with a floor at that height. For a standing height of 1.8 its centre
    // travels 1.7 to 1.755, and its top reaches 1.805, just past the space needed.
    const Engine::Vector3 start =
        GetSceneObject()->GetTransform().Position() + Engine::Vector3::Up() * 0.055f;
    auto& buffer = Utils::RaycastUtils::RaycastHits();
    return Engine::Physics::SphereCastAll(start, 0.05f, Engine::Vector3::Up(), buffer,
                                          m_StandingHeight - 0.1f, m_StandLayer,
                                          Engine::EQueryTriggerInteraction::Ignore) == 0;
}

// ---- crouching ----

void ComponentPlayerController::Crouch()
{
    Player* player = m_PlayerOwner.Get();
    // Refusing while a height change runs keeps two routines from pulling the head in opposite
    // directions.
    if (m_IsCrouching || (player && player->IsHidden()) || m_ChangeHeightRoutine.IsRunning()) return;
    m_ChangeHeightRoutine = StartRoutine(SetHeightRoutine(false, HEIGHT_SPEED));
    // Set at once, while the head is still on its way down, so speed and statistics treat the
    // player as crouched from here on.
    m_IsCrouching = true;
    RegisterModifier(true);
    Messages::Send(MessageID::Player::Crouch, this);
}

void ComponentPlayerController::StandUp()
{
    Player* player = m_PlayerOwner.Get();
    // The headroom test keeps the capsule from growing into a ceiling.
    if (!m_IsCrouching || (player && player->IsHidden()) || !CanStand() || m_ChangeHeightRoutine.IsRunning())
        return;
    m_ChangeHeightRoutine = StartRoutine(SetHeightRoutine(true, HEIGHT_SPEED));
    m_IsCrouching = false;
    RegisterModifier(false);
    Messages::Send(MessageID::Player::StandUp, this);
}

void ComponentPlayerController::CrouchIfNeeded()
{
    Player* player = m_PlayerOwner.Get();
    if (CanStand() || m_IsCrouching || (player && player->IsHidden())) return;
    // Not crouching while a change still runs means the player is standing up; left running, that
    // routine would raise the head again. The low pose is then set in one go, because there is no
    // room for a gradual change.
    StopRoutine(m_ChangeHeightRoutine);
    if (Engine::CharacterController* cc = m_CharacterController.Get())
    {
        cc->SetHeight(m_StandingHeight * 0.5f);
        cc->SetCenter({cc->Center().x, m_StandingCenterY * 0.5f, cc->Center().z});
    }
    if (Engine::Transform* head = Head())
    {
        Engine::Vector3 p = head->LocalPosition();
        p.y = m_StandingHeadHeight * 0.5f;
        head->SetLocalPosition(p);
    }
    m_IsCrouching = true;
    RegisterModifier(true);
    Messages::Send(MessageID::Player::Crouch, this);
}

Engine::Routine ComponentPlayerController::SetHeightRoutine(bool stand, float speed)
{
    // Heights are taken from the standing ones read at initialisation, so an interrupted change never
    // leaves the capsule or the head shrunk for good.
    const float factor = stand ? 1.0f : 0.5f;
    const float target = m_StandingHeadHeight * factor;
    if (Engine::CharacterController* cc = m_CharacterController.Get())
    {
        cc->SetHeight(m_StandingHeight * factor);
        // Height and centre scale together so the bottom stays put: height 1.8 with centre 0.9
        // becomes 0.9 with centre 0.45, and both capsules start at 0.
        cc->SetCenter({cc->Center().x, m_StandingCenterY * factor, cc->Center().z});
    }
    // The capsule has already changed; just the head glides. It is fetched again on each pass
    // because it may be gone after the wait. The exact comparison below relies on MoveTowards
    // landing on the target and not stepping past it.
    while (Engine::Transform* head = Head())
    {
        Engine::Vector3 p = head->LocalPosition();
        if (p.y == target) break;
        p.y = Engine::Mathf::MoveTowards(p.y, target, speed * Engine::Time::DeltaTime());
        head->SetLocalPosition(p);
        co_await Engine::NextFrame{};
    }
}

void ComponentPlayerController::TogglePeak()
{
    Player* player = m_PlayerOwner.Get();
    if (PlayerCamera* camera = player ? player->PlayerCamera() : nullptr) camera->TogglePeak();
}

// ---- per frame ----

void ComponentPlayerController::OnUpdate(float dt)
{
    // Runs before UpdateMovement, so the hands follow the move vector left by the previous update.
    m_FPSHandController.SetMovementSpeed(NormalizedSpeed());
    m_FPSHandController.Update();
    // Movement and look use the smoothed frame time to even out jitter, while the statistics below
    // add up the real dt.
    const float t = Engine::Time::SmoothDeltaTime();
    UpdateMovement(t);
    UpdateLook(t);
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetBool("AttackMelee", m_AttackMeleeParam);
    // Must follow the animator call, or a melee request would be wiped before it is seen. Requests
    // last for one update.
    ResetAnimParams();

    Player* player = m_PlayerOwner.Get();
    if (Gameplay::GameplayDirector* director = player ? player->GameplayDirector() : nullptr)
    {
        if (m_IsSprint) director->MissionStatistics().DashDuration += dt;
        if (m_IsCrouching) director->MissionStatistics().StealthDuration += dt;
    }
    // Cleared after movement and statistics have read it, so sprinting has to be requested again
    // for each update.
    m_IsSprint = false;
}

void ComponentPlayerController::UpdateMovement(float t)
{
    Player* player = m_PlayerOwner.Get();
    if (m_IsMoveLocked || (player && player->IsParalyzed)) return;
    IEnterableObject* inObject = player ? player->InObject() : nullptr;
    if (inObject && !inObject->CanMove()) return;
    // Checked after the locks, so they hold a flying spectator too, and before the character
    // controller, which is disabled in this mode.
    if (m_IsSpectator)
    {
        Fly(t);
        return;
    }
    Engine::CharacterController* cc = m_CharacterController.Get();
    if (!cc) return;

    // Stays zero in the air, so input cannot steer a fall, yet SimpleMove is still called.
    m_MoveVector = Engine::Vector3::Zero();
    if (cc->IsGrounded())
    {
        // Sprinting means full input straight ahead; the joystick is not read.
        Engine::Vector3 local{0, 0, 1};
        if (!m_IsSprint)
        {
            InputModule::InputController* input = m_InputController.Get();
            const Engine::Vector2 joystick = input ? input->GetJoystickMove() : Engine::Vector2{0, 0};
            local = {joystick.x, 0, joystick.y};
        }
        m_MoveVector = GetSceneObject()->GetTransform().TransformDirection(local) * m_CurrentSpeed;
    }
    const bool grounded = cc->SimpleMove(m_MoveVector);
    const Engine::Vector3 velocity = cc->Velocity();
    // Judged by the resulting velocity, not the input, so pushing against a wall without moving
    // gives None. The speed chosen here applies from the next move.
    if ((velocity.x != 0 || velocity.z != 0) && grounded)
    {
        const bool hidden = player && player->IsHidden();
        // Crouching, hiding or being inside a hiding box each count as stealth.
        if (!m_IsCrouching && !hidden && !dynamic_cast<HidingBox*>(inObject))
        {
            m_MovementType = EMovementType::Walk;
            SetMovementSpeed(m_NormalSpeed);
        }
        else
        {
            m_MovementType = EMovementType::Stealth;
            SetMovementSpeed(m_CrouchSpeed);
        }
    }
    else
        m_MovementType = EMovementType::None;
}

void ComponentPlayerController::UpdateLook(float t)
{
    Player* player = m_PlayerOwner.Get();
    // With mouse control, a free cursor means the pointer is in other use and must not turn the
    // view.
    if (m_ControlType == InputModule::EControlType::KeyboardMouse &&
        Engine::Input::CursorLockState() != Engine::ECursorLockMode::Locked)
        return;
    if ((player && player->IsParalyzed) || m_IsLookLocked) return;
    InputModule::InputController* input = m_InputController.Get();
    const Engine::Vector2 d = input ? input->GetTouchPadMove() : Engine::Vector2{0, 0};
    if (d.x == 0 && d.y == 0) return;
    const float k = m_LookSensitivity * t;

    PlayerCamera* camera = player ? player->PlayerCamera() : nullptr;
    if (!camera) return;
    Engine::Transform& vertical = camera->GetSceneObject()->GetTransform();
    IEnterableObject* inObject = player->InObject();
    float yaw = 0;
    // While peaking, yaw builds up on the camera alone and the body keeps its heading. Afterwards
    // the first look input hands that yaw to the body: with 30 degrees on the camera and 2 of
    // input, the body turns 32 and the camera returns to 0, so the view does not jump.
    if (camera->IsPeaking())
        yaw = vertical.LocalEulerAngles().y + d.x * k;
    else
    {
        Engine::Transform* horizontal = &player->GetTransform();
        // An entered object with a camera holder turns that holder; a hiding box, or an object
        // without one, turns the player.
        if (inObject && !dynamic_cast<HidingBox*>(inObject))
            if (Engine::Transform* holder = inObject->CameraHolder()) horizontal = holder;
        horizontal->Rotate({0, d.x * k + vertical.LocalEulerAngles().y, 0});
    }
    const Game::Utils::FloatRange limits = inObject ? inObject->VerticalLookMax() : m_LookClampAngle;
    // Moving up lowers the angle. With limits of -60 to 60, an angle of -59 and an input of 3
    // gives -62, held at -60. Clamping the stored angle avoids reading back Euler angles, which
    // may wrap.
    m_VerticalLook = Engine::Mathf::Clamp(m_VerticalLook - d.y * k, limits.Min, limits.Max);
    vertical.SetLocalEulerAngles({m_VerticalLook, yaw, 0});
}

// ---- debug spectator mode ----

void ComponentPlayerController::SetIsSpectator(bool spectator)
{
    m_IsSpectator = spectator;
    Player* player = m_PlayerOwner.Get();
    // Ghost mode also stops the footstep component from scanning and sounding.
    if (player) player->IsGhostMode = spectator;
    if (Engine::CharacterController* cc = m_CharacterController.Get())
    {
        // Fly writes the position directly, so the controller has to be out of the way until the
        // mode ends.
        cc->SetDetectCollisions(!spectator);
        cc->SetEnabled(!spectator);
    }
    if (!spectator && player)
    {
        Engine::Transform& body = player->GetTransform();
        // Levels the body on return but keeps its heading. A body facing straight up or down has
        // no horizontal part, so it keeps the identity rotation.
        const Engine::Vector3 flat = VectorExtensions::ToXZ(body.Forward());
        body.SetRotation(Engine::Quaternion::Identity());
        if (flat.SqrMagnitude() > 0) body.SetForward(flat);
    }
    Messages::Send(MessageID::Player::SpectatorModeChanged, this, std::any(spectator));
}

void ComponentPlayerController::CheckDebugKeys()
{
    if (Engine::Input::GetKeyDown(Engine::EKeyCode::Tab)) SetIsSpectator(!m_IsSpectator);
    if (!m_IsSpectator) return;
    // Flying never resets the speed itself, so the boost holds until release: 4 becomes 20.
    // Release sets the plain normal speed without the attribute bonus, and walking applies that
    // bonus again.
    if (Engine::Input::GetKeyDown(Engine::EKeyCode::LeftShift)) m_CurrentSpeed *= 5;
    if (Engine::Input::GetKeyUp(Engine::EKeyCode::LeftShift)) m_CurrentSpeed = m_NormalSpeed;
}

void ComponentPlayerController::Fly(float t)
{
    Player* player = m_PlayerOwner.Get();
    PlayerCamera* camera = player ? player->PlayerCamera() : nullptr;
    InputModule::InputController* input = m_InputController.Get();
    if (!player || !camera || !input) return;
    const Engine::Vector2 joystick = input->GetJoystickMove();
    // Forward comes from the camera, so looking up and pushing forward climbs; sideways comes from
    // the body. At speed 4 and a 0.02 second frame, full forward input moves 0.08 units.
    const Engine::Vector3 forward = camera->GetSceneObject()->GetTransform().Forward();
    const Engine::Vector3 right = player->GetTransform().Right();
    player->GetTransform().SetPosition(player->Position() +
                                       (forward * joystick.y + right * joystick.x) * (m_CurrentSpeed * t));
}

} // namespace Game::Gameplay
