#pragma once
// Everything the player owns, each as an amount under its full settings identifier, and the total of
// all money ever received (the figure that decides between two cloud copies).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "game/User/UserData.h"
#include "game/Utils/Price.h"

namespace Game::User
{

namespace Equipment
{
class EquipmentUserData;
}

class InventoryUserData : public UserData
{
public:
    class ItemData
    {
    public:
        std::string ItemID;
        int32_t Amount = 0;

        void Reflect(Engine::FieldVisitor& v)
        {
            NJ_FIELD(v, ItemID);
            NJ_FIELD(v, Amount);
        }
    };

    explicit InventoryUserData(ChangedCallback dataChanged) : UserData(std::move(dataChanged)) {}

    const std::vector<ItemData>& Items() const { return m_Items; }
    int64_t MoneyTotalEarned() const { return m_MoneyTotalEarned; }

    void Add(std::string_view itemID, int amount, bool reportChanges = true);
    ItemData* GetItem(std::string_view itemID);
    const ItemData* GetItem(std::string_view itemID) const;
    /// Gives the amount taken out; an entry left at 0 is removed.
    int Remove(std::string_view itemID, int amount, bool saveImmediately = true);
    /// Pays the price and adds one unit; an owned item that does not stack, in the inventory or worn in
    /// a slot, is refused before paying.
    bool BuyItem(std::string_view itemID, const Game::Utils::Price& price);
    bool Pay(const Game::Utils::Price& price);
    bool CanPay(const Game::Utils::Price& price) const;
    bool HasItem(std::string_view itemID, int amount) const;
    int GetAmount(std::string_view itemID) const;
    void GetTools(std::vector<std::string>& tools) const;
    void Clear() override
    {
        m_Items.clear();
        m_MoneyTotalEarned = 0;
    }
    void Sanitize() override;
    /// The equipment section of the same profile, which tells what is worn; set and cleared by it.
    void SetEquipment(const Equipment::EquipmentUserData* equipment) { m_Equipment = equipment; }

    void Reflect(Engine::FieldVisitor& v) override
    {
        NJ_FIELD(v, m_Items);
        NJ_FIELD(v, m_MoneyTotalEarned);
    }

private:
    /// Whether more than one unit of the item can be owned.
    static bool Accumulates(std::string_view itemID);
    void ReportChange();

    std::vector<ItemData> m_Items;
    int64_t m_MoneyTotalEarned = 0;
    const Equipment::EquipmentUserData* m_Equipment = nullptr;
};

} // namespace Game::User
