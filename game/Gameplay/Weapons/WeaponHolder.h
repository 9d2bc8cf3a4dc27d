#pragma once
// The place on an agent's model where a weapon hangs. It lists the weapon settings it holds; an empty
// entry makes it the fallback for any weapon no other holder lists.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class Agent;
class Weapon;

class WeaponHolder : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(Agent* owner);
    /// Whether the list holds exactly this identifier ("" for the fallback holder).
    bool Contains(std::string_view weaponID) const;
    /// Hangs the weapon here, at the holder's origin with no turn of its own.
    void SetWeapon(Weapon* weapon);
    void Show(bool show) { SetActive(show); }
    Agent* Owner() const { return m_Owner.Get(); }

private:
    std::vector<std::string> m_WeaponIDs;
    Engine::Ref<Agent> m_Owner;
};

} // namespace Game::Gameplay
