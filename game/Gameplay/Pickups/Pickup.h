#pragma once
// An item lying in the level that the player can take once: loot, a mission item, ammunition, a gadget.
// The item spawner makes it from the item's template, initialises it with the item's record and the
// director (which also brings up the gameplay components on its object) and places it at a spawn point.
// Taking it marks it taken for the rest of the mission; the player's TakeItem decides where it goes.
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/InteractiveObjects/IInteractiveObject.h"

namespace Engine
{
class SceneTemplate;
}
namespace Game::Settings
{
class ItemSettings;
}

namespace Game::Gameplay
{

class Agent;
class GameplayDirector;
class ItemSpawnPointBase;

class Pickup : public BaseBehaviour, public IInteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Binds the record and the director, reads the highlight range, registers the highlight effect
    /// and initialises every gameplay component on the pickup's object.
    void Initialize(const Game::Settings::ItemSettings* settings, GameplayDirector* director);
    /// Remembers the point, takes its pickup delay and moves under the point's parent when it has one.
    void Spawn(ItemSpawnPointBase* point);

    const Game::Settings::ItemSettings* Settings() const { return m_Settings; }
    void SetSettings(const Game::Settings::ItemSettings* settings) { m_Settings = settings; }
    GameplayDirector* Director() const { return m_Director.Get(); }
    ItemSpawnPointBase* SpawnPoint() const { return m_SpawnPoint.Get(); }
    float PickupDelay() const { return m_PickupDelay; }
    float HighlightRange() const { return m_HighlightRange; }
    /// Mission items the player must hold to take it (from its spawn point).
    const std::vector<std::string>& RequiredItems() const { return m_RequiredItems; }
    void SetRequiredItems(std::vector<std::string> items) { m_RequiredItems = std::move(items); }
    Agent* PickupOwner() const { return m_PickupOwner.Get(); }
    bool IsTaken() const { return m_IsTaken; }

    /// False once taken, else the kind's own answer.
    bool CanTake() const { return !m_IsTaken && OnCanTake(); }
    /// Marks it taken by the agent, tells its point and hides it; false when it cannot be taken.
    bool Take(Agent* owner);
    /// The player takes it.
    bool Interact(Agent* agent) override;

protected:
    virtual bool OnCanTake() const { return true; }
    virtual void OnTake(Agent* owner) { (void)owner; }

private:
    Engine::AssetRef<Engine::SceneTemplate> m_Effect;

    const Game::Settings::ItemSettings* m_Settings = nullptr;
    Engine::Ref<GameplayDirector> m_Director;
    Engine::Ref<ItemSpawnPointBase> m_SpawnPoint;
    std::vector<std::string> m_RequiredItems;
    Engine::Ref<Agent> m_PickupOwner;
    float m_PickupDelay = 0;
    float m_HighlightRange = 0;
    bool m_IsTaken = false;
};

} // namespace Game::Gameplay
