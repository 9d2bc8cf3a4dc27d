#pragma once
// Base of every weapon an agent carries. The owner's weapon component makes it from its settings'
// template, initialises and assigns it, and calls Arm, Disarm, Attack and, while it is the current
// weapon, UpdateWeapon. The weapon decides whether an attack is possible (state, target, cadence),
// plays its sounds and lets its kind carry the attack out. The player's weapons arm and disarm through
// the first-person hands and say so on the bus; an enemy's weapon is armed from assignment on and
// silent. Arming an armed weapon, or disarming one that is disarmed or was never armed, completes at
// once without animation, sound or message, so nobody waits for a hands state that will not come.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Settings/ItemSettings.h"
#include "game/Utils/Sounds.h"

namespace Engine
{
class Animator;
class AudioSource;
class SceneObject;
class Transform;
} // namespace Engine

namespace Game::Gameplay
{

class Agent;
class ComponentPlayerController;
class FPSHandsAnimController;
class IAttackDirector;
class ProjectileManager;
class WeaponComponent;

class Weapon : public BaseBehaviour
{
public:
    enum class EWeaponState : int
    {
        None = 0,
        Arming = 1,
        Armed = 2,
        Disarming = 3,
        Disarmed = 4
    };

    Weapon();
    void Reflect(Engine::FieldVisitor& v) override;

    // ---- lifecycle (the weapon component) ----
    void Initialize(const Game::Settings::WeaponSettings* settings, IAttackDirector* attackDirector,
                    ProjectileManager* projectileManager);
    void Assing(Agent* owner);
    /// Binds the weapon to its record and its carrier without the component (records, tools).
    void Setup(const Game::Settings::WeaponSettings* settings, Agent* owner);

    void Arm();
    void Disarm();
    void Attack();
    void UpdateWeapon(float deltaTime);
    /// Once on the weapon's own source while it is shown; flat through the mission's audio while hidden.
    void PlaySound(const Engine::AssetRef<Engine::AudioClip>& clip);
    void PlaySound(const std::shared_ptr<const Engine::AudioClip>& clip);

    void OnArmAnimationFinished(Game::Settings::EWeaponAnimType type);
    void OnDisarmAnimationFinished(Game::Settings::EWeaponAnimType type);

    // ---- what others read ----
    const Game::Settings::WeaponSettings* Settings() const { return m_Settings; }
    Engine::AudioSource* Audio() const { return m_Audio.Get(); }
    Agent* Owner() const { return m_Owner.Get(); }
    bool IsEnemyOwner() const { return m_IsEnemyOwner; }
    EWeaponState State() const { return m_State; }
    bool IsArmed() const { return m_State == EWeaponState::Armed; }
    bool CanAttack() { return OnCanAttack(); }
    Engine::Transform* AttackPosition() const;
    Engine::Transform* LeftHandIKTarget() const;
    float AttackSpeed() const;
    /// Damage of one hit.
    float Damage() const;
    /// Reach in metres, from the settings.
    float Range() const;
    float NextAttackTime() const { return m_NextAttackTime; }
    const std::vector<Engine::Ref<WeaponComponent>>& WeaponComponents() const { return m_WeaponComponents; }

protected:
    virtual void OnInitialize() {}
    virtual void OnAttackFailed() {}
    virtual void OnAttack() {}
    virtual void OnAssign(Agent* owner) { (void)owner; }
    virtual void OnWeaponUpdate(float deltaTime) { (void)deltaTime; }
    virtual void OnArmed() {}
    virtual void OnDisarmed() {}
    virtual bool OnCanAttack();

    IAttackDirector* AttackDirector() const { return m_AttackDirector.Get(); }
    ProjectileManager* GetProjectileManager() const { return m_ProjectileManager; }
    FPSHandsAnimController* Hands() const;
    /// A clip through the owner's mission audio at no position, distances 1 and 10.
    void PlayFlat(const std::shared_ptr<const Engine::AudioClip>& clip) const;

private:
    Engine::ObjectRef<Engine::SceneObject> m_AttackPos;
    bool IKMapping = false;
    Engine::ObjectRef<Engine::SceneObject> m_LeftHandIKTarget;
    Engine::AssetRef<Engine::AudioClip> m_PickupSound;
    Engine::AssetRef<Engine::AudioClip> m_ArmSound;
    Engine::AssetRef<Engine::AudioClip> m_DisarmSound;
    Game::Utils::Sounds m_AttackSounds;
    Engine::AssetRef<Engine::AudioClip> m_AfterAttackSound;

    const Game::Settings::WeaponSettings* m_Settings = nullptr;
    Engine::Ref<Engine::AudioSource> m_Audio;
    Engine::Ref<Agent> m_Owner;
    bool m_IsEnemyOwner = false;
    Engine::Ref<IAttackDirector> m_AttackDirector;
    ProjectileManager* m_ProjectileManager = nullptr;
    float m_NextAttackTime = 0;
    /// The player's controller component, whose first-person hands arm this weapon; none for enemies.
    Engine::Ref<ComponentPlayerController> m_HandsOwner;
    Engine::Ref<Engine::Animator> m_Animator;
    EWeaponState m_State = EWeaponState::None;
    std::vector<Engine::Ref<WeaponComponent>> m_WeaponComponents;
    int m_AttackParamID = 0;
};

} // namespace Game::Gameplay
