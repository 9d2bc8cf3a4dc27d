#pragma once
// The agent part that owns an agent's weapons: it makes them from their settings, keeps them in slots
// with a current one, switches between them with a routine that waits for the weapons' arm and disarm,
// forwards arming, disarming, attacks and the per-frame update to the current weapon, and aims them as
// their attack director. An object (the tool component during a tool use) can lock it, so that nobody
// attacks or switches meanwhile; only the holder frees the lock. The player's and the enemies' kinds
// derive from it.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Components/AgentComponent.h"
#include "game/Gameplay/Weapons/IAttackDirector.h"

namespace Game::Settings
{
class AmmoSettings;
class WeaponSettings;
} // namespace Game::Settings

namespace Game::Gameplay
{

class Weapon;
class WeaponHolder;

class ComponentWeapons : public AgentComponent, public IAttackDirector
{
public:
    ComponentWeapons();
    ~ComponentWeapons() override = 0;

    /// The weapon in the current slot; none for the player's empty hands.
    Weapon* CurrentWeapon() const;
    /// The weapons in slot order; an entry may be none (the player's empty hands).
    const std::vector<Engine::Ref<Weapon>>& Weapons() const { return m_Weapons; }
    int WeaponIndex() const { return m_WeaponIndex; }
    bool IsLocked() const { return m_LockObject.Get() != nullptr; }
    bool IsSwitching() const { return m_SwitchWeaponRoutine.IsRunning(); }
    const std::vector<Engine::Ref<WeaponHolder>>& WeaponHolders() const { return m_WeaponHolders; }

    void Arm();
    /// Stops a running switch where it stands, then disarms the current weapon.
    void Disarm();
    void Attack();
    /// The next slot, wrapping to slot 0; nothing while locked.
    void SwitchWeapon();
    /// Nothing while a switch runs.
    void SwitchWeapon(int index);
    /// True when the lock was free and is now held by the object.
    bool Lock(Engine::Object* lockingObject);
    /// True when the object held the lock and freed it.
    bool Unlock(Engine::Object* lockingObject);
    void LoadAmmo(const Game::Settings::AmmoSettings* ammoSettings) { OnLoadAmmo(ammoSettings); }
    /// Whether a carried firearm holds less than its maximum.
    bool IsAmmoRequired() const;
    virtual Weapon* AssignWeapon(const Game::Settings::WeaponSettings* settings);
    /// Appends a weapon made elsewhere to the slots.
    void AddWeapon(Weapon* weapon);

    // ---- IAttackDirector ----
    int GetLayerMask() override { return GetTargetLayerMask(); }
    bool IsValidTarget() override { return GetIsValidTarget(); }

protected:
    void OnUpdate(float dt) override;
    void OnInitialize(Agent* agent) override;
    void OnSpawned(Agent* agent) override;

    virtual void OnWeaponChanging(int newIndex) { (void)newIndex; }
    virtual void OnWeaponAssigned(Weapon* weapon) { (void)weapon; }
    virtual void OnLoadAmmo(const Game::Settings::AmmoSettings* ammoSettings) { (void)ammoSettings; }
    virtual int GetTargetLayerMask();
    virtual bool GetIsValidTarget() { return true; }

    /// Out-of-range indices keep the current slot.
    void SetWeaponIndex(int index);
    /// Makes the weapon's object from the settings' template under the parent; none when the template
    /// is missing or holds no weapon.
    Weapon* MakeWeapon(const Game::Settings::WeaponSettings* settings, Engine::SceneObject* parent);
    std::vector<Engine::Ref<Weapon>>& MutableWeapons() { return m_Weapons; }

private:
    Engine::Routine SwitchWeaponRoutine(int weaponIndex);

    std::vector<Engine::Ref<WeaponHolder>> m_WeaponHolders;
    std::vector<Engine::Ref<Weapon>> m_Weapons;
    int m_WeaponIndex = 0;
    Engine::RoutineHandle m_SwitchWeaponRoutine;
    Engine::Ref<Engine::Object> m_LockObject;
};

} // namespace Game::Gameplay
