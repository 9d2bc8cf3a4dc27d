#pragma once
// Level objects the mission runtime lists beside the usable ones: the loot chest the chest spawner
// places, security devices and secrets.
#include <string>
#include <vector>

#include "game/BaseBehaviour/GameplayObject.h"
#include <memory>

#include "game/Gameplay/InteractiveObjects/AnimatedInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/ILockpickInteractiveObject.h"

namespace Game::Settings
{
class ItemSettings;
class LootChestSettings;
} // namespace Game::Settings

namespace Game::Gameplay
{

class ChestSpawnPoint;
class Player;

/// A chest the chest spawner makes on a chest point. Opening it adds its reward, scaled by the mission's
/// rank, to the loot the player carries. A locked one opens only by lock-picking (or in ghost mode); a
/// lock-picked one opens and pays out at once. A chest never spawned (no settings) refuses every use.
class LootChestInteractiveObject : public AnimatedInteractiveObject, public ILockpickInteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Takes the chest's record, the mission rank and its point; the lock comes from the record.
    void Spawn(const Game::Settings::LootChestSettings* settings, int rank, ChestSpawnPoint* point);

    const Game::Settings::LootChestSettings* Settings() const { return m_Settings; }
    void SetSettings(const Game::Settings::LootChestSettings* settings) { m_Settings = settings; }
    int Rank() const { return m_Rank; }
    ChestSpawnPoint* SpawnPoint() const;
    void SetSpawnPoint(ChestSpawnPoint* point);
    bool IsLocked() const { return m_IsLocked; }

    // ---- ILockpickInteractiveObject ----
    bool CanLockpick() const override { return !IsFinished() && m_IsLocked; }
    bool CanLockpickOnly() const override;
    bool CanSaveState() const override { return true; }
    std::shared_ptr<LockItems::LockCaseCurrentState> LockCaseCurrentState() const override
    {
        return m_LockCaseCurrentState;
    }
    void Lockpick() override;

protected:
    void OnInitialized() override;
    bool OnCanInteract(Agent* agent) override;
    void OnInteraction(Agent* agent) override;

private:
    void OnLockpickFinished(bool success);

    Engine::AssetRef<Engine::SceneTemplate> m_EffectTemplate;
    Engine::ObjectRef<Engine::SceneObject> m_EffectPosition;
    const Game::Settings::LootChestSettings* m_Settings = nullptr;
    Engine::Ref<ChestSpawnPoint> m_SpawnPoint;
    int m_Rank = 1;
    bool m_IsLocked = false;
    std::shared_ptr<LockItems::LockCaseCurrentState> m_LockCaseCurrentState;
};

/// A security device (camera, alarm zone). The director initialises, resets and de-initialises it and
/// lists it among the mission's devices; the control panel, the security manager and the spy view drive
/// it through the public operations, each of which reaches one hook of the device's kind.
class SecurityObject : public GameplayObject
{
public:
    /// Switches the device off for the given seconds.
    void DeactivateObject(float duration) { OnObjectDeactivated(duration); }
    /// Switches the device off until further notice.
    void DisableObject() { OnObjectDisabled(); }
    /// Turns the device against the guards.
    void Exploit() { OnExploit(); }
    /// The player starts or stops looking through the device; nothing when it cannot be spied through.
    void StartSpy(Player* player);
    void StopSpy(Player* player);

    // ---- the kinds' slots, in order ----
    virtual bool CanSpy() const { return false; }

    void OnFrame(float dt) override { OnUpdate(dt); }
    /// Leaves the director's list of devices, which holds plain pointers.
    void OnDestroyed() override;

protected:
    virtual void OnInitialized() {}
    virtual void OnDeinitialized() {}
    void OnReset() override {}
    virtual void OnObjectDeactivated(float duration) { (void)duration; }
    virtual void OnObjectDisabled() {}
    virtual void OnStartSpy(Player* player) { (void)player; }
    virtual void OnStopSpy(Player* player) { (void)player; }
    virtual void OnExploit() {}
    /// Each frame, with the scaled frame time.
    virtual void OnUpdate(float dt) { (void)dt; }

    void OnInitialize() final { OnInitialized(); }
    void OnDeinitialize() final { OnDeinitialized(); }
};

/// A level object that counts as a secret once discovered.
class ISecret
{
public:
    virtual ~ISecret() = default;
    virtual bool IsDiscovered() const = 0;
};

} // namespace Game::Gameplay
