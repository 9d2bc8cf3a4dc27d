/*
 * Keeps an agent's weapons in a vector of slots and routes every operation to the one at the
 * current index. AssignWeapon instantiates a weapon from its settings, hangs it on a matching
 * holder found by OnInitialize and appends it inactive; a spawn or a switch brings it into use.
 * SwitchWeapon starts a coroutine that disarms the old weapon, changes the index and arms the new
 * one, and its handle doubles as the "switching" state. Attack and the parameterless SwitchWeapon
 * also respect the lock. Derived classes hook in through OnWeaponChanging and OnWeaponAssigned.
 */
#include "game/Components/ComponentWeapons.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"
#include "game/Gameplay/Weapons/WeaponHolder.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentWeapons, "Game.Gameplay.ComponentWeapons", AgentComponent);

ComponentWeapons::ComponentWeapons() { m_Weapons.reserve(4); }

// The destructor is pure virtual in the header, which keeps the class abstract, but derived
// destructors still call it, so this definition has to exist.
ComponentWeapons::~ComponentWeapons() = default;

Weapon* ComponentWeapons::CurrentWeapon() const
{
    // The bounds check covers an agent without weapons, whose index is 0 while the vector is
    // empty. A valid index can still give null, since a slot may be an empty entry; callers must
    // test the result.
    return m_WeaponIndex >= 0 && m_WeaponIndex < static_cast<int>(m_Weapons.size())
               ? m_Weapons[m_WeaponIndex].Get()
               : nullptr;
}

void ComponentWeapons::AddWeapon(Weapon* weapon) { m_Weapons.emplace_back(weapon); }

int ComponentWeapons::GetTargetLayerMask() { return Utils::LayerMasks::TargetOfPlayersProjectiles; }

// ---- lifecycle ----

void ComponentWeapons::OnInitialize(Agent* agent)
{
    // Holders are collected anew each time, and inactive children count too. AssignWeapon searches
    // this list, so it has to be filled first.
    m_WeaponHolders.clear();
    if (!agent) return;
    for (WeaponHolder* holder : agent->GetSceneObject()->GetComponentsInChildren<WeaponHolder>(true))
    {
        holder->Initialize(agent);
        m_WeaponHolders.emplace_back(holder);
    }
}

void ComponentWeapons::OnSpawned(Agent*) { SetWeaponIndex(0); }

void ComponentWeapons::OnUpdate(float dt)
{
    if (Weapon* weapon = CurrentWeapon()) weapon->UpdateWeapon(dt);
}

void ComponentWeapons::SetWeaponIndex(int index)
{
    // A rejected index falls back to the current one, yet the hook below still runs: with 2 slots
    // and slot 1 current, index 5 stays at 1 and OnWeaponChanging(1) is called.
    if (index < 0 || index >= static_cast<int>(m_Weapons.size())) index = m_WeaponIndex;
    m_WeaponIndex = index;
    OnWeaponChanging(index);
}

// ---- making weapons ----

Weapon* ComponentWeapons::MakeWeapon(const Game::Settings::WeaponSettings* settings,
                                     Engine::SceneObject* parent)
{
    if (!settings) return nullptr;
    Engine::SceneObject* copy =
        settings->TemplatePath.IsEmpty()
            ? nullptr
            : Engine::Templates::Instantiate(settings->TemplatePath, parent, GetSceneObject()->GetScene());
    Weapon* weapon = copy ? copy->GetComponent<Weapon>() : nullptr;
    if (!weapon)
    {
        // A template without a Weapon component has already been instantiated by now, so the copy
        // is destroyed to leave no stray object under the parent.
        GameLog::Error("weapon \"" + settings->ID() + "\" has no weapon template at \"" +
                       settings->TemplatePath.Path() + "\"");
        if (copy) Engine::Destroy(copy);
        return nullptr;
    }
    Agent* owner = Owner();
    GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
    // The component passes itself along with the settings. Without an owner or director the
    // projectile manager is null.
    weapon->Initialize(settings, this, director ? director->GetProjectileManager() : nullptr);
    return weapon;
}

