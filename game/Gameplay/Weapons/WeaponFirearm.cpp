/*
 * Runs a projectile weapon from loading to the ejected case. Initialisation copies the spread
 * limits, fills the shell cache and loads the first rounds; each attack then spends a round,
 * launches projectiles from the owner's pool, widens the spread and throws out a shell. Updates
 * narrow the spread again and keep a projectile shown on the weapon if it is set to do so. Shells
 * circulate: taken from the cache, shown for a fixed time, then handed back through a callback.
 */
#include "game/Gameplay/Weapons/WeaponFirearm.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Managers/ProjectileManager.h"
#include "game/Gameplay/Objects/Projectile.h"
#include "game/Gameplay/Weapons/IAttackDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Utils/MathUtils.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ProjectileShell, "Game.Gameplay.ProjectileShell", BaseBehaviour);
NJ_REGISTER_TYPE(WeaponFirearm, "Game.Gameplay.WeaponFirearm", Weapon);

namespace
{
// A vector too short to have a usable direction gives zero instead of being divided by a tiny
// length.
Engine::Vector3 NormalizedOrZero(Engine::Vector3 v)
{
    return v.Magnitude() > 1e-5f ? v.Normalized() : Engine::Vector3::Zero();
}
} // namespace

// ---- shells ----

void ProjectileShell::Initialize(ReturnCallback returnToCache)
{
    m_Rigidbody.Reset(GetComponent<Engine::Rigidbody>());
    m_ReturnToCache = std::move(returnToCache);
}

// The velocity is set before the impulse, since setting it afterwards would wipe the impulse out.
// It also overwrites whatever motion a reused shell had left.
void ProjectileShell::Spawn(Engine::Vector3 force, Engine::Vector3 initialVelocity, float duration)
{
    m_Duration = duration;
    SetActive(true);
    if (Engine::Rigidbody* body = m_Rigidbody.Get())
    {
        body->SetVelocity(initialVelocity);
        body->AddForce(force, Engine::EForceMode::Impulse);
    }
}

// Also the way a newly made shell enters the cache, as PreCacheShells uses it.
void ProjectileShell::Despawn()
{
    SetActive(false);
    if (m_ReturnToCache) m_ReturnToCache(this);
}

void ProjectileShell::OnFrame(float dt)
{
    m_Duration -= dt;
    if (m_Duration < 0) Despawn();
}

// ---- the firearm ----

WeaponFirearm::WeaponFirearm() { m_ShellCache.reserve(16); }

void WeaponFirearm::Reflect(Engine::FieldVisitor& v)
{
    Weapon::Reflect(v);
    NJ_FIELD(v, m_ShellSpawnPoint);
    NJ_FIELD(v, m_ShellDir);
    NJ_FIELD(v, m_PreSpawnProjectile);
    NJ_FIELD(v, m_MuzzleEffectTemplate);
    NJ_FIELD(v, m_MuzzlePosition);
    NJ_FIELD(v, m_DrySound);
    NJ_FIELD(v, m_ReloadSound);
}

// Null when the weapon has no settings or settings of another kind, so callers check the result.
const Game::Settings::FirearmWeaponSetttings* WeaponFirearm::FirearmSettings() const
{
    return dynamic_cast<const Game::Settings::FirearmWeaponSetttings*>(Settings());
}

int WeaponFirearm::MaxAmmo() const
{
    const Game::Settings::FirearmWeaponSetttings* settings = FirearmSettings();
    return settings ? settings->MaxAmmo() : Game::Settings::FirearmWeaponSetttings::NO_AMMO_LIMIT;
}

float WeaponFirearm::Clock() { return Engine::Time::TimeSinceLevelLoad(); }

GameplayDirector* WeaponFirearm::OwnerDirector() const
{
    Agent* owner = Owner();
    return owner ? owner->GameplayDirector() : nullptr;
}

void WeaponFirearm::OnInitialize()
{
    Weapon::OnInitialize();
    const Game::Settings::FirearmWeaponSetttings* settings = FirearmSettings();
    if (settings)
    {
        m_MinDispersion = settings->m_MinDispersion;
        m_MaxDispersion = settings->m_MaxDispersion;
    }
    m_Dispersion = Game::Utils::FloatRange(m_MinDispersion.Min, m_MinDispersion.Max);
    // The distance each bound can travel: limits of 1 to 2 at rest and 5 to 10 at most give 4 and
    // 8. Growth and recovery are both scaled by it.
    m_DispersionDiff = Game::Utils::FloatRange(m_MaxDispersion.Min - m_MinDispersion.Min,
                                               m_MaxDispersion.Max - m_MinDispersion.Max);
    // With equal limits the spread is constant, and both growth and recovery are skipped.
    m_IncrementalDispersion = !(m_MinDispersion == m_MaxDispersion);
    // The template has to be found before PreCacheShells, which does nothing without it.
    m_ShellTemplate.Reset(GetSceneObject()->GetComponentInChildren<ProjectileShell>(true));
    if (ProjectileManager* projectiles = GetProjectileManager(); projectiles && settings)
        projectiles->Register(settings->m_ProjectileID, PROJECTILES_PRECACHED);
    PreCacheShells();
    // Adds to m_Ammo, which starts at zero, and goes through the usual loading, so the reload
    // sound is requested here too.
    LoadAmmo(settings ? settings->m_InitialAmmo : 0);
}

