#pragma once
// The player's loadout for one mission, built from the profile's equipment when the player
// initialises (empty in the tutorial): gear in the order head, chest, legs, hands, boots, each adding
// its bonus at once; the weapons the weapon component hands out; gadgets and consumables as usable
// items. A complete gear set (every part worn, the set found from the first worn piece) adds the set's
// bonus on top. Gadgets picked up or granted join as extra units; a profile slot whose item has no
// settings of its kind makes no item.
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Equipment/EquipmentItem.h"
#include "game/RPG/IAttributeModifier.h"

namespace Game::Settings
{
class GearSetSettings;
class IEquipmentItem;
} // namespace Game::Settings

namespace Game::User
{
class User;
}

namespace Game::Gameplay
{

class Agent;

class Equipment : public Engine::Object, public RPG::IAttributeModifier
{
public:
    Equipment();
    ~Equipment() override;

    void Initialize(Agent* owner, Game::User::User* user);
    /// Appends the gadget items for typeid(GadgetEquipment), the consumables for
    /// typeid(ConsumableEquipment), nothing for any other type.
    void GetItems(const std::type_info& type, std::vector<IActivableItem*>& items) const;
    /// One more unit of a gadget (typeid(GadgetEquipment)) or consumable (typeid(ConsumableEquipment)).
    void AddExtraItem(const std::type_info& type, const Game::Settings::IEquipmentItem* item);
    /// One unit less of the first gadget or consumable item with the item's identifier, not below 0.
    void RemoveItem(const Game::Settings::IEquipmentItem* item);
    Game::Settings::GearSetSettings* GetEquippedGearSet() const;

    const std::vector<std::unique_ptr<GadgetEquipment>>& Gadgets() const { return m_Gadgets; }
    const std::vector<std::unique_ptr<GearEquipment>>& Gear() const { return m_Gear; }
    const std::vector<std::unique_ptr<WeaponEquipment>>& Weapons() const { return m_Weapons; }
    const std::vector<std::unique_ptr<ConsumableEquipment>>& Consumables() const { return m_Consumables; }
    Game::User::User* User() const { return m_User; }
    void SetUser(Game::User::User* user) { m_User = user; }

    // ---- IAttributeModifier ----
    const Settings::SpriteRef& Icon() const override { return m_Icon; }
    /// The equipped gear set's attributes, when a set is complete.
    void GetModifiers(std::vector<RPG::AttributeData*>& modifiers) override;

private:
    void Generate();
    template <class Item> void MakeItems(std::vector<std::unique_ptr<Item>>& items);

    std::vector<std::unique_ptr<GadgetEquipment>> m_Gadgets;
    std::vector<std::unique_ptr<GearEquipment>> m_Gear;
    std::vector<std::unique_ptr<WeaponEquipment>> m_Weapons;
    std::vector<std::unique_ptr<ConsumableEquipment>> m_Consumables;
    Game::User::User* m_User = nullptr;
    Engine::Ref<Agent> m_Owner;
    std::vector<::Game::User::Equipment::Slot*> m_Slots;
    Settings::SpriteRef m_Icon;
    bool m_IsRegistered = false;
};

} // namespace Game::Gameplay
