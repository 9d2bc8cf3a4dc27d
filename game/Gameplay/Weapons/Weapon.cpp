/*
 * Takes a weapon from set-up through arming and attacking to disarming, with m_State deciding what
 * is allowed. Initialize gathers the parts and Assing sets the owner; a player's weapon then arms
 * and disarms through the hands' animation, whose end calls back to finish the change of state,
 * while an enemy's is armed on assignment. Attacks need the armed state and are spaced by a stored
 * time. Arming, disarming, accepted attacks and updates are passed on to the weapon components
 * after the weapon's own work.
 */
#include "game/Gameplay/Weapons/Weapon.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Extensions/ArrayExtensions.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/FPS/FPSHandsAnimController.h"
#include "game/Gameplay/Weapons/IAttackDirector.h"
#include "game/Gameplay/Weapons/WeaponComponent.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Weapon, "Game.Gameplay.Weapon", BaseBehaviour);

Weapon::Weapon() : m_AttackParamID(Engine::Animator::StringToHash("Attack"))
{
    m_WeaponComponents.reserve(2);
}

void Weapon::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_AttackPos);
    NJ_FIELD(v, IKMapping);
    NJ_FIELD(v, m_LeftHandIKTarget);
    NJ_FIELD(v, m_PickupSound);
    NJ_FIELD(v, m_ArmSound);
    NJ_FIELD(v, m_DisarmSound);
    NJ_FIELD(v, m_AttackSounds);
    NJ_FIELD(v, m_AfterAttackSound);
}

// ---- what others read ----

Engine::Transform* Weapon::AttackPosition() const
{
    // Without a marked point attacks start from the weapon's own transform, so the result is never
    // null.
    if (Engine::SceneObject* point = m_AttackPos.Get()) return &point->GetTransform();
    return &GetSceneObject()->GetTransform();
}

Engine::Transform* Weapon::LeftHandIKTarget() const
{
    Engine::SceneObject* target = m_LeftHandIKTarget.Get();
    return target ? &target->GetTransform() : nullptr;
}

// Despite its name this is a pause in seconds: Attack adds it to the current time, so a larger
// value means slower fire.
float Weapon::AttackSpeed() const { return m_Settings ? m_Settings->Cadence : 0; }

float Weapon::Damage() const { return m_Settings ? m_Settings->Damage : 0; }

float Weapon::Range() const { return m_Settings ? m_Settings->Range : 0; }

FPSHandsAnimController* Weapon::Hands() const
{
    // The owner is set only for a player's weapon, so a null result is how Arm and Disarm tell
    // that there is no animation to wait for.
    ComponentPlayerController* controller = m_HandsOwner.Get();
    return controller ? &controller->FPSHandsController() : nullptr;
}

// ---- lifecycle ----

void Weapon::Setup(const Game::Settings::WeaponSettings* settings, Agent* owner)
{
    // The settings are kept as a plain pointer, so they must outlive the weapon.
    m_Settings = settings;
    m_Owner.Reset(owner);
}

void Weapon::Initialize(const Game::Settings::WeaponSettings* settings, IAttackDirector* attackDirector,
                        ProjectileManager* projectileManager)
{
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    m_Animator.Reset(GetComponentInChildren<Engine::Animator>(true));
    m_Settings = settings;
    m_AttackDirector.Reset(attackDirector);
    m_ProjectileManager = projectileManager;
    // Emptied first so that initialising again does not list a component twice.
    m_WeaponComponents.clear();
    for (WeaponComponent* c : GetSceneObject()->GetComponentsInChildren<WeaponComponent>(false))
    {
        m_WeaponComponents.emplace_back(c);
        c->Initialize(this);
    }
    // The hook comes last so that a derived weapon finds its settings, director and components
    // ready.
    OnInitialize();
}

void Weapon::Assing(Agent* owner)
{
    m_Owner.Reset(owner);
    if (Player* player = dynamic_cast<Player*>(owner))
    {
        m_HandsOwner.Reset(player->PlayerController());
        PlayFlat(m_PickupSound.Shared());
        Messages::Send(MessageID::Weapon::Obtained, this);
    }
    else
    {
        m_IsEnemyOwner = true;
        // No hands animation will report back for this owner, so the weapon is ready at once; Arm
        // does not change its state.
        m_State = EWeaponState::Armed;
    }
    OnAssign(owner);
}

void Weapon::PlayFlat(const std::shared_ptr<const Engine::AudioClip>& clip) const
{
    if (!clip) return;
    Agent* owner = m_Owner.Get();
    GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
    if (AudioManager* audio = director ? director->GetAudioManager() : nullptr)
        audio->Play(clip, Engine::Vector3::Zero(), 0, 1, 10);
}

// ---- arming ----

