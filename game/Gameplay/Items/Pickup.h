#pragma once
// An item lying in the level. The item spawner makes it from the item's template, initialises it with
// the item's record and the director (which also brings up the gameplay components on its object) and
// places it at a spawn point; the player takes it once.
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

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

class Pickup : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Binds the record and the director, reads the highlight range, registers the highlight effect
    /// and initialises every gameplay component on the pickup's object.
    void Initialize(const Game::Settings::ItemSettings* settings, GameplayDirector* director);
    /// Remembers the point, takes its pickup delay and moves under the point's parent when it has one.
    void Spawn(ItemSpawnPointBase* point);

    const Game::Settings::ItemSettings* Settings() const { return m_Settings; }
    GameplayDirector* Director() const { return m_Director.Get(); }
    ItemSpawnPointBase* SpawnPoint() const { return m_SpawnPoint.Get(); }
    float PickupDelay() const { return m_PickupDelay; }
    float HighlightRange() const { return m_HighlightRange; }
    bool IsTaken() const { return m_IsTaken; }

    bool CanTake() const { return !m_IsTaken; }
    /// Marks the pickup taken and tells its point; false when it was taken already.
    bool Take(Agent* agent);

private:
    Engine::AssetRef<Engine::SceneTemplate> m_Effect;

    const Game::Settings::ItemSettings* m_Settings = nullptr;
    Engine::Ref<GameplayDirector> m_Director;
    Engine::Ref<ItemSpawnPointBase> m_SpawnPoint;
    float m_PickupDelay = 0;
    float m_HighlightRange = 0;
    bool m_IsTaken = false;
};

} // namespace Game::Gameplay
