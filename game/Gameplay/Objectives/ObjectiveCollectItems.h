#pragma once
// Collect objectives: items of the mission inventory, pieces of loot, or a share of the copies of one
// loot item placed in the level. Each completes during its activation when its items are already held.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"

namespace Game::Gameplay
{
class ComponentInventory;
class Pickup;
} // namespace Game::Gameplay

namespace Game::Gameplay::Objectives
{

/// Completes once the mission inventory holds one of every listed inventory item.
class ObjectiveCollectInventoryItems : public GameplayObjective
{
public:
    ObjectiveCollectInventoryItems() { m_PickupsToNavigate.reserve(8); }
    void Reflect(Engine::FieldVisitor& v) override;
    std::string GetShortDescription() override;
    Engine::Transform* GetNavigationTarget() const override;

    void SetItems(std::vector<std::string> items) { m_Items = std::move(items); }
    void SetFindNavigationPoint(bool find) { m_FindNavigationPoint = find; }

protected:
    void OnActivated() override;
    void OnDeactivated() override;
    bool OnIsValid() override { return !AllHeld(); }

private:
    bool AllHeld() const;
    void OnItemTaken(Engine::Object* sender, const std::any& param);

    std::vector<std::string> m_Items;
    bool m_FindNavigationPoint = false;
    std::vector<Engine::Ref<Pickup>> m_PickupsToNavigate;
};

/// Completes once the collected loot holds one of every listed loot item.
class ObjectiveCollectItems : public GameplayObjective
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    std::string GetShortDescription() override;

    void SetItems(std::vector<std::string> items) { m_Items = std::move(items); }

protected:
    void OnActivated() override;
    void OnDeactivated() override;
    bool OnIsValid() override { return !AllHeld(); }

private:
    bool AllHeld() const;
    void OnLootCollected(Engine::Object* sender, const std::any& param);

    std::vector<std::string> m_Items;
};

/// Completes once a share of the copies of one item placed in the level has been collected. An item
/// without a loot-table entry asks for every copy placed.
class ObjectiveCollectItemsGroup : public GameplayObjective
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    std::string GetShortDescription() override;

    void SetItemID(std::string id) { m_ItemID = std::move(id); }
    void SetAmountPercentual(float share) { m_AmountPercentual = share; }
    int ToCollect() const { return m_ToCollect; }
    /// Copies of the item collected so far.
    int CollectedAmount() const;

protected:
    void OnActivated() override;
    void OnDeactivated() override;
    bool OnIsValid() override;

private:
    /// The share of the copies placed that the objective asks for, as counted at activation.
    int WantedAmount() const;
    bool IsReached(int toCollect) const;
    void OnLootCollected(Engine::Object* sender, const std::any& param);

    std::string m_ItemID;
    float m_AmountPercentual = 1;
    int m_ToCollect = 0;
};

} // namespace Game::Gameplay::Objectives
