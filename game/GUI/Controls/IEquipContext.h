#pragma once
// What the item detail asks of the equipment screen: put an item into a slot, take it out, and which
// slots it may go into (none for a tool).
#include <vector>

namespace Game::Settings
{
class IEquipmentItem;
}
namespace Game::User::Equipment
{
class Slot;
}

namespace Game::GUI
{

class IEquipContext
{
public:
    virtual ~IEquipContext() = default;
    virtual void Equip(const Settings::IEquipmentItem* item, User::Equipment::Slot* slot) = 0;
    virtual void Unequip(const Settings::IEquipmentItem* item, User::Equipment::Slot* slot) = 0;
    /// The slots offered for the item; empty when it is never put into a slot.
    virtual std::vector<User::Equipment::Slot*> GetAvailableSlots(const Settings::IEquipmentItem* item) = 0;
};

} // namespace Game::GUI