// The registered effect is kept because ShowMuzzleFlash uses it to ask the manager for a flash. It
// depends on the owner's director, so it cannot be done before an owner is known.
void WeaponFirearm::OnAssign(Agent* owner)
{
    Weapon::OnAssign(owner);
    GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    if (effects && !m_MuzzleEffectTemplate.IsEmpty())
        m_MuzzleEffect.Reset(effects->RegisterEffect(m_MuzzleEffectTemplate));
}

// ---- ammunition ----

bool WeaponFirearm::TryLoadAmmo(const Game::Settings::AmmoSettings* ammo)
{
    const Game::Settings::FirearmWeaponSetttings* settings = FirearmSettings();
    if (!ammo || !settings) return false;
    if (std::find(settings->m_Ammo.begin(), settings->m_Ammo.end(), ammo->ID()) == settings->m_Ammo.end())
        return false;
    // Rounds beyond the maximum are lost, and the result is still true when the weapon was already
    // full.
    LoadAmmo(ammo->Amount());
    return true;
}

// The only place that writes m_Ammo, which keeps the clamp and the announcement tied to each
// change.
void WeaponFirearm::SetAmmo(int value)
{
    m_Ammo = std::clamp(value, 0, MaxAmmo());
    if (!IsEnemyOwner()) Messages::Send(MessageID::Weapon::AmmoLoaded, this);
}

void WeaponFirearm::LoadAmmo(int amount)
{
    // Summed wide: an unlimited weapon holds the largest int already.
    const long long sum = static_cast<long long>(m_Ammo) + amount;
    // With 25 rounds, a maximum of 30 and 10 more loaded, the sum of 35 is cut to 30.
    SetAmmo(static_cast<int>(std::clamp<long long>(sum, 0, MaxAmmo())));
    // Comes after the count is set, because an empty weapon gets no projectile.
    TryPrespawnProjectile();
    PlaySound(m_ReloadSound);
}

// ---- attacking ----

bool WeaponFirearm::OnCanAttack()
{
    if (!Weapon::OnCanAttack() || m_Ammo == 0) return false;
    // A check with a side effect: a weapon that may fire also gets its visible projectile here,
    // which UpdateFirearm relies on.
    TryPrespawnProjectile();
    return true;
}

// Sounds only for an empty weapon, not for other reasons an attack fails. A source that is already
// playing is left alone, so repeated attempts do not restart the clip.
void WeaponFirearm::OnAttackFailed()
{
    Engine::AudioSource* audio = Audio();
    std::shared_ptr<const Engine::AudioClip> dry = m_DrySound.Shared();
    if (m_Ammo != 0 || !dry || !audio || audio->IsPlaying()) return;
    audio->SetClip(dry);
    audio->Play();
}

// The round is spent and announced before anything is launched. The noise comes last and depends
// on the settings.
void WeaponFirearm::OnAttack()
{
    Weapon::OnAttack();
    SetAmmo(m_Ammo - 1);
    ShowMuzzleFlash();
    SpawnProjectiles();
    SpawnShell();
    const Game::Settings::FirearmWeaponSetttings* settings = FirearmSettings();
    if (settings && settings->m_AttractAI) MakeNoise();
}

void WeaponFirearm::MakeNoise()
{
    Agent* owner = Owner();
    GameplayDirector* director = OwnerDirector();
    AttractiveObjectManager* noise = director ? director->GetAttractiveObjectManager() : nullptr;
    if (noise && owner) noise->PlaceWeaponNoiseAttractiveObject(owner->Position());
}

void WeaponFirearm::ShowMuzzleFlash()
{
    GameplayDirector* director = OwnerDirector();
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    GameplayEffect* flash = effects ? effects->GetEffect(m_MuzzleEffect.Get()) : nullptr;
    if (!flash) return;
    Engine::SceneObject* muzzle = m_MuzzlePosition.Get();
    // Without a muzzle object of its own, the flash uses the attack position.
    const Engine::Transform& point = muzzle ? muzzle->GetTransform() : *AttackPosition();
    flash->Activate(point.Position(), &GetSceneObject()->GetTransform());
    flash->GetSceneObject()->GetTransform().SetForward(point.Forward());
}

