#pragma once
// Timed player powers with a cooldown, each unlocked by picking up a mission item: a scan that reveals
// enemies with a growing sphere and a decoy placed in front of the player. The classes are complete but
// dormant: the player's ability manager keeps an empty list, since nothing calls its factory and its
// two handlers are not subscribed.
#include <any>
#include <memory>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Components/AgentComponent.h"
#include "game/Gameplay/Objects/IDecoyObject.h"
#include "game/Settings/ItemSettings.h"
#include "game/Utils/FloatRange.h"

namespace Engine
{
class SceneTemplate;
}

namespace Game::Gameplay
{

class Agent;
class Ability;
class Enemy;
class GameplayEffect;

/// What an ability puts into the world while it runs; it counts its own time down.
class AbilityObject : public BaseBehaviour
{
public:
    Agent* Owner() const { return m_Owner.Get(); }
    Gameplay::Ability* Ability() const { return m_Ability; }
    /// Seconds left.
    float Duration() const { return m_Duration; }

    /// Stores owner and ability, runs the kind's set-up and leaves the object inactive.
    void Initialize(Agent* owner, Gameplay::Ability* ability);
    void Activate();
    void Deactivate();
    void OnFrame(float dt) override;

protected:
    virtual void OnInitialize() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnUpdate(float deltaTime) { (void)deltaTime; }

private:
    Engine::Ref<Agent> m_Owner;
    Gameplay::Ability* m_Ability = nullptr;
    float m_Duration = 0;
};

/// The scan ability's sphere; behaviour comes from the ability.
class AbilityObjectScan : public AbilityObject
{
};

/// Charms the enemies around it every quarter second with the ability's range.
class AbilityObjectDecoy : public AbilityObject, public IDecoyObject
{
public:
    static constexpr float SCAN_TIME = 0.25f;

    AbilityObjectDecoy() { m_Targets.reserve(8); }

    void Reflect(Engine::FieldVisitor& v) override;
    Engine::Transform* Transform() const override { return &GetSceneObject()->GetTransform(); }
    const Game::Utils::FloatRange& Distance() const override { return m_Distance; }
    const std::vector<Engine::Ref<Enemy>>& Targets() const { return m_Targets; }

protected:
    void OnInitialize() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate(float deltaTime) override;

private:
    void PlaySpawnEffect();

    Engine::AssetRef<Engine::SceneTemplate> m_SpawnEffect;
    Game::Utils::FloatRange m_Distance{1, 5};
    float m_ScanTime = 0;
    std::vector<Engine::Ref<Enemy>> m_Targets;
};

class Ability : public Engine::Object
{
public:
    Ability(const Game::Settings::AbilitySettings* settings, Agent* owner);
    ~Ability() override;

    const Game::Settings::AbilitySettings* Settings() const { return m_Settings; }
    Agent* Owner() const { return m_Owner.Get(); }
    float Cooldown = 0;
    bool IsAvailable = false;
    bool IsRunning() const { return m_IsRunning; }
    /// Seconds run so far.
    float RunTime() const { return m_Duration; }

    virtual Game::Settings::EAbility Type() const = 0;
    /// Available and no cooldown left.
    virtual bool CanActivate();
    /// Whether it started: "ability.activated", the cooldown from the settings.
    bool Activate();
    void Deactiavate();
    /// The kind's frame, then the run time (ending at the settings' duration) and the cooldown.
    void Update(float deltaTime);
    /// Ends the kind's effect and restarts the cooldown; nothing calls it.
    void Deactivate_Internal();

protected:
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnUpdate(float deltaTime) { (void)deltaTime; }
    /// The ability object of the settings' template, initialised; none without a template.
    AbilityObject* MakeObject(Engine::SceneObject* parent);

private:
    const Game::Settings::AbilitySettings* m_Settings = nullptr;
    Engine::Ref<Agent> m_Owner;
    bool m_IsRunning = false;
    float m_Duration = 0;
};

/// A growing sphere around the owner that announces every enemy it reaches, up to the range.
class AbilityScan : public Ability
{
public:
    static constexpr float SCAN_STEP = 0.1f;

    AbilityScan(const Game::Settings::AbilitySettings* settings, Agent* owner);
    Game::Settings::EAbility Type() const override { return Game::Settings::EAbility::Scan; }
    const std::vector<Engine::Ref<Agent>>& Targets() const { return m_Targets; }
    bool IsScanRunning() const { return m_IsScanRunning; }
    float ScanRadius() const { return m_ScanRadius; }
    AbilityObject* Object() const { return m_AbilityObject.Get(); }

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate(float deltaTime) override;

private:
    void ScaleObject(float scale);

    float m_ScanSpeed = 50;
    float m_Duration = 5;
    bool m_IsScanRunning = false;
    float m_DurationTimer = 0;
    float m_ScanRadius = 0;
    float m_NextScanTime = 0;
    Engine::Ref<AbilityObject> m_AbilityObject;
    std::vector<Engine::Ref<Agent>> m_Targets;
};

/// A decoy put on the floor in front of the owner.
class AbilityDecoy : public Ability
{
public:
    static constexpr float CAST_RADIUS = 0.1f;
    static constexpr float CAST_DISTANCE = 3;
    static constexpr float AHEAD = 2;

    AbilityDecoy(const Game::Settings::AbilitySettings* settings, Agent* owner);
    Game::Settings::EAbility Type() const override { return Game::Settings::EAbility::Decoy; }
    bool CanActivate() override;
    /// Where the decoy would go now: near the nearest obstacle ahead within 3 m, else 2 m ahead, on
    /// the navigation mesh; false without such a point.
    bool GetPlacePosition(Engine::Vector3& position) const;
    AbilityObject* Object() const { return m_AbilityObject.Get(); }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Engine::Ref<AbilityObject> m_AbilityObject;
    int m_LayerMask = 0;
};

/// The player's abilities; dormant: its list stays empty in the mission.
class AbilityManager : public AgentComponent
{
public:
    AbilityManager() { m_Abilities.reserve(4); }
    ~AbilityManager() override;

    const std::vector<std::unique_ptr<Ability>>& Abilities() const { return m_Abilities; }
    /// A new ability of the settings' kind for the owner; none for an unknown kind.
    std::unique_ptr<Ability> AbilityFactory(const Game::Settings::AbilitySettings* settings);
    /// Takes an ability into the list (for code that creates them).
    Ability* Add(std::unique_ptr<Ability> ability);
    /// "player.inventory.item.taken": the first ability unlocked by that item becomes available.
    void OnInventoryItemTaken(Engine::Object* sender, const std::any& data);
    /// "player.catched": every ability stops.
    void OnPlayerCatched(Engine::Object* sender, const std::any& data);
    void LoadAvailableAbilities() {}

protected:
    void OnUpdate(float dt) override;

private:
    std::vector<std::unique_ptr<Ability>> m_Abilities;
};

} // namespace Game::Gameplay
