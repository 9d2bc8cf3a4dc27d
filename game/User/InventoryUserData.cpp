/*
 * Changes the player's stock and tells the rest of the game about it. Add and Remove are the two
 * ways amounts change in play; BuyItem and Pay check the balance with CanPay and then go through
 * them. A change ends in ReportChange, which first notifies the profile, so that a save is
 * scheduled, and then sends a message, unless the caller turned reporting off. Sanitize repairs
 * amounts after a profile has been read.
 */
#include "game/User/InventoryUserData.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/Misc/GameLog.h"

namespace Game::User
{

using Game::Settings::SettingsManager;

// Resources always stack, equipment only when its settings say so. Settings of neither kind give
// false, and so does a null pointer, since dynamic_cast passes null through.
bool InventoryUserData::Accumulates(std::string_view itemID)
{
    Settings::ISettings* settings = SettingsManager::GetSettings(itemID);
    if (dynamic_cast<Settings::ResourceSettings*>(settings)) return true;
    auto* item = dynamic_cast<Settings::IEquipmentItem*>(settings);
    return item && item->CanStack();
}

void InventoryUserData::ReportChange()
{
    OnDataChanged();
    Messages::Send(MessageID::User::InventoryChanged, this);
}

// The pointer is into m_Items: an Add of a new item or a Remove that empties an entry can
// invalidate it.
InventoryUserData::ItemData* InventoryUserData::GetItem(std::string_view itemID)
{
    for (ItemData& i : m_Items)
        if (i.ItemID == itemID) return &i;
    return nullptr;
}

const InventoryUserData::ItemData* InventoryUserData::GetItem(std::string_view itemID) const
{
    return const_cast<InventoryUserData*>(this)->GetItem(itemID);
}

void InventoryUserData::Add(std::string_view itemID, int amount, bool reportChanges)
{
    if (amount <= 0 || itemID.empty()) return;
    if (ItemData* entry = GetItem(itemID))
    {
        // Widened so that a huge amount cannot overflow; the stored count saturates.
        const int64_t sum = static_cast<int64_t>(entry->Amount) + amount;
        // A stack at INT32_MAX - 1 plus 5 is stored as INT32_MAX; an item that does not stack,
        // owned once and given 3 more, stays at 1.
        const int64_t capped = Accumulates(itemID) ? sum : std::min<int64_t>(sum, 1);
        entry->Amount = static_cast<int32_t>(std::min<int64_t>(capped, INT32_MAX));
    }
    else
        m_Items.push_back({std::string(itemID), amount});
    // The total saturates like the entries: a huge stored total plus an amount must not overflow.
    if (itemID == Settings::ResourceSettings::MoneyID)
        m_MoneyTotalEarned = m_MoneyTotalEarned > INT64_MAX - amount ? INT64_MAX : m_MoneyTotalEarned + amount;
    if (reportChanges) ReportChange();
}

int InventoryUserData::Remove(std::string_view itemID, int amount, bool saveImmediately)
{
    if (amount <= 0 || itemID.empty()) return 0;
    auto it = std::find_if(m_Items.begin(), m_Items.end(), [itemID](const ItemData& i) { return i.ItemID == itemID; });
    if (it == m_Items.end()) return 0;
    // With 3 owned and 5 asked for, 3 are taken, the entry is erased and 3 is returned. The money
    // total is left alone, as it counts receipts and not the balance.
    const int removed = std::min(amount, it->Amount);
    it->Amount -= removed;
    if (it->Amount <= 0) m_Items.erase(it);
    if (saveImmediately) ReportChange();
    return removed;
}

bool InventoryUserData::BuyItem(std::string_view itemID, const Game::Utils::Price& price)
{
    if (!CanPay(price)) return false;
    // An owned item that does not stack would stay at one unit: the price would be lost. A worn piece is
    // owned too (it comes back at unequip and is capped there).
    if (!Accumulates(itemID) && (GetItem(itemID) || (m_Equipment && m_Equipment->IsEquipped(itemID)))) return false;
    // The refusals all come before this line, so a refused purchase leaves both money and stock
    // untouched.
    Remove(price.ResourceID, price.Amount, true);
    Add(itemID, 1, true);
    return true;
}

bool InventoryUserData::Pay(const Game::Utils::Price& price)
{
    if (!CanPay(price)) return false;
    return Remove(price.ResourceID, price.Amount, true) > 0;
}

bool InventoryUserData::CanPay(const Game::Utils::Price& price) const
{
    const ItemData* entry = GetItem(price.ResourceID);
    return entry && entry->Amount >= price.Amount;
}

bool InventoryUserData::HasItem(std::string_view itemID, int amount) const
{
    const ItemData* entry = GetItem(itemID);
    return entry && entry->Amount >= amount;
}

int InventoryUserData::GetAmount(std::string_view itemID) const
{
    const ItemData* entry = GetItem(itemID);
    return entry ? entry->Amount : 0;
}

void InventoryUserData::GetTools(std::vector<std::string>& tools) const
{
    for (const ItemData& i : m_Items)
        if (SettingsManager::GetCategoryFromID(i.ItemID) == "Tool") tools.push_back(i.ItemID);
}

void InventoryUserData::Sanitize()
{
    const size_t before = m_Items.size();
    // Entries at 0 or less would pass for owned items in BuyItem, because GetItem looks only at
    // the identifier.
    std::erase_if(m_Items, [](const ItemData& i) { return i.Amount <= 0; });
    if (m_Items.size() != before)
        GameLog::Warning("Profile: dropped " + std::to_string(before - m_Items.size()) +
                             " inventory entries with an amount of 0 or less");
    if (m_MoneyTotalEarned < 0)
    {
        GameLog::Warning("Profile: negative money total read as 0");
        m_MoneyTotalEarned = 0;
    }
}

} // namespace Game::User
