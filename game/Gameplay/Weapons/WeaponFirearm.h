#pragma once
// A weapon that shoots pooled projectiles and counts its ammunition. A shot spends one round, shows the
// muzzle flash, launches the settings' number of projectiles sharing the weapon's damage inside the
// current spread cone, ejects a pooled shell and, when the settings say so, makes the noise that draws
// the guards. The spread widens with each shot and narrows again at rest. A weapon may keep a projectile
// shown on itself while it is ready to fire (a bolt on a crossbow). Only the player's weapons announce
// their ammunition; an enemy's is silent from its assignment on.
#include <functional>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Utils/FloatRange.h"

namespace Engine
{
class Rigidbody;
class SceneTemplate;
} // namespace Engine

namespace Game::Gameplay
{

class GameplayDirector;
class GameplayEffect;
class Projectile;

/// A spent case thrown out of a firearm: shown with an impulse for a while, then handed back to its
/// weapon's cache.
class ProjectileShell : public BaseBehaviour
{
public:
    using ReturnCallback = std::function<void(ProjectileShell*)>;

    void Initialize(ReturnCallback returnToCache);
    /// Shows the shell moving at the initial velocity with the impulse on top, for `duration` seconds.
    void Spawn(Engine::Vector3 force, Engine::Vector3 initialVelocity, float duration);
    /// Hides it and hands it back.
    void Despawn();
    void OnFrame(float dt) override;

    Engine::Rigidbody* Rigidbody() const { return m_Rigidbody.Get(); }
    float Duration() const { return m_Duration; }

private:
    Engine::Ref<Engine::Rigidbody> m_Rigidbody;
    float m_Duration = 0;
    ReturnCallback m_ReturnToCache;
};

class WeaponFirearm : public Weapon
{
public:
    /// Projectiles of the weapon's kind made in advance.
    static constexpr int PROJECTILES_PRECACHED = 8;
    static constexpr float SHELL_DURATION = 1;
    /// The shell's impulse per kilogram.
    static constexpr float SHELL_FORCE = 2;
    /// Part of the spread's span gained per shot.
    static constexpr float DISPERSION_STEP = 0.1f;

    WeaponFirearm();
    void Reflect(Engine::FieldVisitor& v) override;

    /// Loads the ammunition's amount when the settings list its identifier; false otherwise.
    bool TryLoadAmmo(const Game::Settings::AmmoSettings* ammo);
    /// Adds rounds, up to MaxAmmo; the sum cannot overflow (an unlimited weapon stays at the largest
    /// count). Loading into a full weapon still sounds and announces.
    void LoadAmmo(int amount);
    /// Sets the count, clamped to 0..MaxAmmo, and announces it unless the weapon is an enemy's.
    void SetAmmo(int value);
    int Ammo() const { return m_Ammo; }
    /// The settings' maximum; no limit when they set none.
    int MaxAmmo() const;
    const Game::Settings::FirearmWeaponSetttings* FirearmSettings() const;
    const Game::Settings::FirearmWeaponSetttings* SettingsFirearm() const { return FirearmSettings(); }
    /// The current spread range in degrees (the crosshair's size).
    const Game::Utils::FloatRange& Dispersion() const { return m_Dispersion; }
    float DispersionTimer() const { return m_DispersionTimer; }
    Projectile* PrespawnedProjectile() const { return m_PrespawnedProjectile.Get(); }
    size_t CachedShells() const { return m_ShellCache.size(); }
    ProjectileShell* ShellTemplate() const { return m_ShellTemplate.Get(); }

protected:
    void OnInitialize() override;
    void OnAttackFailed() override;
    void OnAttack() override;
    void OnAssign(Agent* owner) override;
    void OnWeaponUpdate(float deltaTime) override;
    void OnArmed() override;
    bool OnCanAttack() override;

    /// The firearm's per-frame work: spread recovery and prespawning.
    void UpdateFirearm(float deltaTime);
    /// The weapon noise at the owner's position.
    void MakeNoise();
    /// The mission clock weapons read.
    static float Clock();

private:
    void TryPrespawnProjectile();
    void SpawnProjectiles();
    void GrowDispersion();
    void ShowMuzzleFlash();
    void PreCacheShells();
    ProjectileShell* CreateShell();
    ProjectileShell* TakeShell();
    void SpawnShell();
    void ReturnShell(ProjectileShell* shell);
    GameplayDirector* OwnerDirector() const;

    Engine::ObjectRef<Engine::SceneObject> m_ShellSpawnPoint;
    Engine::ObjectRef<Engine::SceneObject> m_ShellDir;
    bool m_PreSpawnProjectile = false;
    Engine::AssetRef<Engine::SceneTemplate> m_MuzzleEffectTemplate;
    Engine::ObjectRef<Engine::SceneObject> m_MuzzlePosition;
    Engine::AssetRef<Engine::AudioClip> m_DrySound;
    Engine::AssetRef<Engine::AudioClip> m_ReloadSound;

    int m_Ammo = 0;
    Engine::Ref<Projectile> m_PrespawnedProjectile;
    bool m_IncrementalDispersion = false;
    Game::Utils::FloatRange m_Dispersion;
    Game::Utils::FloatRange m_MaxDispersion;
    Game::Utils::FloatRange m_MinDispersion;
    Game::Utils::FloatRange m_DispersionDiff;
    float m_DispersionTimer = 0;
    Engine::Ref<ProjectileShell> m_ShellTemplate;
    std::vector<Engine::Ref<ProjectileShell>> m_ShellCache;
    /// The muzzle template once the effect manager holds its pool.
    Engine::Ref<GameplayEffect> m_MuzzleEffect;
};

} // namespace Game::Gameplay
