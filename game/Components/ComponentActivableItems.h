#pragma once
// The character parts through which loadout items are used: consumables (heals and timed boosters) and
// gadgets. Their base owns the use protocol: the amount test, the cooldown, taking one unit and the
// per-frame countdown. The gadgets part also owns the gadget objects: one made per loadout gadget at
// mission start (none in the tutorial), idle ones pooled under "Cache_Gadgets", handed out on use and
// taken back when they despawn.
#include <any>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/Components/AgentComponent.h"
#include "game/Gameplay/Items/IActivableItem.h"
#include "game/RPG/AttributeData.h"

namespace Engine
{
class SceneObject;
class Transform;
struct AudioClip;
} // namespace Engine

namespace Game::Settings
{
class GadgetSettings;
}

namespace Game::User
{
class User;
}

namespace Game::Gameplay
{

class GadgetBase;
class Player;

class ComponentActivableItemsBase : public AgentComponent
{
public:
    ~ComponentActivableItemsBase() override = 0;

    /// The one entry point: Failed when the item cannot be used; a use that is not a switch-on spends
    /// a unit (a stackable item only) and starts the cooldown.
    EItemActivationResult Use(IActivableItem* item);
    /// The loadout item of this part's kind with that settings identifier, or none.
    virtual IActivableItem* GetItem(const std::string& itemID) const = 0;
    /// The items whose cooldown runs.
    const std::vector<IActivableItem*>& InCooldown() const { return m_InCooldown; }

protected:
    ComponentActivableItemsBase() = default;

    void OnInitialize(Agent* agent) override;
    void OnUpdate(float dt) override;
    virtual EItemActivationResult OnUsed(IActivableItem* item);
    /// Amount left and no cooldown running.
    virtual bool CanUse(IActivableItem* item);
    Game::User::User* User() const { return m_User; }
    Gameplay::Player* PlayerOwner() const { return m_Player.Get(); }

private:
    /// Spends the mission-only units first; only a profile unit goes through the profile.
    void TakeUnit(IActivableItem* item);

    Game::User::User* m_User = nullptr;
    Engine::Ref<Gameplay::Player> m_Player;
    std::vector<IActivableItem*> m_InCooldown;
};

class ComponentConsumables : public ComponentActivableItemsBase
{
public:
    IActivableItem* GetItem(const std::string& itemID) const override;

protected:
    EItemActivationResult OnUsed(IActivableItem* item) override;
    /// Also refuses a heal at full health.
    bool CanUse(IActivableItem* item) override;

private:
    /// Unregisters a replaceable booster of the same attribute list that is still running.
    void ReplaceRunningBoosters(const std::vector<RPG::AttributeData>& attributes);
};

class ComponentGadgets : public ComponentActivableItemsBase
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    IActivableItem* GetItem(const std::string& itemID) const override;
    /// Makes the object of a record, inactive under the container; none (with an error naming the
    /// record) when the record has no template or its template's gadget takes no record of its class.
    GadgetBase* CreateGadget(const Game::Settings::GadgetSettings* settings);
    /// An idle object of the record, or a new one; out of the pool and detached. None when none can be made.
    GadgetBase* GetOrCreateGadget(const std::string& settingsID);
    EItemActivationResult Throw(GadgetBase* gadget);
    EItemActivationResult ProcessTogle(IActivableItem* item);
    /// The return callback of every gadget made here; a gadget already idle is not pooled twice.
    void ReturnToCache(GadgetBase* gadget);
    void GenerateEquipment();

    const std::vector<Engine::Ref<GadgetBase>>& Cache() const { return m_Cache; }
    const std::vector<Engine::Ref<GadgetBase>>& Used() const { return m_Used; }
    Engine::SceneObject* Container() const { return m_Container.Get(); }
    void SetThrowPosition(Engine::SceneObject* origin) { m_ThrowPosition.Set(origin); }
    void SetThrowSound(std::string clip) { m_ThrowSound.SetPath(std::move(clip)); }

    /// "player.gadget.collected": the record itself or a gadget pickup.
    void OnGadgetCollected(Engine::Object* sender, const std::any& param);

protected:
    void OnInitialize(Agent* agent) override;
    void OnDeinitialize(Agent* agent) override;
    void OnUpdate(float dt) override;
    EItemActivationResult OnUsed(IActivableItem* item) override;

private:
    /// The same, making a new object from the record at hand (which may be one the catalogue lacks).
    GadgetBase* GetOrCreateGadget(const std::string& settingsID, const Game::Settings::GadgetSettings* settings);
    /// Adds a made object to the pool and one unit (or a new item) to the loadout.
    void AddGadgetItem(const Game::Settings::GadgetSettings* settings);

    Engine::ObjectRef<Engine::SceneObject> m_ThrowPosition;
    Engine::AssetRef<Engine::AudioClip> m_ThrowSound;
    std::vector<Engine::Ref<GadgetBase>> m_Cache;
    std::vector<Engine::Ref<GadgetBase>> m_Used;
    Engine::Ref<Engine::SceneObject> m_Container;
};

} // namespace Game::Gameplay