// Without settings or an attack director it returns early, and a held projectile stays on the
// weapon. Otherwise the weapon lets go of it first, so that a later TryPrespawnProjectile can
// fetch another.
void WeaponFirearm::SpawnProjectiles()
{
    const Game::Settings::FirearmWeaponSetttings* settings = FirearmSettings();
    IAttackDirector* aim = AttackDirector();
    ProjectileManager* pool = GetProjectileManager();
    if (!settings || !aim) return;
    const int count = settings->m_NumberOfProjectiles;
    Projectile* held = m_PrespawnedProjectile.Get();
    m_PrespawnedProjectile.Reset();
    // Detached from the weapon so that it no longer moves with it in flight.
    if (held) held->GetSceneObject()->SetParent(nullptr, true);
    const Engine::Vector3 axis = NormalizedOrZero(aim->GetAttackDirection());
    const Engine::Vector3 position = aim->GetAttackPosition();
    for (int i = 0; i < count; ++i)
    {
        // The held projectile flies first; the others of a shot come from the pool.
        Projectile* projectile = held;
        held = nullptr;
        if (!projectile) projectile = pool ? pool->GetObject(settings->m_ProjectileID) : nullptr;
        // A projectile that cannot be supplied is skipped; the remaining ones keep their share of
        // the damage and do not make up for it.
        if (!projectile) continue;
        // Filled again for each projectile, because the debuffs appended and the division below
        // change the record.
        DamageData* record = DamageData::GetCachedDamageData();
        record->SetFromWeapon(this);
        if (const Game::Settings::ProjectileSettings* kind = projectile->Settings())
            record->Debuffs.insert(record->Debuffs.end(), kind->Debuffs.begin(), kind->Debuffs.end());
        // The weapon's damage is shared out: 60 over 6 projectiles is 10 each.
        record->Damage /= static_cast<float>(count);
        // A new spread is drawn for each projectile and halved, so a drawn value of 8 is passed as
        // 4 to either side of the axis. An empty range sends it straight along the axis.
        const Engine::Vector3 direction =
            m_Dispersion.IsEmpty()
                ? axis
                : Utils::MathUtils::RandomVectorInsideCone(axis, m_Dispersion.GetRandomValue() * 0.5f);
        projectile->Spawn(position, direction, aim->GetLayerMask(), OwnerDirector(), record,
                          settings->m_ProjectileSpeed);
    }
    // Called after the loop, so the projectiles of one shot share the same range and only the next
    // shot is wider.
    GrowDispersion();
}

// Each shot adds a tenth of the span: with a span of 4, the lower bound rises by 0.4 until it
// meets its limit. The timer then holds off recovery for the length of AttackSpeed().
void WeaponFirearm::GrowDispersion()
{
    if (!m_IncrementalDispersion) return;
    m_Dispersion.Min = std::min(m_Dispersion.Min + DISPERSION_STEP * m_DispersionDiff.Min, m_MaxDispersion.Min);
    m_Dispersion.Max = std::min(m_Dispersion.Max + DISPERSION_STEP * m_DispersionDiff.Max, m_MaxDispersion.Max);
    m_DispersionTimer = AttackSpeed();
}

void WeaponFirearm::OnWeaponUpdate(float deltaTime)
{
    Weapon::OnWeaponUpdate(deltaTime);
    UpdateFirearm(deltaTime);
}

// The spread narrows only once the timer has run out. It then loses its whole span per second, so
// a fully widened weapon is back at rest after about one second.
void WeaponFirearm::UpdateFirearm(float deltaTime)
{
    if (m_IncrementalDispersion)
    {
        if (m_DispersionTimer > 0)
            m_DispersionTimer -= deltaTime;
        else
        {
            m_Dispersion.Min = std::max(m_Dispersion.Min - m_DispersionDiff.Min * deltaTime, m_MinDispersion.Min);
            m_Dispersion.Max = std::max(m_Dispersion.Max - m_DispersionDiff.Max * deltaTime, m_MinDispersion.Max);
        }
    }
    // Called for its side effect; the result is ignored. Going through the check means the next
    // projectile appears only when the weapon could fire again.
    if (!m_PrespawnedProjectile.Get() && m_PreSpawnProjectile) OnCanAttack();
}

// Arming starts from the resting spread, whatever was left from before it was put away.
void WeaponFirearm::OnArmed()
{
    Weapon::OnArmed();
    m_Dispersion = Game::Utils::FloatRange(m_MinDispersion.Min, m_MinDispersion.Max);
    TryPrespawnProjectile();
}

