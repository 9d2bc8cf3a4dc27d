#pragma once
// Usable level objects as the mission runtime sees them: the base of every interactive object, updated
// by the director each frame, and the loot chest the chest spawner places. The interaction itself
// (highlight, hold-to-use, the kinds' own actions) comes with the world-object work; here each frame
// runs the object's hook while it is initialised and active.
#include <string>
#include <vector>

#include "game/BaseBehaviour/GameplayObject.h"

namespace Game::Settings
{
class ItemSettings;
class LootChestSettings;
} // namespace Game::Settings

namespace Game::Gameplay
{

class ChestSpawnPoint;

class InteractiveObject : public GameplayObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// The object's per-frame work, with game time; nothing before initialisation or while inactive.
    void UpdateInteraction(float dt);
    /// Inventory items the player must hold to use the object; the spawn manager places each once.
    const std::vector<std::string>& ActivationItems() const { return m_ActivationItems; }
    void SetActivationItems(std::vector<std::string> items) { m_ActivationItems = std::move(items); }
    virtual bool IsFinished() const { return false; }

protected:
    virtual void OnUpdateInteraction(float dt) { (void)dt; }

private:
    std::vector<std::string> m_ActivationItems;
};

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

/// The portable hiding box the player can wear.
class HidingBox : public GameplayObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    /// Field of view while the player is inside.
    float FOV() const { return m_FOV; }

private:
    float m_FOV = 60;
};

} // namespace Game::Gameplay
