#pragma once
// A weapon carried by an agent. Declared with what damage records read from it; the attacks come with
// the weapons.
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Settings
{
class WeaponSettings;
}

namespace Game::Gameplay
{

class Agent;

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

    EWeaponState State() const { return m_State; }
    bool IsArmed() const { return m_State == EWeaponState::Armed; }
    const Game::Settings::WeaponSettings* Settings() const { return m_Settings; }
    Agent* Owner() const { return m_Owner.Get(); }
    /// Damage of one hit.
    float Damage() const;
    /// Reach in metres, from the settings.
    float Range() const;

    /// Binds the weapon to its record and its carrier.
    void Setup(const Game::Settings::WeaponSettings* settings, Agent* owner);

protected:
    EWeaponState m_State = EWeaponState::None;

private:
    const Game::Settings::WeaponSettings* m_Settings = nullptr;
    Engine::Ref<Agent> m_Owner;
};

} // namespace Game::Gameplay
