/*
 * Expands the loot table into one pointer per copy, then moves pointers into the results in two
 * passes that share one running price sum. The first pass takes always-spawn copies whatever they
 * cost; the second tries the shuffled rest against what is left of the budget. The results point
 * into mission.Items, so its entries must stay in place while the results are in use.
 */
#include "game/Gameplay/Items/ItemsGenerator.h"

#include "game/Extensions/CollectionExtensions.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Utils/NumericUtils.h"

namespace Game::Gameplay
{

namespace
{
// A positive override is taken as it stands, without the rank rate; zero or less falls back to the
// base price.
int PriceOf(const Game::Settings::LootItem& entry, const Game::Settings::ItemSettings& settings, float rate)
{
    if (entry.PriceOverride > 0) return entry.PriceOverride;
    return Game::Utils::NumericUtils::CalculatePrice(settings.BasePrice.Amount, rate);
}
} // namespace

void ItemsGenerator::GenerateItems(Game::Settings::MissionSettings& mission,
                                   std::vector<Game::Settings::LootItem*>& results)
{
    using Game::Settings::ItemSettings;
    using Game::Settings::SettingsManager;
    const Game::Settings::GameSettings* game = SettingsManager::GameSettings();
    const float rate = game ? game->GetRankToMoneyConversionRate(mission.Rank) : 1.0f;
    const int budget = mission.LootPrice.Max;

    m_LootItems.clear();
    for (Game::Settings::LootItem& entry : mission.Items)
        for (int i = 0; i < entry.Amount; ++i)
            m_LootItems.push_back(&entry);

    int sum = 0;
    // Walking from the end means erase shifts only entries already visited. The budget is not
    // tested here, so the sum may pass it.
    for (size_t i = m_LootItems.size(); i-- > 0;)
    {
        Game::Settings::LootItem* entry = m_LootItems[i];
        if (!entry->AlwaysSpawn) continue;
        ItemSettings* settings = SettingsManager::GetSettings<ItemSettings>(entry->ItemID);
        if (!settings) continue;
        const int price = PriceOf(*entry, *settings, rate);
        entry->Settings = settings;
        entry->RealPrice = price;
        results.push_back(entry);
        m_LootItems.erase(m_LootItems.begin() + static_cast<std::ptrdiff_t>(i));
        if (!entry->IgnoreLimits) sum += price;
    }

    CollectionExtensions::Shuffle(m_LootItems);
    for (Game::Settings::LootItem* entry : m_LootItems)
    {
        ItemSettings* settings = SettingsManager::GetSettings<ItemSettings>(entry->ItemID);
        // The candidate's own ConflictingItem is looked up, also among entries the caller had
        // already put in results.
        if (!settings || IsConflict(settings->ConflictingItem, results)) continue;
        const int price = PriceOf(*entry, *settings, rate);
        if (!entry->IgnoreLimits)
        {
            // Too dear a copy is passed over without ending the draw: with budget 100 and sum 70,
            // a price of 40 is skipped and a later 30 still fits.
            if (sum + price > budget) continue;
            sum += price;
        }
        entry->Settings = settings;
        entry->RealPrice = price;
        results.push_back(entry);
    }
    m_LootItems.clear();
}

bool ItemsGenerator::IsConflict(const std::string& itemID, const std::vector<Game::Settings::LootItem*>& list)
{
    if (itemID.empty()) return false;
    for (const Game::Settings::LootItem* entry : list)
        if (entry->ItemID == itemID) return true;
    return false;
}

} // namespace Game::Gameplay