void Weapon::Arm()
{
    FPSHandsAnimController* hands = Hands();
    if (hands && m_State != EWeaponState::Armed)
    {
        m_State = EWeaponState::Arming;
        // The callback holds a reference that turns empty with the weapon, which may be destroyed
        // before the animation ends. It is installed before the animation type is set, so an end
        // reported at once is not lost.
        Engine::Ref<Weapon> self(this);
        hands->Armed = [self](Game::Settings::EWeaponAnimType type)
        {
            if (Weapon* weapon = self.Get()) weapon->OnArmAnimationFinished(type);
        };
        hands->SetWeaponAnimType(m_Settings ? m_Settings->AnimType : Game::Settings::EWeaponAnimType::None);
        PlayFlat(m_ArmSound.Shared());
        Messages::Send(MessageID::Weapon::Arming, this);
    }
    // The loop runs over a copy, so a component that changes the list while arming cannot
    // invalidate the iteration. It also runs for a weapon that is armed already.
    for (const Engine::Ref<WeaponComponent>& c :
         std::vector<Engine::Ref<WeaponComponent>>(m_WeaponComponents))
        if (WeaponComponent* component = c.Get()) component->Arm();
}

void Weapon::Disarm()
{
    FPSHandsAnimController* hands = Hands();
    // A weapon that was never raised has nothing to lower, so it goes to Disarmed without
    // animation, sound or message.
    if (hands && (m_State == EWeaponState::None || m_State == EWeaponState::Disarmed))
        m_State = EWeaponState::Disarmed;
    else if (hands)
    {
        Engine::Ref<Weapon> self(this);
        hands->Disarmed = [self](Game::Settings::EWeaponAnimType type)
        {
            if (Weapon* weapon = self.Get()) weapon->OnDisarmAnimationFinished(type);
        };
        m_State = EWeaponState::Disarming;
        hands->SetWeaponAnimType(Game::Settings::EWeaponAnimType::None);
        PlayFlat(m_DisarmSound.Shared());
        Messages::Send(MessageID::Weapon::Disarming, this);
    }
    for (const Engine::Ref<WeaponComponent>& c :
         std::vector<Engine::Ref<WeaponComponent>>(m_WeaponComponents))
        if (WeaponComponent* component = c.Get()) component->Disarm();
}

void Weapon::OnArmAnimationFinished(Game::Settings::EWeaponAnimType type)
{
    (void)type;
    // Cleared before the hook and the message, so a callback that their handlers install is not
    // wiped out.
    if (FPSHandsAnimController* hands = Hands()) hands->Armed = nullptr;
    m_State = EWeaponState::Armed;
    OnArmed();
    if (!m_IsEnemyOwner) Messages::Send(MessageID::Weapon::Armed, this);
}

void Weapon::OnDisarmAnimationFinished(Game::Settings::EWeaponAnimType type)
{
    (void)type;
    if (FPSHandsAnimController* hands = Hands()) hands->Disarmed = nullptr;
    m_State = EWeaponState::Disarmed;
    OnDisarmed();
    if (!m_IsEnemyOwner) Messages::Send(MessageID::Weapon::Disarmed, this);
}

// ---- attacking ----

bool Weapon::OnCanAttack()
{
    IAttackDirector* director = m_AttackDirector.Get();
    // After an attack at 12.0 with a cadence of 0.5 the next is refused at 12.4 and allowed from
    // 12.5 on.
    return m_State == EWeaponState::Armed && director && director->IsValidTarget() &&
           m_NextAttackTime <= Engine::Time::TimeSinceLevelLoad();
}

void Weapon::Attack()
{
    if (!OnCanAttack())
    {
        OnAttackFailed();
        return;
    }
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetTrigger(m_AttackParamID);
    if (FPSHandsAnimController* hands = Hands()) hands->Attack();
    PlaySound(ArrayExtensions::GetRandomElement(m_AttackSounds.Clips));
    OnAttack();
    PlaySound(m_AfterAttackSound);
    // The wait is set before the components are told, so an Attack made from one of them already
    // meets it.
    m_NextAttackTime = Engine::Time::TimeSinceLevelLoad() + AttackSpeed();
    for (const Engine::Ref<WeaponComponent>& c :
         std::vector<Engine::Ref<WeaponComponent>>(m_WeaponComponents))
        if (WeaponComponent* component = c.Get()) component->Attack();
}

void Weapon::PlaySound(const Engine::AssetRef<Engine::AudioClip>& clip) { PlaySound(clip.Shared()); }

void Weapon::PlaySound(const std::shared_ptr<const Engine::AudioClip>& clip)
{
    Engine::AudioSource* audio = m_Audio.Get();
    if (!audio || !clip) return;
    // An audio source on an inactive object cannot play, so the sound then goes through the audio
    // manager instead.
    if (GetSceneObject()->ActiveInHierarchy())
        audio->PlayOneShot(clip);
    else
        PlayFlat(clip);
}

void Weapon::UpdateWeapon(float deltaTime)
{
    OnWeaponUpdate(deltaTime);
    for (const Engine::Ref<WeaponComponent>& c :
         std::vector<Engine::Ref<WeaponComponent>>(m_WeaponComponents))
        if (WeaponComponent* component = c.Get()) component->UpdateComponent(deltaTime);
}

} // namespace Game::Gameplay