Weapon* ComponentWeapons::AssignWeapon(const Game::Settings::WeaponSettings* settings)
{
    if (!settings) return nullptr;
    WeaponHolder* holder = nullptr;
    // The first holder that lists the weapon's ID wins, in the order OnInitialize found them; the
    // second pass runs only when none does.
    for (const Engine::Ref<WeaponHolder>& h : m_WeaponHolders)
        if (h.Get() && h->Contains(settings->ID()))
        {
            holder = h.Get();
            break;
        }
    if (!holder)
        for (const Engine::Ref<WeaponHolder>& h : m_WeaponHolders)
            if (h.Get() && h->Contains(""))
            {
                holder = h.Get();
                break;
            }
    Agent* owner = Owner();
    if (!holder)
    {
        GameLog::Error(std::string(owner ? owner->GetSceneObject()->Name() : "an agent") +
                       " has no holder for weapon \"" + settings->ID() + "\"");
        return nullptr;
    }
    Weapon* weapon = MakeWeapon(settings, holder->GetSceneObject());
    if (!weapon) return nullptr;
    weapon->Assing(owner);
    weapon->SetActive(false);
    holder->SetWeapon(weapon);
    // The weapon joins the slots before the hook runs, so an override of OnWeaponAssigned already
    // finds it in Weapons().
    m_Weapons.emplace_back(weapon);
    OnWeaponAssigned(weapon);
    return weapon;
}

// ---- operations ----

void ComponentWeapons::Arm()
{
    if (Weapon* weapon = CurrentWeapon()) weapon->Arm();
}

void ComponentWeapons::Disarm()
{
    Weapon* weapon = CurrentWeapon();
    if (!weapon) return;
    // A switch still waiting on a weapon's state would otherwise resume after this disarm and arm
    // the next weapon.
    StopRoutine(m_SwitchWeaponRoutine);
    weapon->Disarm();
}

void ComponentWeapons::Attack()
{
    if (IsLocked()) return;
    if (Weapon* weapon = CurrentWeapon()) weapon->Attack();
}

void ComponentWeapons::SwitchWeapon()
{
    if (IsLocked()) return;
    // May pass an index one beyond the last slot; SwitchWeaponRoutine turns that into slot 0.
    SwitchWeapon(m_WeaponIndex + 1);
}

void ComponentWeapons::SwitchWeapon(int index)
{
    if (m_SwitchWeaponRoutine.IsRunning()) return;
    m_SwitchWeaponRoutine = StartRoutine(SwitchWeaponRoutine(index));
}

bool ComponentWeapons::Lock(Engine::Object* lockingObject)
{
    // The lock does not nest: a second call fails even for the object that already holds it.
    if (IsLocked()) return false;
    m_LockObject.Reset(lockingObject);
    return true;
}

bool ComponentWeapons::Unlock(Engine::Object* lockingObject)
{
    if (!IsLocked() || m_LockObject.Get() != lockingObject) return false;
    m_LockObject.Reset();
    return true;
}

bool ComponentWeapons::IsAmmoRequired() const
{
    for (const Engine::Ref<Weapon>& w : m_Weapons)
        if (const auto* firearm = dynamic_cast<const WeaponFirearm*>(w.Get()))
        {
            // Empty slots and weapons that are not firearms fail the cast. A firearm with 12 of 30
            // rounds answers true at once; one whose settings give a maximum of 0 is passed over.
            const auto* settings = firearm->FirearmSettings();
            if (settings && settings->m_MaxAmmo > 0 && firearm->Ammo() < firearm->MaxAmmo()) return true;
        }
    return false;
}

Engine::Routine ComponentWeapons::SwitchWeaponRoutine(int weaponIndex)
{
    if (Weapon* current = CurrentWeapon())
    {
        current->Disarm();
        // The wait can span many frames, so the weapon is kept as a Ref and looked up again
        // afterwards. If it vanishes meanwhile, the condition turns true instead of blocking the
        // switch for good.
        Engine::Ref<Weapon> held(current);
        Engine::WaitUntil disarmed{
            [held] { return !held.Get() || held->State() == Weapon::EWeaponState::Disarmed; }};
        co_await disarmed;
        if (Weapon* weapon = held.Get()) weapon->SetActive(false);
    }
    // The size is read after the wait, so weapons added meanwhile count. With 3 slots, index 3
    // gives 0 and index 2 stays 2.
    SetWeaponIndex(weaponIndex < static_cast<int>(m_Weapons.size()) ? weaponIndex : 0);
    Weapon* next = CurrentWeapon();
    // An empty slot has nothing to arm, so the switch ends here.
    if (!next) co_return;
    next->SetActive(true);
    next->Arm();
    Engine::Ref<Weapon> arming(next);
    Engine::WaitUntil armed{[arming]
                            { return !arming.Get() || arming->State() == Weapon::EWeaponState::Armed; }};
    // Waiting here keeps the routine running until the weapon is armed, so IsSwitching stays true
    // and further switches are refused.
    co_await armed;
}

} // namespace Game::Gameplay
