/*
 * Builds and serves one process-wide table of settings records. The first call to Instance creates
 * the catalogue and loads an asset for each category, then files each record by category and
 * indexes it by full identifier. The table and the index hold plain pointers into the assets, so
 * m_Assets has to keep those assets alive. A replacement loader must be set before first use to
 * affect the initial load.
 */
#include "game/Settings/SettingsManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsLoader.h"

namespace Game::Settings
{

namespace
{

const std::vector<std::string> CATEGORIES = {
    "Ability",  "Agent",       "Attribute",    "LootChest",     "Consumable", "Gadget",     "GearSet",
    "Gear",     "Tool",        "Weapon",       "Explosion",     "GameSetting", "Ammunition", "InventoryItem",
    "Item",     "ColumnSetting", "MovePattern", "MapItem",      "Ads",        "DailyMission", "Mission",
    "Projectile", "Quest",     "Resource",     "Emote",         "Tutorial",   "Vendor"};

// Lets GetCategory return a reference even when a category has no entry in the table.
const std::vector<Game::Settings::Settings*> EMPTY_LIST;

} // namespace

// A function-local static is made on the first call, so use does not depend on the initialisation
// order of other source files.
std::unique_ptr<SettingsManager>& SettingsManager::InstanceSlot()
{
    static std::unique_ptr<SettingsManager> instance;
    return instance;
}

SettingsManager::AssetLoader& SettingsManager::Loader()
{
    static AssetLoader loader;
    return loader;
}

SettingsManager& SettingsManager::Instance()
{
    auto& slot = InstanceSlot();
    if (!slot)
    {
        // The slot is filled before Load runs, so a call to Instance during loading reaches this
        // same, partly filled catalogue and does not start another.
        slot.reset(new SettingsManager());
        slot->Load();
    }
    return *slot;
}

void SettingsManager::Initialize() { Instance(); }

// Releases the catalogue's hold on its assets. Record pointers handed out earlier stay valid only
// while something else keeps those assets alive.
void SettingsManager::Shutdown() { InstanceSlot().reset(); }

bool SettingsManager::Exists() { return InstanceSlot() != nullptr; }

// Does not touch a catalogue that is already loaded; the new loader takes effect at the next load.
// An empty function brings back the content resources.
void SettingsManager::SetAssetLoader(AssetLoader loader) { Loader() = std::move(loader); }

const std::vector<std::string>& SettingsManager::Categories() { return CATEGORIES; }

// A plain 's' is added whatever the word, so "Ability" gives "Settings/Settings_Abilitys". Asset
// names have to match this form.
std::string SettingsManager::GetCategoryPath(std::string_view category)
{
    std::string path = "Settings/Settings_";
    path += category;
    path += 's';
    return path;
}

SettingsManager::SettingsManager()
{
    for (const std::string& c : CATEGORIES)
        if (std::find(m_Categories.begin(), m_Categories.end(), c) == m_Categories.end()) m_Categories.push_back(c);
}

std::shared_ptr<SettingsAsset> SettingsManager::LoadAsset(const std::string& path)
{
    std::shared_ptr<SettingsAsset> asset = Loader() ? Loader()(path) : LoadSettingsAssetResource(path);
    // Compared by pointer, so an asset asked for again is held once.
    if (asset && std::find(m_Assets.begin(), m_Assets.end(), asset) == m_Assets.end()) m_Assets.push_back(asset);
    return asset;
}

void SettingsManager::Load()
{
    for (const std::string& category : m_Categories)
    {
        std::string path = GetCategoryPath(category);
        std::shared_ptr<SettingsAsset> asset = LoadAsset(path);
        if (!asset) continue;
        for (size_t i = 0; i < asset->Settings.size(); ++i)
        {
            Game::Settings::Settings* record = asset->Settings[i].get();
            if (!record) continue;
            // Keyed by the category the record itself reports, which need not be the one whose
            // asset is being read.
            auto& list = m_SettingsTable[std::string(record->Category())];
            // On a reload the same record is already listed, so it is skipped before it could be
            // reported as a repeat of itself.
            if (std::find(list.begin(), list.end(), record) != list.end()) continue;
            record->BuildFullID();
            // emplace leaves an existing entry alone. With two records named Resource.Money,
            // lookups give the first, while the category list holds both.
            if (!m_Index.emplace(record->m_FullID, record).second)
            {
                std::string message = asset->SourceFile.empty() ? path : asset->SourceFile;
                if (i < asset->SourceLines.size())
                {
                    message += ':';
                    message += std::to_string(asset->SourceLines[i]);
                }
                message += ": record ";
                message += std::to_string(i);
                message += ": repeated identifier ";
                message += record->m_FullID;
                message += "; lookups give the first";
                Engine::Log::Warning(message);
            }
            list.push_back(record);
        }
    }
    // The GameSetting category builds this same path, so the asset's records were filed by the
    // loop above. It is requested again here to reach the asset object itself. A missing asset
    // leaves the pointer null without a message; one of the wrong class is logged.
    std::shared_ptr<SettingsAsset> game = LoadAsset(GAME_SETTINGS_PATH);
    m_GameSettings = dynamic_cast<Game::Settings::GameSettings*>(game.get());
    if (game && !m_GameSettings)
        Engine::Log::Error(std::string(GAME_SETTINGS_PATH) + ": not a Game.Settings.GameSettings asset");
}

Game::Settings::GameSettings* SettingsManager::GameSettings() { return Instance().m_GameSettings; }

ISettings* SettingsManager::GetSettings(std::string_view fullID)
{
    if (fullID.empty()) return nullptr;
    // Full identifiers have the form category, dot, short identifier, so text without a dot is
    // turned away before Instance would create the catalogue.
    size_t dot = fullID.find('.');
    if (dot == std::string_view::npos) return nullptr;
    SettingsManager& self = Instance();
    auto it = self.m_Index.find(std::string(fullID));
    return it == self.m_Index.end() ? nullptr : it->second;
}

const std::vector<Game::Settings::Settings*>& SettingsManager::GetCategory(std::string_view category) const
{
    auto it = m_SettingsTable.find(category);
    return it == m_SettingsTable.end() ? EMPTY_LIST : it->second;
}

// An exact, case-sensitive comparison: "Resource.Money" is in "Resource" but not in "resource".
bool SettingsManager::IsCategory(std::string_view fullID, std::string_view category)
{
    return GetCategoryFromID(fullID) == category;
}

std::string SettingsManager::GetCategoryFromID(std::string_view fullID)
{
    size_t dot = fullID.find('.');
    if (dot == std::string_view::npos) return {};
    return std::string(fullID.substr(0, dot));
}

void SettingsManager::Reload()
{
    if (!Exists()) return;
    // Load adds to the table without clearing it, so records already filed keep their places and
    // their pointers.
    InstanceSlot()->Load();
}

} // namespace Game::Settings
