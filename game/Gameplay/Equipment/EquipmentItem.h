#pragma once
// The in-mission items of the loadout, one per equipped slot: each takes its settings from its slot's
// item identifier. Items made from the profile share the profile's slot object, so units used in the
// mission are gone from the profile too; units added during the mission go to the item's own
// mission-only count, which Amount includes and which is spent first, so a pickup never raises the
// profile's slot. Extra items the profile never had get a slot of their own.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/RPG/IAttributeModifier.h"
#include "game/Settings/ItemSettings.h"
#include "game/User/Equipment/EquipmentUserData.h"

namespace Game::Gameplay
{

class Agent;

template <class T> class EquipmentItem
{
public:
    using SettingsType = T;

    EquipmentItem(Agent* owner, User::Equipment::Slot* slot, const T* settings)
        : m_Settings(settings), m_Slot(slot), m_Owner(owner)
    {
    }
    virtual ~EquipmentItem() = default;
    EquipmentItem(const EquipmentItem&) = delete;
    EquipmentItem& operator=(const EquipmentItem&) = delete;

    const T* ItemSettings() const { return m_Settings; }
    virtual User::Equipment::Slot* ItemSlot() const { return m_Slot; }
    Agent* Owner() const { return m_Owner.Get(); }

protected:
    /// Gives the item a slot of its own (extra items); the slot lives as long as the item.
    void OwnSlot(std::unique_ptr<User::Equipment::Slot> slot)
    {
        m_OwnSlot = std::move(slot);
        m_Slot = m_OwnSlot.get();
    }

private:
    const T* m_Settings = nullptr;
    User::Equipment::Slot* m_Slot = nullptr;
    std::unique_ptr<User::Equipment::Slot> m_OwnSlot;
    Engine::Ref<Agent> m_Owner;
};

/// The common part of consumables and gadgets: amount, mission-only units and the cooldown.
template <class T> class ActivableEquipmentItem : public EquipmentItem<T>, public IActivableItem
{
public:
    ActivableEquipmentItem(Agent* owner, User::Equipment::Slot* slot, const T* settings)
        : EquipmentItem<T>(owner, slot, settings), m_MaxReuseTime(settings ? settings->ReuseTime() : 0)
    {
    }
    /// An extra item with its own slot of one unit.
    ActivableEquipmentItem(Agent* owner, const T* settings)
        : EquipmentItem<T>(owner, nullptr, settings), m_MaxReuseTime(settings ? settings->ReuseTime() : 0)
    {
        auto slot = std::make_unique<User::Equipment::Slot>();
        slot->ItemID = settings ? settings->ID() : std::string();
        slot->Amount = 1;
        this->OwnSlot(std::move(slot));
        m_HasOwnSlot = true;
    }

    const Settings::IEquipmentItem* Settings() const override { return this->ItemSettings(); }
    float MaxReuseTime() const override { return m_MaxReuseTime; }
    float ReuseTime() const override { return m_ReuseTime; }
    void SetReuseTime(float seconds) override { m_ReuseTime = seconds; }
    int Amount() const override
    {
        User::Equipment::Slot* slot = this->ItemSlot();
        return (slot ? slot->Amount : 0) + m_MissionAmount;
    }
    /// Fewer units are taken from the mission-only count first; more units join it, never the profile.
    void SetAmount(int amount) override
    {
        User::Equipment::Slot* slot = this->ItemSlot();
        const int current = Amount();
        if (amount >= current || !slot)
        {
            if (m_HasOwnSlot && slot)
                slot->Amount += amount - current;
            else
                m_MissionAmount += amount - current;
            return;
        }
        int taken = current - amount;
        const int fromMission = std::min(taken, m_MissionAmount);
        m_MissionAmount -= fromMission;
        taken -= fromMission;
        slot->Amount = std::max(0, slot->Amount - taken);
    }
    User::Equipment::Slot* Slot() const override { return this->ItemSlot(); }
    int MissionAmount() const { return m_MissionAmount; }

private:
    float m_MaxReuseTime = 0;
    float m_ReuseTime = 0;
    int m_MissionAmount = 0;
    bool m_HasOwnSlot = false;
};

class ConsumableEquipment : public ActivableEquipmentItem<Game::Settings::ConsumableItemSettings>,
                            public RPG::IAttributeModifier
{
public:
    using ActivableEquipmentItem::ActivableEquipmentItem;
    EItemActivationResult Activate() override;
    const Settings::SpriteRef& Icon() const override;
    /// A booster's attributes; other consumables have none.
    void GetModifiers(std::vector<RPG::AttributeData*>& modifiers) override;
};

class GadgetEquipment : public ActivableEquipmentItem<Game::Settings::GadgetSettings>
{
public:
    using ActivableEquipmentItem::ActivableEquipmentItem;
    EItemActivationResult Activate() override;
};

class GearEquipment : public EquipmentItem<Game::Settings::GearSettings>, public RPG::IAttributeModifier
{
public:
    /// Registers the gear's bonus with the owner's attributes at once.
    GearEquipment(Agent* owner, User::Equipment::Slot* slot, const Game::Settings::GearSettings* settings);
    ~GearEquipment() override;
    const Settings::SpriteRef& Icon() const override;
    void GetModifiers(std::vector<RPG::AttributeData*>& modifiers) override;
};

class WeaponEquipment : public EquipmentItem<Game::Settings::WeaponSettings>
{
public:
    using EquipmentItem::EquipmentItem;
    const Game::Settings::WeaponSettings* Settings() const { return ItemSettings(); }
};

} // namespace Game::Gameplay
