#pragma once
// An item lying in the level that the player can take once: loot, a mission item, ammunition, a gadget.
// Taking it marks it taken for the rest of the mission; the player's TakeItem decides where it goes.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/InteractiveObjects/IInteractiveObject.h"

namespace Game::Settings
{
class ItemSettings;
}

namespace Game::Gameplay
{

class Agent;

class Pickup : public BaseBehaviour, public IInteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    const Game::Settings::ItemSettings* Settings() const { return m_Settings; }
    void SetSettings(const Game::Settings::ItemSettings* settings) { m_Settings = settings; }
    /// Mission items the player must hold to take it (from its spawn point).
    const std::vector<std::string>& RequiredItems() const { return m_RequiredItems; }
    void SetRequiredItems(std::vector<std::string> items) { m_RequiredItems = std::move(items); }
    Agent* PickupOwner() const { return m_PickupOwner.Get(); }
    bool IsTaken() const { return m_IsTaken; }

    /// False once taken, else the kind's own answer.
    bool CanTake() const { return !m_IsTaken && OnCanTake(); }
    /// Marks it taken by the agent and hides it; false when it cannot be taken.
    bool Take(Agent* owner);
    /// The player takes it.
    void Interact(Agent* agent) override;

protected:
    virtual bool OnCanTake() const { return true; }
    virtual void OnTake(Agent* owner) { (void)owner; }

private:
    const Game::Settings::ItemSettings* m_Settings = nullptr;
    std::vector<std::string> m_RequiredItems;
    Engine::Ref<Agent> m_PickupOwner;
    bool m_IsTaken = false;
};

} // namespace Game::Gameplay
