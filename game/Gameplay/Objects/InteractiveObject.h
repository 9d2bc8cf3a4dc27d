#pragma once
// Level objects the mission runtime lists beside the usable ones: the loot chest the chest spawner
// places, security devices and secrets.
#include <string>
#include <vector>

#include "game/BaseBehaviour/GameplayObject.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

namespace Game::Settings
{
class ItemSettings;
class LootChestSettings;
} // namespace Game::Settings

namespace Game::Gameplay
{

class ChestSpawnPoint;

class LootChestInteractiveObject : public InteractiveObject
{
public:
    /// Takes the chest's record, the mission rank and its point; the lock comes from the record.
    void Spawn(const Game::Settings::LootChestSettings* settings, int rank, ChestSpawnPoint* point);

    const Game::Settings::LootChestSettings* Settings() const { return m_Settings; }
    int Rank() const { return m_Rank; }
    ChestSpawnPoint* SpawnPoint() const { return m_SpawnPoint.Get(); }
    bool IsLocked() const { return m_IsLocked; }

private:
    const Game::Settings::LootChestSettings* m_Settings = nullptr;
    int m_Rank = 0;
    Engine::Ref<ChestSpawnPoint> m_SpawnPoint;
    bool m_IsLocked = false;
};

/// A security device (camera, alarm zone); the director switches them all off together.
class SecurityObject : public GameplayObject
{
public:
    /// Switches the device off for the given seconds.
    virtual void DeactivateObject(float duration) { m_DeactivatedFor = duration; }
    /// The last duration the device was switched off for; 0 when never.
    float DeactivatedFor() const { return m_DeactivatedFor; }

private:
    float m_DeactivatedFor = 0;
};

/// A level object that counts as a secret once discovered.
class ISecret
{
public:
    virtual ~ISecret() = default;
    virtual bool IsDiscovered() const = 0;
};

} // namespace Game::Gameplay