// Called from loading, arming and the attack check, so it must bear repetition: a projectile
// already held ends it. The pool is asked only after the other conditions pass, so nothing is
// taken that could not be shown.
void WeaponFirearm::TryPrespawnProjectile()
{
    const Game::Settings::FirearmWeaponSetttings* settings = FirearmSettings();
    ProjectileManager* pool = GetProjectileManager();
    if (m_Ammo == 0 || !m_PreSpawnProjectile || m_PrespawnedProjectile.Get() || !Owner() || !settings || !pool)
        return;
    Projectile* projectile = pool->GetObject(settings->m_ProjectileID);
    if (!projectile) return;
    m_PrespawnedProjectile.Reset(projectile);
    Engine::SceneObject* object = projectile->GetSceneObject();
    object->SetParent(GetSceneObject(), true);
    const Engine::Transform* point = AttackPosition();
    object->GetTransform().SetPosition(point->Position());
    object->GetTransform().SetRotation(point->Rotation());
    // Shown but not yet spawned: it gets its direction, speed and damage from SpawnProjectiles
    // when the shot is fired.
    object->SetActive(true);
}

// ---- shells ----

void WeaponFirearm::PreCacheShells()
{
    ProjectileShell* shell = m_ShellTemplate.Get();
    if (!shell) return;
    // The template serves only as the source for copies and is kept hidden.
    shell->SetActive(false);
    const float cadence = AttackSpeed();
    // Twice the number of shots that fit into a second, and at least two. A cadence of 0.25 gives
    // 8; a cadence of 2 truncates to 0, is raised to 1 and gives 2. A cadence of zero or less is
    // handled apart to avoid the division.
    const int count = cadence <= 0 ? 2 : 2 * std::max(1, static_cast<int>(1 / cadence));
    for (int i = 0; i < count; ++i)
        if (ProjectileShell* made = CreateShell()) made->Despawn();
}

// Needs both the template and the spawn point, which becomes the parent of the copy. The shell
// comes back inactive and is not yet in the cache.
ProjectileShell* WeaponFirearm::CreateShell()
{
    ProjectileShell* shell = m_ShellTemplate.Get();
    Engine::SceneObject* parent = m_ShellSpawnPoint.Get();
    if (!shell || !parent) return nullptr;
    Engine::SceneObject* copy = Engine::Templates::Clone(*shell->GetSceneObject(), parent);
    ProjectileShell* made = copy ? copy->GetComponent<ProjectileShell>() : nullptr;
    if (!made) return nullptr;
    // The callback holds a reference and looks the weapon up when it runs; if that gives null, the
    // shell is not returned.
    Engine::Ref<WeaponFirearm> self(this);
    made->Initialize(
        [self](ProjectileShell* returned)
        {
            if (WeaponFirearm* weapon = self.Get()) weapon->ReturnShell(returned);
        });
    made->SetActive(false);
    return made;
}

// Takes the most recently returned shell and throws away entries whose object is gone. An empty
// cache is no failure: a new shell is made and joins the cache when it despawns.
ProjectileShell* WeaponFirearm::TakeShell()
{
    while (!m_ShellCache.empty())
    {
        ProjectileShell* shell = m_ShellCache.back().Get();
        m_ShellCache.pop_back();
        if (shell) return shell;
    }
    return CreateShell();
}

void WeaponFirearm::SpawnShell()
{
    Engine::SceneObject* point = m_ShellSpawnPoint.Get();
    if (!m_ShellTemplate.Get() || !point) return;
    ProjectileShell* shell = TakeShell();
    if (!shell) return;
    Engine::Transform& t = shell->GetSceneObject()->GetTransform();
    // Attached to the spawn point just long enough to take its pose, then detached so that it does
    // not follow the weapon. The local reset clears what was left from its last flight.
    shell->GetSceneObject()->SetParent(point, false);
    t.SetLocalPositionAndRotation(Engine::Vector3::Zero(), Engine::Quaternion::Identity());
    t.SetLocalScale(Engine::Vector3::One());
    shell->GetSceneObject()->SetParent(nullptr, true);
    Engine::SceneObject* dir = m_ShellDir.Get();
    const Engine::Vector3 forward = dir ? dir->GetTransform().Forward() : point->GetTransform().Forward();
    const Engine::Rigidbody* body = shell->Rigidbody();
    Agent* owner = Owner();
    // Scaling by mass makes shells leave equally fast: a mass of 0.05 gets an impulse of 0.1,
    // which adds a speed of 2. The owner's velocity is the starting motion, so shells thrown while
    // running keep up with the runner.
    shell->Spawn(forward * (body ? body->Mass() : 0.0f) * SHELL_FORCE,
                 owner ? owner->Velocity() : Engine::Vector3::Zero(), SHELL_DURATION);
}

// Without a spawn point the shell is still cached, just not attached again.
void WeaponFirearm::ReturnShell(ProjectileShell* shell)
{
    if (!shell) return;
    if (Engine::SceneObject* point = m_ShellSpawnPoint.Get()) shell->GetSceneObject()->SetParent(point, true);
    m_ShellCache.emplace_back(shell);
}

} // namespace Game::Gameplay
