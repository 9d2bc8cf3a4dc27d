#pragma once
// The player's weapon component. Slot 0 is the empty hands; the loadout's weapons join at the first
// spawn of the mission and weapons picked up join at once (arming at once when only the empty hands
// were held). Ammunition goes into every carried firearm that takes it, or waits in a reserve for the
// next firearm that does. Every 0.2 s an aim ray from the camera marks what the crosshair points at;
// a target immune to exactly the weapon's damage type cannot be attacked.
#include <any>
#include <vector>

#include "engine/physics/Physics.h"
#include "game/Components/ComponentWeapons.h"

namespace Game::Gameplay
{

class HitZone;
class Player;

class ComponentWeaponsPlayer : public ComponentWeapons
{
public:
    /// Seconds between two aim rays.
    static constexpr float TEST_RAYCAST_INTERVAL = 0.2f;
    static constexpr float AIM_RAY_RADIUS = 0.01f;
    /// How far ahead of the camera the default aim point lies, in metres.
    static constexpr float AIM_DISTANCE = 50;

    ComponentWeaponsPlayer();
    ~ComponentWeaponsPlayer() override;

    /// The crowbar's sneak attack (the HUD's button).
    void SneakAttack();
    HitZone* CurrentTarget() const { return m_CurrentTarget.Get(); }
    bool IsInvalidTarget() const { return m_IsInvalidTarget; }
    const std::vector<const Game::Settings::AmmoSettings*>& AmmoReserve() const { return m_AmmoReserve; }
    Weapon* AssignWeapon(const Game::Settings::WeaponSettings* settings) override;

    // ---- IAttackDirector ----
    Engine::Vector3 GetAttackPosition() override;
    Engine::Vector3 GetAttackDirection() override;

protected:
    void OnUpdate(float dt) override;
    void OnInitialize(Agent* agent) override;
    void OnSpawned(Agent* agent) override;
    void OnDeinitialize(Agent* agent) override;
    void OnWeaponChanging(int newIndex) override;
    void OnWeaponAssigned(Weapon* weapon) override;
    void OnLoadAmmo(const Game::Settings::AmmoSettings* ammoSettings) override;
    int GetTargetLayerMask() override;
    bool GetIsValidTarget() override { return !m_IsInvalidTarget; }

private:
    void OnInventoryItemTaken(Engine::Object* sender, const std::any& param);
    void WeaponRaycast();
    /// The camera's transform; none before the player has one.
    Engine::Transform* CameraTransform() const;
    /// The nearest hit of a thin cast along the camera's forward, as far as the current weapon reaches.
    bool CastFromCamera(Engine::RaycastHit& hit) const;

    std::vector<const Game::Settings::WeaponSettings*> m_WeaponSettings;
    std::vector<const Game::Settings::AmmoSettings*> m_AmmoReserve;
    Engine::Ref<Player> m_PlayerOwner;
    float m_TestRaycastTimer = 0;
    Engine::Ref<HitZone> m_CurrentTarget;
    bool m_IsInvalidTarget = false;
    bool m_IsSubscribed = false;
    bool m_HasSpawned = false;
};

} // namespace Game::Gameplay
